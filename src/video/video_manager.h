// Video player: one movie at a time, decoded on its own thread (CMovieStream) and drawn by the engine
// thread as a screen quad from two textures: Render uploads the newest picture due by the playback
// clock into the texture that is not shown and then shows it. With a sound track and an open mixer
// the clock is the sound played (CMovieSound); otherwise the engine's tick clock minus pauses. The
// engine core resets the player at creation and releases it with the engine.
#pragma once

#include "video/movie_clock.h"
#include "video/movie_sound.h"
#include "video/movie_stream.h"

#include <cstdint>
#include <memory>

namespace orb {

class orbTextureImp;

class orbVideoManager {
public:
    static orbVideoManager& Instance();
    ~orbVideoManager();

    /// Forgets any movie and returns to the idle state.
    void Reset();
    /// Stops playback and frees the movie, its decode thread and its textures.
    void Release();

    // ---- The Video_ calls (the exports check that the engine is initiated) ----
    bool Load(const char* file);
    void Play();
    void Pause();
    bool IsPlaying();
    void SetVolume(int volume);
    double PlayingSeconds();
    void Render(float x, float y, float w, float h);

    // ---- Inspection for tests and benchmarks ----
    bool IsLoaded() const { return loaded_; }
    bool IsPaused() const { return clock_.IsPaused(); }
    /// The texture drawn now (null before the first picture), and the other one.
    orbTextureImp* ShownTexture() const { return hasPicture_ ? textures_[showIndex_] : nullptr; }
    /// The volume in hundredths of a decibel, -7000 to 0, as the sound track gets it.
    int VolumeHundredthsDb() const { return volumeHundredthsDb_; }
    /// Whether the movie's sound track goes to the mixer.
    bool HasSound() const { return sound_ != nullptr; }
    /// Waits until the decode thread has filled its pool or ended.
    void WaitUntilBuffered();

private:
    orbVideoManager() = default;
    double ClockSeconds();
    /// Whether the clock has reached the end of the movie.
    bool HasEnded(double seconds) const;
    void ShowDuePicture(double seconds);

    bool loaded_ = false;
    bool playing_ = false;
    std::unique_ptr<CMovieSound> sound_;  // declared before the stream: the decode thread writes into it
    std::unique_ptr<CMovieStream> stream_;
    orbTextureImp* textures_[2] = {nullptr, nullptr};
    int showIndex_ = 0;
    bool hasPicture_ = false;  // a picture reached textures_[showIndex_] since Play
    int volumeHundredthsDb_ = 0;
    CMovieClock clock_;  // pauses too
};

}  // namespace orb
