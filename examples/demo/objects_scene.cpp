// The demo's 2D-object corner: an animated sprite strip, a fountain of particles, a waving flag drawn
// through a distortion mesh and a rippling pixel shader, and Chinese and Latin text with outline and
// shadow. The objects come by name from a resource manager that reads demo_res.xml (beside the
// program); the demo paints the three textures that file creates empty.
#include "objects_scene.h"

#include <orbanix/orbanix.h>

#include <cmath>
#include <string>

namespace {

constexpr int kFrameSize = 32;  // the strip holds 8 frames (demo_res.xml)
constexpr int kMeshCols = 16, kMeshRows = 10;

orb::orbResManager* gResources = nullptr;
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
const char* gTitleText = nullptr;

// Fills the managed texture `name` pixel by pixel from `shade(x, y)`; returns it with one reference.
template <class Shade>
orb::orbTexture* Paint(const char* name, Shade shade)
{
    orb::orbTexture* texture = gResources->GetTexture(name);
    if (!texture) return nullptr;
    unsigned* pixels = texture->Lock(false);
    if (!pixels) return texture;
    const int width = texture->GetWidth(true), height = texture->GetHeight(true);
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
    gResources = orb::ResManager_Create();
    if (!gResources || !gResources->LoadResFile((std::string(orb::System_GetProgramFolder()) + "demo_res.xml").c_str()))
        return;
    // The textures first: the animation, sprite and mesh below share these very objects.
    gStrip = Paint("strip", Ring);
    gSpark = Paint("dot", Spark);
    gFlag = Paint("flag", Flag);

    gRing = gResources->GetAnimation("ring");  // ping-pong loop, hot spot in the middle
    if (gRing) gRing->Play();
    gSparkSprite = gResources->GetSprite("spark");
    gFountain = gResources->GetParticle("fountain");  // draws with the sprite "spark"
    if (gFountain) gFountain->FireAt(640, 560);
    gWave = gResources->GetMesh("wave");

    gRipple = orb::Shader_Create(kRipple, "main", orb::PS_2_0);
    if (gWave && gRipple) gWave->SetShader(gRipple);  // the mesh holds its own reference

    gTitle = gResources->GetFont("title");
    if (gTitle) {
        gTitle->SetColor(0xFFFFF0B0);
        gTitle->SetBorderColor(0xFF802000);
    }
    gText = gResources->GetFont("text");
    if (gText) gText->SetShadowColor(0xFF000000);
    gTitleText = gResources->GetString("title");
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
    if (gTitle && gTitleText) gTitle->Print(400, 250, gTitleText);
    if (gText) {
        gText->SetAlign(orb::ORB_TEXT_CENTER);
        gText->Printf(500, 300, "精灵、动画、粒子、网格与文字\nSprites, animations, particles, meshes, text  %.1fs", t);
        gText->SetAlign(orb::ORB_TEXT_LEFT);
    }
}

void ObjectsScene_Release()
{
    orb::orbRefCounter* objects[] = {gRing,  gFountain, gSparkSprite, gWave,  gRipple,
                                     gTitle, gText,     gStrip,       gSpark, gFlag};
    for (orb::orbRefCounter* object : objects) {
        if (object) object->Release();
    }
    if (gResources) gResources->Release();  // frees what it still caches
}
