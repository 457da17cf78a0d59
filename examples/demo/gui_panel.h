// The demo's GUI panel: a small window of widgets in the lower right corner, routed and drawn by the
// GUI manager each frame.
#pragma once

/// Builds the panel and makes it the GUI root. Call after System_Initiate.
void GuiPanel_Create();
/// Routes the frame's input into the panel (before the scene).
void GuiPanel_Update(float dt);
/// Draws the panel (inside the scene).
void GuiPanel_Render();
/// Deletes the panel and gives back its font and texture. Call before Engine_Release.
void GuiPanel_Release();
