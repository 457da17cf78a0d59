// The GUI loader: GUI_CreateGuiLoader, reading an editor file into top-level definitions and
// building a control tree from one of them, through the game's factory when one is set.
#include "gui/gui_loader.h"

#include <orbanix/resmanager.h>

#include <algorithm>
#include <new>
#include <vector>

#include "core/export_guard.h"
#include "core/log.h"
#include "filesystem/hot_reload.h"
#include "xml/xml_element.h"

namespace orb {

// --- Building ---------------------------------------------------------------------------------------

/// One CreateCtrl: the loader, its manager and factory and the definitions it builds from are held for
/// the whole build, whatever the factory does to the loader meanwhile.
class orbGUILoaderImp::CBuild {
public:
    CBuild(orbResManager* manager, orbGuiFactory* factory) : manager_(manager), factory_(factory) {}

    /// The tree of `info`, or null when the factory failed it.
    orbGuiControl* Build(orbGuiControlInfo& info)
    {
        const int type = info.GetType();
        orbGuiControl* made = nullptr;
        if (factory_) {
            made = factory_->CreateControl(info.id, info.layout, type, info.name.c_str(), &info.customInfo);
            if (!made) return nullptr;
            // GetType alone could be answered by a class that is not the type's: the class is checked too,
            // since the properties are set through it.
            if (made->GetType() != type || !IsControlOfType(made, type)) {
                CLog::Instance().Error(diag::GuiFactoryTypeMismatch, info.name.c_str());
                Discard(made);
                return nullptr;
            }
        } else {
            made = NewGuiControl(type, info.id, info.layout);
            if (!made) return nullptr;
        }
        // Owned until handed back: a factory that throws further down does not leak the tree.
        std::unique_ptr<orbGuiControl> ctrl(IsOwnable(made) ? made : nullptr);
        info.Apply(made, manager_);
        if (type == ORB_GUI_WINDOW && !info.children.empty()) {
            auto* window = static_cast<orbGuiWindow*>(made);
            path_.push_back(made);
            for (const auto& child : info.children) {
                if (orbGuiControl* built = Build(*child)) window->AddCtrl(built, false);
            }
            path_.pop_back();
        }
        ctrl.release();
        return made;
    }

private:
    /// A control the build may delete: not one it is building around (a factory may hand the same
    /// object out twice) and not one a window owns.
    bool IsOwnable(orbGuiControl* ctrl) const
    {
        return !ctrl->GetParentWnd() && std::find(path_.begin(), path_.end(), ctrl) == path_.end();
    }
    void Discard(orbGuiControl* ctrl)
    {
        if (IsOwnable(ctrl)) delete ctrl;
    }

    orbResManager* manager_;
    orbGuiFactory* factory_;
    std::vector<orbGuiControl*> path_;  // the windows around the definition being built
};

// --- Loader -----------------------------------------------------------------------------------------

orbGUILoaderImp::orbGUILoaderImp() : definitions_(std::make_shared<orbGuiDefinitions>()) {}

orbGUILoaderImp::~orbGUILoaderImp()
{
    CHotReload::Instance().Forget(this);
}

orbGuiLoader* GUI_CreateGuiLoader()
{
    return GuardExport("GUI_CreateGuiLoader", []() -> orbGuiLoader* { return new (std::nothrow) orbGUILoaderImp(); });
}

void orbGUILoaderImp::SetGuiFactory(orbGuiFactory* factory)
{
    factory_.Reset(factory);
}

void orbGUILoaderImp::SetResManager(orbResManager* manager)
{
    resManager_.Reset(manager);
}

void orbGUILoaderImp::LoadFromRoot(const orbXmlNode& root, const char* file)
{
    auto definitions = std::make_shared<orbGuiDefinitions>();
    for (orbXmlNode node = root.GetFirstChild(); node.IsValid(); node = node.GetNextNode()) {
        if (!IsXmlElement(node)) continue;  // the text between definitions
        std::unique_ptr<orbGuiControlInfo> info = ReadGuiDefinition(node, file);
        if (!info) {
            CLog::Instance().Error(diag::GuiNodeFailed, node.GetName());
            ReportUninterpretableDefinition(node, file);
            continue;
        }
        std::string name = info->name;
        (*definitions)[std::move(name)] = std::move(info);  // a later definition replaces an earlier one
    }
    definitions_ = std::move(definitions);
}

bool orbGUILoaderImp::LoadFromFile(const char* file)
{
    return GuardExport("orbGuiLoader::LoadFromFile", [&] {
        definitions_ = std::make_shared<orbGuiDefinitions>();
        CRef<orbXmlDocument> document = CRef<orbXmlDocument>::Adopt(Xml_Create());
        if (!document || !document->LoadFromFile(file)) return false;
        LoadFromRoot(document->GetRootNode(), file);
        document.Reset();
        CLog::Instance().WriteVerbose(diag::LoadGuiFileDone, file);
        // Under ORB_HOT_RELOAD the definitions follow the file; the game rebuilds its controls from
        // them in its reload handler.
        CHotReload& reload = CHotReload::Instance();
        reload.Forget(this);
        const std::string name = file;
        reload.Watch(this, file, ORB_RELOAD_GUIFILE, [this, name](std::string* why) { return ReloadFile(name, why); });
        return true;
    });
}

bool orbGUILoaderImp::ReloadFile(const std::string& file, std::string* why)
{
    CRef<orbXmlDocument> document = CRef<orbXmlDocument>::Adopt(Xml_Create());
    if (!document || !document->LoadFromFile(file.c_str())) {
        *why = DiagText(diag::WhyCannotReadOrParseFile);
        return false;
    }
    LoadFromRoot(document->GetRootNode(), file.c_str());
    return true;
}

orbGuiControl* orbGUILoaderImp::CreateCtrl(const char* name)
{
    return GuardExport("orbGuiLoader::CreateCtrl", [&]() -> orbGuiControl* {
        if (!name) return nullptr;
        if (!resManager_) {
            CLog::Instance().Error(diag::GuiNoResManager, name);
            return nullptr;
        }
        const auto found = definitions_->find(name);
        if (found == definitions_->end()) {
            CLog::Instance().Error(diag::GuiControlNotFound, name);
            return nullptr;
        }
        // The factory may release the loader, change its settings or load another file while it builds:
        // everything this build uses is held until it ends. The loader's own reference goes last, and
        // nothing of the loader is touched after it.
        const CRef<orbGuiLoader> self = CRef<orbGuiLoader>::Share(this);
        const std::shared_ptr<const orbGuiDefinitions> definitions = definitions_;
        const CRef<orbResManager> manager = resManager_;
        const CRef<orbGuiFactory> factory = factory_;
        CBuild build(manager.Get(), factory.Get());
        return build.Build(*found->second);
    });
}

}  // namespace orb
