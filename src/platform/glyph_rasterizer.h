// Glyph rasteriser: draws one character (a Unicode code point) of a named face into a coverage buffer, placed as a
// Windows text call at (0, 0) of a size x size cell would place it. Backed by FreeType for the
// outlines and font_files.h for finding faces (Windows face names resolve through aliases) and for a
// fallback face when the chosen one lacks a character.
#pragma once

#include <cstdint>
#include <memory>

namespace orb::platform {

class IGlyphRasterizer {
public:
    virtual ~IGlyphRasterizer() = default;

    /// A rasteriser for the face named `faceUtf8`, `pixelHeight` pixels per em, bold or regular.
    /// Null when no font at all can be opened.
    static std::unique_ptr<IGlyphRasterizer> Create(const char* faceUtf8, int pixelHeight, bool bold);

    /// Clears columns 0 .. width - 1 of all rows of `coverage` (pixelHeight x pixelHeight bytes, rows
    /// pixelHeight apart) and draws the character `codePoint` there. A stray byte (a private-use code
    /// point of text_encoding.h) is drawn as the Latin-1 character of its value; a stray byte pair draws
    /// nothing. Coverage runs 0 (none) to 255 (full).
    virtual void Draw(uint32_t codePoint, int width, uint8_t* coverage) = 0;

    /// The family name of the face found for the requested name (UTF-8).
    virtual const char* FamilyName() const = 0;

    /// True when the face found is neither the requested family nor one of its stand-ins (the
    /// Windows face aliases, the system's own aliases) but a default the font configuration fell
    /// back to, as for a face the system lacks.
    virtual bool IsSubstitute() const = 0;
};

}  // namespace orb::platform
