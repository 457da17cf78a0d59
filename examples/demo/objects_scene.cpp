// The demo's 2D-object corner: an animated sprite strip, a fountain of particles, a waving flag drawn
// through a distortion mesh and a rippling pixel shader, and Chinese and Latin text with outline and
// shadow.
#include "objects_scene.h"

#include <orbanix/orbanix.h>

#include <cmath>

namespace {

constexpr int kFrameSize = 32;
constexpr int kFrames = 8;
constexpr int kMeshCols = 16, kMeshRows = 10;

orb::orbTexture* gStrip = nullptr;  // eight frames of a pulsing ring
orb::orbTexture* gSpark = nullptr;  // a soft dot
orb::orbTexture* gFlag = nullptr;   // a striped flag
orb::orbAnimation* gRing = nullptr;
orb::orbSprite* gSparkSprite = nullptr;
orb::orbParticle* gFountain = nullptr;
orb::orbMesh* gWave = nullptr;
orb::orbShader* gRipple = nullptr;  // HLSL compiled at run time: ripples of light across the flag
orb::orbFont* gTitle = nullptr;
orb::orbFont* gText = nullptr;

// Fills a texture pixel by pixel from `shade(x, y)`.
template <class Shade>
orb::orbTexture* Paint(int width, int height, Shade shade)
{
    orb::orbTexture* texture = orb::Texture_Create(width, height);
    if (!texture) return nullptr;
    unsigned* pixels = texture->Lock(false);
    const int pitch = texture->GetWidth(false);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) pixels[y * pitch + x] = shade(x, y);
    }
    texture->Unlock();
    return texture;
}

// Shifts the texture coordinates along a travelling wave and shades the crests; `time` is set per frame.
const char* const kRipple = R"(
sampler2D flag : register(s0);
float time;
float strength = 0.012;
float4 main(float2 uv : TEXCOORD0, float4 color : COLOR0) : COLOR0
{
    float wave = sin(uv.x * 18.0 - time * 4.0) + sin(uv.y * 11.0 + time * 3.0);
    float4 texel = tex2D(flag, uv + float2(0, wave * strength));
    return float4(texel.rgb * (0.85 + 0.15 * wave), texel.a) * color;
}
)";

unsigned Ring(int x, int y)
{
    const int frame = x / kFrameSize;
    const float dx = float(x % kFrameSize) - 15.5f, dy = float(y) - 15.5f;
    const float radius = 4.0f + 1.5f * float(frame);
    const float d = std::fabs(std::sqrt(dx * dx + dy * dy) - radius);
    const unsigned alpha = d > 2.5f ? 0 : unsigned((1.0f - d / 2.5f) * 255);
    return alpha << 24 | 0x40FFA0;
}

unsigned Spark(int x, int y)
{
    const float dx = float(x) - 7.5f, dy = float(y) - 7.5f;
    const float edge = 1.0f - std::sqrt(dx * dx + dy * dy) / 8.0f;
    return (edge <= 0 ? 0u : unsigned(edge * 255)) << 24 | 0xFFFFFF;
}

unsigned Flag(int x, int y)
{
    const bool star = (x / 16 + y / 16) % 2 == 0 && x < 96 && y < 64;
    return star ? 0xFFFFD040 : ((y / 16) % 2 ? 0xFFC02020 : 0xFFE8E8E8);
}

}  // namespace

void ObjectsScene_Create()
{
    gStrip = Paint(kFrameSize * kFrames, kFrameSize, Ring);
    gSpark = Paint(16, 16, Spark);
    gFlag = Paint(192, 128, Flag);

    gRing = orb::Animation_Create(gStrip, kFrames, 12, kFrameSize, kFrameSize);
    if (gRing) {
        gRing->SetMode(orb::ORB_ANIM_PINGPONG | orb::ORB_ANIM_LOOP);
        gRing->SetHotSpot(16, 16);
        gRing->Play();
    }

    gSparkSprite = orb::Sprite_Create(gSpark, 0, 0, 0, 0);
    if (gSparkSprite) {
        gSparkSprite->SetHotSpot(8, 8);
        gSparkSprite->SetBlendMode(orb::BLEND_ALPHA_ADD);
    }
    orb::orbParticleInfo info{};
    info.emission = 200;
    info.lifetime = -1;
    info.particleLifeMin = 1.0f, info.particleLifeMax = 2.0f;
    info.direction = 0, info.spread = 0.6f;
    info.speedMin = 120, info.speedMax = 220;
    info.gravityMin = 150, info.gravityMax = 200;
    info.sizeStart = 1.2f, info.sizeEnd = 0.2f, info.sizeVar = 0.3f;
    info.colorStart = orb::orbColor(1.0f, 0.8f, 0.3f, 1.0f);
    info.colorEnd = orb::orbColor(1.0f, 0.2f, 0.1f, 0.0f);
    info.colorVar = 0.2f;
    gFountain = orb::Particle_Create(info, gSparkSprite, 500);
    if (gFountain) gFountain->FireAt(640, 560);

    gWave = orb::Mesh_Create(kMeshCols, kMeshRows);
    if (gWave) gWave->SetTexture(gFlag);
    gRipple = orb::Shader_Create(kRipple, "main", orb::PS_2_0);
    if (gWave && gRipple) gWave->SetShader(gRipple);  // the mesh holds its own reference

    gTitle = orb::Font_Create("黑体", 32, true, true);
    if (gTitle) {
        gTitle->SetColor(0xFFFFF0B0);
        gTitle->SetBorderColor(0xFF802000);
    }
    gText = orb::Font_Create("宋体", 16);
    if (gText) gText->SetShadowColor(0xFF000000);
}

void ObjectsScene_Render(float t, float dt)
{
    if (gRing) {
        gRing->Update(dt);
        for (int i = 0; i < 4; ++i)
            gRing->RenderEx(80.0f + 48.0f * float(i), 520, t * (i % 2 ? -1.0f : 1.0f), 1.0f + 0.25f * float(i));
    }
    if (gFountain) {
        gFountain->MoveTo(640 + std::sin(t) * 60, 560);
        gFountain->Update(dt);
        gFountain->Render();
    }
    if (gWave) {
        for (int row = 0; row < kMeshRows; ++row) {
            for (int col = 1; col < kMeshCols; ++col) {
                const float wave = std::sin(t * 3 - float(col) * 0.5f) * float(col) * 0.8f;
                gWave->SetDisplacement(col, row, 0, wave, orb::ORB_DISP_NODE);
                const unsigned light = unsigned(200 + 55 * std::sin(t * 3 - float(col) * 0.5f));
                gWave->SetColor(col, row, 0xFF000000 | light << 16 | light << 8 | light);
            }
        }
        if (gRipple) gRipple->SetFloat("time", t);
        gWave->Render(560, 100);
    }
    if (gTitle) gTitle->Print(400, 250, "欧巴尼克斯 Orbanix 2D");
    if (gText) {
        gText->SetAlign(orb::ORB_TEXT_CENTER);
        gText->Printf(500, 300, "精灵、动画、粒子、网格与文字\nSprites, animations, particles, meshes, text  %.1fs", t);
        gText->SetAlign(orb::ORB_TEXT_LEFT);
    }
}

void ObjectsScene_Release()
{
    orb::orbRefCounter* objects[] = {gRing,  gFountain, gSparkSprite, gWave, gRipple,
                                     gTitle, gText,     gStrip,       gSpark, gFlag};
    for (orb::orbRefCounter* object : objects) {
        if (object) object->Release();
    }
}
