// Sound effect object and the process-wide list of loaded sounds.
#pragma once

#include <orbanix/sound.h>

#include <utility>
#include <vector>

#include "audio/sound_buffer.h"

namespace orb {

class orbSoundImp : public orbSound {
public:
    static constexpr int kMaxDuplicates = 128;

    orbSoundImp();
    ~orbSoundImp() override;

    /// Builds the main buffer over `data` (size bytes; the sound takes the block, released with
    /// `freeData`) and joins the sound list. False on failure (the block is then released).
    bool Load(void* data, unsigned size, bool stream, void (*freeData)(void*));

    /// Takes the buffers and data of `fresh` (loaded from a changed file), leaving it this sound's
    /// old ones to free: playing instances stop, the next play uses the new data at this sound's
    /// volume, pan and pitch.
    void TakeOver(orbSoundImp& fresh);

    bool Play(bool loop) override;
    bool PlayEx(int volume, int pan, float pitch, bool loop) override;
    bool IsPlaying() override;
    void Stop() override;
    void Pause() override;
    void Resume() override;
    void SetPan(int pan) override;
    void SetVolume(int volume) override;
    void SetPitch(float pitch) override;

    CSoundBuffer* Main() { return main_; }
    CSoundBuffer* Duplicate(int index) { return duplicates_[index]; }
    int DuplicateCount() const;

    /// Loaded sounds in load order.
    static std::vector<orbSoundImp*>& List();

private:
    bool PlayDuplicate(bool loop);
    bool StartMain(bool useStored, bool loop);
    void ReleaseData();

    CSoundBuffer* main_ = nullptr;
    CSoundBuffer* duplicates_[kMaxDuplicates] = {};
    void* data_ = nullptr;
    void (*freeData_)(void*) = nullptr;
    int volume_ = 100;
    int pan_ = 0;
    float pitch_ = 1.0f;
    bool listed_ = false;
};

}  // namespace orb
