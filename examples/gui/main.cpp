// gui: every widget in one dialog. A tile-image frame, a title, a push button and a toggle button, an
// image, sliders in the three drawing modes, an edit box that takes Chinese from an input method (the
// candidate window follows its caret) and a list box. The dialog hears its children through
// OnChildMsg and shows the last event in a status line. Tab and the arrow keys move the focus;
// Escape quits. The skin texture is drawn by the program itself, so the sample needs no files.
#include <orbanix/gui_widgets.h>
#include <orbanix/orbanix.h>

#include <algorithm>
#include <cstdio>

#include "../common/sample_run.h"

namespace {

enum : int { kClose = 1, kToggle, kVolume, kBar, kCentre, kName, kList, kStatus };

// Skin layout (256 x 256): button faces 2 x 2 of 96 x 28 at (0, 0); slider frames 12 x 16 at (0, 64)
// (normal, then highlighted to its right); the frame block 48 x 48 at (0, 96), corners 8; a picture
// 64 x 64 at (128, 96).
orb::orbTexture* MakeSkin()
{
    orb::orbTexture* skin = orb::Texture_Create(256, 256);
    if (!skin) return nullptr;
    unsigned* p = skin->Lock(false);
    const int pitch = skin->GetWidth(false);
    auto fill = [&](int x0, int y0, int w, int h, unsigned top, unsigned bottom, unsigned edge) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                p[(y0 + y) * pitch + x0 + x] = border ? edge : (y < h / 2 ? top : bottom);
            }
        }
    };
    fill(0, 0, 96, 28, 0xFF4A6A8A, 0xFF3A5A7A, 0xFF203040);    // normal
    fill(96, 0, 96, 28, 0xFF2A4A6A, 0xFF1A3A5A, 0xFFFFFFFF);   // pressed
    fill(0, 28, 96, 28, 0xFF5A8AB0, 0xFF4A7AA0, 0xFFFFE080);   // mouse over
    fill(96, 28, 96, 28, 0xFF505050, 0xFF484848, 0xFF303030);  // disabled
    fill(0, 64, 12, 16, 0xFFD0D0D0, 0xFFB0B0B0, 0xFF404040);   // slider
    fill(12, 64, 12, 16, 0xFFFFE080, 0xFFE0C060, 0xFF404040);  // slider, highlighted
    for (int y = 0; y < 48; ++y) {                             // frame block: bevelled edges
        for (int x = 0; x < 48; ++x) {
            const int d = std::min(std::min(x, y), std::min(47 - x, 47 - y));
            p[(96 + y) * pitch + x] = d < 2 ? 0xFF101820 : d < 8 ? 0xFF506070 - unsigned(d) * 0x020202u : 0xFF2C3C4C;
        }
    }
    for (int y = 0; y < 64; ++y) {  // picture: a colour wheel-ish gradient
        for (int x = 0; x < 64; ++x)
            p[(96 + y) * pitch + 128 + x] = 0xFF000000u | unsigned(x * 4) << 16 | unsigned(y * 4) << 8 | 0x80;
    }
    skin->Unlock();
    return skin;
}

/// The dialog: a window that reports its children's events in the status line.
class Dialog : public orb::orbGuiWindow {
public:
    using orb::orbGuiWindow::orbGuiWindow;
    void OnChildMsg(orb::CHILD_MESSAGE_TYPE msg, orb::orbGuiControl* child) override
    {
        auto* status = static_cast<orb::orbGuiText*>(FindCtrl(kStatus));
        char line[160];
        switch (msg) {
        case orb::ORB_CHILD_VALUECHANGE:
            std::snprintf(line, sizeof line, "滑块 %d: %.0f", child->GetID(),
                          static_cast<orb::orbGuiSlider*>(child)->GetValue());
            break;
        case orb::ORB_CHILD_SELCHANGE: {
            auto* list = static_cast<orb::orbGuiListBox*>(child);
            std::snprintf(line, sizeof line, "选中: %s", list->GetItemText(list->GetSelectedItem()));
            break;
        }
        case orb::ORB_CHILD_LBUTTONUP:
            if (child->GetID() == kToggle) {
                const bool on = static_cast<orb::orbGuiButton*>(child)->GetState();
                std::snprintf(line, sizeof line, "开关: %s", on ? "开" : "关");
                break;
            }
            return;
        case orb::ORB_CHILD_SETFOCUS: std::snprintf(line, sizeof line, "焦点: %d", child->GetID()); break;
        default: return;
        }
        if (status) status->SetText(line);
    }
};

orb::orbTexture* gSkin = nullptr;
orb::orbFont* gFont = nullptr;
orb::orbGuiButton* gClose = nullptr;

void Build()
{
    auto* dialog = new Dialog(0, {40, 30, 400, 400});
    dialog->SetNavMode(orb::ORB_NAV_VERTICAL | orb::ORB_NAV_WRAP);

    auto* frame = new orb::orbGuiTileImage(0, {0, 0, 400, 400});
    frame->SetTexture(gSkin);
    frame->SetCornerWidth(8);
    frame->SetTextureRect(0, 96, 48, 48);
    dialog->AddCtrl(frame, true);

    auto* title = new orb::orbGuiText(0, {0, 12, 400, 20});
    title->SetFont(gFont);
    title->SetMode(orb::ORB_TEXT_CENTER);
    title->SetText("控件一览 All widgets");
    dialog->AddCtrl(title, true);

    auto* picture = new orb::orbGuiImage(0, {20, 44, 64, 64});
    picture->SetTexture(gSkin);
    picture->SetTextureRect(128, 96, 64, 64);
    picture->SetExtend(true);
    dialog->AddCtrl(picture, true);

    gClose = new orb::orbGuiButton(kClose, {100, 44, 96, 28});
    gClose->SetTexture(gSkin);
    gClose->SetFont(gFont);
    gClose->SetText("关闭 Close");
    gClose->SetMouseOverColor(0xFFFFE080);
    dialog->AddCtrl(gClose, true);

    auto* toggle = new orb::orbGuiButton(kToggle, {100, 80, 96, 28});
    toggle->SetTexture(gSkin);
    toggle->SetFont(gFont);
    toggle->SetText("开关 Toggle");
    toggle->SetMode(true);
    toggle->SetPressColor(0xFF80FF80);
    dialog->AddCtrl(toggle, true);

    const int modes[] = {orb::ORB_SLIDER_THUMB, orb::ORB_SLIDER_BAR, orb::ORB_SLIDER_CENTERBAR};
    for (int i = 0; i < 3; ++i) {
        auto* slider = new orb::orbGuiSlider(kVolume + i, {220, 50.0f + 24 * i, 160, 16});
        slider->SetTexture(gSkin);
        slider->SetTextureRect(0, 64, 12, 16);
        slider->SetMode(modes[i]);
        slider->SetRange(-50, 50);
        slider->SetValue(10.0f * float(i + 1));
        dialog->AddCtrl(slider, true);
    }

    auto* editFrame = new orb::orbGuiTileImage(0, {20, 128, 360, 28});
    editFrame->SetTexture(gSkin);
    editFrame->SetCornerWidth(8);
    editFrame->SetTextureRect(0, 96, 48, 48);
    dialog->AddCtrl(editFrame, true);
    auto* edit = new orb::orbGuiEditBox(kName, {26, 128, 348, 28});
    edit->SetFont(gFont);
    edit->SetMaxCharNum(40);
    edit->SetCurColor(0xFFFFFFFF);
    edit->SetText("中文输入 typing");
    edit->SetCurPos(edit->GetTextLength());
    dialog->AddCtrl(edit, true);

    auto* listFrame = new orb::orbGuiTileImage(0, {20, 168, 360, 180});
    listFrame->SetTexture(gSkin);
    listFrame->SetCornerWidth(8);
    listFrame->SetTextureRect(0, 96, 48, 48);
    dialog->AddCtrl(listFrame, true);
    auto* list = new orb::orbGuiListBox(kList, {24, 172, 352, 172});
    list->SetFont(gFont);
    list->SetBGColor(0xFF3070B0);
    list->SetHighLightColor(0xFFFFE080);
    const char* items[] = {"长剑 Long sword", "盾牌 Shield", "药水 Potion", "地图 Map",  "钥匙 Key",    "金币 Gold",
                           "弓 Bow",          "箭 Arrows",   "斗篷 Cloak",  "戒指 Ring", "卷轴 Scroll", "灯笼 Lantern"};
    for (const char* item : items) list->AddItem(item);
    list->SetSelectedItem(0);
    dialog->AddCtrl(list, true);

    auto* status = new orb::orbGuiText(kStatus, {20, 360, 360, 20});
    status->SetFont(gFont);
    status->SetTextColor(0xFFB0C0D0);
    status->SetText("点击、拖动或输入 Click, drag or type");
    dialog->AddCtrl(status, true);

    orb::GUI_GetGuiManager()->SetRootWnd(dialog);
    edit->SetFocus();
}

bool Frame()
{
    orb::orbGuiManager* gui = orb::GUI_GetGuiManager();
    gui->Update(orb::Timer_GetDelta());
    orb::Graph_BeginScene();
    orb::Graph_Clear(0xFF202830);
    gui->Render();
    orb::Graph_EndScene();
    return SampleRun_EndFrame(orb::Input_IsKeyDown(orb::DIK_ESCAPE) || (gClose && gClose->GetState()));
}

}  // namespace

int main(int argc, char** argv)
{
    if (!orb::Engine_Create(ORB_VERSION)) return 1;
    SampleRun_Parse(argc, argv);
    orb::System_SetState(orb::ORB_TITLE, "GUI");
    orb::System_SetState(orb::ORB_LOGFILE, "gui.log");
    orb::System_SetState(orb::ORB_FRAMEFUNC, Frame);
    if (!orb::System_Initiate()) {
        orb::Engine_Release();
        return 1;
    }
    gSkin = MakeSkin();
    gFont = orb::Font_Create("宋体", 16);
    int result = 1;
    if (gSkin && gFont) {
        Build();
        result = orb::System_Start() ? 0 : 1;
    }
    // The game deletes its tree (the widgets give back their font references) before the font goes;
    // a root still set at Engine_Release would be deleted there.
    orb::orbGuiWindow* root = orb::GUI_GetGuiManager()->GetRootWnd();
    orb::GUI_GetGuiManager()->SetRootWnd(nullptr);
    delete root;
    if (gFont) gFont->Release();
    if (gSkin) gSkin->Release();
    orb::Engine_Release();
    return result;
}
