// Capture mode (see capture.h): reads its settings, keeps the run headless, pulls the mixer's output
// into a WAV file and saves snapshots. Uses the render device for snapshots and the audio device's
// pull output for sound.
#include "engine/capture.h"

#include <orbanix/graph.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "audio/audio_device.h"
#include "audio/mixer.h"
#include "core/log.h"
#include "graphics/render_device.h"
#include "platform/audio_output.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/plain_file.h"
#include "platform/window.h"

namespace orb {

namespace {

constexpr unsigned kPullChunkFrames = 4096;
constexpr unsigned kWavHeaderBytes = 44;
constexpr int kChannels = 2;

struct SnapshotFormat {
    const char* extension;
    int format;
};
constexpr SnapshotFormat kFormats[] = {
    {"png", ORB_IMAGE_PNG}, {"bmp", ORB_IMAGE_BMP}, {"jpg", ORB_IMAGE_JPG}, {"tga", ORB_IMAGE_TGA}};

// A whole positive number, or 0.
int ReadCount(const char* text)
{
    // Null and empty text both give 0. The whole string must parse, so "12x", "0", "-5" and
    // anything above 1000000000 also give 0.
    if (!text || !*text) return 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return (*end == '\0' && value > 0 && value <= 1000000000L) ? int(value) : 0;
}

void PutLittleEndian(unsigned char* at, std::uint32_t value, int bytes)
{
    // Writes the low `bytes` bytes, least significant first; for example, 0x12345678 with 4 bytes
    // becomes 78 56 34 12.
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// The 44-byte header of a PCM WAV file holding `dataBytes` bytes of sound.
void MakeWavHeader(unsigned char* header, int frequency, int bits, std::uint32_t dataBytes)
{
    // Example: 16-bit stereo gives 2 * 16 / 8 = 4 bytes per frame, so at 44100 Hz the byte rate
    // written below is 176400.
    const unsigned blockAlign = unsigned(kChannels * bits / 8);
    std::copy_n("RIFF", 4, header);
    // The RIFF size excludes its first 8 bytes: 36 + dataBytes.
    PutLittleEndian(header + 4, kWavHeaderBytes - 8 + dataBytes, 4);
    std::copy_n("WAVEfmt ", 8, header + 8);
    PutLittleEndian(header + 16, 16, 4);  // size of the format chunk
    PutLittleEndian(header + 20, 1, 2);   // PCM
    PutLittleEndian(header + 22, kChannels, 2);
    PutLittleEndian(header + 24, std::uint32_t(frequency), 4);
    PutLittleEndian(header + 28, std::uint32_t(frequency) * blockAlign, 4);
    PutLittleEndian(header + 32, blockAlign, 2);
    PutLittleEndian(header + 34, std::uint32_t(bits), 2);
    std::copy_n("data", 4, header + 36);
    PutLittleEndian(header + 40, dataBytes, 4);
}

}  // namespace

CaptureSettings ReadCaptureSettings(const char* (*lookup)(const char* name))
{
    CaptureSettings settings;
    settings.frames = ReadCount(lookup("ORB_CAPTURE_FRAMES"));
    settings.every = ReadCount(lookup("ORB_CAPTURE_EVERY"));
    // A folder is used only when the value is set and not empty. A trailing '/' is added unless a
    // path separator already ends it, so file names can simply be appended.
    if (const char* folder = lookup("ORB_CAPTURE_DIR"); folder && *folder) {
        settings.folder = folder;
        if (!platform::EndsWithPathSeparator(settings.folder)) settings.folder += '/';
    }
    if (const char* wav = lookup("ORB_CAPTURE_WAV")) settings.wavFile = wav;
    // strcmp matches the extension exactly and case-sensitively. An unmatched value keeps the
    // default PNG and "png".
    if (const char* format = lookup("ORB_CAPTURE_FORMAT")) {
        for (const auto& known : kFormats) {
            if (std::strcmp(format, known.extension) == 0) {
                settings.format = known.format;
                settings.extension = known.extension;
            }
        }
    }
    return settings;
}

CCapture& CCapture::Instance()
{
    static CCapture capture;
    return capture;
}

// --- start and end -----------------------------------------------------------------------------

bool CCapture::Begin()
{
    // Any capture already running is finished first (sound pulled, last snapshot, WAV completed)
    // before the environment is read again.
    End();
    settings_ = ReadCaptureSettings([](const char* name) -> const char* { return std::getenv(name); });
    if (!settings_.IsOn()) return false;
    on_ = true;
    frame_ = 0;
    framesPulled_ = 0;
    // startMs_ is the base from which PullSound works out how much sound is due.
    startMs_ = platform::TickCount64Ms();
    platform::SetWindowsHidden(true);
    platform::SetMessageBoxesHeadless(true);
    // The current audio output kind is kept so that End can restore it.
    previousOutput_ = platform::GetAudioOutputKind();
    platform::SetAudioOutputKind(platform::AudioOutputKind::Pull);
    // A folder that cannot be created is only reported later by LogSettings; snapshots are still
    // attempted with that path.
    folderMissing_ = !settings_.folder.empty() && !platform::CreateFolders(settings_.folder.c_str());
    return true;
}

void CCapture::LogSettings() const
{
    if (!on_) return;
    CLog::Instance().Write(diag::CaptureSettings, settings_.frames, settings_.every, settings_.folder.c_str(),
                           settings_.wavFile.c_str());
    if (folderMissing_) CLog::Instance().Write(diag::CaptureFolderFailed, settings_.folder.c_str());
}

void CCapture::End()
{
    if (!on_) return;
    // The remaining sound is pulled before CloseWav writes the header, so the data size in the
    // header covers it. The window, message box and audio output settings are restored only after
    // that.
    PullSound();
    Snapshot("last");
    CloseWav();
    CLog::Instance().Write(diag::CaptureEnded, frame_);
    platform::SetWindowsHidden(false);
    platform::SetMessageBoxesHeadless(false);
    platform::SetAudioOutputKind(previousOutput_);
    on_ = false;
}

// --- frames ------------------------------------------------------------------------------------

bool CCapture::AfterFrame()
{
    if (!on_) return false;
    ++frame_;
    PullSound();
    // Example: with every = 30, frames 30 and 60 are saved as frame-000030 and frame-000060.
    if (settings_.every > 0 && frame_ % settings_.every == 0) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06d", frame_);
        Snapshot(name);
    }
    // With frames at 0 (a WAV-only capture), this never ends the loop; the game has to end it.
    return settings_.frames > 0 && frame_ >= settings_.frames;
}

void CCapture::Snapshot(const char* baseName) const
{
    const std::string file = settings_.folder + baseName + "." + settings_.extension;
    CRenderDevice::Instance().Snapshot(file.c_str(), settings_.format);
}

// --- sound -------------------------------------------------------------------------------------

void CCapture::PullSound()
{
    platform::IAudioOutput* output = CAudioDevice::Instance().Output();
    const CMixer& mixer = CMixer::Instance();
    // With no output or a closed mixer, nothing is pulled and framesPulled_ stays put. The amount
    // due keeps growing with time, and the next successful pull catches up on it.
    if (!output || !mixer.IsOpen()) return;
    if (!wav_ && !settings_.wavFile.empty()) OpenWav();
    // The sound a device would have played by now: the mixer advances with the time that passed.
    const std::uint64_t due =
        (platform::TickCount64Ms() - startMs_) * std::uint64_t(mixer.Frequency()) / 1000 - framesPulled_;
    const unsigned frameBytes = unsigned(kChannels * mixer.Bits() / 8);
    std::vector<unsigned char> chunk(size_t(kPullChunkFrames) * frameBytes);
    // Example: 500 ms after start at 44100 Hz, 22050 frames are due when none have been pulled
    // yet. They are pulled as five chunks of 4096 and one of 1570.
    for (std::uint64_t left = due; left > 0;) {
        const unsigned frames = unsigned(std::min<std::uint64_t>(left, kPullChunkFrames));
        // A failed pull stops the loop. The frames left over are not counted as pulled, so they
        // are due again after the next frame.
        if (!output->Pull(chunk.data(), frames)) return;
        if (wav_ && frames > 0) {
            std::fwrite(chunk.data(), frameBytes, frames, wav_);
            wavDataBytes_ += std::uint64_t(frames) * frameBytes;
        }
        framesPulled_ += frames;
        left -= frames;
    }
}

void CCapture::OpenWav()
{
    wav_ = platform::OpenFileForWriting(settings_.wavFile.c_str());
    // On failure the file name is cleared, so opening is not retried each frame and CloseWav
    // writes nothing.
    if (!wav_) {
        CLog::Instance().Write(diag::CaptureWriteFailed, settings_.wavFile.c_str());
        settings_.wavFile.clear();
        return;
    }
    wavFrequency_ = CMixer::Instance().Frequency();
    wavBits_ = CMixer::Instance().Bits();
    wavDataBytes_ = 0;
    unsigned char header[kWavHeaderBytes] = {};
    // An all-zero header reserves the 44 bytes at the start of the file.
    std::fwrite(header, 1, sizeof header, wav_);  // completed by CloseWav, when the sizes are known
}

void CCapture::CloseWav()
{
    // Also reached when the WAV was never opened because PullSound found no output or a closed
    // mixer.
    if (!wav_) {
        // Sound off or no output: the file still says so, with no samples.
        if (settings_.wavFile.empty()) return;
        wav_ = platform::OpenFileForWriting(settings_.wavFile.c_str());
        if (!wav_) return;
        wavFrequency_ = CAudioDevice::Instance().settings.frequency;
        wavBits_ = CAudioDevice::Instance().settings.bits;
        wavDataBytes_ = 0;
    }
    unsigned char header[kWavHeaderBytes];
    // The data size is capped so that 36 + dataBytes in the RIFF size field cannot exceed 32 bits.
    MakeWavHeader(header, wavFrequency_, wavBits_, std::uint32_t(std::min<std::uint64_t>(wavDataBytes_, 0xFFFFFFD3u)));
    // Seeks back to the start so the final header overwrites the placeholder that OpenWav wrote.
    std::fseek(wav_, 0, SEEK_SET);
    std::fwrite(header, 1, sizeof header, wav_);
    if (std::fclose(wav_) != 0) CLog::Instance().Write(diag::CaptureWriteFailed, settings_.wavFile.c_str());
    wav_ = nullptr;
}

}  // namespace orb
