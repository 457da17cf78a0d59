// Helpers shared by the widgets.
#include "gui/gui_support.h"

#include <orbanix/font.h>
#include <orbanix/sprite.h>
#include <orbanix/texture.h>

#include "graphics/render_device.h"
#include "gui/gui_input.h"

namespace orb {

unsigned CutAtCharBoundary(const char* text, unsigned len, unsigned limit)
{
    // A limit at or past the end returns len. Otherwise the walk stops before the character that
    // would cross the limit; for example, a 2-byte character at bytes 3-4 with limit 4 gives 3.
    if (limit >= len) return len;
    unsigned i = 0;
    while (i < limit) {
        const unsigned size = CharSizeAt(text, len, i);
        if (i + size > limit) break;
        i += size;
    }
    return i;
}

unsigned ColumnsOf(const char* text, unsigned bytes)
{
    unsigned columns = 0;
    for (unsigned i = 0; i < bytes;) {
        const platform::CharacterSpan c = platform::SpanAt(text + i, bytes - i);
        // Only a wide span longer than one byte counts as two columns, so a lone byte always
        // counts as one.
        columns += c.wide && c.bytes > 1 ? 2 : 1;
        i += unsigned(c.bytes);
    }
    return columns;
}

unsigned CharStartAt(const char* text, unsigned len, unsigned pos)
{
    // This is the same walk as CutAtCharBoundary, but a position at or past the end maps to len.
    if (pos >= len) return len;
    unsigned i = 0;
    while (i < pos) {
        const unsigned size = CharSizeAt(text, len, i);
        if (i + size > pos) break;
        i += size;
    }
    return i;
}

char* DuplicateText(const char* text)
{
    if (!text) text = "";
    const std::size_t n = std::strlen(text);
    char* copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    return copy;
}

void AssignText(char*& owned, const char* text)
{
    char* copy = DuplicateText(text);  // before freeing: `text` may be `owned` itself
    delete[] owned;
    owned = copy;
}

orbSprite* EnsureSprite(orbSprite*& sprite)
{
    // While the sprite is null, each call tries to make it again, so a widget built before
    // initiation gets its sprite on first use afterwards.
    if (!sprite) sprite = Sprite_Create(nullptr, 0, 0, 0, 0);
    return sprite;
}

orbSprite* CloneSprite(orbSprite* sprite)
{
    return sprite ? sprite->Clone() : nullptr;
}

void RenderTargetSize(int* width, int* height)
{
    const CRenderDevice& device = CRenderDevice::Instance();
    // A render target texture, when one is set, gives the size; otherwise the device's own width
    // and height are used.
    if (orbTexture* target = device.Target()) {
        *width = target->GetWidth(false);
        *height = target->GetHeight(false);
    } else {
        *width = device.Width();
        *height = device.Height();
    }
}

float GuiMouseX()
{
    return GuiInput().MouseX();
}
float GuiMouseY()
{
    return GuiInput().MouseY();
}

}  // namespace orb
