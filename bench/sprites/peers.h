// The renderers the benchmark compares. Each draws W(N) frames into its own 1024x768 window without
// vsync; `discard` turns GL rasterisation off so that only the cost of submitting is measured.
#pragma once

#include "workload.h"

#include <functional>
#include <memory>
#include <string>

namespace bench {

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual std::string Name() const = 0;
    /// Opens the window and uploads the texture; false when this renderer is not available.
    virtual bool Open() = 0;
    /// Draws one frame of `sprites` (advancing their rotation) and waits until the GPU is done.
    virtual void Frame(std::vector<Sprite>& sprites) = 0;
    virtual void SetRasterizerDiscard(bool discard) = 0;
};

std::unique_ptr<Renderer> MakeEngineRenderer();
std::unique_ptr<Renderer> MakeEngineSpriteRenderer();
/// The engine's batch with its back buffer kept off-screen (drawn into the window at every present).
std::unique_ptr<Renderer> MakeEngineOffscreenRenderer();
std::unique_ptr<Renderer> MakeMinimalBatchRenderer();
/// The peers draw sprites from `textures` textures (at most kMaxPeerTextures), picked by Sprite::texture.
constexpr int kMaxPeerTextures = 8;
std::unique_ptr<Renderer> MakeSdlRenderer(int textures);
/// Null without SFML.
std::unique_ptr<Renderer> MakeSfmlRenderer(int textures);
/// The peers as the sprite benchmark runs them: two textures.
inline std::unique_ptr<Renderer> MakeSdlRenderer()
{
    return MakeSdlRenderer(2);
}
inline std::unique_ptr<Renderer> MakeSfmlRenderer()
{
    return MakeSfmlRenderer(2);
}

/// Cost of drawing `sprites`: three warm-up frames, then the median wall and process-CPU nanoseconds per sprite over
/// `frames` frames. With `discard` rasterisation is off (submission alone) and left off; without it every frame is
/// drawn and presented.
struct SubmissionCost {
    double wallNs = 0, cpuNs = 0;
};
SubmissionCost MeasureFrames(Renderer& renderer, std::vector<Sprite>& sprites, int frames, bool discard);
inline SubmissionCost MeasureSubmission(Renderer& renderer, std::vector<Sprite>& sprites, int frames)
{
    return MeasureFrames(renderer, sprites, frames, true);
}

/// Enables or disables GL_RASTERIZER_DISCARD in the current GL context, then finishes.
void SetDiscard(bool discard);
void Finish();

}  // namespace bench
