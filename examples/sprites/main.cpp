// sprites: textures, sprites and an animation. Loads a picture file with a colour key (coin.png, beside
// the program) and paints two textures in code (a ship and a strip of eight animation frames), then each
// frame draws sprites with a hot spot, rotation, scale, corner colours and the blend modes, and a playing
// animation. Escape quits. Reloading is on: save a new coin.png beside the program while it runs and the
// coin sprite shows it from the next frame.
#include <orbanix/orbanix.h>

#include <cmath>

#include "../common/sample_run.h"

namespace {

constexpr int kFrameSize = 32;  // the animation strip holds 8 frames of 32x32 pixels

orb::orbTexture* gCoinTexture = nullptr;
orb::orbTexture* gShipTexture = nullptr;
orb::orbTexture* gStripTexture = nullptr;
orb::orbSprite* gCoin = nullptr;
orb::orbSprite* gShip = nullptr;
orb::orbAnimation* gBlink = nullptr;
float gTime = 0;

// Told about every file reloaded while the game runs; a game with data derived from a resource
// refreshes it here.
void Reloaded(const char* name, orb::ORB_RELOAD_KIND)
{
    orb::System_Log("reloaded %s", name);
}

// Writes pixels into a new texture. Rows are GetWidth(false) pixels apart: the surface may be larger
// than the picture.
template <class Paint>
orb::orbTexture* PaintTexture(int width, int height, Paint paint)
{
    orb::orbTexture* texture = orb::Texture_Create(width, height);
    if (!texture) return nullptr;
    unsigned* pixels = texture->Lock(false);
    const int pitch = texture->GetWidth(false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[y * pitch + x] = paint(x, y);
    texture->Unlock();
    return texture;
}

// A white arrow pointing right, transparent around it (white takes the sprite's colour best).
unsigned Ship(int x, int y)
{
    const bool inside = x >= 4 && std::abs(y - 32) < (64 - x) / 2;
    return inside ? 0xFFFFFFFF : 0x00000000;
}

// Frame n (x / 32) is a disc whose radius grows with n.
unsigned Blink(int x, int y)
{
    const float dx = float(x % kFrameSize) - 15.5f, dy = float(y) - 15.5f;
    const float radius = 3.0f + 1.6f * float(x / kFrameSize);
    return dx * dx + dy * dy < radius * radius ? 0xFF60E0FF : 0x00000000;
}

bool Frame()
{
    const float dt = gSampleRun.frameLimit > 0 ? 1.0f / 60.0f : orb::Timer_GetDelta();
    gTime += dt;

    orb::Graph_BeginScene();
    orb::Graph_Clear(0xFF102030);

    // Squeezing the width by a cosine flips the coins; vscale 1 keeps their height.
    for (int i = 0; i < 5; ++i) gCoin->RenderEx(340 + 60.0f * float(i), 50, 0, std::cos(gTime * 3 + float(i)), 1.0f);

    // Rotation and scale turn about the hot spot, which is placed at the drawing position.
    gShip->SetColor(0xFFFFFFFF);
    gShip->SetBlendMode(orb::BLEND_DEFAULT);
    gShip->RenderEx(160, 160, gTime, 1.0f + 0.3f * std::sin(gTime * 2));

    // Corner colours multiply the texture: a gradient from red to blue.
    gShip->SetColor(0xFFFF4040, 0);
    gShip->SetColor(0xFFFF4040, 3);
    gShip->SetColor(0xFF4040FF, 1);
    gShip->SetColor(0xFF4040FF, 2);
    gShip->Render(400, 160);

    // Additive blending brightens what is below: three overlapping half-transparent ships glow.
    gShip->SetColor(0x80FFA020);
    gShip->SetBlendMode(orb::BLEND_ALPHA_ADD);
    for (int i = 0; i < 3; ++i) gShip->RenderEx(160 + 20.0f * float(i), 340, -0.5f, 1.5f);

    // BLEND_COLOR_ADD adds the colour to the texture instead of multiplying: a white-hot ship.
    gShip->SetColor(0xFF404040);
    gShip->SetBlendMode(orb::BLEND_COLOR_ADD);
    gShip->RenderStretch(380, 300, 540, 380);

    // The animation steps through its frames by the time given to Update.
    gBlink->Update(dt);
    gBlink->RenderEx(320, 430, 0, 2.0f);

    orb::Graph_EndScene();
    return SampleRun_EndFrame(orb::Input_IsKeyDown(orb::DIK_ESCAPE));
}

}  // namespace

int main(int argc, char** argv)
{
    if (!orb::Engine_Create(ORB_VERSION)) return 1;
    SampleRun_Parse(argc, argv);
    orb::System_SetState(orb::ORB_TITLE, "Sprites");
    orb::System_SetState(orb::ORB_LOGFILE, "sprites.log");
    orb::System_SetState(orb::ORB_FRAMEFUNC, Frame);
    orb::System_SetState(orb::ORB_HOT_RELOAD, true);  // for development: follow the files loaded below
    orb::System_SetReloadHandler(Reloaded);
    if (!orb::System_Initiate()) {
        orb::Engine_Release();
        return 1;
    }

    // Textures, sprites and animations need an initiated engine. Files are found through the resource
    // search paths (and packs); the colour key makes the picture's opaque magenta transparent.
    orb::Resource_AddPath(orb::System_GetProgramFolder());
    gCoinTexture = orb::Texture_Load("coin.png", 0xFFFF00FF);
    gCoin = orb::Sprite_Create(gCoinTexture, 0, 0, 0, 0);
    gShipTexture = PaintTexture(64, 64, Ship);
    gStripTexture = PaintTexture(8 * kFrameSize, kFrameSize, Blink);
    gShip = orb::Sprite_Create(gShipTexture, 0, 0, 0, 0);  // w, h 0: the whole picture
    gBlink = orb::Animation_Create(gStripTexture, 8, 10.0f, kFrameSize, kFrameSize);
    int result = 1;
    if (gCoinTexture && gCoin && gShip && gBlink) {  // a sprite without a texture would draw a plain box
        gCoin->SetHotSpot(16, 16);
        gShip->SetHotSpot(24, 32);      // the ship turns about its middle
        gShip->SetTextureFilter(true);  // smooth when rotated or scaled
        gBlink->SetHotSpot(16, 16);
        gBlink->SetMode(orb::ORB_ANIM_PINGPONG | orb::ORB_ANIM_LOOP);
        gBlink->Play();
        result = orb::System_Start() ? 0 : 1;
    }

    // Sprites and animations hold a reference to their texture: release every object you created,
    // then the engine.
    orb::orbRefCounter* objects[] = {gBlink, gShip, gCoin, gStripTexture, gShipTexture, gCoinTexture};
    for (orb::orbRefCounter* object : objects)
        if (object) object->Release();
    orb::Engine_Release();
    return result;
}
