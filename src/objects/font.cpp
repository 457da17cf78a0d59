// Fonts: text in the API's encoding, walked by character (text_encoding.h), laid out on the glyph cache of a shared
// handler. One pass draws the glyphs (with their drop shadow), a second the outlines of an outline font. Lines are
// aligned, wrapped by character at a width, spaced, limited to a number of characters and clipped to a rectangle; each
// glyph is scaled and rotated about its own top-left corner.
#include "core/export_guard.h"
#include "core/log.h"
#include "objects/font_handler.h"
#include "objects/object_refs.h"
#include "objects/sprite_imp.h"
#include "platform/text_encoding.h"

#include <orbanix/font.h>
#include <orbanix/texture.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace orb {

namespace {

// Printf's buffer grows in multiples of this many bytes.
constexpr size_t kPrintfStep = 10240;

// One buffer shared by every font and kept between calls, so it only ever grows.
std::vector<char>& PrintfBuffer()
{
    static std::vector<char> buffer;
    return buffer;
}

}  // namespace

// Draws text through three sprites, one each for glyphs, outlines and shadow, which take their
// cells from the handler's glyph pages; every layout setting is applied as the text is drawn.
class orbFontImp final : public orbFont {
public:
    /// Takes over the references to the three sprites; shares the handler.
    orbFontImp(const CRef<CFontHandler>& handler, orbSprite* glyph, orbSprite* border, orbSprite* shadow)
        : handler_(handler),
          glyphSprite_(CRef<orbSpriteImp>::Adopt(static_cast<orbSpriteImp*>(glyph))),
          borderSprite_(CRef<orbSpriteImp>::Adopt(static_cast<orbSpriteImp*>(border))),
          shadowSprite_(CRef<orbSpriteImp>::Adopt(static_cast<orbSpriteImp*>(shadow)))
    {
    }

    // The copy shares the handler and gets clones of all three sprites.
    orbFont* Clone() override;
    void Print(float x, float y, const char* text) override;
    void Printf(float x, float y, const char* format, ...) override;
    void SetColor(unsigned int col, int i) override { glyphSprite_->SetColor(col, i); }
    // The shadow sprite keeps its own depth.
    void SetZ(float z) override
    {
        glyphSprite_->SetZ(z, -1);
        borderSprite_->SetZ(z, -1);
    }
    void SetBlendMode(int blend) override { glyphSprite_->SetBlendMode(blend); }
    void SetScale(float scale) override { scale_ = scale; }
    void SetRotation(float rot) override { rotation_ = rot; }
    void SetLineWidth(int width) override { lineWidth_ = width; }
    void SetCharSpacing(int spacing) override { charSpacing_ = spacing; }
    void SetLineSpacing(int spacing) override { lineSpacing_ = spacing; }
    void SetCharNum(int num) override { charNum_ = num; }
    void SetAlign(int align) override { align_ = align; }
    void SetShadowColor(unsigned int col) override { shadowSprite_->SetColor(col, -1); }
    void SetBorderColor(unsigned int col) override { borderSprite_->SetColor(col, -1); }
    void SetClipRect(const orbRect* rect) override
    {
        if (!rect) {
            clipRect_.Clear();
            return;
        }
        // A side given lower than its opposite is raised to it, so (10,10,5,20) becomes
        // (10,10,10,20), and Print then shows nothing for it.
        clipRect_.Set(rect->x1, rect->y1, rect->x2 < rect->x1 ? rect->x1 : rect->x2,
                      rect->y2 < rect->y1 ? rect->y1 : rect->y2);
    }
    unsigned int GetColor(int i) override { return glyphSprite_->GetColor(i); }
    // Reports the depth of the first vertex only.
    float GetZ() override { return glyphSprite_->GetZ(0); }
    int GetBlendMode() override { return glyphSprite_->GetBlendMode(); }
    float GetScale() override { return scale_; }
    float GetRotation() override { return rotation_; }
    int GetLineWidth() override { return lineWidth_; }
    int GetCharSpacing() override { return charSpacing_; }
    int GetLineSpacing() override { return lineSpacing_; }
    int GetAlign() override { return align_; }
    float GetFontSize(bool unscaled) override
    {
        const float size = float(handler_->Size());
        // Returns the handler's size when unscaled is true or the scale is 1.
        return !unscaled && scale_ != 1.0f ? size * scale_ : size;
    }
    int GetTextSize(const char* text, float* width, float* height) override;
    bool IsBold() override { return handler_->IsBold(); }
    bool IsBorder() override { return handler_->IsBorder(); }

private:
    // A wide character advances by size plus spacing and a narrow one by half of that: size 16 and
    // spacing 2 give 18 and 9.
    float FullAdvance() const { return float(charSpacing_) + float(handler_->Size()); }
    float LineOffset(const char* line) const;
    // Draws the text once with sprite `pass`; false when a glyph cell could not be had.
    bool GlyphPass(float x, float y, const char* text, orbSpriteImp* pass, bool withShadow);

    CRef<CFontHandler> handler_;
    CRef<orbSpriteImp> glyphSprite_;
    CRef<orbSpriteImp> borderSprite_;
    CRef<orbSpriteImp> shadowSprite_;
    float scale_ = 1.0f;
    float rotation_ = 0.0f;
    int charNum_ = -1;
    int align_ = ORB_TEXT_LEFT;
    int lineWidth_ = 0;
    int lineSpacing_ = 0;
    int charSpacing_ = 0;
    orbRect clipRect_;
};

// ---- Copies ----

orbFont* orbFontImp::Clone()
{
    orbFontImp* copy = new orbFontImp(handler_, glyphSprite_->Clone(), borderSprite_->Clone(), shadowSprite_->Clone());
    copy->scale_ = scale_;
    copy->rotation_ = rotation_;
    copy->charNum_ = charNum_;
    copy->align_ = align_;
    copy->lineWidth_ = lineWidth_;
    copy->lineSpacing_ = lineSpacing_;
    copy->charSpacing_ = charSpacing_;
    copy->clipRect_ = clipRect_;
    return copy;
}

// ---- Layout ----

float orbFontImp::LineOffset(const char* line) const
{
    // The line is measured from line up to its newline or terminator and capped at the line width.
    // Centred text shifts left by half of that, and any other alignment by all of it: centred "ab"
    // at size 16 gives 8.
    if (align_ == ORB_TEXT_LEFT) return 0.0f;
    const float full = FullAdvance();
    float width = 0.0f;
    for (const char* p = line; *p && *p != '\n';) {
        const platform::CharacterSpan c = platform::SpanAt(p, ~size_t(0));
        width += c.wide ? full : full * 0.5f;
        p += c.bytes;
    }
    if (lineWidth_ > 0 && width > float(lineWidth_)) width = float(lineWidth_);
    return align_ == ORB_TEXT_CENTER ? width * 0.5f : width;
}

bool orbFontImp::GlyphPass(float x, float y, const char* text, orbSpriteImp* pass, bool withShadow)
{
    const float size = float(handler_->Size());
    const float full = FullAdvance(), half = full * 0.5f;
    const bool clipping = !clipRect_.IsClean();
    // The shadow is drawn only when asked for and when its first vertex colour is nonzero.
    const bool shadow = withShadow && shadowSprite_->GetColor(0) != 0;
    const size_t length = std::strlen(text);

    float lineOffset = LineOffset(text);
    // penX starts left of x by the line's offset, so lineOffset + penX is x plus the width used on
    // the line so far.
    float penY = y, penX = x - lineOffset;
    int count = 0;
    for (size_t i = 0; i < length;) {
        // A newline only moves the pen. It is not counted against charNum_, and the next line's
        // offset is measured from the character after it.
        if (text[i] == '\n') {
            penY += float(lineSpacing_) + size;
            lineOffset = LineOffset(text + i + 1);
            penX = x - lineOffset;
            ++i;
            continue;
        }
        const platform::Character c = platform::DecodeCharacter(text + i, length - i);
        const bool wide = platform::IsWideCharacter(c.codePoint);
        const float advance = wide ? full : half;
        // The glyph's drawn width is the bare cell width, without spacing; integer halving makes a
        // narrow cell 7 wide at size 15.
        float w = float(wide ? handler_->Size() : handler_->Size() / 2);
        ++count;
        // count is kept across all lines, so charNum_ limits the whole text; -1 means no limit.
        if (charNum_ != -1 && count > charNum_) break;
        // Wraps by character once the used width plus this advance would exceed the line width:
        // with width 40 and advance 9, the fifth character goes to a new line. The new offset is
        // measured from this character.
        if (lineWidth_ > 0 && lineOffset + penX + advance > x + float(lineWidth_)) {
            penY += float(lineSpacing_) + size;
            lineOffset = LineOffset(text + i);
            penX = x - lineOffset;
        }
        const int cell = handler_->GetCell(c.codePoint);
        // Glyphs drawn before a cell could not be had stay drawn; the rest of the text is skipped.
        if (cell < 0) return false;
        float srcX = handler_->CellX(cell), srcY = handler_->CellY(cell), h = size;
        float targetX = penX, targetY = penY;
        bool visible = true;
        // The test uses the unscaled, unrotated cell box at the pen. A partly covered glyph is
        // trimmed by the same amount in source and target: clip x1 100, pen 95 and width 16 give
        // srcX + 5, target 100 and width 11.
        if (clipping) {
            const float right = penX + w, bottom = penY + size;
            if (clipRect_.x1 > right || clipRect_.x2 < penX || clipRect_.y1 > bottom || clipRect_.y2 < penY) {
                visible = false;
            } else {
                if (clipRect_.x1 > penX) {
                    const float cut = clipRect_.x1 - penX;
                    srcX += cut, targetX += cut, w -= cut;
                }
                if (clipRect_.x2 < right) w -= right - clipRect_.x2;
                if (clipRect_.y1 > penY) {
                    const float cut = clipRect_.y1 - penY;
                    srcY += cut, targetY += cut, h -= cut;
                }
                if (clipRect_.y2 < bottom) h -= bottom - clipRect_.y2;
                if (w == 0.0f || h == 0.0f) visible = false;
            }
        }
        if (visible) {
            if (shadow) {
                shadowSprite_->SetTextureRect(srcX, srcY, w, h);
                // The shadow sits one pixel right of and below the glyph and is drawn first, so
                // the glyph covers it.
                shadowSprite_->RenderEx(targetX + 1, targetY + 1, rotation_, scale_, 0);
            }
            pass->SetTextureRect(srcX, srcY, w, h);
            pass->RenderEx(targetX, targetY, rotation_, scale_, 0);
        }
        // Clipped and hidden characters still take their space.
        penX += advance;
        i += c.bytes;
    }
    return true;
}

// ---- Drawing ----

void orbFontImp::Print(float x, float y, const char* text)
{
    // A clip rectangle less than a whole pixel wide or high shows nothing; compared as floats, as the
    // sides may lie beyond the int range.
    const float clipWidth = clipRect_.x2 - clipRect_.x1, clipHeight = clipRect_.y2 - clipRect_.y1;
    if (!clipRect_.IsClean() && (!(clipWidth >= 1.0f) || !(clipHeight >= 1.0f))) return;
    if (!text) return;
    // A failed glyph pass skips the outlines too.
    if (!GlyphPass(x, y, text, glyphSprite_.Get(), true)) return;
    // The outlines go over the glyphs; the shadow was drawn once, under the glyphs.
    if (handler_->IsBorder() && borderSprite_->GetColor(0) != 0) GlyphPass(x, y, text, borderSprite_.Get(), false);
}

void orbFontImp::Printf(float x, float y, const char* format, ...)
{
    if (!format) return;
    std::vector<char>& buffer = PrintfBuffer();
    if (buffer.empty()) buffer.resize(kPrintfStep);
    for (;;) {
        va_list args;
        // The argument list is started again on each attempt, because vsnprintf uses it up.
        va_start(args, format);
        const int written = std::vsnprintf(buffer.data(), buffer.size(), format, args);
        va_end(args);
        if (written < 0) return;
        // vsnprintf returns the length without the terminator, so the buffer needs more room than
        // that. A length of 15000 gives 20480 bytes, and exactly 10240 also gives 20480.
        if (size_t(written) < buffer.size()) break;
        // The length is known now: grow once, in whole steps, instead of one step per attempt.
        buffer.resize((size_t(written) / kPrintfStep + 1) * kPrintfStep);
    }
    Print(x, y, buffer.data());
}

int orbFontImp::GetTextSize(const char* text, float* width, float* height)
{
    // For null or empty text the width and height are left unwritten.
    if (!text || !*text) return 0;
    const float size = float(handler_->Size()), full = FullAdvance();
    // The height starts at one line, so single-line text measures size high.
    float line = 0.0f, widest = 0.0f, total = size;
    int count = 0;
    const size_t length = std::strlen(text);
    for (size_t i = 0; i < length;) {
        size_t bytes = 1;
        if (text[i] == '\n') {
            widest = std::max(widest, line);
            line = 0.0f;
            total += size + float(lineSpacing_);
        } else {
            const platform::CharacterSpan c = platform::SpanAt(text + i, length - i);
            bytes = c.bytes;
            line += c.wide ? full : full * 0.5f;
            ++count;
        }
        // The overflow is carried into the next line rather than cleared: with width 40 and
        // advance 9, the fifth character makes 45, adds a line, records 45 as widest and leaves 5.
        // The reported width can therefore exceed the line width.
        if (lineWidth_ > 0 && line > float(lineWidth_)) {
            total += size + float(lineSpacing_);
            widest = std::max(widest, line);
            line -= float(lineWidth_);
        }
        i += bytes;
    }
    if (width) *width = std::max(widest, line);
    if (height) *height = total;
    // The count excludes newlines and ignores charNum_.
    return count;
}

// ---- Export ----

orbFont* Font_Create(const char* name, unsigned int size, bool bold, bool border)
{
    // The second lambda logs the same failure as the first when the guard takes the error path.
    return GuardExport(
        [&]() -> orbFont* {
            if (!EngineInitiated()) return nullptr;
            if (!name) name = "";
            const char* weight = bold ? ",Bold" : "Normal";
            const char* outline = border ? "Border" : "Normal";
            // Sizes above the int range and failed acquisitions leave the handler null. Every
            // sprite is then null, so this failure reaches the single error report below.
            auto handler = CRef<CFontHandler>::Adopt(
                size <= 0x7FFFFFFF ? CFontHandler::Acquire(name, int(size), bold, border) : nullptr);
            auto sprite = [&](orbTexture* texture) {
                return CRef<orbSprite>::Adopt(handler ? Sprite_Create(texture, 0, 0, 0, 0) : nullptr);
            };
            CRef<orbSprite> glyph = sprite(handler ? handler->GlyphTexture() : nullptr);
            CRef<orbSprite> shadow = sprite(handler ? handler->GlyphTexture() : nullptr);
            CRef<orbSprite> borderSprite = sprite(handler ? handler->BorderTexture() : nullptr);
            if (!glyph || !shadow || !borderSprite) {
                CLog::Instance().Error(diag::CreateFontFailed, name, int(size), weight, outline);
                return nullptr;
            }
            // The detached references pass to the font, whose constructor adopts them.
            orbFontImp* font = new orbFontImp(handler, glyph.Detach(), borderSprite.Detach(), shadow.Detach());
            // Zero colours keep the shadow and outlines from being drawn until a colour is set,
            // because both passes test the first vertex for zero.
            font->SetShadowColor(0);
            font->SetBorderColor(0);
            CLog::Instance().WriteVerbose(diag::CreateFontDone, name, int(size), weight, outline);
            // A nonempty substitute name means the handler's rasteriser fell back to another face,
            // and that face is reported.
            if (!handler->SubstituteFace().empty()) {
                CLog::Instance().Write(diag::FontSubstituted, name, handler->SubstituteFace().c_str());
            }
            return font;
        },
        [&] {
            CLog::Instance().Error(diag::CreateFontFailed, name ? name : "", int(size), bold ? ",Bold" : "Normal",
                                   border ? "Border" : "Normal");
        });
}

}  // namespace orb
