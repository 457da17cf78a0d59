// A tiny game built outside the engine's tree against an installed engine: creates the engine, builds
// an XML document and runs a state machine through the exported classes, with no window. Prints
// "consumer ok" and exits with 0 when everything answered as expected.
#include <orbanix/orbanix.h>

#include <cstdio>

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

}  // namespace

int main()
{
    if (!orb::Engine_Create(ORB_VERSION)) return 1;
    const bool ok = XmlWorks() && StateMachineWorks();
    orb::Engine_Release();
    std::puts(ok ? "consumer ok" : "consumer FAILED");
    return ok ? 0 : 1;
}
