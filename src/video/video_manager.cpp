// Video player and the Video_ exports: loading through the movie decoder, the playback clock, the
// picture hand-over from the decode thread to the two textures, and the screen quad.
#include "video/video_manager.h"

#include "core/engine_status.h"
#include "core/export_guard.h"
#include "core/log.h"
#include "graphics/render_device.h"
#include "graphics/texture_imp.h"
#include "platform/available_memory.h"
#include "platform/clock.h"
#include "platform/plain_file.h"
#include "platform/text_encoding.h"

#include <orbanix/video.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace orb {

namespace {

// The sound track's volume for 0 to 100: a straight line in hundredths of a decibel, -7000 to 0.
int VolumeToHundredthsDb(int volume)
{
    return std::clamp(volume, 0, 100) * 70 - 7000;
}

// A movie may take at most a quarter of the memory available when it loads, for its two textures and
// its picture pool: a file of a few kilobytes can name pictures of a gigabyte, whose textures and pool
// would block the load for minutes and then take the memory the game runs in.
constexpr uint64_t kMovieMemoryShareDivisor = 4;

// Bytes the movie's two textures (32-bit pixels) and its picture pool take.
uint64_t MovieMemoryBytes(const platform::MovieInfo& info, size_t textures)
{
    return uint64_t(textures) * uint64_t(info.width) * uint64_t(info.height) * 4 + CMovieStream::PoolBytes(info);
}

// Opens a game's file name (in the API's encoding) with '\' or '/' separators. The file system's names
// are UTF-8; a GBK name that exists only with its GBK bytes unchanged is opened that way.
std::unique_ptr<platform::IMovieDecoder> OpenMovie(const char* file)
{
    const std::string native = platform::ToNativePath(file);
    const std::string utf8 = platform::ApiToUtf8(native);
    platform::MovieOpenError error = platform::MovieOpenError::None;
    auto decoder = platform::OpenMovieDecoder(utf8.c_str(), &error);
    if (!decoder && error == platform::MovieOpenError::CannotOpen && utf8 != native) {
        decoder = platform::OpenMovieDecoder(native.c_str(), &error);
    }
    return decoder;
}

}  // namespace

orbVideoManager& orbVideoManager::Instance()
{
    static orbVideoManager manager;
    return manager;
}

orbVideoManager::~orbVideoManager()
{
    // Only the decode thread can outlive the engine here; textures went with the device. The mixer may
    // be gone already at exit: the voice is left alone.
    if (stream_) stream_->Stop();
    (void)sound_.release();
}

void orbVideoManager::Reset()
{
    Release();
    loaded_ = false;
    volumeHundredthsDb_ = 0;
}

void orbVideoManager::Release()
{
    // The thread first: it owns a pool entry while converting and writes into the sound voice.
    stream_.reset();
    sound_.reset();
    for (orbTextureImp*& texture : textures_) {
        if (texture) texture->Release();
        texture = nullptr;
    }
    playing_ = hasPicture_ = false;
    clock_ = CMovieClock{};
    showIndex_ = 0;
}

// ---- Loading ----
bool orbVideoManager::Load(const char* file)
{
    // A new load ends the previous movie completely: its thread, its decoder and its textures.
    Release();
    loaded_ = false;
    volumeHundredthsDb_ = 0;
    CLog& log = CLog::Instance();
    std::unique_ptr<platform::IMovieDecoder> decoder = file ? OpenMovie(file) : nullptr;
    CRenderDevice& device = CRenderDevice::Instance();
    // Pictures larger than a texture can hold would draw as an empty box: such a movie fails to load.
    if (!decoder || decoder->Info().width > device.MaxTextureWidth() ||
        decoder->Info().height > device.MaxTextureHeight()) {
        log.Error(diag::LoadVideoFailed, file ? file : "");
        return false;
    }
    const uint64_t neededBytes = MovieMemoryBytes(decoder->Info(), std::size(textures_));
    const uint64_t allowedBytes = platform::AvailableMemoryBytes() / kMovieMemoryShareDivisor;
    if (neededBytes > allowedBytes) {
        log.Error(diag::LoadVideoFailed, file);
        log.Write(diag::VideoTooLarge, file, decoder->Info().width, decoder->Info().height,
                  static_cast<unsigned long long>(neededBytes >> 20),
                  static_cast<unsigned long long>(allowedBytes >> 20));
        return false;
    }
    auto stream = std::make_unique<CMovieStream>(std::move(decoder));
    const int width = stream->Info().width, height = stream->Info().height;
    textures_[0] = orbTextureImp::CreateEmpty(width, height);
    textures_[1] = orbTextureImp::CreateEmpty(width, height);
    if (!textures_[0] || !textures_[1] || !stream->AllocatePictures()) {
        Release();
        log.Error(diag::LoadVideoFailed, file);
        return false;
    }
    if (stream->Info().hasSound && CMovieSound::IsAvailable()) sound_ = std::make_unique<CMovieSound>();
    stream_ = std::move(stream);
    loaded_ = true;
    log.Write(diag::LoadVideoDone, file);
    return true;
}

// ---- Playback control and clock ----
double orbVideoManager::ClockSeconds()
{
    if (!playing_) return 0;
    const uint32_t now = platform::TickCountMs();
    if (!sound_) return clock_.Seconds(now);
    return clock_.Seconds(now, {sound_->PlayedSeconds(), sound_->IsStarved()});
}

bool orbVideoManager::HasEnded(double seconds) const
{
    const double duration = stream_->Info().durationSeconds;
    if (duration > 0) return seconds >= duration;
    // Without a duration from the file: after the last picture has had its time.
    return stream_->IsFinished() && seconds >= stream_->EndSeconds();
}

void orbVideoManager::Play()
{
    if (!stream_) return;
    stream_->Stop();
    if (sound_) sound_->Restart();  // the decode thread is stopped: the voice can be emptied
    stream_->Start(sound_.get());
    if (sound_) {
        sound_->SetVolume(volumeHundredthsDb_);
        sound_->Attach();
    }
    playing_ = true;
    hasPicture_ = false;
    clock_.Start(platform::TickCountMs());
}

void orbVideoManager::Pause()
{
    if (!stream_ || !playing_) return;
    if (clock_.IsPaused()) {
        clock_.Resume(platform::TickCountMs());
        if (sound_) sound_->Attach();
    } else {
        ClockSeconds();  // settles the sound clock before it stands still
        clock_.Pause(platform::TickCountMs());
        if (sound_) sound_->Detach();
    }
}

bool orbVideoManager::IsPlaying()
{
    return loaded_ && playing_ && stream_ && !HasEnded(ClockSeconds());
}

void orbVideoManager::SetVolume(int volume)
{
    if (!stream_) return;
    volumeHundredthsDb_ = VolumeToHundredthsDb(volume);
    if (sound_) sound_->SetVolume(volumeHundredthsDb_);
}

double orbVideoManager::PlayingSeconds()
{
    if (!stream_ || !playing_) return 0;
    const double seconds = ClockSeconds();
    const double duration = stream_->Info().durationSeconds;
    return duration > 0 ? std::min(seconds, duration) : seconds;
}

void orbVideoManager::WaitUntilBuffered()
{
    if (stream_) stream_->WaitUntilBuffered();
}

// ---- Drawing ----
void orbVideoManager::ShowDuePicture(double seconds)
{
    const CMoviePicture* picture = stream_->TakeDue(seconds);
    if (!picture) return;
    CRenderDevice& device = CRenderDevice::Instance();
    orbTextureImp* back = textures_[1 - showIndex_];
    // Quads still queued from this texture must reach the GPU before its picture changes.
    if (device.Batch().Uses(back)) device.Flush();
    const platform::MovieInfo& info = stream_->Info();
    const bool uploaded = device.Gpu().UploadPixels(back->GpuTexture(), 0, 0, info.width, info.height, picture->pixels,
                                                    picture->pitchPixels);
    stream_->GiveBack(picture);
    if (uploaded) {
        showIndex_ = 1 - showIndex_;
        hasPicture_ = true;
    }
}

void orbVideoManager::Render(float x, float y, float w, float h)
{
    if (!IsPlaying()) return;
    if (!clock_.IsPaused()) ShowDuePicture(ClockSeconds());
    if (!hasPicture_) return;  // nothing decoded yet: an empty texture would draw a black box
    orbTextureImp* texture = textures_[showIndex_];
    const float u = float(texture->GetWidth(true)) / float(texture->GetWidth(false));
    const float v = float(texture->GetHeight(true)) / float(texture->GetHeight(false));
    // The texture holds the picture bottom row first: the bottom corners take the first row.
    orbQuad quad{};
    quad.v[0] = {x, y + h, 0.5f, 0xFFFFFFFF, 0, 0};
    quad.v[1] = {x + w, y + h, 0.5f, 0xFFFFFFFF, u, 0};
    quad.v[2] = {x + w, y, 0.5f, 0xFFFFFFFF, u, v};
    quad.v[3] = {x, y, 0.5f, 0xFFFFFFFF, 0, v};
    quad.tex = texture;
    quad.blend = BLEND_DEFAULT;
    quad.filter = false;
    CRenderDevice::Instance().Batch().RenderQuad(quad, nullptr);
}

// ---- Exports ----
namespace {

bool IsReady()
{
    return IsEngineInitiated();
}

}  // namespace

bool Video_LoadFromFile(const char* file)
{
    return GuardExport([&] { return IsReady() && orbVideoManager::Instance().Load(file); },
                       [&] { CLog::Instance().Error(diag::LoadVideoFailed, file ? file : ""); });
}

void Video_Play()
{
    GuardExport("Video_Play", [] {
        if (IsReady()) orbVideoManager::Instance().Play();
    });
}

void Video_Stop()
{
    GuardExport("Video_Stop", [] {
        if (IsReady()) orbVideoManager::Instance().Release();
    });
}

void Video_Pause()
{
    GuardExport("Video_Pause", [] {
        if (IsReady()) orbVideoManager::Instance().Pause();
    });
}

bool Video_IsPlaying()
{
    return GuardExport("Video_IsPlaying", [] { return IsReady() && orbVideoManager::Instance().IsPlaying(); });
}

void Video_SetVolume(int volume)
{
    GuardExport("Video_SetVolume", [&] {
        if (IsReady()) orbVideoManager::Instance().SetVolume(volume);
    });
}

double Video_GetPlayingTime()
{
    return GuardExport("Video_GetPlayingTime",
                       [] { return IsReady() ? orbVideoManager::Instance().PlayingSeconds() : 0.0; });
}

void Video_Render(float x, float y, float w, float h)
{
    GuardExport("Video_Render", [&] {
        if (IsReady()) orbVideoManager::Instance().Render(x, y, w, h);
    });
}

void Video_Render()
{
    GuardExport("Video_Render", [] {
        if (!IsReady()) return;
        const CRenderDevice& device = CRenderDevice::Instance();
        orbVideoManager::Instance().Render(0, 0, float(device.Width()), float(device.Height()));
    });
}

}  // namespace orb
