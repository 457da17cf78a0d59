// The batch behind every 2D draw: lines and quads are queued in one vertex array and sent to the GPU
// in as few draws as possible; texture, blend mode, filter and shader are cached so that only
// changes reach the device. A new draw starts when the blend mode, shader or primitive kind
// changes, or the batch is full (500 quads, 1000 lines).
// Quads without a pixel shader spread over several texture units: a quad whose texture (with its
// filter) is not bound yet takes a free unit, and each vertex carries its unit, so a change of
// texture or filter costs a draw only when every unit is taken. Quads drawn with a pixel shader
// keep one texture per draw on unit 0 (the shader's sampler 0). SetMultiTexture(false) gives the
// one-draw-per-texture behaviour; pixels are the same either way.
#pragma once

#include "platform/gpu_device.h"

#include <orbanix/graph.h>

#include <cstdint>
#include <cstring>

namespace orb {

class CRenderDevice;

class CBatchRenderer {
public:
    /// A full batch of quads is one draw of the device's index table.
    static constexpr int kMaxQuads = gpu::kQuadsPerDraw;
    static constexpr int kMaxVertices = kMaxQuads * 4;
    static constexpr int kMaxLines = kMaxVertices / 2;
    static constexpr int kMaxUnits = gpu::kMaxBatchUnits;

    /// `linearFilter` is ORB_LINEAR_FILTER, read at every quad.
    CBatchRenderer(CRenderDevice& owner, const bool& linearFilter);

    /// Starts drawing through `gpu` (null detaches) with empty batch and caches.
    void Attach(gpu::IGpuDevice* gpu);

    /// Draws what is queued.
    void Flush();
    /// Queues a quad; the common case (same states, room left) stays inline for the callers' loops.
    void RenderQuad(const orbQuad& quad, orbShader* shader)
    {
        const bool filter = linearFilter_ || quad.filter;
        if (primType_ == PRIM_QUADS && primCount_ < kMaxQuads && lastTexture_ == quad.tex && curBlend_ == quad.blend &&
            curShader_ == shader && lastFilter_ == filter && gpu_) {
            std::memcpy(&vertices_[primCount_ * 4], quad.v, sizeof quad.v);
            std::memcpy(&vertexUnits_[primCount_ * 4], &lastUnitBytes_, 4);
            ++primCount_;
            return;
        }
        RenderQuadSlow(quad, shader, filter);
    }
    void RenderLine(float x1, float y1, float x2, float y2, unsigned color, float z);
    /// Graph_RenderQuad: a filled, untextured rectangle written with depth.
    void RenderFilledRect(float x1, float y1, float x2, float y2, unsigned color, float z);
    /// Draws caller-owned primitives straight away; the queue stays empty.
    void RenderBatch(PRIM_TYPE type, const orbVertex* vertices, int count, orbTexture* tex, int blend, bool filter,
                     orbShader* shader);

    /// Sets the device to the default states and the caches to match: empty queue of quads, blend 0,
    /// no texture, no shader; the filter keeps its cached value.
    void ApplyDefaultStates();
    /// Forgets a texture that is going away (flushing first if queued primitives use it).
    void ForgetTexture(const orbTexture* texture);
    /// Forgets a shader that is going away (flushing first if queued primitives use it).
    void ForgetShader(const orbShader* shader);
    /// True when queued primitives are drawn with `shader`.
    bool UsesShader(const orbShader* shader) const { return primCount_ > 0 && curShader_ == shader; }
    /// The shader the device draws with now.
    const orbShader* CurrentShader() const { return curShader_; }
    /// True when queued primitives use `texture`.
    bool Uses(const orbTexture* texture) const;

    /// Quads without a pixel shader share draws across textures (on by default); off, every change
    /// of texture or filter starts a new draw. Draws what is queued first.
    void SetMultiTexture(bool on);

private:
    struct Unit {
        orbTexture* texture;  // kUnknown: nothing the batch can rely on
        bool linear;
    };
    void RenderQuadSlow(const orbQuad& quad, orbShader* shader, bool filter);
    void QueueMultiTexture(const orbQuad& quad, bool filter);
    int FindUnit(const orbTexture* texture, bool linear) const;
    int FreeUnit(const orbTexture* texture, bool linear);
    void BindUnit(int unit, orbTexture* texture, bool linear);
    void ForgetUnits();
    void SetTexture(orbTexture* texture);
    void SetBlend(int blend);
    void SetFilter(bool linear);
    void SetShader(orbShader* shader);

    CRenderDevice& owner_;
    const bool& linearFilter_;
    gpu::IGpuDevice* gpu_ = nullptr;
    orbVertex vertices_[kMaxVertices];
    PRIM_TYPE primType_ = PRIM_QUADS;
    int primCount_ = 0;
    orbTexture* curTexture_ = nullptr;
    int curBlend_ = BLEND_DEFAULT;
    bool curFilter_ = false;
    orbShader* curShader_ = nullptr;
    orbQuad filledRect_;

    // The fast path's key: the texture and filter of the last quad queued in the current draw, and
    // its unit (four copies, one per vertex); a flush unsets it. Unit 0 is curTexture_/curFilter_;
    // units_ holds the others.
    orbTexture* lastTexture_;
    bool lastFilter_ = false;
    uint32_t lastUnitBytes_ = 0;
    uint8_t vertexUnits_[kMaxVertices];
    Unit units_[kMaxUnits];
    uint32_t usedUnits_ = 0;  // bit u: queued quads sample unit u
    int unitCount_ = 1;
    unsigned unitEpoch_ = 0;
    bool multiTexture_ = true;
};

}  // namespace orb
