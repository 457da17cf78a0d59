// gui_menu: a main menu laid out in a GUI editor and loaded at run time. menu.xml holds a window with a
// frame, a title, three buttons, a list of saved games and a rich text with a spinning coin set into
// it; a factory makes the game's own window class for it, which hears the buttons through OnChildMsg
// and reads each button's "action" from its custom entries. Textures and fonts come from a resource
// manager. Usage: gui_menu [--pack] (--pack reads the menu and its picture from menu_pack.zip).
// Quit or Escape ends. The files are made by make_menu.py.
#include <orbanix/gui_loader.h>
#include <orbanix/gui_richtext.h>
#include <orbanix/gui_widgets.h>
#include <orbanix/orbanix.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "../common/sample_run.h"

namespace {

constexpr int kSavesId = 4;
constexpr int kStoryId = 5;
constexpr unsigned short kCoinId = 1;  // "#a1" in the story's text

bool gQuit = false;

/// The menu window: reacts to the buttons by the "action" the editor gave them.
class MenuWindow : public orb::orbGuiWindow {
public:
    using orb::orbGuiWindow::orbGuiWindow;
    void OnChildMsg(orb::CHILD_MESSAGE_TYPE msg, orb::orbGuiControl* child) override
    {
        if (msg != orb::ORB_CHILD_LBUTTONUP || child->GetType() != orb::ORB_GUI_BUTTON) return;
        auto* list = static_cast<orb::orbGuiListBox*>(FindCtrl(kSavesId));
        const std::string action = Action(child);
        if (action == "quit") gQuit = true;
        if (action == "new" && list) list->SetSelectedItem(list->AddItem("新的旅程 A new journey"));
        if (action == "load" && list) std::printf("continue with save %d\n", list->GetSelectedItem());
    }
    /// The button's custom "action" entry, kept when the factory made the button.
    static std::string Action(orb::orbGuiControl* button);
};

/// Buttons that remember their custom "action" entry.
class ActionButton : public orb::orbGuiButton {
public:
    ActionButton(int id, const orb::orbGuiLayout& layout, const char* action)
        : orb::orbGuiButton(id, layout), action(action ? action : "")
    {
    }
    std::string action;
};

std::string MenuWindow::Action(orb::orbGuiControl* button)
{
    auto* made = dynamic_cast<ActionButton*>(button);
    return made ? made->action : "";
}

/// Makes the game's window and buttons; every other kind is the engine's own widget.
class MenuFactory : public orb::orbGuiFactory {
public:
    orb::orbGuiControl* CreateControl(int id, const orb::orbGuiLayout& layout, int type, const char*,
                                      orb::orbGuiCustomInfo* info) override
    {
        switch (type) {
        case orb::ORB_GUI_WINDOW: return new MenuWindow(id, layout);
        case orb::ORB_GUI_BUTTON: return new ActionButton(id, layout, info->GetString("action"));
        case orb::ORB_GUI_IMAGE: return new orb::orbGuiImage(id, layout);
        case orb::ORB_GUI_TILEIMAGE: return new orb::orbGuiTileImage(id, layout);
        case orb::ORB_GUI_TEXT: return new orb::orbGuiText(id, layout);
        case orb::ORB_GUI_SLIDER: return new orb::orbGuiSlider(id, layout);
        case orb::ORB_GUI_LISTBOX: return new orb::orbGuiListBox(id, layout);
        case orb::ORB_GUI_EDITBOX: return new orb::orbGuiEditBox(id, layout);
        case orb::ORB_GUI_RICHTEXT: return new orb::orbGuiRichText(id, layout);
        default: return new orb::orbGuiControl(id, layout);
        }
    }
};

orb::orbResManager* gResources = nullptr;

/// Loads the editor file and builds the menu; the game fills in what the editor cannot hold (the saved
/// games, the coin set into the story).
bool BuildMenu()
{
    orb::orbGuiLoader* loader = orb::GUI_CreateGuiLoader();
    auto* factory = new MenuFactory();
    loader->SetResManager(gResources);
    loader->SetGuiFactory(factory);
    factory->Release();  // the loader holds it now
    orb::orbGuiControl* menu = loader->LoadFromFile("menu.xml") ? loader->CreateCtrl("MainMenu") : nullptr;
    loader->Release();  // the controls it built are ours
    if (!menu || menu->GetType() != orb::ORB_GUI_WINDOW) {
        delete menu;
        return false;
    }
    auto* window = static_cast<orb::orbGuiWindow*>(menu);

    if (auto* saves = dynamic_cast<orb::orbGuiListBox*>(window->FindCtrl(kSavesId))) {
        for (const char* save : {"第一章 Chapter 1", "第二章 Chapter 2", "第三章 Chapter 3"}) saves->AddItem(save);
        saves->SetSelectedItem(1);
    }
    if (auto* story = dynamic_cast<orb::orbGuiRichText*>(window->FindCtrl(kStoryId))) {
        // The coin's frames are in the menu's own picture, which the manager already holds.
        orb::orbTexture* skin = gResources->GetTexture("menu_skin.png");
        if (orb::orbAnimation* coin = skin ? orb::Animation_Create(skin, 4, 8.0f, 16, 16, 0, 128) : nullptr) {
            story->CopyAnimation(kCoinId, coin);
            coin->Release();                                        // the rich text keeps its own copy
            story->SetText(std::string(story->GetText()).c_str());  // laid out again, now with the coin
        }
        if (skin) skin->Release();
    }
    orb::GUI_GetGuiManager()->SetRootWnd(window);
    return true;
}

bool Frame()
{
    orb::orbGuiManager* gui = orb::GUI_GetGuiManager();
    gui->Update(orb::Timer_GetDelta());
    orb::Graph_BeginScene();
    orb::Graph_Clear(0xFF182028);
    gui->Render();
    orb::Graph_EndScene();
    return SampleRun_EndFrame(gQuit || orb::Input_IsKeyDown(orb::DIK_ESCAPE));
}

}  // namespace

int main(int argc, char** argv)
{
    if (!orb::Engine_Create(ORB_VERSION)) return 1;
    SampleRun_Parse(argc, argv);
    bool fromPack = false;
    for (int i = 1; i < argc; ++i) fromPack = fromPack || std::strcmp(argv[i], "--pack") == 0;
    orb::System_SetState(orb::ORB_TITLE, "GUI menu");
    orb::System_SetState(orb::ORB_LOGFILE, "gui_menu.log");
    orb::System_SetState(orb::ORB_FRAMEFUNC, Frame);
    if (!orb::System_Initiate()) {
        orb::Engine_Release();
        return 1;
    }
    // From the pack only the pack can give the files (the working folder has none); otherwise the
    // files beside the program are found through a search folder.
    bool found = true;
    if (fromPack)
        found =
            orb::Resource_AttachPack((std::string(orb::System_GetProgramFolder()) + "menu_pack.zip").c_str(), nullptr);
    else
        orb::Resource_AddPath(orb::System_GetProgramFolder());
    gResources = orb::ResManager_Create();
    int result = 1;
    if (found && BuildMenu()) {
        std::printf("menu loaded from %s\n", fromPack ? "menu_pack.zip" : "menu.xml");
        result = orb::System_Start() ? 0 : 1;
    }
    // The game deletes its tree (the widgets give back their textures and fonts) before the manager goes.
    orb::orbGuiWindow* root = orb::GUI_GetGuiManager()->GetRootWnd();
    orb::GUI_GetGuiManager()->SetRootWnd(nullptr);
    delete root;
    gResources->Release();
    orb::Engine_Release();
    return result;
}
