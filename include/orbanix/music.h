/// @file
/// Music: Standard MIDI files (type 0 and 1, also in RIFF RMID files) played through a General MIDI
/// synthesiser, and WAV or Ogg Vorbis files streamed; with looping, pause at the exact position,
/// volume and pan.
#ifndef ORBANIX_MUSIC_H
#define ORBANIX_MUSIC_H

#include <orbanix/export.h>
#include <orbanix/refcounter.h>

namespace orb {

/// A loaded piece of music. Volume 0..100, pan -100 (left) .. 100 (right).
class orbMusic : public orbRefCounter {
public:
    /// Plays from the start, or from where a Pause left it; false when audio is off.
    virtual bool Play(bool loop = false) = 0;
    /// Sets volume and pan, then plays as Play; false when audio is off.
    virtual bool PlayEx(int volume = 100, int pan = 0, bool loop = false) = 0;
    /// True while playing (false while paused and after a non-looping piece has ended).
    virtual bool IsPlaying() = 0;
    /// False when nothing was playing.
    virtual bool Stop() = 0;
    /// Stops and remembers the position; Resume (or Play) goes on from there.
    virtual bool Pause() = 0;
    /// Goes on from where Pause stopped; nothing unless paused.
    virtual void Resume() = 0;
    /// Pan, -100 (left) .. 100 (right).
    virtual void SetPan(int pan) = 0;
    /// Volume 0..100 (docs/formats/sound-scales.md has the scale).
    virtual void SetVolume(int volume) = 0;
};

/// Loads music by resource name (size 0) or from `size` bytes at `name`. Null before
/// System_Initiate, while audio is off, or on failure (logged).
ORB_API orbMusic* Music_Load(const char* name, unsigned long size = 0);
/// Each applies to every loaded music.
ORB_API void Music_StopAll();
/// Sets the volume (0..100) of every loaded music.
ORB_API void Music_SetAllVolume(int volume);

}  // namespace orb

/// @file
/// Ownership: Release gives back the caller's reference; the music stops when it goes. Sketch:
/// @code
///     orb::orbMusic* theme = orb::Music_Load("music\\theme.mid");
///     if (theme) theme->Play(true);
///     theme->Release();
/// @endcode

#endif
