// Parsed GUI editor-file definitions: reading one element per definition (attributes by type, custom
// entries, a window's nested definitions) and applying a definition to a built control with the
// textures and fonts of a resource manager.
//
// [Control types] [Custom info] [Resources] [Reading] [Applying] [Classes by type]
#include "gui/gui_loader_info.h"

#include <orbanix/font.h>
#include <orbanix/gui_richtext.h>
#include <orbanix/gui_widgets.h>
#include <orbanix/resmanager.h>
#include <orbanix/texture.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "core/object_ref.h"
#include "xml/xml_element.h"

namespace orb {
namespace {

// Tag of the elements that ReadCustomInfo pairs into keys and values.
constexpr char kCustomInfoTag[] = "CustomInfo";
// Holder element under a window definition; only the first one found is read, and its element
// children are the nested definitions.
constexpr char kChildTag[] = "ChildCtrl";

// ---- The control types ----
// One row per GUI type of an editor file: its definition class, the control class it builds, and
// the test that a control a factory made is of that class (a subclass counts).
struct ControlKind {
    // The "GuiType" number this row answers to; FindControlKind compares it for exact equality.
    int type;
    std::unique_ptr<orbGuiControlInfo> (*newDefinition)();
    // Makes a control of the plain class with new, passing the id and layout through unchanged.
    orbGuiControl* (*newControl)(int id, const orbGuiLayout& layout);
    bool (*isOfType)(orbGuiControl* ctrl);
};

// Binds one control class and one definition class into three plain functions, so that a table row
// can hold them as function pointers.
template <class Control, class Info>
struct KindOf {
    static std::unique_ptr<orbGuiControlInfo> NewDefinition() { return std::make_unique<Info>(); }
    static orbGuiControl* NewControl(int id, const orbGuiLayout& layout) { return new Control(id, layout); }
    // dynamic_cast also accepts any class derived from Control, so a control a factory built from
    // a subclass passes.
    static bool IsOfType(orbGuiControl* ctrl) { return dynamic_cast<Control*>(ctrl) != nullptr; }
};

// constexpr lets the whole table below be built at compile time.
template <class Control, class Info>
constexpr ControlKind Kind(int type)
{
    return {type, &KindOf<Control, Info>::NewDefinition, &KindOf<Control, Info>::NewControl,
            &KindOf<Control, Info>::IsOfType};
}

// FindControlKind searches this table from the top and the first row with a matching type wins, so
// each type number belongs in one row only.
constexpr ControlKind kControlKinds[] = {
    Kind<orbGuiControl, orbGuiControlInfo>(ORB_GUI_CONTROL),
    Kind<orbGuiWindow, orbGuiWindowInfo>(ORB_GUI_WINDOW),
    Kind<orbGuiImage, orbGuiImageInfo>(ORB_GUI_IMAGE),
    Kind<orbGuiTileImage, orbGuiTileImageInfo>(ORB_GUI_TILEIMAGE),
    Kind<orbGuiText, orbGuiTextInfo>(ORB_GUI_TEXT),
    Kind<orbGuiButton, orbGuiButtonInfo>(ORB_GUI_BUTTON),
    Kind<orbGuiSlider, orbGuiSliderInfo>(ORB_GUI_SLIDER),
    Kind<orbGuiListBox, orbGuiListBoxInfo>(ORB_GUI_LISTBOX),
    Kind<orbGuiEditBox, orbGuiEditBoxInfo>(ORB_GUI_EDITBOX),
    Kind<orbGuiRichText, orbGuiRichTextInfo>(ORB_GUI_RICHTEXT),
};

/// The row of GUI type `type`; null for a number that names no type.
const ControlKind* FindControlKind(int type)
{
    // A linear search; with ten rows it costs at most ten comparisons per lookup.
    for (const ControlKind& kind : kControlKinds) {
        if (kind.type == type) return &kind;
    }
    return nullptr;
}

// A missing attribute reads as an empty string, which FetchTexture turns into no texture.
std::string ReadString(const orbXmlNode& node, const char* attribute)
{
    return node.GetString(attribute, "");
}

}  // namespace

// --- [Custom info] ----------------------------------------------------------------------------------

const char* orbGUICustomInfoImp::GetString(const char* key)
{
    // A null key finds nothing, because constructing a std::string from a null pointer is
    // undefined.
    if (!key) return nullptr;
    const auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : found->second.c_str();
}

float orbGUICustomInfoImp::GetFloat(const char* key)
{
    // A missing key gives 0. atof also gives 0 for text that does not start with a number and
    // stops at the first character it cannot use, so "1.5px" gives 1.5.
    const char* value = GetString(key);
    return value ? float(std::atof(value)) : 0.0f;
}

// --- [Resources] ------------------------------------------------------------------------------------

namespace {

/// The texture named `name` (also its file), or nothing for an empty name: no file can be found under
/// it, and asking would only add an error report.
CRef<orbTexture> FetchTexture(orbResManager* manager, const std::string& name)
{
    if (name.empty()) return {};
    return CRef<orbTexture>::Adopt(manager->GetTexture(name.c_str(), name.c_str(), 0));
}

/// The outline font shared by every control asking for this size and weight, or nothing for size 0.
/// The resource name is formatted here, not in the log's shared buffer: the manager formats its own
/// report lines while it makes the font.
CRef<orbFont> FetchFont(orbResManager* manager, const orbGuiFontInfo& font)
{
    if (font.fontSize == 0) return {};
    // 48 bytes is ample: the prefix is 10 characters, a 32-bit unsigned prints at most 10 digits,
    // "_B" adds 2 and the terminator 1. For example, size 16 bold gives "_ORB_FONT_16_B".
    char resourceName[48];
    std::snprintf(resourceName, sizeof resourceName, "_ORB_FONT_%u%s", font.fontSize, font.isBold ? "_B" : "");
    return CRef<orbFont>::Adopt(
        manager->GetFont(resourceName, font.fontName.c_str(), font.fontSize, font.isBold, true));
}

}  // namespace

// --- [Reading] --------------------------------------------------------------------------------------

void orbGuiFontInfo::Read(const orbXmlNode& node)
{
    fontName = ReadString(node, "FontName");
    // A size of 0 makes FetchFont return no font, so the control is then handed a null font.
    fontSize = node.GetUInt("FontSize");
    isBold = node.GetBool("IsBold");
}

namespace {

bool IsTag(const orbXmlNode& node, const char* tag)
{
    // Text and other non-element nodes are turned away before GetName is compared.
    return IsXmlElement(node) && std::strcmp(node.GetName(), tag) == 0;
}

/// Consecutive pairs of "CustomInfo" elements: the first one's "Value" is the key, the second one's
/// the value; other nodes in between are passed over and a last one without partner is ignored.
void ReadCustomInfo(const orbXmlNode& node, orbGUICustomInfoImp& info)
{
    std::string key;
    bool haveKey = false;
    for (orbXmlNode child = node.GetFirstChild(); child.IsValid(); child = child.GetNextNode()) {
        if (!IsTag(child, kCustomInfoTag)) continue;
        if (haveKey) {
            // Set replaces the value of a key that came earlier, so the last pair with a given key
            // wins.
            info.Set(key, ReadString(child, "Value"));
        } else {
            key = ReadString(child, "Value");
        }
        // Example: elements A, x, B, C (x being of another tag) give the one entry A→B; C waits
        // for a partner that never comes and is dropped.
        haveKey = !haveKey;
    }
}

/// The line for a nested element of `window` that ReadGuiDefinition left out at `depth`.
void ReportDroppedChild(const orbXmlNode& window, const orbXmlNode& child, const char* file, int depth)
{
    // Apart from a non-element, which the caller skips, too much depth and an unknown type are the
    // only ways ReadGuiDefinition returns null, so the other branch reports the type.
    if (depth > ORB_GUI_MAX_NESTING) {
        CLog::Instance().Write(diag::GuiChildTooDeep, file, XmlLineOf(child), window.GetName(), child.GetName(),
                               ORB_GUI_MAX_NESTING);
    } else {
        CLog::Instance().Write(diag::GuiChildWrongType, file, XmlLineOf(child), window.GetName(), child.GetName(),
                               child.GetInt("GuiType"));
    }
}

}  // namespace

std::unique_ptr<orbGuiControlInfo> ReadGuiDefinition(const orbXmlNode& node, const char* file, int depth)
{
    // Top-level definitions start at depth 0; anything deeper than ORB_GUI_MAX_NESTING stops the
    // recursion here.
    if (!IsXmlElement(node) || depth > ORB_GUI_MAX_NESTING) return nullptr;
    const ControlKind* kind = FindControlKind(node.GetInt("GuiType"));
    // The row builds the type's own Info class, so the virtual ReadProperties below and a later
    // ApplyProperties run that type's code.
    std::unique_ptr<orbGuiControlInfo> info = kind ? kind->newDefinition() : nullptr;
    if (!info) return nullptr;
    // Type-specific attributes are read first; the common attributes that follow are read the same
    // way for every class.
    info->ReadProperties(node);
    info->layout.x = node.GetFloat("PosX");
    info->layout.y = node.GetFloat("PosY");
    info->layout.width = node.GetFloat("Width");
    info->layout.height = node.GetFloat("Height");
    info->id = node.GetInt("ID");
    info->visible = node.GetBool("IsVisible");
    info->isStatic = node.GetBool("IsStatic");
    info->enabled = info->visible;  // the format has no attribute of its own for it
    // The element's own tag, not an attribute, becomes the definition's name.
    info->name = node.GetName();
    ReadCustomInfo(node, info->customInfo);
    // Only windows carry nested definitions; every other type ends here.
    if (info->GetType() != ORB_GUI_WINDOW) return info;
    orbXmlNode holder;
    for (orbXmlNode child = node.GetFirstChild(); child.IsValid(); child = child.GetNextNode()) {
        if (IsTag(child, kChildTag)) {
            holder = child;
            break;
        }
    }
    for (orbXmlNode child = holder.GetFirstChild(); child.IsValid(); child = child.GetNextNode()) {
        if (!IsXmlElement(child)) continue;  // the text between definitions
        // Each nested element is read one level deeper. For example, the nested elements of a
        // window at depth ORB_GUI_MAX_NESTING come out null and are reported as too deep.
        if (auto nested = ReadGuiDefinition(child, file, depth + 1)) {
            info->children.push_back(std::move(nested));
        } else {
            ReportDroppedChild(node, child, file, depth + 1);
        }
    }
    return info;
}

void ReportUninterpretableDefinition(const orbXmlNode& node, const char* file)
{
    // Writes the file, the element's line, its tag and the GuiType number it gave.
    CLog::Instance().Write(diag::GuiWrongType, file, XmlLineOf(node), node.GetName(), node.GetInt("GuiType"));
}

// --- [Applying] -------------------------------------------------------------------------------------

orbGuiControlInfo::~orbGuiControlInfo() = default;

// Type 0 has no attributes of its own, so the base reads nothing more.
void orbGuiControlInfo::ReadProperties(const orbXmlNode&) {}

// The base has nothing extra to apply, for the same reason.
void orbGuiControlInfo::ApplyProperties(orbGuiControl*, orbResManager*) {}

void orbGuiControlInfo::Apply(orbGuiControl* ctrl, orbResManager* manager)
{
    // The common flags are set on every control, whatever its class.
    ctrl->SetStatic(isStatic);
    ctrl->SetVisible(visible);
    ctrl->SetEnabled(enabled);
    // Both tests must pass: the control's type code must match this definition's, and the control
    // must really be of the building class. Only then do the static_casts in each ApplyProperties
    // meet a control of the right class.
    if (ctrl->GetType() == GetType() && IsControlOfType(ctrl, GetType())) ApplyProperties(ctrl, manager);
}

bool IsControlOfType(orbGuiControl* ctrl, int type)
{
    const ControlKind* kind = FindControlKind(type);
    // An unknown type number gives false.
    return kind && kind->isOfType(ctrl);
}

orbGuiControl* NewGuiControl(int type, int id, const orbGuiLayout& layout)
{
    const ControlKind* kind = FindControlKind(type);
    // An unknown type number gives null, and nothing is allocated.
    return kind ? kind->newControl(id, layout) : nullptr;
}

// --- [Classes by type] ------------------------------------------------------------------------------

void orbGuiWindowInfo::ReadProperties(const orbXmlNode& node)
{
    navMode = node.GetInt("NavMode");
}

void orbGuiWindowInfo::ApplyProperties(orbGuiControl* ctrl, orbResManager*)
{
    // The static_cast relies on the class check that Apply made before calling.
    static_cast<orbGuiWindow*>(ctrl)->navMode = navMode;
}

namespace {

// The texture and the part of it that images and tile images read and apply alike.
template <class Info>
void ReadTexturePart(const orbXmlNode& node, Info& info)
{
    // Images and tile images read the same attribute names; the slider reads these same names in
    // its own code.
    info.texName = ReadString(node, "TexName");
    info.texX = node.GetFloat("TexX");
    info.texY = node.GetFloat("TexY");
    info.texW = node.GetFloat("TexW");
    info.texH = node.GetFloat("TexH");
}

template <class Control, class Info>
Control* ApplyTexturePart(orbGuiControl* ctrl, orbResManager* manager, const Info& info)
{
    // The static_cast relies on the class check that Apply made before calling.
    auto* control = static_cast<Control*>(ctrl);
    // The CRef is released when this function returns; the control receives only the raw pointer.
    const CRef<orbTexture> texture = FetchTexture(manager, info.texName);
    control->SetTexture(texture.Get());
    control->SetTextureRect(info.texX, info.texY, info.texW, info.texH);
    return control;
}

}  // namespace

void orbGuiImageInfo::ReadProperties(const orbXmlNode& node)
{
    ReadTexturePart(node, *this);
    isExtend = node.GetBool("IsExtend");
}

void orbGuiImageInfo::ApplyProperties(orbGuiControl* ctrl, orbResManager* manager)
{
    // The control returned by the helper lets the extend flag be set in the same statement.
    ApplyTexturePart<orbGuiImage>(ctrl, manager, *this)->SetExtend(isExtend);
}

void orbGuiTileImageInfo::ReadProperties(const orbXmlNode& node)
{
    ReadTexturePart(node, *this);
    cornerWidth = node.GetUInt("CornerWidth");
}

void orbGuiTileImageInfo::ApplyProperties(orbGuiControl* ctrl, orbResManager* manager)
{
    ApplyTexturePart<orbGuiTileImage>(ctrl, manager, *this)->SetCornerWidth(cornerWidth);
}

void orbGuiTextInfo::ReadProperties(const orbXmlNode& node)
{
    text = ReadString(node, "Text");
    mode = node.GetInt("Mode");
    textColor = node.GetUInt("TextColor");
    borderColor = node.GetUInt("BorderColor");
    font.Read(node);
}

void orbGuiTextInfo::ApplyProperties(orbGuiControl* ctrl, orbResManager* manager)
{
    auto* label = static_cast<orbGuiText*>(ctrl);
    // The CRef is released when this function returns; a font size of 0 hands SetFont a null font.
    const CRef<orbFont> held = FetchFont(manager, font);
    label->SetFont(held.Get());
    label->SetText(text.c_str());
    label->SetTextColor(textColor);
    label->SetBorderColor(borderColor);
    label->SetMode(mode);
}

void orbGuiButtonInfo::ReadProperties(const orbXmlNode& node)
{
    // Mode and State are read as booleans here, unlike the integer Mode of the text and slider
    // types.
    mode = node.GetBool("Mode");
    state = node.GetBool("State");
    texName = ReadString(node, "TexName");
    texX = node.GetFloat("TexX");
    texY = node.GetFloat("TexY");
    text = ReadString(node, "Text");
    textColor = node.GetUInt("TextColor");
    pressColor = node.GetUInt("PressColor");
    mouseOverColor = node.GetUInt("MOColor");
    disableColor = node.GetUInt("DColor");
    borderColor = node.GetUInt("BColor");
    font.Read(node);
}

void orbGuiButtonInfo::ApplyProperties(orbGuiControl* ctrl, orbResManager* manager)
{
    auto* button = static_cast<orbGuiButton*>(ctrl);
    {
        const CRef<orbTexture> texture = FetchTexture(manager, texName);
        button->SetTexture(texture.Get());
    }
    button->SetTexturePos(texX, texY);
    {
        const CRef<orbFont> held = FetchFont(manager, font);
        button->SetFont(held.Get());
    }
    button->SetText(text.c_str());
    button->SetMode(mode);
    button->SetState(state);
    button->SetTextColor(textColor);
    button->SetBorderColor(borderColor);
    button->SetPressColor(pressColor);
    button->SetMouseOverColor(mouseOverColor);
    button->SetDisableColor(disableColor);
}

void orbGuiSliderInfo::ReadProperties(const orbXmlNode& node)
{
    isVertical = node.GetBool("IsVertical");
    mode = node.GetInt("Mode");
    value = node.GetFloat("Value");
    minValue = node.GetFloat("Min");
    maxValue = node.GetFloat("Max");
    texName = ReadString(node, "TexName");
    texX = node.GetFloat("TexX");
    texY = node.GetFloat("TexY");
    texW = node.GetFloat("TexW");
    texH = node.GetFloat("TexH");
}

void orbGuiSliderInfo::ApplyProperties(orbGuiControl* ctrl, orbResManager* manager)
{
    auto* slider = static_cast<orbGuiSlider*>(ctrl);
    slider->SetVertical(isVertical);
    slider->SetMode(mode);
    // The range is set before SetValue, so SetValue runs with the file's bounds already in place.
    slider->SetRange(minValue, maxValue);
    slider->SetValue(value);
    const CRef<orbTexture> texture = FetchTexture(manager, texName);
    slider->SetTexture(texture.Get());
    slider->SetTextureRect(texX, texY, texW, texH);
}

void orbGuiListBoxInfo::ReadProperties(const orbXmlNode& node)
{
    itemColor = node.GetUInt("ItemColor");
    highlightColor = node.GetUInt("HColor");
    bgColor = node.GetUInt("BGColor");
    borderColor = node.GetUInt("BColor");
    font.Read(node);
}

void orbGuiListBoxInfo::ApplyProperties(orbGuiControl* ctrl, orbResManager* manager)
{
    auto* list = static_cast<orbGuiListBox*>(ctrl);
    {
        const CRef<orbFont> held = FetchFont(manager, font);
        list->SetFont(held.Get());
    }
    list->SetItemColor(itemColor);
    list->SetHighLightColor(highlightColor);
    list->SetBGColor(bgColor);
    list->SetBorderColor(borderColor);
}

void orbGuiEditBoxInfo::ReadProperties(const orbXmlNode& node)
{
    text = ReadString(node, "Text");
    isCenter = node.GetBool("IsCenter");
    maxChar = node.GetUInt("MaxChar");
    textColor = node.GetUInt("TextColor");
    borderColor = node.GetUInt("BColor");
    font.Read(node);
}

void orbGuiEditBoxInfo::ApplyProperties(orbGuiControl* ctrl, orbResManager* manager)
{
    auto* edit = static_cast<orbGuiEditBox*>(ctrl);
    {
        const CRef<orbFont> held = FetchFont(manager, font);
        edit->SetFont(held.Get());
    }
    // The character limit is set before SetText, so SetText runs with the file's limit already in
    // place.
    edit->SetMaxCharNum(maxChar);
    edit->SetText(text.c_str());
    edit->SetCenter(isCenter);
    edit->SetTextColor(textColor);
    edit->SetBorderColor(borderColor);
}

void orbGuiRichTextInfo::ReadProperties(const orbXmlNode& node)
{
    text = ReadString(node, "Text");
    // Read as an unsigned short to match the type of textWidth.
    textWidth = node.GetUShort("TextWidth");
    font.Read(node);
}

void orbGuiRichTextInfo::ApplyProperties(orbGuiControl* ctrl, orbResManager* manager)
{
    auto* rich = static_cast<orbGuiRichText*>(ctrl);
    {
        const CRef<orbFont> held = FetchFont(manager, font);
        // The rich text control takes the font through CopyFont; the held reference ends at the
        // closing brace.
        rich->CopyFont(held.Get());
    }
    rich->SetText(text.c_str());
    rich->SetTextWidth(textWidth);
}

}  // namespace orb
