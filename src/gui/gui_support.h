// Helpers shared by the widgets: owned strings (in the API's encoding), character sizes, the widget's sprite made on
// first use (controls may be built before System_Initiate), font references and the render target size.
#pragma once

#include "core/object_ref.h"
#include "platform/text_encoding.h"

#include <cstddef>
#include <cstring>

namespace orb {

class orbSprite;
class orbFont;

/// Size in bytes of the character at byte `i` of a text of `len` bytes (the font's walk: a GBK lead
/// byte and the byte after it, a UTF-8 sequence; a lone lead byte at the end counts as one).
inline unsigned CharSizeAt(const char* text, unsigned len, unsigned i)
{
    return unsigned(platform::CharacterBytes(text + i, len - i));
}

/// Width of the first `bytes` bytes of `text` in half-width columns (a full-width character takes two;
/// a lone GBK lead byte, one), as the font lays them out.
unsigned ColumnsOf(const char* text, unsigned bytes);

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
