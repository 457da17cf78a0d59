// Helpers shared by the widgets: owned GBK strings, the double-byte rule, the widget's sprite made on
// first use (controls may be built before System_Initiate), font references and the render target size.
#pragma once

#include "core/object_ref.h"
#include "platform/text_encoding.h"

#include <cstddef>
#include <cstring>

namespace orb {

class orbSprite;
class orbFont;

/// A GBK lead byte starts a two-byte character (the font's rule).
inline bool StartsDoubleByte(char c)
{
    return platform::IsGbkLeadByte(c);
}

/// Size of the character at byte `i` of a text of `len` bytes: 2 for a lead byte followed by a byte,
/// else 1 (a lone lead byte at the end counts as one).
inline unsigned CharSizeAt(const char* text, unsigned len, unsigned i)
{
    return (StartsDoubleByte(text[i]) && i + 1 < len) ? 2u : 1u;
}

/// The largest byte count <= `limit` that ends on a character boundary of `text` (`len` bytes).
unsigned CutAtCharBoundary(const char* text, unsigned len, unsigned limit);

/// Start of the character that holds byte `pos` (pos itself when it is a boundary or the end).
unsigned CharStartAt(const char* text, unsigned len, unsigned pos);

/// A new[] copy of `text` (null: empty string).
char* DuplicateText(const char* text);
/// Replaces `*owned` by a copy of `text`.
void AssignText(char*& owned, const char* text);

/// The widget's sprite: made with Sprite_Create(null, 0, 0, 0, 0) when missing (null before the
/// engine is initiated).
orbSprite* EnsureSprite(orbSprite*& sprite);
/// A copy of `sprite` for a copied widget (null stays null).
orbSprite* CloneSprite(orbSprite* sprite);

/// Size of the current render target (the back buffer or the scene's texture).
void RenderTargetSize(int* width, int* height);

/// The frame's mouse position as the GUI sees it.
float GuiMouseX();
float GuiMouseY();

}  // namespace orb
