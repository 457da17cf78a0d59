// FreeType behind the glyph rasteriser, over the font files font_files.h finds. One FreeType library
// serves the process. Placement follows the Windows text call at (0, 0): baseline at
// round(size * ascender / (ascender - descender)) of the OS/2 typographic metrics, each bitmap at its
// left bearing and that baseline.
#include "platform/glyph_rasterizer.h"

#include "platform/font_files.h"
#include "platform/text_encoding.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace orb::platform {

namespace {

// The process's FreeType library, made on first use.
class CFontSystem {
public:
    static CFontSystem& Instance()
    {
        static CFontSystem system;
        return system;
    }
    FT_Library Library() const { return library_; }

private:
    CFontSystem()
    {
        if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
    }
    ~CFontSystem()
    {
        if (library_) FT_Done_FreeType(library_);
    }
    FT_Library library_ = nullptr;
};

struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FacePtr = std::unique_ptr<FT_FaceRec_, FaceDeleter>;

// Opens a found font file at the given pixel size.
FacePtr OpenFace(const FontFile& file, int pixelHeight)
{
    CFontSystem& fonts = CFontSystem::Instance();
    if (!fonts.Library()) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(fonts.Library(), file.path.c_str(), file.index, &face) != 0) return nullptr;
    FacePtr owned(face);
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelHeight)) != 0) return nullptr;
    return owned;
}

class CGlyphRasterizerFreeType final : public IGlyphRasterizer {
public:
    CGlyphRasterizerFreeType(FacePtr face, std::string family, bool substitute, int pixelHeight, bool bold)
        : face_(std::move(face)), family_(std::move(family)), substitute_(substitute), size_(pixelHeight), bold_(bold)
    {
        baseline_ = Baseline(face_.get());
    }

    void Draw(uint32_t character, int width, uint8_t* coverage) override
    {
        if (width > size_) width = size_;
        for (int row = 0; row < size_; ++row) std::memset(coverage + size_t(row) * size_, 0, size_t(width));
        const uint32_t codePoint = GlyphCodePoint(character);
        if (codePoint == 0) return;
        FT_Face face = FaceFor(codePoint);
        if (!face || !RenderGlyph(face, codePoint)) return;
        const int baseline = face == face_.get() ? baseline_ : Baseline(face);
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        for (unsigned r = 0; r < bitmap.rows; ++r) {
            const int y = baseline - slot->bitmap_top + int(r);
            if (y < 0 || y >= size_) continue;
            const unsigned char* src = bitmap.buffer + ptrdiff_t(r) * bitmap.pitch;
            for (unsigned c = 0; c < bitmap.width; ++c) {
                const int x = slot->bitmap_left + int(c);
                if (x >= 0 && x < width) coverage[size_t(y) * size_ + x] = src[c];
            }
        }
    }

    const char* FamilyName() const override { return family_.c_str(); }
    bool IsSubstitute() const override { return substitute_; }

private:
    int Baseline(FT_Face face) const
    {
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        double ascender = face->ascender, descender = face->descender;
        if (os2 && os2->sTypoAscender - os2->sTypoDescender > 0) {
            ascender = os2->sTypoAscender;
            descender = os2->sTypoDescender;
        }
        if (ascender - descender <= 0) return size_ * 4 / 5;
        return int(std::lround(size_ * ascender / (ascender - descender)));
    }

    // The code point whose glyph shows `character`; 0 for nothing.
    static uint32_t GlyphCodePoint(uint32_t character)
    {
        if (IsRawSingleByte(character)) return character - kRawBytes;
        if (IsRawBytePair(character)) return 0;
        return character;
    }

    // The main face, or a fallback face holding the character: the Chinese fallback first, then any
    // installed face whose character set has it (emoji, Hangul, other scripts).
    FT_Face FaceFor(uint32_t codePoint)
    {
        if (FT_Get_Char_Index(face_.get(), codePoint) != 0) return face_.get();
        if (!fallbackTried_) {
            fallbackTried_ = true;
            FontFile file;
            if (FindFallbackFontFile(size_, bold_, &file)) fallback_ = OpenFace(file, size_);
        }
        if (fallback_ && FT_Get_Char_Index(fallback_.get(), codePoint) != 0) return fallback_.get();
        for (const FacePtr& face : coverFaces_) {
            if (FT_Get_Char_Index(face.get(), codePoint) != 0) return face.get();
        }
        if (FacePtr face = OpenCovering(codePoint)) {
            coverFaces_.push_back(std::move(face));
            return coverFaces_.back().get();
        }
        return face_.get();  // its missing-glyph box, as the system would draw it
    }

    // A face whose character set holds `codePoint`, or null.
    FacePtr OpenCovering(uint32_t codePoint) const
    {
        if (codePoint < 0x80 || IsRawSingleByte(codePoint) || IsRawBytePair(codePoint)) return nullptr;
        FontFile file;
        if (!FindCoveringFontFile(codePoint, bold_, &file)) return nullptr;
        FacePtr face = OpenFace(file, size_);
        if (!face || FT_Get_Char_Index(face.get(), codePoint) == 0) return nullptr;
        return face;
    }

    bool RenderGlyph(FT_Face face, uint32_t codePoint) const
    {
        if (FT_Load_Char(face, codePoint, FT_LOAD_NO_BITMAP) != 0) return false;
        FT_GlyphSlot slot = face->glyph;
        if (bold_ && !(face->style_flags & FT_STYLE_FLAG_BOLD) && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            // Synthetic bold: thicken the outline by a 24th of the em, as heavy system weights look.
            FT_Outline_Embolden(&slot->outline, FT_Pos(size_) * 64 / 24);
        }
        return FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0;
    }

    FacePtr face_;
    FacePtr fallback_;
    bool fallbackTried_ = false;
    std::vector<FacePtr> coverFaces_;  // faces opened for characters neither face above has
    std::string family_;
    bool substitute_;
    int size_;
    bool bold_;
    int baseline_ = 0;
};

}  // namespace

std::unique_ptr<IGlyphRasterizer> IGlyphRasterizer::Create(const char* faceUtf8, int pixelHeight, bool bold)
{
    if (!faceUtf8 || pixelHeight <= 0) return nullptr;
    FontFile file;
    if (!FindFontFile(faceUtf8, pixelHeight, bold, &file)) return nullptr;
    FacePtr face = OpenFace(file, pixelHeight);
    if (!face) return nullptr;
    return std::make_unique<CGlyphRasterizerFreeType>(std::move(face), std::move(file.family), file.substitute,
                                                      pixelHeight, bold);
}

}  // namespace orb::platform
