// The demo's GUI panel: a framed window with a title, a toggle button, a slider
// and a list of effects; the window reacts to its children in OnChildMsg.
#include "gui_panel.h"

#include <orbanix/gui_widgets.h>
#include <orbanix/orbanix.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Shared by the create, show and release functions; GuiPanel_Release releases each one and resets
// it to null.
orb::orbTexture* gSkin = nullptr;
orb::orbFont* gFont = nullptr;
orb::orbGuiWindow* gPanel = nullptr;     // kept while the menu is shown
orb::orbGuiControl* gMenu = nullptr;     // built from the editor file on first use
orb::orbResManager* gMenuRes = nullptr;  // the menu's textures and fonts

// Ids start at 1, so they never clash with the id 0 that the frame and the title use, and
// FindCtrl(kStatus) finds only the status line.
enum : int { kPause = 1, kSpeed, kEffects, kStatus };

class Panel : public orb::orbGuiWindow {
public:
    using orb::orbGuiWindow::orbGuiWindow;
    // The child is cast by message type: a value change is assumed to come from the slider and a
    // selection change from the list box.
    void OnChildMsg(orb::CHILD_MESSAGE_TYPE msg, orb::orbGuiControl* child) override
    {
        auto* status = static_cast<orb::orbGuiText*>(FindCtrl(kStatus));
        if (!status) return;
        char line[96];
        if (msg == orb::ORB_CHILD_VALUECHANGE) {
            // For a slider value of 100 this writes "速度 100%"; snprintf cuts any line longer than
            // 95 bytes.
            std::snprintf(line, sizeof line, "速度 %.0f%%", static_cast<orb::orbGuiSlider*>(child)->GetValue());
        } else if (msg == orb::ORB_CHILD_SELCHANGE) {
            auto* list = static_cast<orb::orbGuiListBox*>(child);
            std::snprintf(line, sizeof line, "效果: %s", list->GetItemText(list->GetSelectedItem()));
        } else {
            return;
        }
        status->SetText(line);
    }
};

// Paints a 128 x 128 atlas: button faces in rows 0-47, slider frames in rows 48-63 at x below 20,
// and the frame block in rows 80-127 at x below 48; every other pixel gets the translucent
// background colour.
orb::orbTexture* MakeSkin()
{
    orb::orbTexture* skin = orb::Texture_Create(128, 128);
    if (!skin) return nullptr;
    unsigned* p = skin->Lock(false);
    const int pitch = skin->GetWidth(false);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            unsigned c = 0xE0203048;
            if (y < 48) {  // button faces 2 x 2 of 64 x 24
                const bool right = x >= 64, lower = y >= 24;
                const bool edge = x % 64 == 0 || x % 64 == 63 || y % 24 == 0 || y % 24 == 23;
                // Right wins over lower, so pixel (70, 30) is a right, lower face and is not on an
                // edge, giving 0xFF205080.
                c = edge ? 0xFFA0C0E0 : right ? 0xFF205080 : lower ? 0xFF4070A0 : 0xFF305878;
            } else if (y < 64 && x < 20) {  // slider frames 10 x 16, normal then highlighted
                c = x < 10 ? 0xFFC0C8D0 : 0xFFFFE080;
            } else if (y >= 80 && x < 48) {  // frame block 48 x 48, corners 6
                const int bx = x, by = y - 80;
                // d is the distance to the block's nearest side, so the border is 2 pixels wide;
                // for pixel (1, 85), bx is 1, so d is 1 and the pixel is border.
                const int d = std::min(std::min(bx, by), std::min(47 - bx, 47 - by));
                c = d < 2 ? 0xFF8098B0 : 0xD0182430;
            }
            p[y * pitch + x] = c;
        }
    }
    skin->Unlock();
    return skin;
}

}  // namespace

void GuiPanel_Create()
{
    gSkin = MakeSkin();
    gFont = orb::Font_Create("宋体", 14);
    if (!gSkin || !gFont) return;
    auto* panel = new Panel(0, {560, 380, 220, 200});
    auto* frame = new orb::orbGuiTileImage(0, {0, 0, 220, 200});
    frame->SetTexture(gSkin);
    frame->SetCornerWidth(6);
    // Points at the 48 x 48 block that MakeSkin paints at y 80, with corners matching its 6-pixel
    // corners.
    frame->SetTextureRect(0, 80, 48, 48);
    panel->AddCtrl(frame, true);

    auto* title = new orb::orbGuiText(0, {0, 8, 220, 16});
    title->SetFont(gFont);
    title->SetMode(orb::ORB_TEXT_CENTER);
    title->SetText("界面 GUI");
    panel->AddCtrl(title, true);

    auto* pause = new orb::orbGuiButton(kPause, {12, 30, 64, 24});
    pause->SetTexture(gSkin);
    pause->SetFont(gFont);
    pause->SetText("开关");
    pause->SetMode(true);
    panel->AddCtrl(pause, true);

    auto* speed = new orb::orbGuiSlider(kSpeed, {90, 34, 118, 16});
    speed->SetTexture(gSkin);
    // The 10 x 16 frame at (0, 48) is the normal slider frame in MakeSkin; the highlighted one
    // sits beside it.
    speed->SetTextureRect(0, 48, 10, 16);
    speed->SetRange(0, 200);
    speed->SetValue(100);
    panel->AddCtrl(speed, true);

    auto* effects = new orb::orbGuiListBox(kEffects, {12, 62, 196, 98});
    effects->SetFont(gFont);
    effects->SetBGColor(0xFF305878);
    for (const char* item : {"粒子 Particles", "网格 Mesh", "动画 Animation", "文字 Text", "精灵 Sprites", "光晕 Glow"})
        effects->AddItem(item);
    effects->SetSelectedItem(0);
    panel->AddCtrl(effects, true);

    auto* status = new orb::orbGuiText(kStatus, {12, 172, 196, 16});
    status->SetFont(gFont);
    status->SetTextColor(0xFFB0C8E0);
    status->SetText("拖动滑块 Drag the slider");
    panel->AddCtrl(status, true);
    // Kept so that GuiPanel_ShowMenu can switch the root back to the panel.
    gPanel = panel;
    orb::GUI_GetGuiManager()->SetRootWnd(panel);
}

void GuiPanel_Update(float dt)
{
    orb::GUI_GetGuiManager()->Update(dt);
}
void GuiPanel_Render()
{
    orb::GUI_GetGuiManager()->Render();
}

bool GuiPanel_ShowMenu(bool show)
{
    orb::orbGuiManager* gui = orb::GUI_GetGuiManager();
    // The pack, resource manager and loader are set up only while gMenu is null; the menu's
    // textures and fonts go into gMenuRes.
    if (!gMenu) {
        if (!orb::Resource_AttachPack((std::string(orb::System_GetProgramFolder()) + "menu_pack.zip").c_str(), nullptr))
            return false;
        gMenuRes = orb::ResManager_Create();
        orb::orbGuiLoader* loader = orb::GUI_CreateGuiLoader();
        loader->SetResManager(gMenuRes);
        if (loader->LoadFromFile("menu.xml")) gMenu = loader->CreateCtrl("MainMenu");
        loader->Release();
        if (!gMenu || gMenu->GetType() != orb::ORB_GUI_WINDOW) return false;
    }
    gui->SetRootWnd(static_cast<orb::orbGuiWindow*>(show ? gMenu : gPanel));
    return true;
}

void GuiPanel_Release()
{
    // The root is cleared before the windows are deleted, so the manager holds no pointer to a
    // deleted window.
    orb::GUI_GetGuiManager()->SetRootWnd(nullptr);
    delete gPanel;
    delete gMenu;
    gPanel = nullptr;
    gMenu = nullptr;
    if (gMenuRes) gMenuRes->Release();
    gMenuRes = nullptr;
    if (gFont) gFont->Release();
    if (gSkin) gSkin->Release();
    gFont = nullptr;
    gSkin = nullptr;
}
