// Video player: movie playback into a texture. The engine core resets it at creation and releases it
// with the engine.
#pragma once

namespace orb {

class orbVideoManager {
public:
    static orbVideoManager& Instance();

    /// Forgets any movie and returns to the idle state.
    void Reset();
    /// Stops playback and frees the movie and its textures.
    void Release();

private:
    orbVideoManager() = default;
};

}  // namespace orb
