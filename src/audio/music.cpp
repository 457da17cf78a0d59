// Music: loading (MIDI through the MIDI reader, WAV and Ogg through the wave readers), the player's
// position arithmetic for pause and resume, and the music list.
#include <orbanix/music.h>
#include <orbanix/resource.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "audio/audio_bytes.h"
#include "audio/audio_device.h"
#include "audio/midi_reader.h"
#include "audio/mixer.h"
#include "audio/music_imp.h"
#include "audio/music_list.h"
#include "core/engine_status.h"
#include "core/export_guard.h"
#include "core/log.h"
#include "filesystem/hot_reload.h"
#include "filesystem/load_report.h"

namespace orb {

// --- player --------------------------------------------------------------------------------------

bool CMusicPlayer::Load(const void* data, unsigned size)
{
    std::unique_ptr<CWaveReader> reader;
    if (LooksLikeMidi(data, size)) {
        const int rate = CMixer::Instance().Frequency();  // rendered at the device rate: no resampling
        reader = std::make_unique<CMidiReader>(unsigned(rate));
        // The loader is handed data itself, which is why orbMusicImp's destructor drops the player
        // before it frees data.
        reader->SetLoader(new CMemoryLoader(data, size));
        if (!reader->Open()) return false;
    } else {
        // Non-MIDI data goes to the wave readers; a null reader from either branch is caught just
        // below.
        reader = OpenWaveReader(data, size);
    }
    if (!reader) return false;
    // The length in frames is read here because reader is empty once it has been moved into
    // buffer_.
    length_ = reader->GetLength();
    return buffer_.Create(std::move(reader), true);
}

uint64_t CMusicPlayer::Position() const
{
    // The start point left by Pause plus the frames played since the last Play or Resume. With
    // looping it wraps: length 1000, start 900 and 250 played give 150. The result is clamped to
    // 2147483647 so that it fits an int.
    uint64_t position = startFrame_ + buffer_.PlayedFrames();
    if (loop_ && length_ > 0) position %= length_;
    return std::min<uint64_t>(position, 2147483647u);
}

bool CMusicPlayer::IsPlaying() const
{
    if (!buffer_.IsPlaying() || paused_) return false;
    // A non-looping buffer can still be running past the end, so the music counts as finished once
    // start plus played reaches length_.
    return loop_ || startFrame_ + buffer_.PlayedFrames() < length_;
}

bool CMusicPlayer::Play(bool loop)
{
    if (buffer_.IsPlaying()) buffer_.Stop();
    loop_ = loop;
    paused_ = false;
    // A start point left by Pause holds until the next Pause.
    if (startFrame_ == 0) return buffer_.Play(loop);
    // A failed seek returns false without starting playback; otherwise the buffer plays on from
    // where the reader now stands.
    if (!buffer_.Reader()->Seek(startFrame_)) return false;
    return buffer_.PlayFromReader(loop);
}

bool CMusicPlayer::Stop()
{
    // Paused music is not playing, so Stop returns false for it and leaves paused_ set; a later
    // Resume still picks up from the pause point.
    if (!IsPlaying()) {
        if (buffer_.IsPlaying()) buffer_.Stop();  // the silent tail after the end
        return false;
    }
    buffer_.Stop();
    paused_ = false;
    return true;
}

bool CMusicPlayer::Pause()
{
    if (!IsPlaying() || paused_) return false;
    const uint64_t position = Position();
    buffer_.Stop();
    // Position is already at most 2147483647, so the cast is exact; the min keeps the start point
    // within the stream.
    startFrame_ = static_cast<uint32_t>(std::min<uint64_t>(position, length_));
    paused_ = true;
    return true;
}

void CMusicPlayer::Resume()
{
    if (!paused_) return;
    paused_ = false;
    // paused_ is cleared even when the seek fails, and then nothing plays.
    if (buffer_.Reader()->Seek(startFrame_)) buffer_.PlayFromReader(loop_);
}

void CMusicPlayer::SetVolume(int volume)
{
    buffer_.SetVolume(volume);
}
void CMusicPlayer::SetPan(int pan)
{
    buffer_.SetPan(pan);
}

// --- music object --------------------------------------------------------------------------------

orbMusicImp::orbMusicImp() = default;

orbMusicImp::~orbMusicImp()
{
    // The reload watch captures this pointer, so it is dropped before anything else goes.
    CHotReload::Instance().Forget(this);
    player_.reset();  // the stream's worker ends before the data it decodes goes
    if (data_ && freeData_) freeData_(data_);
    auto& list = List();
    // Once off the list, StopAllMusic and Music_SetAllVolume no longer reach this object.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

std::vector<orbMusicImp*>& orbMusicImp::List()
{
    static std::vector<orbMusicImp*> music;
    return music;
}

bool orbMusicImp::Load(void* data, unsigned size, void (*freeData)(void*))
{
    // These are kept even when loading fails, so the destructor still frees the data.
    data_ = data;
    freeData_ = freeData;
    if (!data_) return false;
    player_ = std::make_unique<CMusicPlayer>();
    if (!player_->Load(data_, size)) {
        // A failed object keeps a null player and never joins List.
        player_.reset();
        return false;
    }
    List().push_back(this);
    return true;
}

bool orbMusicImp::Play(bool loop)
{
    // The player is not touched when the device cannot play.
    return CAudioDevice::Instance().IsPlayable() && player_->Play(loop);
}

bool orbMusicImp::PlayEx(int volume, int pan, bool loop)
{
    if (!CAudioDevice::Instance().IsPlayable()) return false;
    // Volume and pan are set before Play, so the music starts at them.
    player_->SetVolume(volume);
    player_->SetPan(pan);
    return player_->Play(loop);
}

bool orbMusicImp::IsPlaying()
{
    return player_->IsPlaying();
}
bool orbMusicImp::Stop()
{
    return player_->Stop();
}
bool orbMusicImp::Pause()
{
    return player_->Pause();
}
void orbMusicImp::Resume()
{
    player_->Resume();
}
void orbMusicImp::SetPan(int pan)
{
    player_->SetPan(pan);
}
void orbMusicImp::SetVolume(int volume)
{
    player_->SetVolume(volume);
}

void orbMusicImp::TakeOver(orbMusicImp& fresh)
{
    // fresh ends up with the old player and data, so releasing it frees them; the watch and list
    // entry stay with this object.
    std::swap(player_, fresh.player_);
    std::swap(data_, fresh.data_);
    std::swap(freeData_, fresh.freeData_);
}

void StopAllMusic()
{
    for (orbMusicImp* music : orbMusicImp::List()) music->Stop();
}

// --- exports -------------------------------------------------------------------------------------

namespace {

// Under ORB_HOT_RELOAD a music loaded from a file takes the file's new data when it changes.
void WatchMusicFile(orbMusicImp* music, const char* name)
{
    const std::string file = name;
    CHotReload::Instance().Watch(music, name, ORB_RELOAD_MUSIC, [music, file](std::string* why) {
        // The new data is loaded into a separate object, so a failed reload leaves the current
        // music as it was.
        auto* fresh = new orbMusicImp();
        const bool loaded = LoadFromMemoryOrResource(file.c_str(), 0, [&](void* data, unsigned size, auto freeData) {
            return fresh->Load(data, size, freeData);
        });
        if (loaded) music->TakeOver(*fresh);
        fresh->Release();  // with the old player when loaded
        if (!loaded) *why = DiagText(diag::WhyCannotReadOrDecodeFile);
        return loaded;
    });
}

void ReportMusicFailure(const char* name, unsigned long size)
{
    // A size of 0 takes name as a file or resource name; otherwise the message reports the size in
    // memory.
    if (size == 0) {
        CLog::Instance().Error(diag::LoadMusicFailed, name ? name : "");
        if (name) ReportPackMemberFaults(name);  // a member of an attached pack that could not be read says why
    } else {
        CLog::Instance().Error(diag::LoadMusicMemoryFailed, int(size));
    }
}

}  // namespace

orbMusic* Music_Load(const char* name, unsigned long size)
{
    return GuardExport(
        [&]() -> orbMusic* {
            // It returns null without logging when the engine is not initiated or the device
            // cannot play.
            if (!IsEngineInitiated() || !CAudioDevice::Instance().IsPlayable()) return nullptr;
            auto* music = new orbMusicImp();
            const bool loaded = LoadFromMemoryOrResource(name, size, [&](void* data, unsigned bytes, auto freeData) {
                return music->Load(data, bytes, freeData);
            });
            if (!loaded) {
                music->Release();
                ReportMusicFailure(name, size);
                return nullptr;
            }
            // Only music loaded by name is watched; data given in memory has no file behind it.
            if (size == 0) WatchMusicFile(music, name);
            if (size == 0)
                CLog::Instance().WriteVerbose(diag::LoadMusicDone, name);
            else
                CLog::Instance().WriteVerbose(diag::LoadMusicMemoryDone, int(size));
            return music;
        },
        [&] { ReportMusicFailure(name, size); });
}

void Music_StopAll()
{
    GuardExport("Music_StopAll", [] { StopAllMusic(); });
}

void Music_SetAllVolume(int volume)
{
    GuardExport("Music_SetAllVolume", [volume] {
        // Every loaded music gets the volume, whether or not it is playing.
        for (orbMusicImp* music : orbMusicImp::List()) music->SetVolume(volume);
    });
}

}  // namespace orb
