// The engine, SDL2's renderer and SFML drawing W(N) (see peers.h).
#include "peers.h"

#include <orbanix/orbanix.h>

#include "graphics/render_device.h"
#include "support/timing.h"

#include <SDL.h>

#include <chrono>

#ifdef ORB_BENCH_HAVE_SFML
#include <SFML/Graphics.hpp>
#endif

namespace bench {
namespace {

// 180 / π. Sprite angles are in radians and the engine paths use them as they are; SDL and SFML
// take degrees, so those paths multiply by this.
constexpr float kDegrees = 57.2957795f;

// ---- The engine's batch: sprites drawn as quads straight through the render device's batch ----
class EngineRenderer : public Renderer {
public:
    // Textures go before Engine_Release, and the engine is released only if Engine_Create
    // succeeded.
    ~EngineRenderer() override
    {
        for (orb::orbTexture* texture : textures_) {
            if (texture) texture->Release();
        }
        if (created_) orb::Engine_Release();
    }
    std::string Name() const override { return "orbanix batch (internal)"; }

    // States are set between Engine_Create and System_Initiate. Both textures get their pixels
    // through Lock and Unlock.
    bool Open() override
    {
        created_ = orb::Engine_Create(ORB_VERSION);
        orb::System_SetState(orb::ORB_LOGFILE, "");
        orb::System_SetState(orb::ORB_SCREEN_WIDTH, kScreenWidth);
        orb::System_SetState(orb::ORB_SCREEN_HEIGHT, kScreenHeight);
        orb::System_SetState(orb::ORB_AUDIO, false);
        if (!created_ || !orb::System_Initiate()) return false;
        for (int i = 0; i < 2; ++i) {
            textures_[i] = orb::Texture_Create(kTextureSize, kTextureSize);
            const std::vector<uint32_t> pixels = MakeTexturePixels(i);
            unsigned* dst = textures_[i]->Lock(false);
            std::copy(pixels.begin(), pixels.end(), dst);
            textures_[i]->Unlock();
        }
        return true;
    }

    // Every quad goes straight into the device's batch with no shader, and the batch decides when
    // to flush. Finish makes the frame wait for the GPU.
    void Frame(std::vector<Sprite>& sprites) override
    {
        orb::CBatchRenderer& batch = orb::CRenderDevice::Instance().Batch();
        orb::Graph_BeginScene();
        orb::Graph_Clear(0xFF000000);
        // One quad is reused: each sprite overwrites its vertices and texture, and blend is set
        // once.
        orb::orbQuad quad{};
        quad.blend = orb::BLEND_DEFAULT;
        const float cell = float(kSpriteSize) / kTextureSize;
        for (Sprite& s : sprites) {
            s.angle += s.spin;
            const Corners k = SpriteCorners(s);
            const float u = s.cellX * cell, v = s.cellY * cell;
            quad.v[0] = {k.x[0], k.y[0], 0.5f, s.color, u, v};
            quad.v[1] = {k.x[1], k.y[1], 0.5f, s.color, u + cell, v};
            quad.v[2] = {k.x[2], k.y[2], 0.5f, s.color, u + cell, v + cell};
            quad.v[3] = {k.x[3], k.y[3], 0.5f, s.color, u, v + cell};
            quad.tex = textures_[s.texture];
            batch.RenderQuad(quad, nullptr);
        }
        orb::Graph_EndScene();
        Finish();
    }

    void SetRasterizerDiscard(bool discard) override { SetDiscard(discard); }

protected:
    // Lets subclasses build on the textures this Open uploaded.
    orb::orbTexture* Texture(int i) const { return textures_[i]; }

private:
    bool created_ = false;
    orb::orbTexture* textures_[2] = {};
};

// ---- The engine's sprites: one orbSprite per texture cell, coloured and drawn with RenderEx ----
class EngineSpriteRenderer : public EngineRenderer {
public:
    // A derived destructor runs before the base one, so these sprites are released before the
    // textures they use and before the engine.
    ~EngineSpriteRenderer() override
    {
        for (orb::orbSprite* sprite : sprites_) {
            if (sprite) sprite->Release();
        }
    }
    std::string Name() const override { return "orbanix orbSprite"; }

    // One sprite per cell of each texture, at index (t × cells + cy) × cells + cx. For example,
    // with cells 16 that is 512 sprites, and t 1, cy 2, cx 3 maps to 291. The centred hot spot
    // makes (s.x, s.y) the centre and the rotation point.
    bool Open() override
    {
        if (!EngineRenderer::Open()) return false;
        const int cells = kTextureSize / kSpriteSize;
        for (int t = 0; t < 2; ++t) {
            for (int cy = 0; cy < cells; ++cy) {
                for (int cx = 0; cx < cells; ++cx) {
                    orb::orbSprite* sprite = orb::Sprite_Create(Texture(t), float(cx * kSpriteSize),
                                                                float(cy * kSpriteSize), kSpriteSize, kSpriteSize);
                    sprite->SetHotSpot(kSpriteSize / 2.0f, kSpriteSize / 2.0f);
                    sprites_[(t * cells + cy) * cells + cx] = sprite;
                }
            }
        }
        return true;
    }

    void Frame(std::vector<Sprite>& sprites) override
    {
        const int cells = kTextureSize / kSpriteSize;
        orb::Graph_BeginScene();
        orb::Graph_Clear(0xFF000000);
        for (Sprite& s : sprites) {
            s.angle += s.spin;
            // Uses the same index as Open, so cellX and cellY must stay below cells and texture
            // must be 0 or 1.
            orb::orbSprite* sprite = sprites_[(s.texture * cells + s.cellY) * cells + s.cellX];
            // Many Sprite entries share one orbSprite, so its colour is set again before each
            // draw.
            sprite->SetColor(s.color);
            sprite->RenderEx(s.x, s.y, s.angle);
        }
        orb::Graph_EndScene();
        Finish();
    }

private:
    orb::orbSprite* sprites_[2 * (kTextureSize / kSpriteSize) * (kTextureSize / kSpriteSize)] = {};
};

// ---- The engine's batch with the back buffer off-screen, as where the window is another size ----
class EngineOffscreenRenderer : public EngineRenderer {
public:
    std::string Name() const override { return "orbanix off-screen"; }
    // Runs after the base Open, once the engine has been initiated.
    bool Open() override
    {
        if (!EngineRenderer::Open()) return false;
        orb::CRenderDevice::Instance().Gpu().AllowBackBufferInWindow(false);
        return true;
    }
};

// ---- SDL2's renderer: SDL_RenderCopyEx per sprite ----
class SdlRenderer : public Renderer {
public:
    // textures must not exceed kMaxPeerTextures, the length of textures_.
    explicit SdlRenderer(int textures) : textureCount_(textures) {}
    ~SdlRenderer() override
    {
        for (SDL_Texture* texture : textures_) {
            if (texture) SDL_DestroyTexture(texture);
        }
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }
    std::string Name() const override
    {
        return textureCount_ == 2 ? "SDL2 SDL_RenderCopyEx" : "SDL2 " + std::to_string(textureCount_) + " textures";
    }

    bool Open() override
    {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        // The OpenGL driver means SetDiscard reaches SDL's context. Batching lets SDL queue copies
        // instead of issuing each one at once.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        window_ = SDL_CreateWindow("sdl", 0, 0, kScreenWidth, kScreenHeight, SDL_WINDOW_OPENGL);
        renderer_ = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        if (!renderer_) return false;
        for (int i = 0; i < textureCount_; ++i) {
            textures_[i] = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                             kTextureSize, kTextureSize);
            // Textures alternate between the two pixel patterns; for example, of 8 textures, 0, 2,
            // 4 and 6 get pattern 0.
            const std::vector<uint32_t> pixels = MakeTexturePixels(i & 1);
            SDL_UpdateTexture(textures_[i], nullptr, pixels.data(), kTextureSize * 4);
            SDL_SetTextureBlendMode(textures_[i], SDL_BLENDMODE_BLEND);
        }
        return true;
    }

    void Frame(std::vector<Sprite>& sprites) override
    {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        for (Sprite& s : sprites) {
            s.angle += s.spin;
            const SDL_Rect source = {s.cellX * kSpriteSize, s.cellY * kSpriteSize, kSpriteSize, kSpriteSize};
            // Centred on (s.x, s.y); for example, a 16-pixel sprite at (100, 50) starts at (92,
            // 42).
            const SDL_FRect target = {s.x - kSpriteSize / 2.0f, s.y - kSpriteSize / 2.0f, float(kSpriteSize),
                                      float(kSpriteSize)};
            SDL_Texture* texture = textures_[s.texture];
            // The packed colour 0xAARRGGBB splits into red (bits 16–23), green (8–15), blue (0–7)
            // and alpha (24–31). Textures are shared, so each sprite sets the mod before its copy.
            SDL_SetTextureColorMod(texture, Uint8(s.color >> 16), Uint8(s.color >> 8), Uint8(s.color));
            SDL_SetTextureAlphaMod(texture, Uint8(s.color >> 24));
            // A null centre rotates about the target rectangle's centre.
            SDL_RenderCopyExF(renderer_, texture, &source, &target, double(s.angle * kDegrees), nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderPresent(renderer_);
        Finish();
    }

    void SetRasterizerDiscard(bool discard) override
    {
        // Queued copies are issued under the old discard state before the state changes.
        SDL_RenderFlush(renderer_);
        SetDiscard(discard);
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    int textureCount_;
    SDL_Texture* textures_[kMaxPeerTextures] = {};
};

#ifdef ORB_BENCH_HAVE_SFML
// ---- SFML: one sf::Sprite drawn per sprite ----
class SfmlRenderer : public Renderer {
public:
    explicit SfmlRenderer(int textures) : textureCount_(textures) {}
    std::string Name() const override
    {
        return textureCount_ == 2 ? "SFML sf::Sprite" : "SFML " + std::to_string(textureCount_) + " textures";
    }

    bool Open() override
    {
        window_.create(sf::VideoMode(kScreenWidth, kScreenHeight), "sfml");
        window_.setVerticalSyncEnabled(false);
        for (int i = 0; i < textureCount_; ++i) {
            if (!textures_[i].create(kTextureSize, kTextureSize)) return false;
            std::vector<uint8_t> rgba;
            for (uint32_t p : MakeTexturePixels(i & 1)) {
                // Repacks each 0xAARRGGBB pixel as R, G, B, A bytes for sf::Texture::update.
                rgba.insert(rgba.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
            }
            textures_[i].update(rgba.data());
        }
        return true;
    }

    void Frame(std::vector<Sprite>& sprites) override
    {
        window_.clear(sf::Color::Black);
        // One sf::Sprite is reused, with its origin at the centre so position and rotation match
        // the other paths.
        sf::Sprite sprite(textures_[0]);
        sprite.setOrigin(kSpriteSize / 2.0f, kSpriteSize / 2.0f);
        for (Sprite& s : sprites) {
            s.angle += s.spin;
            sprite.setTexture(textures_[s.texture]);
            sprite.setTextureRect(sf::IntRect(s.cellX * kSpriteSize, s.cellY * kSpriteSize, kSpriteSize, kSpriteSize));
            sprite.setPosition(s.x, s.y);
            sprite.setRotation(s.angle * kDegrees);
            sprite.setColor(
                sf::Color(uint8_t(s.color >> 16), uint8_t(s.color >> 8), uint8_t(s.color), uint8_t(s.color >> 24)));
            window_.draw(sprite);
        }
        window_.display();
        Finish();
    }

    void SetRasterizerDiscard(bool discard) override
    {
        // Makes this window's GL context current so SetDiscard affects it.
        window_.setActive(true);
        SetDiscard(discard);
    }

private:
    sf::RenderWindow window_;
    int textureCount_;
    sf::Texture textures_[kMaxPeerTextures];
};
#endif

}  // namespace

std::unique_ptr<Renderer> MakeEngineRenderer()
{
    return std::make_unique<EngineRenderer>();
}
std::unique_ptr<Renderer> MakeEngineSpriteRenderer()
{
    return std::make_unique<EngineSpriteRenderer>();
}
std::unique_ptr<Renderer> MakeEngineOffscreenRenderer()
{
    return std::make_unique<EngineOffscreenRenderer>();
}
std::unique_ptr<Renderer> MakeSdlRenderer(int textures)
{
    return std::make_unique<SdlRenderer>(textures);
}
// Null when built without SFML; the benchmark skips null renderers.
std::unique_ptr<Renderer> MakeSfmlRenderer(int textures)
{
#ifdef ORB_BENCH_HAVE_SFML
    return std::make_unique<SfmlRenderer>(textures);
#else
    return nullptr;
#endif
}

// Sets discard and leaves it set, draws three untimed warm-up frames, then times each frame. Each
// median is scaled to nanoseconds per sprite; for example, 2 ms for 10 000 sprites gives 0.002 ×
// 1e9 / 10 000 = 200 ns.
SubmissionCost MeasureFrames(Renderer& renderer, std::vector<Sprite>& sprites, int frames, bool discard)
{
    renderer.SetRasterizerDiscard(discard);
    for (int i = 0; i < 3; ++i) renderer.Frame(sprites);
    std::vector<double> wall, cpu;
    for (int i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = orb::bench::CpuSeconds();
        renderer.Frame(sprites);
        cpu.push_back(orb::bench::CpuSeconds() - cpuStart);
        wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    const double count = double(sprites.size());
    return {orb::bench::Median(wall) * 1e9 / count, orb::bench::Median(cpu) * 1e9 / count};
}

}  // namespace bench
