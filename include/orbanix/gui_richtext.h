/// @file
/// Rich text: a static GUI control showing text (GBK, or UTF-8 under ORB_UTF8) with inline markup, laid out once
/// whenever the text, the wrap width or the font changes, and replayed each frame as positioned segments.
///
/// Markup (codes are lower case; anything other than # is text, a raw line feed included: it takes the room
/// of a half-width character, so break lines with `#n`):
/// @verbatim
///   ##            a literal #
///   #cAARRGGBB    text colour (also the underline colour); #b outline colour; #d shadow colour.
///                 Fewer than eight hex digits set the colour to 0 and the byte that stopped them is
///                 read as ordinary input.
///   #u            underline on / off
///   #n            line break
///   #pN           alignment of the line and the following ones: 0 left, 1 centre, 2 right (note: not the
///                 font's ORB_TEXT_ALIGN numbers); any other number leaves it unchanged
///   #sN / #aN     the sprite / animation registered under id N, set into the running text; an id not
///                 registered when the text is laid out takes no room
///   # + other     the # and the character after it dropped; a # at the very end is dropped
/// @endverbatim
/// N is a run of decimal digits (none reads as 0; a number too large for an id names no picture).
/// Without a wrap width lines are aligned within the widest line; with one, wrapping is by character.
/// Every line starts at the top of its line; a picture taller than the font's line height moves the
/// following lines down.
#ifndef ORBANIX_GUI_RICHTEXT_H
#define ORBANIX_GUI_RICHTEXT_H

#include <orbanix/export.h>
#include <orbanix/gui.h>

namespace orb {

class orbFont;
class orbSprite;
class orbAnimation;
class CRichText;

/// A rich text control (ORB_GUI_RICHTEXT). Static: the mouse passes through it. It owns a clone of its
/// font and clones of every sprite and animation registered with it, so the caller keeps (and releases)
/// its own objects. Register pictures first, then set the text: registering or removing a picture
/// does not lay the text out again (a removed picture leaves its room empty).
class ORB_API orbGuiRichText : public orbGuiControl {
public:
    /// An empty static rich text control without font (it draws nothing until CopyFont).
    orbGuiRichText(int id, const orbGuiLayout& layout);
    /// Copies deeply: its own font clone, picture clones, text and layout; no window links.
    orbGuiRichText(const orbGuiRichText& other);
    /// Takes the other control's control part, its own clones of font and pictures, text and layout.
    orbGuiRichText& operator=(const orbGuiRichText& other);
    /// Releases the picture clones and the font clone.
    ~orbGuiRichText() override;

    /// ORB_GUI_RICHTEXT.
    int GetType() override;
    /// Draws the laid-out segments at the control's top left; nothing without a font.
    void OnRender() override;
    /// Keeps every registered animation playing (a stopped one starts again) and advances it by dt.
    void OnUpdate(float dt) override;

    /// Replaces the font by a clone of `font` aligned left and lays the text out again; null leaves the
    /// control without a font (the layout stays, nothing is drawn, SetText is ignored).
    void CopyFont(orbFont* font);
    /// The control's clone (no reference added); null before the first CopyFont.
    orbFont* GetFont();
    /// Stores and lays out the markup text; ignored for null or while the control has no font.
    void SetText(const char* text);
    /// The markup text as set.
    const char* GetText();
    /// Wrap width in pixels (0: no wrapping); lays the text out again. A character or picture wider
    /// than the whole width takes a line of its own.
    void SetTextWidth(unsigned short width);
    /// The wrap width if set, else the widest line (65535 for a wider one).
    unsigned short GetTextWidth();
    /// Height of the laid-out text (so spelled); 65535 for a taller text.
    unsigned short GetTextHeigth();
    /// Registers a clone of `sprite` under `id`; false for null or an id already registered.
    bool CopySprite(unsigned short id, orbSprite* sprite);
    /// Releases the sprite clone registered under `id`, if any.
    void RemoveSprite(unsigned short id);
    /// Registers a clone of `anim` under `id` (a separate id space from sprites); false for null or an
    /// id already registered.
    bool CopyAnimation(unsigned short id, orbAnimation* anim);
    /// Releases the animation clone registered under `id`, if any.
    void RemoveAnimation(unsigned short id);

    CRichText* richText;  ///< owned layout state (engine-internal type)
};

}  // namespace orb

/// @file
/// Sketch:
/// @code
///     auto* story = new orb::orbGuiRichText(7, {40, 300, 560, 120});
///     story->CopyFont(font);                 // the control keeps its own clone
///     story->CopyAnimation(1, coinAnim);     // pictures first ...
///     story->SetTextWidth(560);
///     story->SetText("#cFFFFD700勇者#cFFFFFFFF获得了 #a1 一百金币!#n#p1#u任务完成#u");  // ... then the text
///     dialog->AddCtrl(story, false);
/// @endcode

#endif
