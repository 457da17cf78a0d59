// Parsed GUI editor-file definitions: one class per GUI type holding that type's attributes, the
// custom key/value entries and a window's nested definitions. Each definition reads itself from an
// XML element and applies itself to a built control, fetching textures and fonts from a resource
// manager.
#pragma once

#include <orbanix/gui.h>
#include <orbanix/gui_loader.h>
#include <orbanix/xml.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace orb {

class orbResManager;

/// The "CustomInfo" entries of one definition.
class orbGUICustomInfoImp final : public orbGuiCustomInfo {
public:
    const char* GetString(const char* key) override;
    float GetFloat(const char* key) override;
    /// Sets `key` to `value`, replacing an earlier value.
    void Set(const std::string& key, const std::string& value) { entries_[key] = value; }
    std::size_t Size() const { return entries_.size(); }

private:
    std::unordered_map<std::string, std::string> entries_;
};

/// A definition of GUI type 0 and the base of every other type's.
class orbGuiControlInfo {
public:
    virtual ~orbGuiControlInfo();
    /// The GUI type code.
    virtual int GetType() { return ORB_GUI_CONTROL; }
    /// Sets the type's attributes on `ctrl`, which the caller has checked is of this type's class.
    virtual void ApplyProperties(orbGuiControl* ctrl, orbResManager* manager);
    /// The common flags, then ApplyProperties when `ctrl` is of this type.
    virtual void Apply(orbGuiControl* ctrl, orbResManager* manager);
    /// Reads the type's own attributes.
    virtual void ReadProperties(const orbXmlNode& node);

    int id = 0;
    orbGuiLayout layout = {0, 0, 0, 0};
    bool visible = false;
    bool isStatic = false;
    bool enabled = false;
    std::string name;
    orbGUICustomInfoImp customInfo;
    /// A window's nested definitions in file order.
    std::vector<std::unique_ptr<orbGuiControlInfo>> children;
};

class orbGuiWindowInfo final : public orbGuiControlInfo {
public:
    int GetType() override { return ORB_GUI_WINDOW; }
    void ApplyProperties(orbGuiControl* ctrl, orbResManager* manager) override;
    void ReadProperties(const orbXmlNode& node) override;
    int navMode = 0;
};

class orbGuiImageInfo final : public orbGuiControlInfo {
public:
    int GetType() override { return ORB_GUI_IMAGE; }
    void ApplyProperties(orbGuiControl* ctrl, orbResManager* manager) override;
    void ReadProperties(const orbXmlNode& node) override;
    std::string texName;
    float texX = 0, texY = 0, texW = 0, texH = 0;
    bool isExtend = false;
};

class orbGuiTileImageInfo final : public orbGuiControlInfo {
public:
    int GetType() override { return ORB_GUI_TILEIMAGE; }
    void ApplyProperties(orbGuiControl* ctrl, orbResManager* manager) override;
    void ReadProperties(const orbXmlNode& node) override;
    std::string texName;
    float texX = 0, texY = 0, texW = 0, texH = 0;
    unsigned int cornerWidth = 0;
};

/// Font attributes shared by every type that shows text.
struct orbGuiFontInfo {
    void Read(const orbXmlNode& node);
    std::string fontName;
    unsigned int fontSize = 0;
    bool isBold = false;
};

class orbGuiTextInfo final : public orbGuiControlInfo {
public:
    int GetType() override { return ORB_GUI_TEXT; }
    void ApplyProperties(orbGuiControl* ctrl, orbResManager* manager) override;
    void ReadProperties(const orbXmlNode& node) override;
    std::string text;
    int mode = 0;
    unsigned int textColor = 0, borderColor = 0;
    orbGuiFontInfo font;
};

class orbGuiButtonInfo final : public orbGuiControlInfo {
public:
    int GetType() override { return ORB_GUI_BUTTON; }
    void ApplyProperties(orbGuiControl* ctrl, orbResManager* manager) override;
    void ReadProperties(const orbXmlNode& node) override;
    bool mode = false;
    bool state = false;
    std::string texName;
    float texX = 0, texY = 0;
    std::string text;
    unsigned int textColor = 0, pressColor = 0, mouseOverColor = 0, disableColor = 0, borderColor = 0;
    orbGuiFontInfo font;
};

class orbGuiSliderInfo final : public orbGuiControlInfo {
public:
    int GetType() override { return ORB_GUI_SLIDER; }
    void ApplyProperties(orbGuiControl* ctrl, orbResManager* manager) override;
    void ReadProperties(const orbXmlNode& node) override;
    bool isVertical = false;
    int mode = 0;
    float value = 0, minValue = 0, maxValue = 0;
    std::string texName;
    float texX = 0, texY = 0, texW = 0, texH = 0;
};

class orbGuiListBoxInfo final : public orbGuiControlInfo {
public:
    int GetType() override { return ORB_GUI_LISTBOX; }
    void ApplyProperties(orbGuiControl* ctrl, orbResManager* manager) override;
    void ReadProperties(const orbXmlNode& node) override;
    unsigned int itemColor = 0, highlightColor = 0, bgColor = 0, borderColor = 0;
    orbGuiFontInfo font;
};

class orbGuiEditBoxInfo final : public orbGuiControlInfo {
public:
    int GetType() override { return ORB_GUI_EDITBOX; }
    void ApplyProperties(orbGuiControl* ctrl, orbResManager* manager) override;
    void ReadProperties(const orbXmlNode& node) override;
    std::string text;
    bool isCenter = false;
    unsigned int maxChar = 0, textColor = 0, borderColor = 0;
    orbGuiFontInfo font;
};

class orbGuiRichTextInfo final : public orbGuiControlInfo {
public:
    int GetType() override { return ORB_GUI_RICHTEXT; }
    void ApplyProperties(orbGuiControl* ctrl, orbResManager* manager) override;
    void ReadProperties(const orbXmlNode& node) override;
    std::string text;
    unsigned short textWidth = 0;
    orbGuiFontInfo font;
};

/// Reads one definition element of the GUI file `file`: null when its "GuiType" is not 0 to 9 (or
/// `node` is no element). `depth` counts the windows around it; a window at ORB_GUI_MAX_NESTING reads
/// no nested definitions. A nested element left out is reported with a log line naming its file, its
/// line and its window.
std::unique_ptr<orbGuiControlInfo> ReadGuiDefinition(const orbXmlNode& node, const char* file, int depth = 0);

/// The line after "解释GUI节点[%s]失败." for the top-level element `node` of `file`: where it is and
/// which type it gave.
void ReportUninterpretableDefinition(const orbXmlNode& node, const char* file);

/// True when `ctrl` is of the class that builds GUI type `type` (a subclass counts).
bool IsControlOfType(orbGuiControl* ctrl, int type);

/// A new control of the plain class of `type` (0 to 9).
orbGuiControl* NewGuiControl(int type, int id, const orbGuiLayout& layout);

}  // namespace orb
