// Audio device lifecycle: the log lines of initiation, the output and the mixer.
#include "audio/audio_device.h"

#include <orbanix/sound.h>

#include "audio/mixer.h"
#include "audio/music_list.h"
#include "core/log.h"
#include "platform/audio_output.h"

namespace orb {

CAudioDevice::CAudioDevice() = default;
CAudioDevice::~CAudioDevice() = default;

CAudioDevice& CAudioDevice::Instance()
{
    static CAudioDevice device;
    return device;
}

bool CAudioDevice::Initiate(HWND hwnd)
{
    (void)hwnd;  // the output is the process's, not the window's
    Release();
    CLog& log = CLog::Instance();
    deviceName_[0] = '\0';
    output_ = platform::CreateAudioOutput();
    const bool started = output_->Start(deviceName_, sizeof(deviceName_));
    log.Write(diag::AudioDevice, deviceName_);
    log.Write(diag::AudioBits, settings.bits);
    log.Write(diag::AudioFrequency, settings.frequency);
    if (!started) {
        output_.reset();
        log.Error(diag::AudioOutputFailed);
        return false;
    }
    if (!CMixer::Instance().Open(*output_, settings.frequency, settings.bits)) {
        output_.reset();
        log.Error(diag::AudioMixerFailed);
        return false;
    }
    log.Write(diag::AudioDeviceReady);
    return true;
}

void CAudioDevice::Release()
{
    if (!output_) return;
    StopAll();
    CMixer::Instance().Close();  // every voice is off the mixer before the output goes
    output_.reset();
}

void CAudioDevice::StopAll()
{
    StopAllMusic();
    Sound_StopAll();
}

bool CAudioDevice::IsPlayable() const
{
    return settings.enabled && IsOpen();
}

bool CAudioDevice::IsOpen() const
{
    return output_ != nullptr && CMixer::Instance().IsOpen();
}

}  // namespace orb
