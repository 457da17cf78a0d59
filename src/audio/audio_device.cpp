// Audio device lifecycle. No output is opened yet: initiation succeeds and plays nothing.
#include "audio/audio_device.h"

namespace orb {

CAudioDevice& CAudioDevice::Instance()
{
    static CAudioDevice device;
    return device;
}

void CAudioDevice::SetDefaults()
{
    enabled = true;
    frequency = 44100;
    bits = 16;
}

bool CAudioDevice::Initiate(HWND hwnd)
{
    (void)hwnd;
    initiated_ = true;
    return true;
}

void CAudioDevice::Release()
{
    initiated_ = false;
}

void CAudioDevice::StopAll()
{
}

}  // namespace orb
