// The sprite workload W(N) every renderer in the benchmark draws: N sprites of 16x16 texels from one
// 256x256 texture, each with its own position, rotation and colour, alpha blended, on 1024x768.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace bench {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kTextureSize = 256;
constexpr int kSpriteSize = 16;

struct Sprite {
    float x, y, angle, spin;
    uint32_t color;  // 0xAARRGGBB
    int cellX, cellY;
    int texture;  // 0 or 1: which of the two textures (always 0 unless the run switches textures)
};

/// The same N sprites for every renderer (a fixed pseudo-random sequence). With `switching` the
/// sprites alternate between the two textures, so every sprite changes the texture.
inline std::vector<Sprite> MakeSprites(int count, bool switching)
{
    std::vector<Sprite> sprites(static_cast<size_t>(count));
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (Sprite& s : sprites) {
        s.x = float(next() % kScreenWidth);
        s.y = float(next() % kScreenHeight);
        s.angle = float(next() % 628) / 100.0f;
        s.spin = float(int(next() % 200) - 100) / 1000.0f;
        s.color = 0xC0000000u | (next() & 0xFFFFFF);
        s.cellX = int(next() % (kTextureSize / kSpriteSize));
        s.cellY = int(next() % (kTextureSize / kSpriteSize));
        s.texture = switching ? int(&s - sprites.data()) % 2 : 0;
    }
    return sprites;
}

/// A 256x256 texture: 16x16 cells, each a disc of its own colour (0xAARRGGBB); `variant` 1 is the
/// second texture of texture-switching runs.
inline std::vector<uint32_t> MakeTexturePixels(int variant)
{
    std::vector<uint32_t> pixels(size_t(kTextureSize) * kTextureSize);
    for (int y = 0; y < kTextureSize; ++y) {
        for (int x = 0; x < kTextureSize; ++x) {
            const float dx = float(x % kSpriteSize) - 7.5f, dy = float(y % kSpriteSize) - 7.5f;
            const uint32_t alpha = dx * dx + dy * dy < 64.0f ? 0xFF : 0x00;
            pixels[size_t(y) * kTextureSize + x] =
                alpha << 24 | uint32_t(x) << 16 | uint32_t(y) << 8 | (variant ? 0x40 : 0xFF);
        }
    }
    return pixels;
}

/// Corner k (0..3, clockwise from top left) of a sprite turned by its angle.
struct Corners {
    float x[4], y[4];
};
inline Corners SpriteCorners(const Sprite& s)
{
    const float half = kSpriteSize * 0.5f;
    const float c = std::cos(s.angle) * half, sn = std::sin(s.angle) * half;
    return {{s.x - c + sn, s.x + c + sn, s.x + c - sn, s.x - c - sn},
            {s.y - sn - c, s.y + sn - c, s.y + sn + c, s.y - sn + c}};
}

}  // namespace bench
