// orbGuiEditBox: one line of GBK text with a caret. Every edit keeps the caret on a character boundary
// (a GBK lead byte, 0x81..0xFE, starts a two-byte character) and never cuts a character in two. While
// focused, the input method's candidate window is placed at the caret.
#include <orbanix/font.h>
#include <orbanix/graph.h>
#include <orbanix/gui_widgets.h>
#include <orbanix/wintypes.h>

#include <cstring>

#include "core/export_guard.h"
#include "gui/gui_math.h"
#include "gui/gui_support.h"
#include "platform/text_input.h"

namespace orb {

// maxChars limits the text in bytes, not characters; length_ caches the text's byte length.
orbGuiEditBox::orbGuiEditBox(int id_, const orbGuiLayout& layout)
    : orbGuiControl(id_, layout),
      text(DuplicateText("")),
      font(nullptr),
      maxChars(0xFFFF),
      focused(false),
      center(false),
      caretTime(0),
      caretPos(0),
      textColor(0xFFFFFFFF),
      borderColor(0xFF000000),
      caretColor(0xFF000000),
      length_(0)
{
}

// The copy starts unfocused with its blink timer at zero.
orbGuiEditBox::orbGuiEditBox(const orbGuiEditBox& o)
    : orbGuiControl(o),
      text(DuplicateText(o.text)),
      font(nullptr),
      maxChars(o.maxChars),
      focused(false),
      center(o.center),
      caretTime(0),
      caretPos(o.caretPos),
      textColor(o.textColor),
      borderColor(o.borderColor),
      caretColor(o.caretColor),
      length_(o.length_)
{
    HoldRef(font, o.font);
}

orbGuiEditBox& orbGuiEditBox::operator=(const orbGuiEditBox& o)
{
    if (this == &o) return *this;
    orbGuiControl::operator=(o);
    AssignText(text, o.text);
    length_ = o.length_;
    HoldRef(font, o.font);
    maxChars = o.maxChars;
    center = o.center;
    caretPos = o.caretPos;
    textColor = o.textColor, borderColor = o.borderColor, caretColor = o.caretColor;
    return *this;
}

orbGuiEditBox::~orbGuiEditBox()
{
    DropRef(font);
    delete[] text;
}

int orbGuiEditBox::GetType()
{
    return ORB_GUI_EDITBOX;
}

// --- text ---------------------------------------------------------------------------------------

void orbGuiEditBox::Replace(unsigned int at, unsigned int erase, const char* insert, unsigned int insertBytes)
{
    // Joins text[0, at), then the insert, then text[at + erase, end) with its terminator, hence
    // the +1. For example, "abcd" with at 1, erase 2 and insert "X" gives length 4 - 2 + 1 = 3 and
    // "aXd". at + erase must not exceed length_.
    const unsigned newLength = length_ - erase + insertBytes;
    char* joined = new char[newLength + 1];
    std::memcpy(joined, text, at);
    std::memcpy(joined + at, insert, insertBytes);
    std::memcpy(joined + at + insertBytes, text + at + erase, length_ - at - erase + 1);
    delete[] text;
    text = joined;
    length_ = newLength;
}

void orbGuiEditBox::SetText(const char* t)
{
    GuardExport("orbGuiEditBox::SetText", [&] {
        if (!t) t = "";
        const std::size_t n = std::strlen(t);
        // The length is clamped so that it plus the terminator fits in unsigned, then cut to
        // maxChars at a character boundary. The caret goes to the start of the last character; for
        // "ab" it lands at 1.
        const unsigned bytes = CutAtCharBoundary(t, n > 0xFFFFFFFEu ? 0xFFFFFFFEu : unsigned(n), maxChars);
        char* copy = new char[bytes + 1];
        std::memcpy(copy, t, bytes);
        copy[bytes] = 0;
        delete[] text;
        text = copy;
        length_ = bytes;
        caretPos = length_ ? CharStartAt(text, length_, length_ - 1) : 0;
    });
}

const char* orbGuiEditBox::GetText()
{
    return text;
}
unsigned int orbGuiEditBox::GetTextLength()
{
    return length_;
}
bool orbGuiEditBox::IsEmpty()
{
    return length_ == 0;
}

void orbGuiEditBox::Clear()
{
    // Writing the terminator in place keeps the existing buffer.
    text[0] = 0;  // in place: nothing to allocate
    length_ = 0;
    caretPos = 0;
}

void orbGuiEditBox::SetMaxCharNum(unsigned int bytes)
{
    maxChars = bytes;
    if (length_ > maxChars) {
        // Cut in place: the terminator moves back to the last whole character (no allocation).
        length_ = CutAtCharBoundary(text, length_, maxChars);
        text[length_] = 0;
        caretPos = length_ ? CharStartAt(text, length_, length_ - 1) : 0;
    }
}

unsigned int orbGuiEditBox::GetMaxCharNum()
{
    return maxChars;
}

void orbGuiEditBox::SetCurPos(unsigned int pos)
{
    // A position past the end is clamped to the last byte, then moved to the start of its
    // character; pos equal to length_ stays at the end. For example, length 5 and pos 9 become 4,
    // then that character's start.
    if (pos > length_) pos = length_ ? length_ - 1 : 0;
    caretPos = CharStartAt(text, length_, pos);
}

unsigned int orbGuiEditBox::GetCurPos()
{
    return caretPos;
}

// --- events -------------------------------------------------------------------------------------

void orbGuiEditBox::OnFocus(bool f)
{
    focused = f;
    caretTime = f ? 0.5f : 0.0f;
    // Losing focus clears the input method's rectangle.
    if (!f) platform::ClearTextInputRect();
}

void orbGuiEditBox::OnUpdate(float dt)
{
    if (focused) caretTime += dt;
}

bool orbGuiEditBox::OnMouseLButton(bool)
{
    return true;
}

bool orbGuiEditBox::OnKeyClick(int key, const char* typed)
{
    GuardExport("orbGuiEditBox::OnKeyClick", [&] {
        caretTime = 0.5f;
        // GBK trail bytes can take lead-byte values, so stepping backwards cannot find a
        // character's start. The size of the character before the caret comes from walking
        // forwards from the beginning.
        caretPos = CharStartAt(text, length_, caretPos);  // the field is public: keep it on a boundary
        // Size of the character before the caret: walk from the start by characters.
        unsigned before = 0;
        for (unsigned i = 0; i < caretPos;) {
            before = CharSizeAt(text, length_, i);
            i += before;
        }
        switch (key) {
        case VK_BACK:
            if (caretPos > 0) {
                // Removes the whole previous character. For example, with "a" plus a two-byte
                // character and the caret at 3, before is 2, bytes 1..2 go and the caret moves to
                // 1.
                Replace(caretPos - before, before, "", 0);
                caretPos -= before;
            }
            break;
        case VK_DELETE:
            if (caretPos < length_) Replace(caretPos, CharSizeAt(text, length_, caretPos), "", 0);
            break;
        case VK_LEFT:
            if (caretPos > 0) caretPos -= before;
            break;
        case VK_RIGHT:
            if (caretPos < length_) caretPos += CharSizeAt(text, length_, caretPos);
            break;
        default: break;
        }
        if (typed && typed[0]) {
            const std::size_t n = std::strlen(typed);
            // Typed text is inserted after any key action. room is the byte budget left under
            // maxChars; longer input is cut at a character boundary, and nothing is inserted when
            // the cut leaves zero bytes.
            unsigned room = length_ < maxChars ? maxChars - length_ : 0;
            unsigned bytes =
                n <= room ? unsigned(n) : CutAtCharBoundary(typed, unsigned(n > 0xFFFFFFFEu ? 0xFFFFFFFEu : n), room);
            if (bytes > 0) {
                Replace(caretPos, 0, typed, bytes);
                caretPos += bytes;
            }
        }
    });
    return false;
}

void orbGuiEditBox::OnRender()
{
    if (!font) return;
    const float h = font->GetFontSize(false);
    const float step = h + float(font->GetCharSpacing());
    float x = rect.x1;
    // Centring starts half the box width in, minus a quarter step per column; the caret advances
    // half a step per column.
    if (center) x = rect.x1 + GetWidth() / 2 - step * float(ColumnsOf(text, length_)) * 0.25f;
    const float y = rect.y1 + (GetHeight() - h) / 2;
    if (length_) {
        const int align = font->GetAlign();
        font->SetAlign(ORB_TEXT_LEFT);
        font->SetColor(textColor);
        font->SetBorderColor(borderColor);
        font->Print(float(SaturateToInt(x)), float(SaturateToInt(y)), text);
        font->SetAlign(align);
    }
    if (focused) {
        const float caretX = x + 1 + step * float(ColumnsOf(text, caretPos)) * 0.5f;
        // While focused, each frame moves the input method's window to the caret.
        platform::SetTextInputRect(SaturateToInt(caretX), SaturateToInt(y), 1, SaturateToInt(h));
        // The caret shows while caretTime is above 0.5 and wraps to 0 once past 1.0. Focus and key
        // presses set it to 0.5, so the caret appears at the next update.
        if (caretTime > 0.5f) Graph_RenderLine(caretX, y, caretX, y + h, caretColor, 0.5f);
        if (caretTime > 1.0f) caretTime = 0;
    }
}

// --- settings -----------------------------------------------------------------------------------

void orbGuiEditBox::SetFont(orbFont* f)
{
    HoldRef(font, f);
}
orbFont* orbGuiEditBox::GetFont()
{
    return font;
}
void orbGuiEditBox::SetCenter(bool c)
{
    center = c;
}
bool orbGuiEditBox::IsCenter()
{
    return center;
}
void orbGuiEditBox::SetTextColor(unsigned int c)
{
    textColor = c;
}
unsigned int orbGuiEditBox::GetTextColor()
{
    return textColor;
}
void orbGuiEditBox::SetBorderColor(unsigned int c)
{
    borderColor = c;
}
unsigned int orbGuiEditBox::GetBorderColor()
{
    return borderColor;
}
void orbGuiEditBox::SetCurColor(unsigned int c)
{
    caretColor = c;
}
unsigned int orbGuiEditBox::GetCurColor()
{
    return caretColor;
}

}  // namespace orb
