// Rich text layout: one walk over the markup builds segments line by line, then lines whose alignment
// is not left are shifted within the text width. The pen, style, segment under construction and line
// list live in a LayoutRun made for each layout, and positions are summed in 64 bits: a long text or a
// wild spacing cannot overflow while laying out (stored positions saturate to int).
#include "gui/rich_text.h"

#include <orbanix/animation.h>
#include <orbanix/font.h>
#include <orbanix/graph.h>
#include <orbanix/sprite.h>

#include <climits>
#include <cstdint>

#include "gui/gui_math.h"
#include "platform/text_encoding.h"

namespace orb {

namespace {

int ClampToInt(int64_t v)
{
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

int HexValue(unsigned char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Numbers of #p, #s and #a saturate here: far above any picture id (16 bits) or alignment, so an
// overlong run of digits names nothing instead of wrapping round to a small number.
constexpr int64_t kNumberCap = INT_MAX;

class LayoutRun {
public:
    LayoutRun(CRichText& rt, orbFont* font) : rt_(rt)
    {
        const int64_t size = SaturateToInt(font->GetFontSize(false));
        const int64_t spacing = font->GetCharSpacing();
        lineHeight_ = size + font->GetLineSpacing();
        fullAdvance_ = spacing + size;
        halfAdvance_ = spacing + SaturateToInt(font->GetFontSize(false) * 0.5f);
        lineWidth_ = rt.lineWidth;
    }

    void Run(const char* t)
    {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(t);
        while (*p) {
            if (*p != '#') {
                p = PlainRun(p);
                if (*p && *p != '#') p = Character(p);  // a character that wraps
                continue;
            }
            const unsigned char code = p[1];
            switch (code) {
            case 0: p += 1; break;  // a # at the very end is dropped
            case '#': p = Character(p + 1); break;
            case 'c':
            case 'b':
            case 'd': {
                Flush();
                p += 2;
                uint32_t value = 0;
                int digits = 0;
                for (; digits < 8; ++digits) {
                    const int h = HexValue(p[digits]);
                    if (h < 0) break;
                    value = (value << 4) | static_cast<uint32_t>(h);
                }
                p += digits;
                if (digits < 8) value = 0;
                (code == 'c' ? color_ : code == 'b' ? border_ : shadow_) = value;
                break;
            }
            case 'u':
                Flush();
                underline_ = !underline_;
                p += 2;
                break;
            case 'n':
                EndLine();
                p += 2;
                break;
            case 'p': {
                Flush();
                p += 2;
                const int64_t n = Number(p);
                if (n == 0) align_ = ORB_TEXT_LEFT;
                if (n == 1) align_ = ORB_TEXT_CENTER;
                if (n == 2) align_ = ORB_TEXT_RIGHT;
                break;
            }
            case 's':
            case 'a': {
                p += 2;
                const int64_t n = Number(p);
                Picture(code == 's', n);
                break;
            }
            default:
                p += 1 + platform::CharacterBytes(reinterpret_cast<const char*>(p + 1), ~size_t(0));
                break;  // unknown code: dropped with its character
            }
        }
        EndLine();
        rt_.maxWidth = ClampToInt(maxWidth_);
        rt_.textHeight = ClampToInt(top_);
        Align();  // within the text width, which needs the widest line
    }

private:
    struct Line {
        size_t end;
        int64_t width;
        int align;
    };

    // With a wrap width, whether a piece `advance` wide placed at `pen` starts a new line first: when
    // it passes the width and the line already holds something. A piece wider than the whole width
    // takes a line of its own instead of leaving an empty line before it (a fresh line gives no more
    // room than a pen at 0 or before it).
    bool MustWrap(int64_t pen, int64_t advance) const { return pen > 0 && pen + advance > lineWidth_; }

    // Digits after a code; advances p past all of them.
    static int64_t Number(const unsigned char*& p)
    {
        int64_t n = 0;
        while (*p >= '0' && *p <= '9') {
            n = n * 10 + (*p - '0');
            if (n > kNumberCap) n = kNumberCap;
            ++p;
        }
        return n;
    }

    // Characters up to the next code, the end of the text or a character that must wrap (left to
    // Character), with the pen kept in locals: the common case of a layout.
    const unsigned char* PlainRun(const unsigned char* p)
    {
        if (p != spanEnd_) {
            CommitSpan();
            spanBegin_ = p;
        }
        int64_t pen = penX_, widest = maxWidth_;
        const int64_t half = halfAdvance_, full = fullAdvance_, limit = lineWidth_;
        for (;;) {
            const unsigned char c = *p;
            if (c == 0 || c == '#') break;
            const platform::CharacterSpan span = platform::SpanAt(reinterpret_cast<const char*>(p), ~size_t(0));
            const int64_t a = span.wide ? full : half;
            if (limit == 0) {
                if (pen + a > widest) widest = pen + a;
            } else if (MustWrap(pen, a)) {
                break;
            }
            pen += a;
            p += span.bytes;
        }
        penX_ = pen;
        maxWidth_ = widest;
        spanEnd_ = p;
        return p;
    }

    const unsigned char* Character(const unsigned char* p)
    {
        const platform::CharacterSpan span = platform::SpanAt(reinterpret_cast<const char*>(p), ~size_t(0));
        const int64_t a = span.wide ? fullAdvance_ : halfAdvance_;
        if (lineWidth_ == 0) {
            if (penX_ + a > maxWidth_) maxWidth_ = penX_ + a;
        } else if (MustWrap(penX_, a)) {
            EndLine();
        }
        penX_ += a;
        // A lead byte as the very last byte is a (full-width) character of one byte: the terminator
        // is never taken as its second byte.
        const size_t bytes = span.bytes;
        // The segment's bytes are gathered as spans of the source text, copied out when a code
        // interrupts them or the segment is flushed.
        if (p != spanEnd_) {
            CommitSpan();
            spanBegin_ = p;
        }
        spanEnd_ = p + bytes;
        return spanEnd_;
    }

    void CommitSpan()
    {
        if (spanEnd_ != spanBegin_) {
            rt_.segmentBytes.append(reinterpret_cast<const char*>(spanBegin_), size_t(spanEnd_ - spanBegin_));
        }
        spanBegin_ = spanEnd_ = nullptr;
    }

    void Flush()
    {
        CommitSpan();
        const int64_t width = penX_ - segX_;
        const size_t bytes = rt_.segmentBytes.size() - segOffset_;
        if (width > 0) {
            CRichSegment s;
            s.x = ClampToInt(segX_);
            s.y = ClampToInt(segY_);
            s.width = ClampToInt(width);
            s.color = color_;
            s.shadowColor = shadow_;
            s.borderColor = border_;
            s.underline = underline_;
            s.id = segId_;
            s.kind = segKind_;
            if (bytes > 0) {
                s.offset = static_cast<uint32_t>(segOffset_);
                s.length = static_cast<uint32_t>(bytes);
                rt_.segmentBytes.push_back('\0');
            }
            rt_.segments.push_back(s);
        } else {
            rt_.segmentBytes.resize(segOffset_);  // characters of no room (negative spacing)
        }
        segOffset_ = rt_.segmentBytes.size();
        segX_ = penX_;
        segId_ = -1;
        segKind_ = ORB_RICH_SEG_TEXT;
    }

    void EndLine()
    {
        Flush();
        lines_.push_back({rt_.segments.size(), penX_, align_});
        penX_ = 0;
        top_ += lineHeight_;
        segX_ = 0;
        segY_ = top_;
    }

    void Picture(bool sprite, int64_t n)
    {
        float w = 0, h = 0;
        if (sprite) {
            auto it = rt_.sprites.find(static_cast<int>(n));
            if (it == rt_.sprites.end()) return;
            it->second->GetTextureRect(nullptr, nullptr, &w, &h);
        } else {
            auto it = rt_.animations.find(static_cast<int>(n));
            if (it == rt_.animations.end()) return;
            it->second->GetTextureRect(nullptr, nullptr, &w, &h);
        }
        Flush();
        const int64_t W = SaturateToInt(w);
        if (lineWidth_ == 0) {
            penX_ += W;
            if (penX_ > maxWidth_) maxWidth_ = penX_;
        } else {
            if (MustWrap(penX_, W)) EndLine();
            penX_ += W;
        }
        if (static_cast<float>(lineHeight_) < h) top_ += SaturateToInt(h) - lineHeight_;
        segId_ = static_cast<int>(n);
        segKind_ = sprite ? ORB_RICH_SEG_SPRITE : ORB_RICH_SEG_ANIMATION;
        Flush();
    }

    void Align()
    {
        const int64_t total = rt_.TextWidth();
        size_t begin = 0;
        for (const Line& line : lines_) {
            if (line.align != ORB_TEXT_LEFT) {
                const int64_t shift = line.align == ORB_TEXT_CENTER ? (total - line.width) / 2 : total - line.width;
                for (size_t i = begin; i < line.end; ++i) {
                    CRichSegment& s = rt_.segments[i];
                    s.x = ClampToInt(s.x + shift);
                }
            }
            begin = line.end;
        }
    }

    CRichText& rt_;
    int64_t lineHeight_ = 0, fullAdvance_ = 0, halfAdvance_ = 0, lineWidth_ = 0;
    int align_ = ORB_TEXT_LEFT;
    int64_t penX_ = 0, top_ = 0, maxWidth_ = 0;
    uint32_t color_ = 0xFFFFFFFF, border_ = 0, shadow_ = 0;
    bool underline_ = false;
    int64_t segX_ = 0, segY_ = 0;
    int segId_ = -1;
    uint8_t segKind_ = ORB_RICH_SEG_TEXT;
    size_t segOffset_ = 1;  // segmentBytes starts with the zero byte pictures point at
    const unsigned char* spanBegin_ = nullptr;
    const unsigned char* spanEnd_ = nullptr;
    std::vector<Line> lines_;
};

}  // namespace

CRichText::CRichText(const CRichText& other)
{
    CopyFrom(other);
}

CRichText& CRichText::operator=(const CRichText& other)
{
    if (this != &other) {
        ReleaseAll();
        CopyFrom(other);
    }
    return *this;
}

CRichText::~CRichText()
{
    ReleaseAll();
}

void CRichText::CopyFrom(const CRichText& o)
{
    lineWidth = o.lineWidth;
    textHeight = o.textHeight;
    maxWidth = o.maxWidth;
    font = o.font ? o.font->Clone() : nullptr;
    text = o.text;
    segments = o.segments;
    segmentBytes = o.segmentBytes;
    for (const auto& [id, s] : o.sprites) {
        if (orbSprite* c = s->Clone()) sprites[id] = c;
    }
    for (const auto& [id, a] : o.animations) {
        if (orbAnimation* c = a->Clone()) animations[id] = c;
    }
}

void CRichText::ReleaseAll()
{
    for (auto& [id, s] : sprites) s->Release();
    sprites.clear();
    for (auto& [id, a] : animations) a->Release();
    animations.clear();
    if (font) font->Release();
    font = nullptr;
}

void CRichText::CopyFont(orbFont* f)
{
    // The clone is taken before the old font goes: the argument may be this control's own font.
    orbFont* clone = f ? f->Clone() : nullptr;
    if (font) font->Release();
    font = clone;
    if (!font) return;
    font->SetAlign(ORB_TEXT_LEFT);
    Relayout();
}

void CRichText::SetText(const char* t)
{
    if (!t || !font) return;
    std::string copy(t);  // `t` may point into the stored text
    Layout(copy.c_str());
    text = std::move(copy);
}

void CRichText::SetLineWidth(unsigned short width)
{
    lineWidth = width;
    Relayout();
}

void CRichText::Relayout()
{
    if (!font) return;
    Layout(text.c_str());
}

void CRichText::Layout(const char* t)
{
    segments.clear();
    segmentBytes.assign(1, '\0');
    textHeight = 0;
    maxWidth = 0;
    if (!t[0]) return;
    LayoutRun(*this, font).Run(t);
}

bool CRichText::CopySprite(int id, orbSprite* sprite)
{
    if (!sprite || sprites.count(id)) return false;
    orbSprite*& slot = sprites[id];  // made first: nothing is left to free when it cannot be
    slot = sprite->Clone();
    if (!slot) sprites.erase(id);
    return sprites.count(id) != 0;
}

void CRichText::RemoveSprite(int id)
{
    auto it = sprites.find(id);
    if (it == sprites.end()) return;
    it->second->Release();
    sprites.erase(it);
}

bool CRichText::CopyAnimation(int id, orbAnimation* anim)
{
    if (!anim || animations.count(id)) return false;
    orbAnimation*& slot = animations[id];  // made first: nothing is left to free when it cannot be
    slot = anim->Clone();
    if (!slot) animations.erase(id);
    return animations.count(id) != 0;
}

void CRichText::RemoveAnimation(int id)
{
    auto it = animations.find(id);
    if (it == animations.end()) return;
    it->second->Release();
    animations.erase(it);
}

void CRichText::Render(int x0, int y0)
{
    if (!font) return;
    const float size = font->GetFontSize(false);
    for (const CRichSegment& s : segments) {
        const float x = static_cast<float>(static_cast<int64_t>(x0) + s.x);
        const float y = static_cast<float>(static_cast<int64_t>(y0) + s.y);
        if (s.kind == ORB_RICH_SEG_TEXT) {
            font->SetColor(s.color);
            font->SetBorderColor(s.borderColor);
            font->SetShadowColor(s.shadowColor);
            font->Print(x, y, TextOf(s));
        } else if (s.kind == ORB_RICH_SEG_SPRITE) {
            auto it = sprites.find(s.id);
            if (it != sprites.end()) it->second->Render(x, y);
        } else {
            auto it = animations.find(s.id);
            if (it != animations.end()) it->second->Render(x, y);
        }
        if (s.underline) Graph_RenderLine(x, y + size, x + static_cast<float>(s.width), y + size, s.color, 0.5f);
    }
}

void CRichText::Update(float dt)
{
    for (auto& [id, a] : animations) {
        if (!a->IsPlaying()) a->Play();
        a->Update(dt);
    }
}

}  // namespace orb
