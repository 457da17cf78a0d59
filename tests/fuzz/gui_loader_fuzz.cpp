// Fuzz target: reads arbitrary text as a GUI editor file and builds every definition it holds, with no
// engine running (textures and fonts are asked for and refused), once with the plain widgets and once
// through a factory that answers with the asked type, another type, a look-alike class or nothing,
// as the input's first byte says.
#include <orbanix/gui_loader.h>
#include <orbanix/gui_widgets.h>
#include <orbanix/resmanager.h>
#include <orbanix/xml.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/gui_loader.h"

namespace {

/// Says it is a button without being one.
class LookAlike : public orb::orbGuiControl {
public:
    using orb::orbGuiControl::orbGuiControl;
    int GetType() override { return orb::ORB_GUI_BUTTON; }
};

class FuzzFactory : public orb::orbGuiFactory {
public:
    explicit FuzzFactory(std::uint8_t mode) : mode_(mode) {}
    orb::orbGuiControl* CreateControl(int id, const orb::orbGuiLayout& layout, int type, const char*,
                                      orb::orbGuiCustomInfo* info) override
    {
        info->GetString("key");
        info->GetFloat("key");
        switch ((mode_ + calls_++) % 4) {
        case 0: return orb::NewGuiControl(type, id, layout);
        case 1: return new orb::orbGuiImage(id, layout);
        case 2: return new LookAlike(id, layout);
        default: return nullptr;
        }
    }

private:
    std::uint8_t mode_;
    unsigned calls_ = 0;
};

void BuildAll(orb::orbGUILoaderImp& loader)
{
    std::vector<std::string> names;
    for (const auto& entry : loader.Definitions()) names.push_back(entry.first);
    for (const std::string& name : names) std::unique_ptr<orb::orbGuiControl>(loader.CreateCtrl(name.c_str()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    orb::orbXmlDocument* document = orb::Xml_Create();
    auto* loader = static_cast<orb::orbGUILoaderImp*>(orb::GUI_CreateGuiLoader());
    orb::orbResManager* manager = orb::ResManager_Create();
    loader->SetResManager(manager);
    if (document->LoadFromMemory(text.c_str())) {
        loader->LoadFromRoot(document->GetRootNode());
        BuildAll(*loader);
        auto* factory = new FuzzFactory(size ? data[0] : 0);
        loader->SetGuiFactory(factory);
        factory->Release();
        BuildAll(*loader);
    }
    manager->Release();
    loader->Release();
    document->Release();
    return 0;
}
