// A tiny game built outside the engine's tree against an installed engine: creates the engine, builds
// an XML document and runs a state machine through the exported classes, with no window. Prints
// "consumer ok" and the encoding its string literals were compiled to, and exits with 0 when everything
// answered as expected.
#include <orbanix/orbanix.h>

#include <cstdio>
#include <cstring>

namespace {

struct Counting : orb::orbFsmState {
    int updates = 0;
    void OnUpdate(float) override { ++updates; }
};

bool XmlWorks()
{
    orb::orbXmlDocument* doc = orb::Xml_Create();
    orb::orbXmlNode item = doc->GetRootNode().InsertEndChild("Item", false);
    item.SetInt("id", 7);
    const bool ok = doc->GetRootNode().GetFirstChild("Item").GetInt("id") == 7;
    doc->Release();
    return ok;
}

bool StateMachineWorks()
{
    Counting state;
    orb::orbFsmManager fsm;
    const bool added = fsm.AddState("only", &state) && fsm.ChangeCurrentState("only");
    fsm.Update(0.1f);
    fsm.DelAllState();
    return added && state.updates == 1;
}

// GBK with the opt-in flags, else UTF-8 as the source file is.
const char* LiteralEncoding()
{
    return std::strcmp("中", "\xD6\xD0") == 0 ? "GBK" : "UTF-8";
}

}  // namespace

int main()
{
    if (!orb::Engine_Create(ORB_VERSION)) return 1;
    const bool ok = XmlWorks() && StateMachineWorks();
    orb::Engine_Release();
    std::printf("%s, literals %s\n", ok ? "consumer ok" : "consumer FAILED", LiteralEncoding());
    return ok ? 0 : 1;
}
