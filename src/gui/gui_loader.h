// orbGUILoaderImp: the loader behind GUI_CreateGuiLoader. Holds the resource manager, the factory and
// the definitions of the last file loaded; builds control trees from them.
#pragma once

#include <orbanix/gui_loader.h>
#include <orbanix/resmanager.h>
#include <orbanix/xml.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "core/object_ref.h"
#include "gui/gui_loader_info.h"

namespace orb {

/// Top-level definitions by name (exact, case-sensitive bytes).
using orbGuiDefinitions = std::unordered_map<std::string, std::unique_ptr<orbGuiControlInfo>>;

class orbGUILoaderImp final : public orbGuiLoader {
public:
    orbGUILoaderImp();
    ~orbGUILoaderImp() override;

    void SetGuiFactory(orbGuiFactory* factory) override;
    void SetResManager(orbResManager* manager) override;
    bool LoadFromFile(const char* file) override;
    orbGuiControl* CreateCtrl(const char* name) override;

    /// Forgets every definition, then reads the children of `root` as LoadFromFile does (without its
    /// success line); for readers that hold the document themselves. `file` names the document in the
    /// lines about definitions left out.
    void LoadFromRoot(const orbXmlNode& root, const char* file = "");
    /// The current definitions (never null).
    const orbGuiDefinitions& Definitions() const { return *definitions_; }

private:
    class CBuild;
    /// Reads `file` again for ORB_HOT_RELOAD; false with the reason in `why` keeps the definitions.
    bool ReloadFile(const std::string& file, std::string* why);

    CRef<orbResManager> resManager_;
    CRef<orbGuiFactory> factory_;
    // Shared with the builds in progress: a factory that loads another file or releases the loader
    // while a tree is being built leaves the definitions of that build in place until it ends.
    std::shared_ptr<const orbGuiDefinitions> definitions_;
};

}  // namespace orb
