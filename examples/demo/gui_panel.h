// The demo's GUI panel: a small window of widgets in the lower right corner, routed and drawn by the
// GUI manager each frame.
#pragma once

/// Builds the panel and makes it the GUI root. Call after System_Initiate.
void GuiPanel_Create();
/// Routes the frame's input into the panel (before the scene).
void GuiPanel_Update(float dt);
/// Draws the panel (inside the scene).
void GuiPanel_Render();
/// Shows the main menu laid out in the GUI editor file menu.xml of menu_pack.zip (made by
/// examples/gui_menu/make_menu.py) in place of the panel, or the panel again. False when the menu
/// could not be loaded.
bool GuiPanel_ShowMenu(bool show);
/// Deletes the panel and the menu and gives back their fonts and textures. Call before Engine_Release.
void GuiPanel_Release();
