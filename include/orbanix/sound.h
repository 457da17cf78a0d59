/// @file
/// Sound effects: WAV (PCM or compressed) and Ogg Vorbis files, held whole in memory (static) or
/// streamed from the file data through a two-second ring (long sounds). A static sound asked to play
/// while it plays starts another instance of itself, up to 128 besides the first.
#ifndef ORBANIX_SOUND_H
#define ORBANIX_SOUND_H

#include <orbanix/export.h>
#include <orbanix/refcounter.h>

namespace orb {

/// A loaded sound. Volumes are 0..100, pans -100 (left) .. 100 (right), pitch a rate factor
/// (1 = as recorded, 0.01 .. 10, limited to 100 .. 200000 Hz).
class orbSound : public orbRefCounter {
public:
    /// Plays from the start (a static sound already playing starts another instance). False when
    /// audio is off or no instance is free.
    virtual bool Play(bool loop = false) = 0;
    /// Stores volume, pan and pitch, then plays as Play.
    virtual bool PlayEx(int volume = 100, int pan = 0, float pitch = 1.0f, bool loop = false) = 0;
    /// True while any instance plays.
    virtual bool IsPlaying() = 0;
    /// Stops every instance.
    virtual void Stop() = 0;
    /// Pauses every instance.
    virtual void Pause() = 0;
    /// Resumes every paused instance.
    virtual void Resume() = 0;
    /// Set on the first instance and used by instances started later.
    virtual void SetPan(int pan) = 0;
    /// Volume 0..100 (docs/formats/sound-scales.md has the scale), as SetPan applies it.
    virtual void SetVolume(int volume) = 0;
    /// Pitch as a rate factor, as SetPan applies it; NaN changes nothing.
    virtual void SetPitch(float pitch) = 0;
};

/// Loads a sound by resource name (size 0) or from `size` bytes at `name`; `stream` plays it from a
/// ring instead of decoding it whole. Null before System_Initiate, while audio is off, or on failure
/// (logged).
ORB_API orbSound* Sound_Load(const char* name, bool stream = false, unsigned long size = 0);
/// Each applies to every loaded sound, in load order.
ORB_API void Sound_StopAll();
/// Sets the volume (0..100) of every loaded sound.
ORB_API void Sound_SetAllVolume(int volume);
/// Pauses every instance of every loaded sound.
ORB_API void Sound_PauseAll();
/// Resumes every paused instance of every loaded sound.
ORB_API void Sound_ResumeAll();

}  // namespace orb

/// @file
/// Ownership: Release gives back the caller's reference; the sound stops when it goes. Sketch:
/// @code
///     orb::orbSound* hit = orb::Sound_Load("sfx\\hit.wav");
///     if (hit) hit->PlayEx(80, -30);
///     hit->Release();
/// @endcode

#endif
