// The GUI's frame input, read from the engine's input object.
#include "gui/gui_input.h"

#include "input/input.h"

namespace orb {
namespace {

// Forwards each call to the engine's input singleton at call time and keeps no state of its own.
class CEngineGuiInput : public CGuiInput {
public:
    float MouseX() override { return CInput::Instance().MouseX(); }
    float MouseY() override { return CInput::Instance().MouseY(); }
    int Wheel() override { return CInput::Instance().MouseWheel(); }
    bool IsMouseDown(int button) override { return CInput::Instance().IsMouseDown(button); }
    bool IsMousePress(int button) override { return CInput::Instance().IsMousePress(button); }
    int Key() override { return CInput::Instance().Key(); }
    const char* FetchChars() override { return CInput::Instance().Chars(); }
    bool IsPadDown(int button) override { return CInput::Instance().IsPadDown(-1, button); }
};

// Not owned; whoever installs a source must keep it alive until it is replaced or cleared.
CGuiInput* g_installed = nullptr;

}  // namespace

CGuiInput& GuiInput()
{
    static CEngineGuiInput engineInput;
    // Chosen on every call, so installing or clearing a source takes effect at once.
    return g_installed ? *g_installed : engineInput;
}

void SetGuiInput(CGuiInput* source)
{
    g_installed = source;
}

}  // namespace orb
