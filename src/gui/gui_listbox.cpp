// orbGuiListBox: text rows of the font's height, a selection bar behind the selected row, wheel
// scrolling, Up / Down and clicks. Without usable rows (no font, or a font under one pixel high)
// input changes nothing, so no division by a zero row height can happen.
#include <orbanix/font.h>
#include <orbanix/gui_widgets.h>
#include <orbanix/sprite.h>
#include <orbanix/wintypes.h>

#include <string>
#include <vector>

#include "core/export_guard.h"
#include "gui/gui_math.h"
#include "gui/gui_support.h"

namespace orb {

// Item storage behind a pointer: each list box owns one, deep-copied on copy and deleted in the
// destructor. context is an opaque caller pointer the list never dereferences.
class CGuiItemList {
public:
    struct Item {
        std::string text;
        void* context = nullptr;
    };
    std::vector<Item> items;
};

namespace {
CGuiItemList* NewList()
{
    return new CGuiItemList();
}
}  // namespace

orbGuiListBox::orbGuiListBox(int id_, const orbGuiLayout& layout)
    : orbGuiControl(id_, layout),
      items(NewList()),
      barSprite(nullptr),
      font(nullptr),
      itemColor(0xFFFFFFFF),
      highlightColor(0xFFFFFFFF),
      borderColor(0xFF000000),
      selected(-1),
      topItem(0),
      bgColor_(0)
{
    Bar();
}

orbGuiListBox::orbGuiListBox(const orbGuiListBox& o)
    : orbGuiControl(o),
      items(new CGuiItemList(*o.items)),
      barSprite(CloneSprite(o.barSprite)),
      font(nullptr),
      itemColor(o.itemColor),
      highlightColor(o.highlightColor),
      borderColor(o.borderColor),
      selected(o.selected),
      topItem(o.topItem),
      bgColor_(o.bgColor_)
{
    // The font is shared by reference, unlike the bar sprite, which is cloned.
    HoldRef(font, o.font);
}

orbGuiListBox& orbGuiListBox::operator=(const orbGuiListBox& o)
{
    if (this == &o) return *this;
    orbGuiControl::operator=(o);
    // The existing item list is kept and only its contents are copied.
    items->items = o.items->items;
    orbSprite* copy = CloneSprite(o.barSprite);
    DropRef(barSprite);
    barSprite = copy;
    HoldRef(font, o.font);
    itemColor = o.itemColor, highlightColor = o.highlightColor, borderColor = o.borderColor;
    selected = o.selected, topItem = o.topItem, bgColor_ = o.bgColor_;
    return *this;
}

orbGuiListBox::~orbGuiListBox()
{
    DropRef(barSprite);
    DropRef(font);
    delete items;
}

int orbGuiListBox::GetType()
{
    return ORB_GUI_LISTBOX;
}

// Created lazily; its color and size are set only at creation, and later changes go through
// SetBGColor and SetFont.
orbSprite* orbGuiListBox::Bar()
{
    if (barSprite) return barSprite;
    if (!EnsureSprite(barSprite)) return nullptr;
    barSprite->SetColor(bgColor_);
    // One row: control width by font height.
    if (font) barSprite->SetTextureRect(0, 0, GetWidth(), font->GetFontSize(false));
    return barSprite;
}

float orbGuiListBox::RowHeight()
{
    return font ? font->GetFontSize(false) : 0.0f;
}

// --- items --------------------------------------------------------------------------------------

int orbGuiListBox::AddItem(const char* text)
{
    int index = -1;
    // Null text is stored as an empty string. index is set only after the push, so it stays -1 if
    // the push does not complete.
    GuardExport("orbGuiListBox::AddItem", [&] {
        items->items.push_back({text ? text : "", nullptr});
        index = int(items->items.size()) - 1;
    });
    return index;
}

bool orbGuiListBox::DeleteItem(int index)
{
    if (index < 0 || index >= GetNumItems()) return false;
    items->items.erase(items->items.begin() + index);
    const int count = GetNumItems();
    // A selection past the new end moves back onto the list; deleting the only item leaves -1.
    if (selected >= count) selected = count - 1;
    return true;
}

void orbGuiListBox::Clear()
{
    items->items.clear();
    selected = -1;
}

int orbGuiListBox::GetNumItems()
{
    return int(items->items.size());
}

const char* orbGuiListBox::GetItemText(int index)
{
    if (index < 0 || index >= GetNumItems()) return nullptr;
    return items->items[index].text.c_str();
}

bool orbGuiListBox::SetContext(int index, void* context)
{
    if (index < 0 || index >= GetNumItems()) return false;
    items->items[index].context = context;
    return true;
}

void* orbGuiListBox::GetContext(int index)
{
    if (index < 0 || index >= GetNumItems()) return nullptr;
    return items->items[index].context;
}

void orbGuiListBox::SetSelectedItem(int index)
{
    const int count = GetNumItems();
    if (count == 0) return;
    // Clamped into range, so a negative index selects item 0 and cannot clear the selection.
    // Example: 5 items and index 9 select item 4.
    selected = index < 0 ? 0 : index > count - 1 ? count - 1 : index;
}

int orbGuiListBox::GetSelectedItem()
{
    return selected;
}

void orbGuiListBox::SetTopItem(int top)
{
    // Accepted only within [0, items - rows]; 10 items and 4 rows allow tops 0 to 6.
    if (top < 0 || top > GetNumItems() - GetNumRows()) return;
    topItem = top;
}

int orbGuiListBox::GetTopItem()
{
    return topItem;
}

int orbGuiListBox::GetNumRows()
{
    const float h = RowHeight();
    // Rejects row heights under one pixel, and NaN too, since the negated compare is true for it.
    if (!(h >= 1.0f)) return 0;
    return SaturateToInt(GetHeight() / h);
}

// --- events -------------------------------------------------------------------------------------

bool orbGuiListBox::OnKeyClick(int key, const char*)
{
    const int rows = GetNumRows();
    if (rows <= 0) return false;
    const int count = GetNumItems();
    if (key == VK_DOWN) {
        // Down stops at the last item and from -1 selects item 0. If the selection leaves the
        // bottom, the list scrolls: 4 rows, top 0 and selected 4 give top 1.
        if (selected >= count - 1) return false;
        ++selected;
        if (selected > topItem + rows - 1) topItem = selected - rows + 1;
    } else if (key == VK_UP) {
        // Up needs a selection below the first item, so -1 and 0 both refuse.
        if (selected < 1) return false;
        --selected;
        if (selected < topItem) topItem = selected;
    } else {
        // Return is consumed without changing the selection; other keys are left unhandled.
        return key == VK_RETURN;
    }
    if (parent) parent->OnChildMsg(ORB_CHILD_SELCHANGE, this);  // may delete this list
    return true;
}

bool orbGuiListBox::OnMouseLButton(bool down)
{
    if (!down || GetNumRows() <= 0) return false;
    const int h = SaturateToInt(RowHeight());
    // A positive row count means RowHeight is at least 1, so h is not 0. Example: h = 16, mouse 40
    // pixels below the top and topItem 3 give row 2 and index 5.
    const int row = SaturateToInt(GuiMouseY() - rect.y1) / h;
    // Summed in long long so a large topItem plus row cannot overflow int.
    const long long index = static_cast<long long>(row) + topItem;
    if (row < 0 || index >= GetNumItems()) return false;
    // Clicking the item already selected returns true but sends no message.
    const bool changed = selected != int(index);
    selected = int(index);
    if (changed && parent) parent->OnChildMsg(ORB_CHILD_SELCHANGE, this);  // may delete this list
    return true;
}

bool orbGuiListBox::OnMouseWheel(int delta)
{
    const int rows = GetNumRows();
    if (rows <= 0) return false;
    // A positive delta scrolls toward the top. The upper clamp comes first, so a list shorter than
    // its rows ends at 0: 3 items and 5 rows give most = -2, then top 0.
    long long top = static_cast<long long>(topItem) - delta;
    const long long most = static_cast<long long>(GetNumItems()) - rows;
    if (top > most) top = most;
    if (top < 0) top = 0;
    topItem = int(top);
    return true;
}

void orbGuiListBox::OnRender()
{
    if (!font) return;
    const int rows = GetNumRows();
    const float h = RowHeight();
    const int count = GetNumItems();
    const int align = font->GetAlign();
    // The font is shared, so its alignment is saved, forced left for the rows and restored
    // afterwards.
    font->SetAlign(ORB_TEXT_LEFT);
    font->SetBorderColor(borderColor);
    for (int r = 0; r < rows && topItem + r < count; ++r) {
        const int i = topItem + r;
        if (i < 0) continue;
        const float y = rect.y1 + h * float(r);
        if (i == selected) {
            // The bar is drawn before the text so the text lies on top of it.
            if (orbSprite* bar = Bar()) bar->Render(rect.x1, y);
            font->SetColor(highlightColor);
        } else {
            font->SetColor(itemColor);
        }
        const std::string& text = items->items[i].text;
        if (!text.empty()) font->Print(rect.x1 + 3, y, text.c_str());
    }
    font->SetAlign(align);
}

// --- settings -----------------------------------------------------------------------------------

void orbGuiListBox::SetFont(orbFont* f)
{
    HoldRef(font, f);
    // Without a bar yet, Bar() applies this size when it creates one.
    if (font && barSprite) barSprite->SetTextureRect(0, 0, GetWidth(), font->GetFontSize(false));
}

orbFont* orbGuiListBox::GetFont()
{
    return font;
}
void orbGuiListBox::SetItemColor(unsigned int c)
{
    itemColor = c;
}
unsigned int orbGuiListBox::GetItemColor()
{
    return itemColor;
}
void orbGuiListBox::SetHighLightColor(unsigned int c)
{
    highlightColor = c;
}
unsigned int orbGuiListBox::GetHighLightColor()
{
    return highlightColor;
}
void orbGuiListBox::SetBorderColor(unsigned int c)
{
    borderColor = c;
}
unsigned int orbGuiListBox::GetBorderColor()
{
    return borderColor;
}

void orbGuiListBox::SetBGColor(unsigned int c)
{
    bgColor_ = c;
    if (orbSprite* bar = Bar()) bar->SetColor(c);
}

unsigned int orbGuiListBox::GetBGColor()
{
    orbSprite* bar = Bar();
    // Read back from the bar sprite when there is one, else the stored value.
    return bar ? bar->GetColor(0) : bgColor_;
}

}  // namespace orb
