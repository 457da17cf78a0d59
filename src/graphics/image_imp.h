// orbImageImp: a picture cut into a grid of texture tiles (row by row), each at most the device's
// maximum texture size, with the source rectangle, mirroring and quad it is drawn with.
#pragma once

#include <orbanix/graph.h>
#include <orbanix/image.h>
#include <orbanix/texture.h>

#include <cstddef>
#include <vector>

namespace orb {

struct ImageTile {
    orbTexture* tex = nullptr;
    int surfaceWidth = 0, surfaceHeight = 0;
};

class orbImageImp final : public orbImage {
public:
    orbImageImp()
    {
        quad_ = orbQuad{};
        for (orbVertex& v : quad_.v) v.col = 0xFFFFFFFF, v.z = 0.5f;
    }
    ~orbImageImp() override
    {
        for (ImageTile& tile : tiles_) {
            if (tile.tex) tile.tex->Release();
        }
    }

    /// Cuts the file's picture into tiles of at most the device's maximum texture size.
    bool Load(const void* data, size_t size, unsigned colorKey);

    void Render(float x, float y) override;
    bool Lock(bool readOnly) override;
    unsigned GetPixel(int x, int y) override;
    void SetPixel(int x, int y, unsigned color) override;
    void Unlock() override;
    void SetTextureRect(int x, int y, int w, int h) override
    {
        if (w <= 0 || w > width_) w = width_;
        if (h <= 0 || h > height_) h = height_;
        srcX_ = x, srcY_ = y, srcW_ = w, srcH_ = h;
    }
    void SetColor(unsigned color) override
    {
        for (orbVertex& v : quad_.v) v.col = color;
    }
    void SetZ(float z) override
    {
        for (orbVertex& v : quad_.v) v.z = z;
    }
    void SetBlendMode(int blend) override { quad_.blend = blend; }
    void SetTextureFilter(bool on) override { quad_.filter = on; }
    void SetFlip(bool h, bool v) override { flipH_ = h, flipV_ = v; }
    void GetTextureRect(float* x, float* y, float* w, float* h) override
    {
        if (x) *x = float(srcX_);
        if (y) *y = float(srcY_);
        if (w) *w = float(srcW_);
        if (h) *h = float(srcH_);
    }
    unsigned GetColor() override { return quad_.v[0].col; }
    float GetZ() override { return quad_.v[0].z; }
    int GetBlendMode() override { return quad_.blend; }
    bool GetTextureFilter() override { return quad_.filter; }
    void GetFlip(bool* h, bool* v) override
    {
        if (h) *h = flipH_;
        if (v) *v = flipV_;
    }
    int GetWidth() override { return width_; }
    int GetHeight() override { return height_; }

    int Rows() const { return rows_; }
    int Cols() const { return cols_; }
    const ImageTile& Tile(int row, int col) const { return tiles_[size_t(row) * cols_ + col]; }

private:
    ImageTile& TileAt(int row, int col) { return tiles_[size_t(row) * cols_ + col]; }
    // The locked pixel (x, y) of the picture, or null outside it or without a lock.
    unsigned* LockedPixel(int x, int y);

    std::vector<ImageTile> tiles_;
    std::vector<unsigned*> lockBits_;
    bool locked_ = false;
    int rows_ = 0, cols_ = 0;
    int width_ = 0, height_ = 0;
    bool flipH_ = false, flipV_ = false;
    int srcX_ = 0, srcY_ = 0, srcW_ = 0, srcH_ = 0;
    orbQuad quad_;
};

}  // namespace orb
