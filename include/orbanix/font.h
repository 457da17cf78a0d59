/// @file
/// Fonts: text drawn from system fonts rasterised glyph by glyph into a cache texture, each glyph drawn
/// as a sprite cut from it. Text is GBK (UTF-8 under ORB_UTF8): ASCII characters are half width, every
/// other character is full width (in GBK a lead byte 0x81..0xFE starts a two-byte character); a character
/// the face lacks is drawn from another installed face that has it. Fonts offer a one-pixel outline,
/// a drop shadow, alignment, wrapping by character at a width, spacing, a character limit, clipping,
/// scale, rotation and printf-style formatting.
#ifndef ORBANIX_FONT_H
#define ORBANIX_FONT_H

#include <orbanix/export.h>
#include <orbanix/rect.h>
#include <orbanix/refcounter.h>

namespace orb {

/// Alignment of the x given to Print.
enum ORB_TEXT_ALIGN {
    ORB_TEXT_LEFT = 0,    ///< left edge of each line
    ORB_TEXT_RIGHT = 1,   ///< right edge of each line (also any value other than 0 and 2)
    ORB_TEXT_CENTER = 2,  ///< centre of each line
};

/// A font: drawing settings over a glyph cache shared by every font of the same face, size, weight
/// and outline.
class orbFont : public orbRefCounter {
public:
    /// A new font (one reference) on the same glyph cache with the same settings.
    virtual orbFont* Clone() = 0;
    /// Draws the text with its first line at (x, y) (x as the alignment says); a line feed (`\n`) starts a new line.
    virtual void Print(float x, float y, const char* text) = 0;
    /// Formats like printf, then Print; a null format draws nothing.
    virtual void Printf(float x, float y, const char* format, ...) __attribute__((format(printf, 4, 5))) = 0;
    /// Glyph colour of corner i, or of all four when i is -1 (gradients).
    virtual void SetColor(unsigned int col, int i = -1) = 0;
    /// Depth of glyphs and outlines.
    virtual void SetZ(float z) = 0;
    /// BLEND_MODE bits of the glyphs.
    virtual void SetBlendMode(int blend) = 0;
    /// Uniform scale of each glyph about its top-left corner (advances are not scaled).
    virtual void SetScale(float scale) = 0;
    /// Rotation of each glyph about its top-left corner, in radians.
    virtual void SetRotation(float rot) = 0;
    /// Wrap width in pixels; 0 or less for none. Wrapping is by character.
    virtual void SetLineWidth(int width) = 0;
    /// Pixels added to each full-width advance (half of it to half-width ones).
    virtual void SetCharSpacing(int spacing) = 0;
    /// Pixels added between lines.
    virtual void SetLineSpacing(int spacing) = 0;
    /// Most characters drawn per Print; -1 for all.
    virtual void SetCharNum(int num) = 0;
    /// ORB_TEXT_ALIGN.
    virtual void SetAlign(int align) = 0;
    /// One-pixel drop shadow colour; 0 switches the shadow off.
    virtual void SetShadowColor(unsigned int col) = 0;
    /// Outline colour of an outline font; 0 switches the outline off.
    virtual void SetBorderColor(unsigned int col) = 0;
    /// Clips glyphs to the rectangle; null for no clipping.
    virtual void SetClipRect(const orbRect* rect) = 0;
    /// Glyph colour of corner i (0..3).
    virtual unsigned int GetColor(int i = 0) = 0;
    /// Depth of the glyphs.
    virtual float GetZ() = 0;
    /// BLEND_MODE bits of the glyphs.
    virtual int GetBlendMode() = 0;
    /// Glyph scale (1 until set).
    virtual float GetScale() = 0;
    /// Glyph rotation in radians.
    virtual float GetRotation() = 0;
    /// Wrap width in pixels; 0 or less for none.
    virtual int GetLineWidth() = 0;
    /// Extra pixels per full-width advance.
    virtual int GetCharSpacing() = 0;
    /// Extra pixels between lines.
    virtual int GetLineSpacing() = 0;
    /// ORB_TEXT_ALIGN value set.
    virtual int GetAlign() = 0;
    /// The size in pixels; scaled unless `unscaled`.
    virtual float GetFontSize(bool unscaled = false) = 0;
    /// Measures the text (scale, character limit and alignment ignored); returns the number of
    /// characters, 0 for a null or empty text (outputs then untouched). Either pointer may be null.
    virtual int GetTextSize(const char* text, float* width, float* height) = 0;
    /// True for a bold face.
    virtual bool IsBold() = 0;
    /// True for an outline font (made with `border`).
    virtual bool IsBorder() = 0;
};

/// A font of face `name` (Windows names such as "宋体", "黑体", "Arial" resolve to installed fonts),
/// `size` pixels high, bold and/or outlined. Null before System_Initiate or on failure (logged).
ORB_API orbFont* Font_Create(const char* name, unsigned int size, bool bold = false, bool border = false);

}  // namespace orb

/// @file
/// Ownership: fonts sharing a face, size, weight and outline share one glyph cache, which goes with the
/// last of them. Sketch:
/// @code
///     orb::orbFont* font = orb::Font_Create("宋体", 16);
///     font->SetShadowColor(0xFF000000);
///     font->Printf(10, 10, "得分: %d", score);
///     font->Release();
/// @endcode

#endif
