// The engine, SDL2's renderer and SFML drawing W(N) (see peers.h).
#include "peers.h"

#include <orbanix/orbanix.h>

#include "graphics/render_device.h"

#include <SDL.h>

#ifdef ORB_BENCH_HAVE_SFML
#include <SFML/Graphics.hpp>
#endif

namespace bench {
namespace {

constexpr float kDegrees = 57.2957795f;

// ---- The engine: sprites drawn as quads through the render device's batch ----
class EngineRenderer : public Renderer {
public:
    ~EngineRenderer() override
    {
        if (texture_) texture_->Release();
        if (created_) orb::Engine_Release();
    }
    std::string Name() const override { return "orbanix"; }

    bool Open() override
    {
        created_ = orb::Engine_Create(ORB_VERSION);
        orb::System_SetState(orb::ORB_LOGFILE, "");
        orb::System_SetState(orb::ORB_SCREEN_WIDTH, kScreenWidth);
        orb::System_SetState(orb::ORB_SCREEN_HEIGHT, kScreenHeight);
        orb::System_SetState(orb::ORB_AUDIO, false);
        if (!created_ || !orb::System_Initiate()) return false;
        texture_ = orb::Texture_Create(kTextureSize, kTextureSize);
        const std::vector<uint32_t> pixels = MakeTexturePixels();
        unsigned* dst = texture_->Lock(false);
        std::copy(pixels.begin(), pixels.end(), dst);
        texture_->Unlock();
        return true;
    }

    void Frame(std::vector<Sprite>& sprites) override
    {
        orb::CBatchRenderer& batch = orb::CRenderDevice::Instance().Batch();
        orb::Graph_BeginScene();
        orb::Graph_Clear(0xFF000000);
        orb::orbQuad quad{};
        quad.tex = texture_;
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
            batch.RenderQuad(quad, nullptr);
        }
        orb::Graph_EndScene();
        Finish();
    }

    void SetRasterizerDiscard(bool discard) override { SetDiscard(discard); }

private:
    bool created_ = false;
    orb::orbTexture* texture_ = nullptr;
};

// ---- SDL2's renderer: SDL_RenderCopyEx per sprite ----
class SdlRenderer : public Renderer {
public:
    ~SdlRenderer() override
    {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }
    std::string Name() const override { return "SDL2 SDL_RenderCopyEx"; }

    bool Open() override
    {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        window_ = SDL_CreateWindow("sdl", 0, 0, kScreenWidth, kScreenHeight, SDL_WINDOW_OPENGL);
        renderer_ = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        if (!renderer_) return false;
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kTextureSize,
                                     kTextureSize);
        const std::vector<uint32_t> pixels = MakeTexturePixels();
        SDL_UpdateTexture(texture_, nullptr, pixels.data(), kTextureSize * 4);
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
        return true;
    }

    void Frame(std::vector<Sprite>& sprites) override
    {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        for (Sprite& s : sprites) {
            s.angle += s.spin;
            const SDL_Rect source = {s.cellX * kSpriteSize, s.cellY * kSpriteSize, kSpriteSize, kSpriteSize};
            const SDL_FRect target = {s.x - kSpriteSize / 2.0f, s.y - kSpriteSize / 2.0f, float(kSpriteSize),
                                      float(kSpriteSize)};
            SDL_SetTextureColorMod(texture_, Uint8(s.color >> 16), Uint8(s.color >> 8), Uint8(s.color));
            SDL_SetTextureAlphaMod(texture_, Uint8(s.color >> 24));
            SDL_RenderCopyExF(renderer_, texture_, &source, &target, double(s.angle * kDegrees), nullptr,
                              SDL_FLIP_NONE);
        }
        SDL_RenderPresent(renderer_);
        Finish();
    }

    void SetRasterizerDiscard(bool discard) override
    {
        SDL_RenderFlush(renderer_);
        SetDiscard(discard);
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
};

#ifdef ORB_BENCH_HAVE_SFML
// ---- SFML: one sf::Sprite drawn per sprite ----
class SfmlRenderer : public Renderer {
public:
    std::string Name() const override { return "SFML sf::Sprite"; }

    bool Open() override
    {
        window_.create(sf::VideoMode(kScreenWidth, kScreenHeight), "sfml");
        window_.setVerticalSyncEnabled(false);
        if (!texture_.create(kTextureSize, kTextureSize)) return false;
        std::vector<uint8_t> rgba;
        for (uint32_t p : MakeTexturePixels()) {
            rgba.insert(rgba.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
        }
        texture_.update(rgba.data());
        return true;
    }

    void Frame(std::vector<Sprite>& sprites) override
    {
        window_.clear(sf::Color::Black);
        sf::Sprite sprite(texture_);
        sprite.setOrigin(kSpriteSize / 2.0f, kSpriteSize / 2.0f);
        for (Sprite& s : sprites) {
            s.angle += s.spin;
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
        window_.setActive(true);
        SetDiscard(discard);
    }

private:
    sf::RenderWindow window_;
    sf::Texture texture_;
};
#endif

}  // namespace

std::unique_ptr<Renderer> MakeEngineRenderer()
{
    return std::make_unique<EngineRenderer>();
}
std::unique_ptr<Renderer> MakeSdlRenderer()
{
    return std::make_unique<SdlRenderer>();
}
std::unique_ptr<Renderer> MakeSfmlRenderer()
{
#ifdef ORB_BENCH_HAVE_SFML
    return std::make_unique<SfmlRenderer>();
#else
    return nullptr;
#endif
}

}  // namespace bench
