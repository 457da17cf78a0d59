// orbSpriteImp: the one sprite implementation. Animations and fonts reach its fields directly to
// rewrite texture coordinates per frame or per glyph without the public calls' side effects.
#pragma once

#include <orbanix/sprite.h>

namespace orb {

class orbSpriteImp final : public orbSprite {
public:
    orbSpriteImp(orbTexture* tex, float x, float y, float w, float h);
    ~orbSpriteImp() override;

    void Copy(orbSprite* src) override;
    orbSprite* Clone() override;
    void Render(float x, float y) override;
    void RenderEx(float x, float y, float rot, float hscale, float vscale) override;
    void RenderStretch(float x1, float y1, float x2, float y2) override;
    void Render4V(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3) override;
    void SetTexture(orbTexture* tex) override;
    void SetTextureRect(float x, float y, float w, float h) override;
    void SetTextureFilter(bool on) override { quad.filter = on; }
    void SetColor(unsigned int col, int i) override;
    void SetZ(float z, int i) override;
    void SetBlendMode(int blend) override { quad.blend = blend; }
    void SetHotSpot(float x, float y) override { hotX = x, hotY = y; }
    void SetFlip(bool x, bool y, bool hotSpot) override;
    void SetShader(orbShader* shader) override;
    orbTexture* GetTexture() override { return quad.tex; }
    void GetTextureRect(float* x, float* y, float* w, float* h) override;
    bool GetTextureFilter() override { return quad.filter; }
    unsigned int GetColor(int i) override;
    float GetZ(int i) override;
    int GetBlendMode() override { return quad.blend; }
    void GetHotSpot(float* x, float* y) override;
    void GetFlip(bool* x, bool* y) override;
    orbShader* GetShader() override { return shader; }
    float GetWidth() override { return width; }
    float GetHeight() override { return height; }
    orbRect GetBoundingBox(float x, float y) override;
    orbRect GetBoundingBoxEx(float x, float y, float rot, float hscale, float vscale) override;

    /// Writes unmirrored texture coordinates of the pixel rectangle (x, y, w, h) into the corners.
    void SetTexCoords(float x, float y, float w, float h);
    /// Sets the mirroring again from unmirrored coordinates, keeping the hot spot as it is.
    void ReapplyFlip();

    float texX, texY, width, height;
    float texWidth = 1.0f, texHeight = 1.0f;
    float hotX = 0.0f, hotY = 0.0f;
    bool xFlip = false, yFlip = false, hotSpotFlip = false;
    orbQuad quad;
    orbShader* shader = nullptr;

private:
    void Draw();
    // Corner offsets from the hot spot, scaled, in vertex order (a, b), (c, b), (c, d), (a, d).
    void ScaledCorners(float hscale, float vscale, float* a, float* b, float* c, float* d) const;
};

}  // namespace orb
