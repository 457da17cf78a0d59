// input: keyboard, mouse, wheel, typed text and game controllers, read once per frame. Arrow keys move a
// box, the mouse buttons paint dots, the wheel changes their size, typed characters are echoed
// (Backspace deletes) and the last key's virtual-key code is shown. A controller moves a second box with
// its left stick or d-pad, paints with A (the right trigger sizes the dot), rumbles on B; plugging one
// in or pulling it out while the sample runs is shown. Escape quits.
#include <orbanix/orbanix.h>

#include <algorithm>
#include <string>

#include "../common/sample_run.h"

namespace {

orb::orbFont* gFont = nullptr;
float gBoxX = 300, gBoxY = 200;
float gPadBoxX = 300, gPadBoxY = 300;
std::string gPadNews = "no controller yet";  // what happened to the controllers last
float gDotSize = 8;
std::string gTyped;  // GBK text, as Input_GetChar gives it
int gLastKey = -1;
struct Dot {
    float x, y, size;
    unsigned color;
};
Dot gDots[64];
int gDotCount = 0;

// Pixels a box moves this frame: 200 per second (a fixed 1/60 s per frame in unattended runs).
float MoveStep()
{
    return 200 * (gSampleRun.frameLimit > 0 ? 1.0f / 60.0f : orb::Timer_GetDelta());
}

void ReadInput()
{
    // Held keys: move smoothly while pressed. Key state queries take scan codes (DIK_ names).
    const float step = MoveStep();
    if (orb::Input_IsKeyPress(orb::DIK_LEFT)) gBoxX -= step;
    if (orb::Input_IsKeyPress(orb::DIK_RIGHT)) gBoxX += step;
    if (orb::Input_IsKeyPress(orb::DIK_UP)) gBoxY -= step;
    if (orb::Input_IsKeyPress(orb::DIK_DOWN)) gBoxY += step;
    gBoxX = std::clamp(gBoxX, 0.0f, 600.0f);  // keep the 40-pixel box on the 640x480 screen
    gBoxY = std::clamp(gBoxY, 0.0f, 440.0f);

    // Button went down this frame (left 0, right 1, middle 2): one dot per click.
    const bool left = orb::Input_IsMouseDown(0), right = orb::Input_IsMouseDown(1);
    if ((left || right) && gDotCount < 64)
        gDots[gDotCount++] = {orb::Input_GetMousePosX(), orb::Input_GetMousePosY(), gDotSize,
                              left ? 0xFFFF8040u : 0xFF40C0FFu};

    // Wheel notches of the last frame, positive away from the user.
    gDotSize += 2.0f * float(orb::Input_GetMouseWheel());
    if (gDotSize < 2) gDotSize = 2;
    if (gDotSize > 40) gDotSize = 40;

    // Input_GetKey reports virtual-key codes (with key repeat), handy for editing.
    const int key = orb::Input_GetKey();
    if (key > 0) gLastKey = key;
    if (key == orb::VK_BACK && !gTyped.empty()) {
        // A lead byte (0x81..0xFE) starts a two-byte GBK character: remove both bytes.
        size_t cut = 0;
        for (size_t i = 0; i < gTyped.size();) {
            cut = i;
            const unsigned char b = static_cast<unsigned char>(gTyped[i]);
            i += b >= 0x81 && b <= 0xFE ? 2 : 1;
        }
        gTyped.erase(cut);
    }
    // Characters typed this frame (the text is valid until the next frame); control characters
    // such as Backspace arrive here too, so keep printable ones.
    for (const char* c = orb::Input_GetChar(); *c; ++c)
        if (static_cast<unsigned char>(*c) >= 0x20) gTyped += *c;
}

// The first connected controller drives the second box; any slot's arrival or removal is reported.
void ReadPads(float step)
{
    for (int p = 0; p < orb::ORB_PAD_SLOTS; ++p) {
        if (orb::Input_IsPadAdded(p)) gPadNews = "controller " + std::to_string(p) + ": " + orb::Input_GetPadName(p);
        if (orb::Input_IsPadRemoved(p)) gPadNews = "controller " + std::to_string(p) + " removed";
    }
    int pad = 0;
    while (pad < orb::ORB_PAD_SLOTS && !orb::Input_IsPadConnected(pad)) ++pad;
    if (pad == orb::ORB_PAD_SLOTS) return;

    // Sticks give -1..1 after the dead zone, so a resting stick leaves the box still.
    float dx = orb::Input_GetPadAxis(pad, orb::ORB_PAD_LEFTX), dy = orb::Input_GetPadAxis(pad, orb::ORB_PAD_LEFTY);
    if (orb::Input_IsPadPress(pad, orb::ORB_PAD_DPAD_LEFT)) dx = -1;
    if (orb::Input_IsPadPress(pad, orb::ORB_PAD_DPAD_RIGHT)) dx = 1;
    if (orb::Input_IsPadPress(pad, orb::ORB_PAD_DPAD_UP)) dy = -1;
    if (orb::Input_IsPadPress(pad, orb::ORB_PAD_DPAD_DOWN)) dy = 1;
    gPadBoxX = std::clamp(gPadBoxX + dx * step, 0.0f, 600.0f);
    gPadBoxY = std::clamp(gPadBoxY + dy * step, 0.0f, 440.0f);

    // A went down (once per press, even a tap shorter than a frame): a dot, sized by the right trigger.
    if (orb::Input_IsPadDown(pad, orb::ORB_PAD_A) && gDotCount < 64) {
        const float size = 4 + 36 * orb::Input_GetPadAxis(pad, orb::ORB_PAD_TRIGGERRIGHT);
        gDots[gDotCount++] = {gPadBoxX + 20, gPadBoxY + 20, size, 0xFFC080FF};
    }
    if (orb::Input_IsPadDown(pad, orb::ORB_PAD_B)) orb::Input_RumblePad(pad, 0.6f, 0.3f, 200);
}

bool Frame()
{
    ReadInput();
    ReadPads(MoveStep());
    orb::Graph_BeginScene();
    orb::Graph_Clear(0xFF202830);
    orb::Graph_RenderQuad(gBoxX, gBoxY, gBoxX + 40, gBoxY + 40, 0xFF80E080);
    if (orb::Input_GetPadCount() > 0)
        orb::Graph_RenderQuad(gPadBoxX, gPadBoxY, gPadBoxX + 40, gPadBoxY + 40, 0xFFC080FF);
    for (int i = 0; i < gDotCount; ++i) {
        const Dot& d = gDots[i];
        orb::Graph_RenderQuad(d.x - d.size / 2, d.y - d.size / 2, d.x + d.size / 2, d.y + d.size / 2, d.color);
    }
    if (orb::Input_IsMouseOver()) {  // a cross-hair at the mouse (the sample keeps the cursor shown)
        const float mx = orb::Input_GetMousePosX(), my = orb::Input_GetMousePosY();
        orb::Graph_RenderLine(mx - 10, my, mx + 10, my, 0xFFFFFF00);
        orb::Graph_RenderLine(mx, my - 10, mx, my + 10, 0xFFFFFF00);
    }
    if (gFont) {
        gFont->Printf(10, 10,
                      "方向键移动方块，鼠标点击画点，滚轮改变大小 (%.0f)\n"
                      "Arrows move, clicks paint, the wheel sizes dots\n"
                      "鼠标 mouse: %.0f, %.0f   按键 last key: 0x%02X",
                      gDotSize, orb::Input_GetMousePosX(), orb::Input_GetMousePosY(), gLastKey < 0 ? 0 : gLastKey);
        gFont->Printf(10, 420, "手柄 pad: %s", gPadNews.c_str());
        gFont->Printf(10, 440, "输入 typed: %s_", gTyped.c_str());
    }
    orb::Graph_EndScene();
    return SampleRun_EndFrame(orb::Input_IsKeyDown(orb::DIK_ESCAPE));
}

}  // namespace

int main(int argc, char** argv)
{
    if (!orb::Engine_Create(ORB_VERSION)) return 1;
    SampleRun_Parse(argc, argv);
    orb::System_SetState(orb::ORB_TITLE, "Input");
    orb::System_SetState(orb::ORB_LOGFILE, "input.log");
    orb::System_SetState(orb::ORB_HIDE_CURSOR, false);
    orb::System_SetState(orb::ORB_FRAMEFUNC, Frame);
    if (!orb::System_Initiate()) {
        orb::Engine_Release();
        return 1;
    }
    gFont = orb::Font_Create("宋体", 16);
    if (gFont) gFont->SetShadowColor(0xFF000000);
    const int result = orb::System_Start() ? 0 : 1;
    if (gFont) gFont->Release();
    orb::Engine_Release();
    return result;
}
