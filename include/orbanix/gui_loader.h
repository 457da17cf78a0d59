/// @file
/// GUI loader: reads a GUI editor file (XML, GBK unless its declaration names UTF-8; a UTF-8 game gets its
/// texts in UTF-8) into named control definitions and builds a fresh
/// tree of controls from one of them on request, fetching textures and fonts from a resource manager.
/// A game may plug in a factory so that the loader builds the game's own control classes.
///
/// Editor file: any root element; each child element is one top-level definition named by its tag.
/// Every definition has "GuiType" (0 to 9, the ORB_GUI_TYPE codes), "ID", "PosX", "PosY", "Width",
/// "Height" (absolute screen pixels, nested controls too), "IsVisible" (also gives the enabled flag)
/// and "IsStatic"; then the attributes of its type:
///   1 window      NavMode
///   2 image       TexName TexX TexY TexW TexH IsExtend
///   3 tile image  TexName TexX TexY TexW TexH CornerWidth
///   4 text        Text Mode TextColor BorderColor FontName FontSize IsBold
///   5 button      Mode (toggle) State TexName TexX TexY Text TextColor PressColor MOColor DColor BColor
///                 FontName FontSize IsBold
///   6 slider      IsVertical Mode Value Min Max TexName TexX TexY TexW TexH
///   7 list box    ItemColor HColor BGColor BColor FontName FontSize IsBold
///   8 edit box    Text IsCenter MaxChar TextColor BColor FontName FontSize IsBold
///   9 rich text   Text TextWidth FontName FontSize IsBold
/// Booleans are "1" / "0", numbers decimal text, colours decimal 0xAARRGGBB values. An absent or
/// unreadable attribute gives 0, false or the empty string (these replace the widgets' own defaults:
/// a button without "TextColor" draws its caption in colour 0).
/// "CustomInfo" children, taken in pairs, give the custom entries (the first one's "Value" is the key,
/// the second one's the value). A window's first "ChildCtrl" child holds its nested definitions, in the
/// same format; nested definitions that cannot be read are dropped, and so is anything nested more than
/// ORB_GUI_MAX_NESTING windows deep.
///
/// Resources: a texture is M->GetTexture(TexName, TexName, 0); a font is
/// M->GetFont("_ORB_FONT_<size>" or "_ORB_FONT_<size>_B", FontName, FontSize, IsBold, true), so every
/// control asking for one size and weight shares the first such font, whatever its FontName. An empty
/// "TexName" and a "FontSize" of 0 ask for nothing: the control gets no texture or no font.
#ifndef ORBANIX_GUI_LOADER_H
#define ORBANIX_GUI_LOADER_H

#include <orbanix/export.h>
#include <orbanix/gui.h>
#include <orbanix/refcounter.h>

namespace orb {

class orbResManager;

/// Windows nested deeper than this in an editor file are dropped with what they hold.
constexpr int ORB_GUI_MAX_NESTING = 100;

/// The custom key/value entries of one definition (its "CustomInfo" pairs).
class orbGuiCustomInfo {
public:
    virtual ~orbGuiCustomInfo() {}
    /// The value of `key`, or null when the key is absent (or null).
    virtual const char* GetString(const char* key) = 0;
    /// The value of `key` read as a decimal number (C atof), or 0 when the key is absent.
    virtual float GetFloat(const char* key) = 0;
};

/// Implemented by a game to build its own control classes. The loader holds one reference while it is
/// set and another for the length of each CreateCtrl.
class orbGuiFactory : public orbRefCounter {
public:
    virtual ~orbGuiFactory() {}
    /// A new control of the GUI type code `type` built with `id` and `layout`; the caller of CreateCtrl
    /// becomes its owner. `name` is the definition's name; `info` its custom entries, valid until the
    /// loader's definitions are replaced or the loader is freed. A control that is not of the asked
    /// type (by GetType and by class) is reported, deleted, and its definition is not built; null
    /// leaves the definition out without a report.
    virtual orbGuiControl* CreateControl(int id, const orbGuiLayout& layout, int type, const char* name,
                                         orbGuiCustomInfo* info) = 0;
};

/// Reads GUI editor files and builds controls from their definitions.
class orbGuiLoader : public orbRefCounter {
public:
    virtual ~orbGuiLoader() {}
    /// Holds a reference to `factory` in place of the one set before; null builds the plain widgets.
    virtual void SetGuiFactory(orbGuiFactory* factory) = 0;
    /// Holds a reference to `manager` in place of the one set before; CreateCtrl needs one.
    virtual void SetResManager(orbResManager* manager) = 0;
    /// Forgets every definition, then reads `file` (packs and search paths apply). False when the file
    /// cannot be loaded or parsed (the XML document reports why); a top-level element whose "GuiType" is
    /// not 0 to 9 is reported ("解释GUI节点[%s]失败.") and skipped. A later definition of a name replaces
    /// an earlier one. Success writes the verbose line "载入GUI文件[%s]成功.".
    virtual bool LoadFromFile(const char* file) = 0;
    /// A new tree of controls built from the top-level definition `name`, owned by the caller; null for
    /// a null name, without a resource manager ("未设置资源管理器，创建控件[%s]失败"), for an unknown name
    /// ("找不到控件[%s]，创建控件失败") or when the factory fails the definition. A window's children are
    /// added in file order (later ones on top); a child whose build fails is left out.
    virtual orbGuiControl* CreateCtrl(const char* name) = 0;
};

/// A new loader with one reference, no resource manager, no factory and no definitions. Works without
/// an initiated engine (controls built then have no textures or fonts). Null when memory runs out.
ORB_API orbGuiLoader* GUI_CreateGuiLoader();

}  // namespace orb

/// @file
/// Ownership: the game releases the loader with Release; the loader then releases its resource manager
/// and factory and frees its definitions. Controls it built belong to the caller. Sketch:
/// @code
///     orb::orbGuiLoader* loader = orb::GUI_CreateGuiLoader();
///     loader->SetResManager(res);
///     loader->LoadFromFile("menu.xml");
///     if (orb::orbGuiControl* menu = loader->CreateCtrl("MainMenu"))
///         orb::GUI_GetGuiManager()->SetRootWnd(static_cast<orb::orbGuiWindow*>(menu));
///     loader->Release();
/// @endcode

#endif
