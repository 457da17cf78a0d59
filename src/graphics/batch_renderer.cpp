// The batch renderer: queueing, flush rules and the state caches (see batch_renderer.h).
#include "graphics/batch_renderer.h"

#include "graphics/render_device.h"
#include "graphics/shader_imp.h"
#include "graphics/texture_imp.h"
#include "platform/gpu_device.h"

#include <cstddef>
#include <cstring>

namespace orb {

static_assert(sizeof(orbVertex) == sizeof(gpu::Vertex) && offsetof(orbVertex, col) == offsetof(gpu::Vertex, col) &&
                  offsetof(orbVertex, tx) == offsetof(gpu::Vertex, tx),
              "orbVertex goes to the GPU unchanged");

namespace {

const gpu::Vertex* ToGpu(const orbVertex* vertices)
{
    return reinterpret_cast<const gpu::Vertex*>(vertices);
}

gpu::Primitive ToGpu(PRIM_TYPE type)
{
    return type == PRIM_LINES       ? gpu::Primitive::Lines
           : type == PRIM_TRIANGLES ? gpu::Primitive::Triangles
                                    : gpu::Primitive::Quads;
}

}  // namespace

CBatchRenderer::CBatchRenderer(CRenderDevice& owner, const bool& linearFilter)
    : owner_(owner), linearFilter_(linearFilter)
{
    std::memset(&filledRect_, 0, sizeof filledRect_);
    filledRect_.blend = BLEND_DEPTH_WRITE;
    for (orbVertex& v : filledRect_.v) {
        v.z = 0.5f;
    }
}

void CBatchRenderer::Attach(gpu::CGpuDevice* gpu)
{
    gpu_ = gpu;
    primCount_ = 0;
    primType_ = PRIM_QUADS;
    curTexture_ = nullptr;
    curBlend_ = BLEND_DEFAULT;
    curFilter_ = false;
    curShader_ = nullptr;
}

// ---- Flushing ----
void CBatchRenderer::Flush()
{
    owner_.Leave3D();
    if (primCount_ > 0 && gpu_) {
        gpu_->Draw(ToGpu(primType_), ToGpu(vertices_), primCount_);
    }
    primCount_ = 0;
}

// ---- State caches ----
void CBatchRenderer::SetTexture(orbTexture* texture)
{
    if (texture == curTexture_) {
        return;
    }
    gpu_->SetTexture(texture ? static_cast<orbTextureImp*>(texture)->GpuTexture() : nullptr);
    curTexture_ = texture;
}

void CBatchRenderer::SetBlend(int blend)
{
    if (blend == curBlend_) {
        return;
    }
    owner_.Leave3D();
    const int changed = blend ^ curBlend_;
    if (changed & BLEND_ALPHA_ADD) {
        gpu_->SetAdditiveBlend((blend & BLEND_ALPHA_ADD) != 0);
    }
    if (changed & BLEND_DEPTH_WRITE) {
        gpu_->SetDepthWrite((blend & BLEND_DEPTH_WRITE) != 0);
    }
    if (changed & BLEND_COLOR_ADD) {
        gpu_->SetColorAdd((blend & BLEND_COLOR_ADD) != 0);
    }
    curBlend_ = blend;
}

void CBatchRenderer::SetFilter(bool linear)
{
    if (linear == curFilter_) {
        return;
    }
    owner_.Leave3D();
    gpu_->SetLinearFilter(linear);
    curFilter_ = linear;
}

void CBatchRenderer::SetShader(orbShader* shader)
{
    if (shader == curShader_) {
        return;
    }
    owner_.Leave3D();
    if (shader) {
        static_cast<orbShaderImp*>(shader)->Apply();
    } else {
        gpu_->SetProgram(nullptr);
    }
    curShader_ = shader;
}

void CBatchRenderer::ApplyDefaultStates()
{
    primCount_ = 0;
    primType_ = PRIM_QUADS;
    if (gpu_) {
        gpu_->SetAdditiveBlend(false);
        gpu_->SetDepthWrite(false);
        gpu_->SetColorAdd(false);
        gpu_->SetLinearFilter(curFilter_);
        gpu_->SetTexture(nullptr);
        gpu_->SetProgram(nullptr);
    }
    curBlend_ = BLEND_DEFAULT;
    curTexture_ = nullptr;
    curShader_ = nullptr;
}

void CBatchRenderer::ForgetTexture(const orbTexture* texture)
{
    if (curTexture_ != texture) {
        return;
    }
    if (primCount_ > 0) {
        Flush();
    }
    if (gpu_) {
        gpu_->SetTexture(nullptr);
    }
    curTexture_ = nullptr;
}

void CBatchRenderer::ForgetShader(const orbShader* shader)
{
    if (!shader || curShader_ != shader) {
        return;
    }
    if (primCount_ > 0) {
        Flush();
    }
    if (gpu_) {
        gpu_->SetProgram(nullptr);
    }
    curShader_ = nullptr;
}

// ---- Queueing ----
// A differing primitive kind or state, or a full batch: draw what is queued, then switch.
void CBatchRenderer::RenderQuadAfterFlush(const orbQuad& quad, orbShader* shader, bool filter)
{
    if (!gpu_) {
        return;
    }
    Flush();
    primType_ = PRIM_QUADS;
    SetBlend(quad.blend);
    SetTexture(quad.tex);
    SetFilter(filter);
    SetShader(shader);
    std::memcpy(&vertices_[primCount_ * 4], quad.v, sizeof quad.v);
    ++primCount_;
}

void CBatchRenderer::RenderLine(float x1, float y1, float x2, float y2, unsigned color, float z)
{
    if (!gpu_) {
        return;
    }
    // Lines are never shaded: a shader still cached from quads starts a new draw too.
    if (primType_ != PRIM_LINES || primCount_ >= kMaxLines || curTexture_ || curBlend_ != BLEND_DEFAULT || curShader_) {
        Flush();
        primType_ = PRIM_LINES;
        SetBlend(BLEND_DEFAULT);
        SetTexture(nullptr);
        SetFilter(false);
        SetShader(nullptr);
    }
    orbVertex* v = &vertices_[primCount_ * 2];
    v[0] = {x1, y1, z, color, 0, 0};
    v[1] = {x2, y2, z, color, 0, 0};
    ++primCount_;
}

void CBatchRenderer::RenderFilledRect(float x1, float y1, float x2, float y2, unsigned color, float z)
{
    const float corners[4][2] = {{x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}};
    for (int i = 0; i < 4; ++i) {
        orbVertex& v = filledRect_.v[i];
        v.x = corners[i][0];
        v.y = corners[i][1];
        v.z = z;
        v.col = color;
    }
    RenderQuad(filledRect_, nullptr);
}

void CBatchRenderer::RenderBatch(PRIM_TYPE type, const orbVertex* vertices, int count, orbTexture* tex, int blend,
                                 bool filter, orbShader* shader)
{
    if (!gpu_ || !vertices || count < 1) {
        return;
    }
    Flush();
    SetBlend(blend);
    SetTexture(tex);
    SetFilter(filter);
    SetShader(shader);
    if (type == PRIM_LINES || type == PRIM_TRIANGLES || type == PRIM_QUADS) {
        gpu_->Draw(ToGpu(type), ToGpu(vertices), count);  // quads go in draws of at most 500
    }
}

}  // namespace orb
