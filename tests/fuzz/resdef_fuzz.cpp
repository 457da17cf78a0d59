// Fuzz target: reads arbitrary text as a resource definition file into a manager (groups, every kind,
// strings, duplicates), then looks names up and frees everything. Parsing only: no object is made, so
// sizes in the text never reach a creator.
#include <orbanix/resmanager.h>
#include <orbanix/xml.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "resource/res_definitions.h"
#include "resource/res_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    orb::orbXmlDocument* document = orb::Xml_Create();
    auto* manager = static_cast<orb::orbResManagerImp*>(orb::ResManager_Create());
    if (document->LoadFromMemory(text.c_str())) {
        orb::orbXmlNode root = document->GetRootNode();
        for (orb::orbXmlNode group = root.GetFirstChild(); group.IsValid(); group = group.GetNextNode()) {
            orb::ReadResGroup(*manager, group);
        }
        for (orb::orbXmlNode group = root.GetFirstChild(); group.IsValid(); group = group.GetNextNode()) {
            for (orb::orbXmlNode node = group.GetFirstChild(); node.IsValid(); node = node.GetNextNode()) {
                const char* name = node.GetString("ResName", "");
                manager->IsDefined(name);
                manager->GetString(name);
            }
        }
        manager->BeginLoadRes();
    }
    manager->FreeAllRes();
    manager->Release();
    document->Release();
    return 0;
}
