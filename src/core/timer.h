// Frame clock: decides when a frame is due (frame-rate limit), measures frame lengths, keeps game
// time and counts frames per second. Reads the platform clock, which tests may replace.
#pragma once

#include <cstdint>

namespace orb {

class CTimer {
public:
    static CTimer& Instance();

    /// Game time = tick count now, in seconds.
    void Start();
    /// Whether a frame is due; when one is, advances delta, time and the frame count. Sleeps 1 ms
    /// while more than 3 ms remain before the next frame.
    bool Tick();
    /// Frame-rate limit (<= 0: none); the interval is trunc(1000 / fps) ms.
    void SetFpsLimit(int fps);
    /// Back to the state of first use (nothing measured, fps 1, no limit).
    void Reset();

    int FpsLimit() const { return fpsLimit_; }
    std::uint32_t FrameIntervalMs() const { return frameIntervalMs_; }
    float Time() const { return time_; }
    float Delta() const { return delta_; }
    int Fps() const { return fps_; }

private:
    CTimer() = default;

    float time_ = 0.0f;
    float delta_ = 0.0f;
    std::uint32_t lastFrameMs_ = 0;
    std::uint32_t fpsStartMs_ = 0;
    int frameCount_ = 0;
    int fps_ = 1;
    int fpsLimit_ = 0;
    std::uint32_t frameIntervalMs_ = 0;
};

}  // namespace orb
