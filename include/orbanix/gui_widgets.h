/// @file
/// Ready-made GUI controls: push/toggle button with four faces and an outlined caption, image, nine-part
/// tile image, static text and slider; a one-line edit box with a blinking caret, and a list box with
/// a selected row. Widgets own their sprite (made without texture; the widget's SetTexture sets it) and
/// hold one reference to a shared font. Colours are 0xAARRGGBB. Image, tile image and text are static
/// (the mouse passes through them); the others take the mouse.
/// The rich text control (inline markup, pictures in the text) has its own header, orbanix/gui_richtext.h.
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
    /// A push button with no caption, font or texture; caption white, pressed and mouse-over captions white, disabled
    /// caption 0xFF404040, outline black.
    orbGuiButton(int id, const orbGuiLayout& layout);
    /// Copies deeply: its own sprite, caption and font reference; no window links.
    orbGuiButton(const orbGuiButton& other);
    /// Takes the other button's control part, mode, state, caption, colours, texture position, a clone of its sprite
    /// and a reference to its font; window links stay.
    orbGuiButton& operator=(const orbGuiButton& other);
    /// Releases the sprite and the font reference.
    ~orbGuiButton() override;

    /// ORB_GUI_BUTTON.
    int GetType() override;
    /// Draws the face for the state (disabled, pressed, mouse-over, checked toggle, else normal) and the caption
    /// centred in its colour; nothing without a texture.
    void OnRender() override;
    /// Press: a push button starts a click, a toggle flips; false. Release: true for a toggle or
    /// while the mouse is over the button.
    bool OnMouseLButton(bool down) override;
    /// Leaving a push button cancels its click.
    void OnMouseOver(bool over) override;

    /// false: push button; true: toggle button.
    void SetMode(bool toggle);
    /// True for a toggle button.
    bool GetMode();
    /// Checks or unchecks a toggle; on a push button, true makes the next GetState report a click.
    void SetState(bool state);
    /// Toggle: checked. Push button: true once after a completed click.
    bool GetState();
    /// Copies the caption (null clears it).
    void SetText(const char* text);
    /// The caption (never null; empty when cleared).
    const char* GetText();
    /// Holds one reference to `font` (null allowed: no caption).
    void SetFont(orbFont* font);
    /// The caption font (no reference added); null when none.
    orbFont* GetFont();
    /// Texture of the faces (the sprite holds a reference); ignored before System_Initiate.
    void SetTexture(orbTexture* tex);
    /// Top left of the frame block in the texture.
    void SetTexturePos(float x, float y);
    /// The frame block's top left; null pointers are skipped.
    void GetTexturePos(float* x, float* y);
    /// Caption colour of the normal face (0xFFFFFFFF until set).
    void SetTextColor(unsigned int color);
    /// Caption colour of the normal face.
    unsigned int GetTextColor();
    /// Caption colour while pressed or checked (0xFFFFFFFF until set).
    void SetPressColor(unsigned int color);
    /// Caption colour while pressed or checked.
    unsigned int GetPressColor();
    /// Caption colour while the mouse is over the button (0xFFFFFFFF until set).
    void SetMouseOverColor(unsigned int color);
    /// Caption colour while the mouse is over the button.
    unsigned int GetMouseOverColor();
    /// Caption colour while disabled (0xFF404040 until set).
    void SetDisableColor(unsigned int color);
    /// Caption colour while disabled.
    unsigned int GetDisableColor();
    /// Caption outline colour, for an outline font (0xFF000000 until set).
    void SetBorderColor(unsigned int color);
    /// Caption outline colour.
    unsigned int GetBorderColor();
    /// The button's own sprite (null before System_Initiate; made on first use after it).
    orbSprite* GetSprite();

    char* text;                   ///< caption, an owned copy (never null)
    bool mode;                    ///< true: toggle button
    bool state;                   ///< checked (toggle) or a click not yet read (push button)
    bool pressed;                 ///< the left button is down on the button
    bool mouseOver;               ///< the mouse is over the button
    orbSprite* sprite;            ///< owned; draws the faces
    orbFont* font;                ///< one reference held; null: no caption
    unsigned int textColor;       ///< see SetTextColor
    unsigned int pressColor;      ///< see SetPressColor
    unsigned int disableColor;    ///< see SetDisableColor
    unsigned int mouseOverColor;  ///< see SetMouseOverColor
    unsigned int borderColor;     ///< see SetBorderColor
    /// @{
    float texX, texY;  ///< top left of the frame block in the texture
    /// @}
};

/// A picture cut from a texture: drawn 1:1 at the control's size, or stretched over the control.
class ORB_API orbGuiImage : public orbGuiControl {
public:
    /// A static image without texture, drawn 1:1.
    orbGuiImage(int id, const orbGuiLayout& layout);
    /// Copies the control part, the texture rectangle and the mode, with a clone of the sprite; no window links.
    orbGuiImage(const orbGuiImage& other);
    /// Takes the other image's control part, texture rectangle, mode and a clone of its sprite.
    orbGuiImage& operator=(const orbGuiImage& other);
    /// Releases the sprite.
    ~orbGuiImage() override;

    /// ORB_GUI_IMAGE.
    int GetType() override;
    /// Draws the picture at the control's top left; nothing without a texture.
    void OnRender() override;

    /// Texture to cut the picture from (the sprite holds a reference); ignored before System_Initiate.
    void SetTexture(orbTexture* tex);
    /// The texture rectangle: (x, y) is the picture's top left in both modes; w and h are used only with
    /// SetExtend(true) (drawn 1:1, the picture takes the control's size).
    void SetTextureRect(float x, float y, float w, float h);
    /// The texture rectangle as set; null pointers are skipped.
    void GetTextureRect(float* x, float* y, float* w, float* h);
    /// Stretch the texture rectangle over the control (linear filtering).
    void SetExtend(bool extend);
    /// True when the texture rectangle is stretched over the control.
    bool IsExtend();
    /// The image's own sprite (null before System_Initiate; made on first use after it).
    orbSprite* GetSprite();

    orbSprite* sprite;  ///< owned; draws the picture
    /// @{
    float texX, texY, texW, texH;  ///< texture rectangle in texture pixels
    /// @}
    bool extend;  ///< see SetExtend
};

/// A frame of any size built from a nine-part texture block: square corners, edges and middle repeated
/// (never stretched). Only the pieces that meet the render target are drawn.
class ORB_API orbGuiTileImage : public orbGuiControl {
public:
    /// A static tile image without texture; corner width 0 (draws nothing until set).
    orbGuiTileImage(int id, const orbGuiLayout& layout);
    /// Copies the control part and the block geometry, with a clone of the sprite; no window links.
    orbGuiTileImage(const orbGuiTileImage& other);
    /// Takes the other tile image's control part, block geometry and a clone of its sprite.
    orbGuiTileImage& operator=(const orbGuiTileImage& other);
    /// Releases the sprite.
    ~orbGuiTileImage() override;

    /// ORB_GUI_TILEIMAGE.
    int GetType() override;
    /// Draws the frame over the control; nothing without a texture, with corner width 0 or an empty control.
    void OnRender() override;

    /// Texture holding the block (the sprite holds a reference); ignored before System_Initiate.
    void SetTexture(orbTexture* tex);
    /// The whole block: corners keep their width, the middle column and row take the rest.
    void SetTextureRect(float x, float y, float w, float h);
    /// The block: top left and total size (corners twice plus the middle); null pointers are skipped.
    void GetTextureRect(float* x, float* y, float* w, float* h);
    /// Changes the corner side keeping the block's total size.
    void SetCornerWidth(unsigned int width);
    /// Side of the square corner pieces in pixels.
    unsigned int GetCornerWidth();
    /// The tile image's own sprite (null before System_Initiate; made on first use after it).
    orbSprite* GetSprite();

    orbSprite* sprite;  ///< owned; draws the pieces
    /// @{
    int texX, texY;  ///< top left of the block in the texture
    /// @}
    unsigned int cornerWidth;   ///< side of the square corners in pixels
    unsigned int centerWidth;   ///< width of the middle column in pixels
    unsigned int centerHeight;  ///< height of the middle row in pixels
};

/// Static text wrapped at the control's width, aligned left, right or centre (ORB_TEXT_ALIGN).
class ORB_API orbGuiText : public orbGuiControl {
public:
    /// Empty static text aligned left, white with a black outline, without font.
    orbGuiText(int id, const orbGuiLayout& layout);
    /// Copies the control part, text, alignment and colours, and holds a reference to the same font; no window links.
    orbGuiText(const orbGuiText& other);
    /// Takes the other text's control part, text, font (one reference held), alignment and colours.
    orbGuiText& operator=(const orbGuiText& other);
    /// Releases the font reference.
    ~orbGuiText() override;

    /// ORB_GUI_TEXT.
    int GetType() override;
    /// Prints the text from the control's top, wrapped at its width; nothing without a font or text. The font's own
    /// alignment is restored afterwards; its line width, colour and outline colour are left as set here.
    void OnRender() override;

    /// Copies the text (null: empty).
    void SetText(const char* text);
    /// The text (never null).
    const char* GetText();
    /// Holds one reference to `font` (null: nothing is drawn).
    void SetFont(orbFont* font);
    /// The font (no reference added); null when none.
    orbFont* GetFont();
    /// Alignment within the control: an ORB_TEXT_ALIGN value.
    void SetMode(int align);
    /// The ORB_TEXT_ALIGN value set.
    int GetMode();
    /// Text colour (0xFFFFFFFF until set).
    void SetTextColor(unsigned int color);
    /// Text colour.
    unsigned int GetTextColor();
    /// Outline colour, for an outline font (0xFF000000 until set).
    void SetBorderColor(unsigned int color);
    /// Outline colour.
    unsigned int GetBorderColor();

    char* text;                ///< owned copy (never null)
    orbFont* font;             ///< one reference held; may be null
    int mode;                  ///< ORB_TEXT_ALIGN
    unsigned int textColor;    ///< see SetTextColor
    unsigned int borderColor;  ///< see SetBorderColor
};

/// A value in a range, set by clicking and dragging along the control. The texture rectangle holds the
/// normal frame with the highlighted frame to its right. The parent hears ORB_CHILD_VALUECHANGE on every
/// move while dragging.
class ORB_API orbGuiSlider : public orbGuiControl {
public:
    /// A horizontal thumb slider, range and value 0, without texture.
    orbGuiSlider(int id, const orbGuiLayout& layout);
    /// Copies the control part, orientation, mode, range, value and texture rectangle, with a clone of the sprite;
    /// not dragging, no window links.
    orbGuiSlider(const orbGuiSlider& other);
    /// Takes the other slider's control part, settings, value and a clone of its sprite.
    orbGuiSlider& operator=(const orbGuiSlider& other);
    /// Releases the sprite.
    ~orbGuiSlider() override;

    /// ORB_GUI_SLIDER.
    int GetType() override;
    /// Draws the thumb or bar for the value, highlighted while dragged or under the mouse; nothing without a texture.
    void OnRender() override;
    /// Press: starts dragging and sets the value at the mouse; true. Release: stops dragging; false.
    bool OnMouseLButton(bool down) override;
    /// While dragging: sets the value for the position along the track (clamped to it) and tells the parent
    /// ORB_CHILD_VALUECHANGE; true. Otherwise false.
    bool OnMouseMove(float x, float y) override;
    /// Notes whether the mouse is over the slider (for the highlight).
    void OnMouseOver(bool over) override;

    /// Track along the control's height (minimum at the top) instead of its width (minimum at the left).
    void SetVertical(bool vertical);
    /// True for a vertical track.
    bool IsVertical();
    /// ORB_SLIDER_MODE; other values are ignored.
    void SetMode(int mode);
    /// The ORB_SLIDER_MODE in use.
    int GetMode();
    /// Stores the range; the value is not re-clamped.
    void SetRange(float min, float max);
    /// The range as set; null pointers are skipped.
    void GetRange(float* min, float* max);
    /// The value clamped between the two ends of the range (either may be the larger).
    void SetValue(float value);
    /// The value.
    float GetValue();
    /// Texture of the thumb or bar (the sprite holds a reference); ignored before System_Initiate.
    void SetTexture(orbTexture* tex);
    /// The texture (no reference added); null when none or before System_Initiate.
    orbTexture* GetTexture();
    /// The normal frame (w x h); the sprite's hot spot becomes its centre.
    void SetTextureRect(float x, float y, float w, float h);
    /// The normal frame as set; null pointers are skipped.
    void GetTextureRect(float* x, float* y, float* w, float* h);
    /// The slider's own sprite (null before System_Initiate; made on first use after it).
    orbSprite* GetSprite();

    bool mouseOver;  ///< the mouse is over the slider
    bool dragging;   ///< the left button went down on the slider and is still held
    bool vertical;   ///< see SetVertical
    int mode;        ///< ORB_SLIDER_MODE
    /// @{
    float minValue, maxValue;  ///< the range (either may be the larger)
    /// @}
    float value;  ///< current value
    /// @{
    float halfWidth, halfHeight;  ///< half the frame size: the sprite's hot spot
    /// @}
    orbRect texRect;    ///< x1, y1 = texture x, y; x2, y2 = width, height
    orbSprite* sprite;  ///< owned; draws the thumb or bar
};

/// A one-line edit box: Backspace, Delete, Left, Right and typed text at the caret, at most
/// GetMaxCharNum bytes; they step over and delete whole characters (GBK two-byte characters, UTF-8
/// sequences under ORB_UTF8). Never reports a key as
/// handled. While focused it places the input method's candidate window at the caret.
class ORB_API orbGuiEditBox : public orbGuiControl {
public:
    /// An empty edit box of at most 65535 bytes, without font; text white with a black outline, caret black.
    orbGuiEditBox(int id, const orbGuiLayout& layout);
    /// Copies the control part, text, caret, limit, alignment and colours, and holds a reference to the same font;
    /// unfocused, no window links.
    orbGuiEditBox(const orbGuiEditBox& other);
    /// Takes the other edit box's control part, text, caret, limit, font (one reference held), alignment and colours.
    orbGuiEditBox& operator=(const orbGuiEditBox& other);
    /// Releases the font reference.
    ~orbGuiEditBox() override;

    /// ORB_GUI_EDITBOX.
    int GetType() override;
    /// Prints the text centred vertically and, while focused, the blinking caret (half a second on, half off);
    /// nothing without a font.
    void OnRender() override;
    /// Advances the caret blink while focused.
    void OnUpdate(float dt) override;
    /// Starts the caret blink on focus; on losing it, stops placing the candidate window.
    void OnFocus(bool focus) override;
    /// Takes every left-button press and release (true); the caret does not move.
    bool OnMouseLButton(bool down) override;
    /// Edits, then inserts `text` at the caret; key -1 with a text pastes it. Always false.
    bool OnKeyClick(int key, const char* text) override;

    /// Copies `text` (null: empty), cut to the maximum at a character boundary; the caret goes before
    /// the last character (0 for an empty text).
    void SetText(const char* text);
    /// The text (never null).
    const char* GetText();
    /// Bytes.
    unsigned int GetTextLength();
    /// True when the text has no bytes.
    bool IsEmpty();
    /// Empties the text; caret at 0.
    void Clear();
    /// Most bytes the text may hold (65535 until set); a longer text is cut at a character boundary and the caret
    /// goes before its last character.
    void SetMaxCharNum(unsigned int bytes);
    /// Most bytes the text may hold.
    unsigned int GetMaxCharNum();
    /// Caret as a byte index; beyond the end it goes before the last character, the end itself stays,
    /// inside a two-byte character it goes to the character's start.
    void SetCurPos(unsigned int pos);
    /// Caret as a byte index (0 .. GetTextLength()).
    unsigned int GetCurPos();
    /// Holds one reference to `font` (null: nothing is drawn). Caret placement assumes half-width characters half as
    /// wide as the font size.
    void SetFont(orbFont* font);
    /// The font (no reference added); null when none.
    orbFont* GetFont();
    /// Centre the text horizontally instead of starting it at the left edge.
    void SetCenter(bool center);
    /// True when the text is centred.
    bool IsCenter();
    /// Text colour (0xFFFFFFFF until set).
    void SetTextColor(unsigned int color);
    /// Text colour.
    unsigned int GetTextColor();
    /// Outline colour, for an outline font (0xFF000000 until set).
    void SetBorderColor(unsigned int color);
    /// Outline colour.
    unsigned int GetBorderColor();
    /// Caret colour (0xFF000000 until set).
    void SetCurColor(unsigned int color);
    /// Caret colour.
    unsigned int GetCurColor();

    char* text;                ///< owned, zero-terminated, in the API's encoding (never null)
    orbFont* font;             ///< one reference held; may be null
    unsigned int maxChars;     ///< see SetMaxCharNum
    bool focused;              ///< the edit box has the focus
    bool center;               ///< see SetCenter
    float caretTime;           ///< seconds into the caret's blink cycle
    unsigned int caretPos;     ///< caret as a byte index
    unsigned int textColor;    ///< see SetTextColor
    unsigned int borderColor;  ///< see SetBorderColor
    unsigned int caretColor;   ///< see SetCurColor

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
    /// An empty list without font and without selection (-1); items white, selected item white, outline black, bar
    /// colour 0.
    orbGuiListBox(int id, const orbGuiLayout& layout);
    /// Copies the control part, items (texts and contexts), selection, scroll position and colours, with a clone of
    /// the bar sprite and a reference to the same font; no window links.
    orbGuiListBox(const orbGuiListBox& other);
    /// Takes the other list's control part, items, selection, scroll position, colours, font (one reference held) and
    /// a clone of its bar sprite.
    orbGuiListBox& operator=(const orbGuiListBox& other);
    /// Releases the bar sprite and the font reference.
    ~orbGuiListBox() override;

    /// ORB_GUI_LISTBOX.
    int GetType() override;
    /// Prints the visible rows from the top item, the selected one over the bar; nothing without a font.
    void OnRender() override;
    /// Press on a row with an item: selects it (the parent hears ORB_CHILD_SELCHANGE when the selection changed) and
    /// returns true. False otherwise, and for every release.
    bool OnMouseLButton(bool down) override;
    /// Scrolls by `delta` rows (a notch away from the user shows earlier items), within the items; true when the list
    /// has rows.
    bool OnMouseWheel(int delta) override;
    /// VK_UP / VK_DOWN move the selection, scroll it into view and tell the parent ORB_CHILD_SELCHANGE (true); false
    /// at either end. VK_RETURN only answers true.
    bool OnKeyClick(int key, const char* text) override;

    /// Appends a copy of `text` (null: empty) with a null context; returns its index.
    int AddItem(const char* text);
    /// False for an index outside the items; the selection moves to the new last item if it fell off.
    bool DeleteItem(int index);
    /// Removes every item; no selection (-1).
    void Clear();
    /// Number of items.
    int GetNumItems();
    /// Null for an index outside the items.
    const char* GetItemText(int index);
    /// Attaches the game's pointer to an item (not owned); false for an index outside the items.
    bool SetContext(int index, void* context);
    /// The item's context; null for an index outside the items.
    void* GetContext(int index);
    /// Clamped to the items; nothing on an empty list.
    void SetSelectedItem(int index);
    /// The selected index; -1 when nothing is selected.
    int GetSelectedItem();
    /// Ignored unless 0 <= top <= items - rows.
    void SetTopItem(int top);
    /// Index of the item in the first row.
    int GetTopItem();
    /// Rows that fit: the control's height divided by the font size; 0 without a font or with one under one pixel.
    int GetNumRows();
    /// Holds one reference to `font`; its size is the row height (null: no rows).
    void SetFont(orbFont* font);
    /// The font (no reference added); null when none.
    orbFont* GetFont();
    /// Text colour of the items (0xFFFFFFFF until set).
    void SetItemColor(unsigned int color);
    /// Text colour of the items.
    unsigned int GetItemColor();
    /// Text colour of the selected item (0xFFFFFFFF until set).
    void SetHighLightColor(unsigned int color);
    /// Text colour of the selected item.
    unsigned int GetHighLightColor();
    /// Outline colour, for an outline font (0xFF000000 until set).
    void SetBorderColor(unsigned int color);
    /// Outline colour.
    unsigned int GetBorderColor();
    /// Colour of the selection bar.
    void SetBGColor(unsigned int color);
    /// Colour of the selection bar.
    unsigned int GetBGColor();

    CGuiItemList* items;          ///< owned item list (engine-internal type)
    orbSprite* barSprite;         ///< owned; draws the selection bar (null before System_Initiate)
    orbFont* font;                ///< one reference held; may be null
    unsigned int itemColor;       ///< see SetItemColor
    unsigned int highlightColor;  ///< see SetHighLightColor
    unsigned int borderColor;     ///< see SetBorderColor
    int selected;                 ///< selected index, -1 for none
    int topItem;                  ///< index of the item in the first row

private:
    unsigned int bgColor_;  // kept for a bar sprite made after System_Initiate
    float RowHeight();
    orbSprite* Bar();
};

}  // namespace orb

/// @file
/// Ownership: a widget owns its sprite (released with the widget) and one reference to its font; texts
/// are copies. Put widgets in a window, which deletes them. Sketch:
/// @code
///     auto* ok = new orb::orbGuiButton(1, {100, 100, 80, 24});
///     ok->SetTexture(skin); ok->SetFont(font); ok->SetText("确定");
///     dialog->AddCtrl(ok, false);
///     ... if (ok->GetState()) Close();
/// @endcode

#endif
