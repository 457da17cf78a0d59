// CFontHandler: one glyph cache (one face, size, weight and outline setting) with its cache page
// textures, shared between fonts through a process-wide registry keyed "name_size_boldborder".
// Cells are filled on first use and, with the page full, the least recently used cell is reused.
#pragma once

#include <orbanix/refcounter.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orb {

class orbTexture;
namespace platform {
class IGlyphRasterizer;
}

class CFontHandler final : public orbRefCounter {
public:
    struct Cell {
        uint32_t code = 0;  // the character's code point; 0 marks an empty cell
        float lastUse = 0.0f;
    };

    /// The shared handler for the key, with one more reference, or a new one; null when it cannot be made.
    static CFontHandler* Acquire(const char* name, int size, bool bold, bool border);
    /// The registry key: "name_size_boldborder" with the two flags as 0 or 1.
    static std::string Key(const char* name, int size, bool bold, bool border);
    /// The handler registered under the key of these arguments, or null (no reference added).
    static CFontHandler* Find(const char* name, int size, bool bold, bool border);

    ~CFontHandler() override;

    /// The cell showing character `code` (rasterised into it when new), or -1 when its page cannot be locked.
    int GetCell(uint32_t code);
    /// Top-left pixel of cell `index`.
    float CellX(int index) const { return float(index % cellsPerRow_ * size_); }
    float CellY(int index) const { return float(index / cellsPerRow_ * size_); }

    orbTexture* GlyphTexture() const { return glyphTexture_; }
    orbTexture* BorderTexture() const { return borderTexture_; }
    int Size() const { return size_; }
    bool IsBold() const { return bold_; }
    bool IsBorder() const { return border_; }
    /// The family drawn instead when the system lacks the face asked for (in the API's encoding), else empty.
    const std::string& SubstituteFace() const { return substituteFace_; }
    int PageSize() const { return pageSize_; }
    int CellsPerRow() const { return cellsPerRow_; }
    std::vector<Cell>& Cells() { return cells_; }

private:
    CFontHandler() = default;
    bool Initiate(const char* name, int size, bool bold, bool border);
    bool Rasterize(int index, uint32_t code);

    std::string key_;
    std::string substituteFace_;
    orbTexture* glyphTexture_ = nullptr;
    orbTexture* borderTexture_ = nullptr;
    int pitch_ = 0;  // row length of a locked page, in pixels
    bool bold_ = false, border_ = false;
    int size_ = 0;
    int fontHeight_ = 0;  // size, or size - 2 for an outline font
    int pageSize_ = 0;
    int cellsPerRow_ = 0;
    std::unique_ptr<platform::IGlyphRasterizer> rasterizer_;
    std::vector<uint8_t> coverage_;
    std::vector<Cell> cells_;
};

}  // namespace orb
