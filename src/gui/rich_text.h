// Layout engine of the rich text control: markup text in, positioned segments out. One layout runs on
// a working state of its own (see rich_text.cpp), so rich texts never share anything while laying out.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orb {

class orbFont;
class orbSprite;
class orbAnimation;

enum ORB_RICH_SEG_KIND : uint8_t {
    ORB_RICH_SEG_TEXT = 0,
    ORB_RICH_SEG_SPRITE = 1,
    ORB_RICH_SEG_ANIMATION = 2,
};

/// One laid-out piece: a run of equally styled text or one picture, at the top of its line.
struct CRichSegment {
    int x = 0;  ///< left edge, relative to the control
    int y = 0;  ///< top of the segment's line, relative to the control
    int width = 0;
    uint32_t color = 0xFFFFFFFF;  ///< text colour, also the underline colour
    uint32_t shadowColor = 0;     ///< 0: no shadow
    uint32_t borderColor = 0;     ///< 0: no outline
    bool underline = false;
    int id = -1;  ///< picture id; -1 for text
    uint8_t kind = ORB_RICH_SEG_TEXT;
    /// The segment's bytes: `length` bytes at `offset` in the rich text's `segmentBytes`, followed by a
    /// zero byte (length 0 for a picture). One buffer for all segments keeps a layout free of an
    /// allocation per segment.
    uint32_t offset = 0;
    uint32_t length = 0;
};

/// Owned state of one rich text: its font and picture clones, the markup text and its layout.
class CRichText {
public:
    CRichText() = default;
    /// Deep copy: new clones of the font and of every picture, same text and layout.
    CRichText(const CRichText& other);
    CRichText& operator=(const CRichText& other);
    ~CRichText();

    /// Clone of `font` (aligned left) replaces the current one, then the text is laid out again.
    void CopyFont(orbFont* font);
    /// Stores `text` and lays it out; nothing happens for null or without a font.
    void SetText(const char* text);
    void SetLineWidth(unsigned short width);
    /// Lays the stored text out again (no-op without a font).
    void Relayout();

    bool CopySprite(int id, orbSprite* sprite);
    void RemoveSprite(int id);
    bool CopyAnimation(int id, orbAnimation* anim);
    void RemoveAnimation(int id);

    /// The sizes the control reports are 16-bit: they saturate at 65535 (and 0) rather than wrap round, so
    /// a text taller or wider than that reads as the largest size, never as a small one.
    unsigned short TextWidth() const { return SaturateTo16Bits(lineWidth > 0 ? lineWidth : maxWidth); }
    unsigned short TextHeight() const { return SaturateTo16Bits(textHeight); }
    /// The bytes of a segment, zero-terminated ("" for a picture).
    const char* TextOf(const CRichSegment& s) const { return segmentBytes.c_str() + s.offset; }

    /// Replays the segments with the top left at (x0, y0).
    void Render(int x0, int y0);
    /// Keeps every animation playing and advances it.
    void Update(float dt);

    int lineWidth = 0;   ///< wrap width; 0: none
    int textHeight = 0;  ///< height of the laid-out text
    int maxWidth = 0;    ///< widest line, measured only without a wrap width
    orbFont* font = nullptr;
    std::string text;
    std::vector<CRichSegment> segments;
    std::string segmentBytes;  ///< the bytes of every text segment, each followed by a zero byte
    std::map<int, orbSprite*> sprites;
    std::map<int, orbAnimation*> animations;

private:
    static unsigned short SaturateTo16Bits(int v)
    {
        return static_cast<unsigned short>(v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v);
    }
    void Layout(const char* text);
    void ReleaseAll();
    void CopyFrom(const CRichText& other);
};

}  // namespace orb
