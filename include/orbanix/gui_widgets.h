// Ready-made GUI controls: push/toggle button with four faces and an outlined caption, image, nine-part
// tile image, static text and slider; a one-line GBK edit box with a blinking caret, and a list box with
// a selected row. Widgets own their sprite (made without texture; the widget's SetTexture sets it) and
// hold one reference to a shared font. Colours are 0xAARRGGBB. Image, tile image and text are static
// (the mouse passes through them); the others take the mouse.
// The rich text control (inline markup, pictures in the text) has its own header, orbanix/gui_richtext.h.
#ifndef ORBANIX_GUI_WIDGETS_H
#define ORBANIX_GUI_WIDGETS_H

#include <orbanix/export.h>
#include <orbanix/gui.h>
#include <orbanix/rect.h>

namespace orb {

class orbSprite;
class orbFont;
class orbTexture;

/// Slider drawing modes.
enum ORB_SLIDER_MODE {
    ORB_SLIDER_THUMB = 0,      ///< the texture rectangle drawn once as a thumb at the value
    ORB_SLIDER_BAR = 1,        ///< the texture rectangle stretched from the start of the track to the value
    ORB_SLIDER_CENTERBAR = 2,  ///< the same bar from the middle of the track to the value
};

/// A push button (a click is read once with GetState) or a toggle button. The texture holds a 2 x 2 block
/// of frames the size of the button at the texture position: normal, pressed / mouse-over, disabled.
class ORB_API orbGuiButton : public orbGuiControl {
public:
    orbGuiButton(int id, const orbGuiLayout& layout);
    /// Copies deeply: its own sprite, caption and font reference; no window links.
    orbGuiButton(const orbGuiButton& other);
    orbGuiButton& operator=(const orbGuiButton& other);
    ~orbGuiButton() override;

    int GetType() override;
    void OnRender() override;
    /// Press: a push button starts a click, a toggle flips; false. Release: true for a toggle or
    /// while the mouse is over the button.
    bool OnMouseLButton(bool down) override;
    /// Leaving a push button cancels its click.
    void OnMouseOver(bool over) override;

    /// false: push button; true: toggle button.
    void SetMode(bool toggle);
    bool GetMode();
    void SetState(bool state);
    /// Toggle: checked. Push button: true once after a completed click.
    bool GetState();
    /// Copies the caption (null clears it).
    void SetText(const char* text);
    const char* GetText();
    /// Holds one reference to `font` (null allowed: no caption).
    void SetFont(orbFont* font);
    orbFont* GetFont();
    void SetTexture(orbTexture* tex);
    /// Top left of the frame block in the texture.
    void SetTexturePos(float x, float y);
    void GetTexturePos(float* x, float* y);
    void SetTextColor(unsigned int color);
    unsigned int GetTextColor();
    void SetPressColor(unsigned int color);
    unsigned int GetPressColor();
    void SetMouseOverColor(unsigned int color);
    unsigned int GetMouseOverColor();
    void SetDisableColor(unsigned int color);
    unsigned int GetDisableColor();
    void SetBorderColor(unsigned int color);
    unsigned int GetBorderColor();
    /// The button's own sprite (null before System_Initiate; made on first use after it).
    orbSprite* GetSprite();

    char* text;
    bool mode;
    bool state;
    bool pressed;
    bool mouseOver;
    orbSprite* sprite;
    orbFont* font;
    unsigned int textColor;
    unsigned int pressColor;
    unsigned int disableColor;
    unsigned int mouseOverColor;
    unsigned int borderColor;
    float texX, texY;
};

/// A picture cut from a texture: drawn 1:1 at the control's size, or stretched over the control.
class ORB_API orbGuiImage : public orbGuiControl {
public:
    orbGuiImage(int id, const orbGuiLayout& layout);
    orbGuiImage(const orbGuiImage& other);
    orbGuiImage& operator=(const orbGuiImage& other);
    ~orbGuiImage() override;

    int GetType() override;
    void OnRender() override;

    void SetTexture(orbTexture* tex);
    /// The part of the texture to stretch (used with SetExtend(true) only).
    void SetTextureRect(float x, float y, float w, float h);
    void GetTextureRect(float* x, float* y, float* w, float* h);
    /// Stretch the texture rectangle over the control (linear filtering).
    void SetExtend(bool extend);
    bool IsExtend();
    orbSprite* GetSprite();

    orbSprite* sprite;
    float texX, texY, texW, texH;
    bool extend;
};

/// A frame of any size built from a nine-part texture block: square corners, edges and middle repeated
/// (never stretched). Only the pieces that meet the render target are drawn.
class ORB_API orbGuiTileImage : public orbGuiControl {
public:
    orbGuiTileImage(int id, const orbGuiLayout& layout);
    orbGuiTileImage(const orbGuiTileImage& other);
    orbGuiTileImage& operator=(const orbGuiTileImage& other);
    ~orbGuiTileImage() override;

    int GetType() override;
    void OnRender() override;

    void SetTexture(orbTexture* tex);
    /// The whole block: corners keep their width, the middle column and row take the rest.
    void SetTextureRect(float x, float y, float w, float h);
    void GetTextureRect(float* x, float* y, float* w, float* h);
    /// Changes the corner side keeping the block's total size.
    void SetCornerWidth(unsigned int width);
    unsigned int GetCornerWidth();
    orbSprite* GetSprite();

    orbSprite* sprite;
    int texX, texY;
    unsigned int cornerWidth;
    unsigned int centerWidth;
    unsigned int centerHeight;
};

/// Static text wrapped at the control's width, aligned left, right or centre (ORB_TEXT_ALIGN).
class ORB_API orbGuiText : public orbGuiControl {
public:
    orbGuiText(int id, const orbGuiLayout& layout);
    orbGuiText(const orbGuiText& other);
    orbGuiText& operator=(const orbGuiText& other);
    ~orbGuiText() override;

    int GetType() override;
    void OnRender() override;

    void SetText(const char* text);
    const char* GetText();
    void SetFont(orbFont* font);
    orbFont* GetFont();
    void SetMode(int align);
    int GetMode();
    void SetTextColor(unsigned int color);
    unsigned int GetTextColor();
    void SetBorderColor(unsigned int color);
    unsigned int GetBorderColor();

    char* text;
    orbFont* font;
    int mode;
    unsigned int textColor;
    unsigned int borderColor;
};

/// A value in a range, set by clicking and dragging along the control. The texture rectangle holds the
/// normal frame with the highlighted frame to its right. The parent hears ORB_CHILD_VALUECHANGE on every
/// move while dragging.
class ORB_API orbGuiSlider : public orbGuiControl {
public:
    orbGuiSlider(int id, const orbGuiLayout& layout);
    orbGuiSlider(const orbGuiSlider& other);
    orbGuiSlider& operator=(const orbGuiSlider& other);
    ~orbGuiSlider() override;

    int GetType() override;
    void OnRender() override;
    bool OnMouseLButton(bool down) override;
    bool OnMouseMove(float x, float y) override;
    void OnMouseOver(bool over) override;

    void SetVertical(bool vertical);
    bool IsVertical();
    /// ORB_SLIDER_MODE; other values are ignored.
    void SetMode(int mode);
    int GetMode();
    /// Stores the range; the value is not re-clamped.
    void SetRange(float min, float max);
    void GetRange(float* min, float* max);
    /// The value clamped between the two ends of the range (either may be the larger).
    void SetValue(float value);
    float GetValue();
    void SetTexture(orbTexture* tex);
    orbTexture* GetTexture();
    /// The normal frame (w x h); the sprite's hot spot becomes its centre.
    void SetTextureRect(float x, float y, float w, float h);
    void GetTextureRect(float* x, float* y, float* w, float* h);
    orbSprite* GetSprite();

    bool mouseOver;
    bool dragging;
    bool vertical;
    int mode;
    float minValue, maxValue;
    float value;
    float halfWidth, halfHeight;
    orbRect texRect;  ///< x1, y1 = texture x, y; x2, y2 = width, height
    orbSprite* sprite;
};

/// A one-line GBK edit box: Backspace, Delete, Left, Right and typed text at the caret, at most
/// GetMaxCharNum bytes; a byte of 0x80 or more starts a two-byte character. Never reports a key as
/// handled. While focused it places the input method's candidate window at the caret.
class ORB_API orbGuiEditBox : public orbGuiControl {
public:
    orbGuiEditBox(int id, const orbGuiLayout& layout);
    orbGuiEditBox(const orbGuiEditBox& other);
    orbGuiEditBox& operator=(const orbGuiEditBox& other);
    ~orbGuiEditBox() override;

    int GetType() override;
    void OnRender() override;
    void OnUpdate(float dt) override;
    void OnFocus(bool focus) override;
    bool OnMouseLButton(bool down) override;
    /// Edits, then inserts `text` at the caret; key -1 with a text pastes it. Always false.
    bool OnKeyClick(int key, const char* text) override;

    /// Copies `text` (null: empty), cut to the maximum at a character boundary; the caret goes before
    /// the last character (0 for an empty text).
    void SetText(const char* text);
    const char* GetText();
    /// Bytes.
    unsigned int GetTextLength();
    bool IsEmpty();
    void Clear();
    void SetMaxCharNum(unsigned int bytes);
    unsigned int GetMaxCharNum();
    /// Caret as a byte index; beyond the end it goes before the last character, the end itself stays,
    /// inside a two-byte character it goes to the character's start.
    void SetCurPos(unsigned int pos);
    unsigned int GetCurPos();
    void SetFont(orbFont* font);
    orbFont* GetFont();
    void SetCenter(bool center);
    bool IsCenter();
    void SetTextColor(unsigned int color);
    unsigned int GetTextColor();
    void SetBorderColor(unsigned int color);
    unsigned int GetBorderColor();
    void SetCurColor(unsigned int color);
    unsigned int GetCurColor();

    char* text;
    orbFont* font;
    unsigned int maxChars;
    bool focused;
    bool center;
    float caretTime;
    unsigned int caretPos;
    unsigned int textColor;
    unsigned int borderColor;
    unsigned int caretColor;

private:
    unsigned int length_;  // bytes of text
    void Replace(unsigned int at, unsigned int erase, const char* insert, unsigned int insertBytes);
};

class CGuiItemList;

/// A list of text items, one per row (the font's height), with a selected row drawn over a bar.
/// Up / Down move the selection, the wheel scrolls, a click selects; the parent hears
/// ORB_CHILD_SELCHANGE. Without a font (or a font under one pixel high) it has no rows and ignores input.
class ORB_API orbGuiListBox : public orbGuiControl {
public:
    orbGuiListBox(int id, const orbGuiLayout& layout);
    orbGuiListBox(const orbGuiListBox& other);
    orbGuiListBox& operator=(const orbGuiListBox& other);
    ~orbGuiListBox() override;

    int GetType() override;
    void OnRender() override;
    bool OnMouseLButton(bool down) override;
    bool OnMouseWheel(int delta) override;
    bool OnKeyClick(int key, const char* text) override;

    /// Appends a copy of `text` (null: empty) with a null context; returns its index.
    int AddItem(const char* text);
    /// False for an index outside the items; the selection moves to the new last item if it fell off.
    bool DeleteItem(int index);
    void Clear();
    int GetNumItems();
    /// Null for an index outside the items.
    const char* GetItemText(int index);
    bool SetContext(int index, void* context);
    void* GetContext(int index);
    /// Clamped to the items; nothing on an empty list.
    void SetSelectedItem(int index);
    int GetSelectedItem();
    /// Ignored unless 0 <= top <= items - rows.
    void SetTopItem(int top);
    int GetTopItem();
    int GetNumRows();
    void SetFont(orbFont* font);
    orbFont* GetFont();
    void SetItemColor(unsigned int color);
    unsigned int GetItemColor();
    void SetHighLightColor(unsigned int color);
    unsigned int GetHighLightColor();
    void SetBorderColor(unsigned int color);
    unsigned int GetBorderColor();
    /// Colour of the selection bar.
    void SetBGColor(unsigned int color);
    unsigned int GetBGColor();

    CGuiItemList* items;
    orbSprite* barSprite;
    orbFont* font;
    unsigned int itemColor;
    unsigned int highlightColor;
    unsigned int borderColor;
    int selected;
    int topItem;

private:
    unsigned int bgColor_;  // kept for a bar sprite made after System_Initiate
    float RowHeight();
    orbSprite* Bar();
};

}  // namespace orb

// Ownership: a widget owns its sprite (released with the widget) and one reference to its font; texts
// are copies. Put widgets in a window, which deletes them. Sketch:
//     auto* ok = new orb::orbGuiButton(1, {100, 100, 80, 24});
//     ok->SetTexture(skin); ok->SetFont(font); ok->SetText("确定");
//     dialog->AddCtrl(ok, false);
//     ... if (ok->GetState()) Close();

#endif
