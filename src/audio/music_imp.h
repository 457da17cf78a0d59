// Music object, its player and the process-wide list of loaded music.
#pragma once

#include <orbanix/music.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/sound_buffer.h"

namespace orb {

/// Plays one piece of music through a streaming buffer. The start point (where playback begins)
/// is set by Pause and kept until the next Pause, so Play after Pause goes on from there.
class CMusicPlayer {
public:
    /// Picks the decoder for `data` (kept by the caller for the player's lifetime).
    bool Load(const void* data, unsigned size);
    bool Play(bool loop);
    bool Stop();
    bool Pause();
    void Resume();
    bool IsPlaying() const;
    void SetVolume(int volume);
    void SetPan(int pan);

    /// Frame of the music now playing (within the loop when looping).
    uint64_t Position() const;
    uint32_t Length() const { return length_; }
    uint32_t StartFrame() const { return startFrame_; }
    CSoundBuffer& Buffer() { return buffer_; }

private:
    CSoundBuffer buffer_;
    uint32_t length_ = 0;
    uint32_t startFrame_ = 0;
    bool loop_ = false;
    bool paused_ = false;
};

class orbMusicImp : public orbMusic {
public:
    orbMusicImp();
    ~orbMusicImp() override;

    /// Takes the block (released with `freeData`, also on failure) and loads the player from it.
    bool Load(void* data, unsigned size, void (*freeData)(void*));

    /// Takes the player and data of `fresh` (loaded from a changed file), leaving it this music's old
    /// ones to free: the music stops, the next play uses the new data.
    void TakeOver(orbMusicImp& fresh);

    bool Play(bool loop) override;
    bool PlayEx(int volume, int pan, bool loop) override;
    bool IsPlaying() override;
    bool Stop() override;
    bool Pause() override;
    void Resume() override;
    void SetPan(int pan) override;
    void SetVolume(int volume) override;

    CMusicPlayer* Player() { return player_.get(); }
    static std::vector<orbMusicImp*>& List();

private:
    std::unique_ptr<CMusicPlayer> player_;
    void* data_ = nullptr;
    void (*freeData_)(void*) = nullptr;
};

}  // namespace orb
