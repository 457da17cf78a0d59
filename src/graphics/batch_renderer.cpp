// The batch renderer: queueing, flush rules and the state caches (see batch_renderer.h).
#include "graphics/batch_renderer.h"

#include "graphics/render_device.h"
#include "graphics/shader_imp.h"
#include "graphics/texture_imp.h"
#include "platform/gpu_device.h"

#include <algorithm>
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

const gpu::Texture* GpuTexture(orbTexture* texture)
{
    return texture ? static_cast<orbTextureImp*>(texture)->GpuTexture() : nullptr;
}

// Stands for "no texture the batch knows of" (null is a texture to the batch: opaque white).
char gUnknownTag;
orbTexture* const kUnknown = reinterpret_cast<orbTexture*>(&gUnknownTag);

}  // namespace

CBatchRenderer::CBatchRenderer(CRenderDevice& owner, const bool& linearFilter)
    : owner_(owner), linearFilter_(linearFilter), lastTexture_(kUnknown)
{
    ForgetUnits();
    std::memset(&filledRect_, 0, sizeof filledRect_);
    filledRect_.blend = BLEND_DEPTH_WRITE;
    for (orbVertex& v : filledRect_.v) {
        v.z = 0.5f;
    }
}

void CBatchRenderer::Attach(gpu::IGpuDevice* gpu)
{
    gpu_ = gpu;
    primCount_ = 0;
    primType_ = PRIM_QUADS;
    curTexture_ = nullptr;
    curBlend_ = BLEND_DEFAULT;
    curFilter_ = false;
    curShader_ = nullptr;
    usedUnits_ = 0;
    unitCount_ = gpu ? gpu->BatchUnits() : 1;
    unitEpoch_ = gpu ? gpu->UnitEpoch() : 0;
    ForgetUnits();
}

void CBatchRenderer::SetMultiTexture(bool on)
{
    Flush();
    multiTexture_ = on;
    lastTexture_ = kUnknown;
}

// ---- Flushing ----
void CBatchRenderer::Flush()
{
    owner_.Leave3D();
    if (primCount_ > 0 && gpu_) {
        if (primType_ == PRIM_QUADS && usedUnits_ > 1) {
            // Units bound by someone else since (a pixel shader, a 3D pass): bind the queue's again.
            if (gpu_->UnitEpoch() != unitEpoch_) {
                for (int unit = 1; unit < unitCount_; ++unit) {
                    if (usedUnits_ & (1u << unit)) {
                        gpu_->BindBatchUnit(unit, GpuTexture(units_[unit].texture), units_[unit].linear);
                    } else {
                        units_[unit].texture = kUnknown;
                    }
                }
                unitEpoch_ = gpu_->UnitEpoch();
            }
            gpu_->DrawQuadsMultiTexture(ToGpu(vertices_), vertexUnits_, primCount_, usedUnits_);
        } else {
            gpu_->Draw(ToGpu(primType_), ToGpu(vertices_), primCount_);
        }
    }
    primCount_ = 0;
    usedUnits_ = 0;
    // The fast path adds to the queue without marking a unit as sampled: the next quad, even of the
    // last quad's texture, must take the slow path and mark its unit in the new draw.
    lastTexture_ = kUnknown;
}

// ---- Texture units ----
void CBatchRenderer::ForgetUnits()
{
    for (Unit& unit : units_) {
        unit = {kUnknown, false};
    }
    lastTexture_ = kUnknown;
}

bool CBatchRenderer::Uses(const orbTexture* texture) const
{
    if (primCount_ == 0) {
        return false;
    }
    if (curTexture_ == texture) {
        return true;
    }
    for (int unit = 1; unit < unitCount_; ++unit) {
        if ((usedUnits_ & (1u << unit)) && units_[unit].texture == texture) {
            return true;
        }
    }
    return false;
}

int CBatchRenderer::FindUnit(const orbTexture* texture, bool linear) const
{
    if (curTexture_ == texture && curFilter_ == linear) {
        return 0;
    }
    for (int unit = 1; unit < unitCount_; ++unit) {
        if (units_[unit].texture == texture && units_[unit].linear == linear) {
            return unit;
        }
    }
    return -1;
}

// A unit no queued quad samples: unit 0 for the first quad of a draw (a draw of one texture then
// uses the single-texture program). Otherwise the texture's own unit in the smallest of the ranges
// 1-3, 4-7, 8-15, 16-31 that has a free unit: its place in the range comes from its address and filter,
// or the next free unit after it. Low units keep draws on programs that sample few units, and a
// scene drawn in the same order every frame binds the same textures to the same units every
// frame: software GL compiles a program variant for every combination of texture kinds bound to
// the units a program samples.
int CBatchRenderer::FreeUnit(const orbTexture* texture, bool linear)
{
    if (usedUnits_ == 0) {
        return 0;
    }
    const uint64_t key = (uint64_t(reinterpret_cast<uintptr_t>(texture)) | uint64_t(linear)) * 0x9E3779B97F4A7C15ull;
    const uint32_t hash = uint32_t(key >> 32);
    for (int first = 1, end = 4; first < unitCount_; first = end, end *= 2) {
        const int size = std::min(end, unitCount_) - first;
        const int home = int(hash % uint32_t(size));
        for (int i = 0; i < size; ++i) {
            const int unit = first + (home + i) % size;
            if (!(usedUnits_ & (1u << unit))) {
                return unit;
            }
        }
    }
    return -1;
}

void CBatchRenderer::BindUnit(int unit, orbTexture* texture, bool linear)
{
    if (unit == 0) {
        SetTexture(texture);
        SetFilter(linear);
        return;
    }
    gpu_->BindBatchUnit(unit, GpuTexture(texture), linear);
    units_[unit] = {texture, linear};
}

// ---- State caches ----
void CBatchRenderer::SetTexture(orbTexture* texture)
{
    if (texture == curTexture_) {
        return;
    }
    gpu_->SetTexture(GpuTexture(texture));
    curTexture_ = texture;
    lastTexture_ = kUnknown;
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
    lastTexture_ = kUnknown;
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
    usedUnits_ = 0;
    lastTexture_ = kUnknown;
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
    if (Uses(texture)) {
        Flush();
    }
    if (lastTexture_ == texture) {
        lastTexture_ = kUnknown;
    }
    for (int unit = 1; unit < kMaxUnits; ++unit) {
        if (units_[unit].texture == texture) {
            units_[unit].texture = kUnknown;  // GL unbinds a deleted texture from every unit
        }
    }
    if (curTexture_ != texture) {
        return;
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
// One texture per draw (a pixel shader's quads, or multi-texture off): a differing primitive kind
// or state, or a full batch, draws what is queued, then switches.
void CBatchRenderer::RenderQuadSlow(const orbQuad& quad, orbShader* shader, bool filter)
{
    if (!gpu_) {
        return;
    }
    if (multiTexture_ && !shader) {
        QueueMultiTexture(quad, filter);
        return;
    }
    Flush();
    primType_ = PRIM_QUADS;
    SetBlend(quad.blend);
    SetTexture(quad.tex);
    SetFilter(filter);
    SetShader(shader);
    lastTexture_ = quad.tex;
    lastFilter_ = filter;
    lastUnitBytes_ = 0;
    usedUnits_ = 1;
    std::memcpy(&vertices_[primCount_ * 4], quad.v, sizeof quad.v);
    std::memcpy(&vertexUnits_[primCount_ * 4], &lastUnitBytes_, 4);
    ++primCount_;
}

// A quad without a pixel shader: a new draw only for a differing blend mode or primitive kind, a
// shader still bound, a full batch, or a texture that finds every unit taken.
void CBatchRenderer::QueueMultiTexture(const orbQuad& quad, bool filter)
{
    if (primType_ != PRIM_QUADS || primCount_ >= kMaxQuads || curBlend_ != quad.blend || curShader_) {
        Flush();
        primType_ = PRIM_QUADS;
        SetBlend(quad.blend);
        SetShader(nullptr);
    }
    int unit = FindUnit(quad.tex, filter);
    if (unit < 0) {
        unit = FreeUnit(quad.tex, filter);
        if (unit < 0) {
            Flush();
            unit = FreeUnit(quad.tex, filter);
        }
        BindUnit(unit, quad.tex, filter);
    }
    usedUnits_ |= 1u << unit;
    lastTexture_ = quad.tex;
    lastFilter_ = filter;
    lastUnitBytes_ = uint32_t(unit) * 0x01010101u;
    std::memcpy(&vertices_[primCount_ * 4], quad.v, sizeof quad.v);
    std::memcpy(&vertexUnits_[primCount_ * 4], &lastUnitBytes_, 4);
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
