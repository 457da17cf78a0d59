// text: fonts. Chinese and Latin text from system fonts, left/centre/right alignment, an outlined
// title, a drop shadow, a colour gradient, wrapping at a width and Printf. Text is GBK: this file is
// UTF-8 and the build turns narrow string literals into GBK (-fexec-charset=GBK with GCC), so Chinese
// literals can be written as they are. Escape quits.
#include <orbanix/orbanix.h>

#include "../common/sample_run.h"

namespace {

orb::orbFont* gTitle = nullptr;  // bold, with an outline
orb::orbFont* gBody = nullptr;   // plain, with a shadow

bool Frame()
{
    orb::Graph_BeginScene();
    orb::Graph_Clear(0xFF283848);

    // An outline font draws a one-pixel border in the border colour around every glyph.
    gTitle->SetAlign(orb::ORB_TEXT_CENTER);
    gTitle->Print(320, 20, "欢迎 Welcome");

    // Alignment applies to the x given to Print, line by line.
    orb::Graph_RenderLine(320, 90, 320, 190, 0xFF808080);
    const int aligns[] = {orb::ORB_TEXT_LEFT, orb::ORB_TEXT_CENTER, orb::ORB_TEXT_RIGHT};
    const char* names[] = {"左对齐 left", "居中 centre", "右对齐 right"};
    for (int i = 0; i < 3; ++i) {
        gBody->SetAlign(aligns[i]);
        gBody->Print(320, 100.0f + 30.0f * float(i), names[i]);
    }
    gBody->SetAlign(orb::ORB_TEXT_LEFT);

    // Corner colours make a gradient from the top of each glyph to its bottom.
    gBody->SetColor(0xFFFFFF80, 0);
    gBody->SetColor(0xFFFFFF80, 1);
    gBody->SetColor(0xFFFF6020, 2);
    gBody->SetColor(0xFFFF6020, 3);
    gBody->Print(40, 210, "渐变色的文字 Gradient text");
    gBody->SetColor(0xFFFFFFFF);

    // Wrapping breaks lines by character at the width; measure first to draw a box behind the text.
    const char* story = "从前有一座山，山里有一座庙。Once upon a time there was a mountain with a temple.";
    gBody->SetLineWidth(260);
    float w = 0, h = 0;
    gBody->GetTextSize(story, &w, &h);
    orb::Graph_RenderQuad(36, 256, 44 + w, 264 + h, 0xFF182028);
    gBody->Print(40, 260, story);
    gBody->SetLineWidth(0);

    // Printf formats like printf; '\n' starts a new line.
    gBody->Printf(360, 260, "帧: %d\n文字宽 %.0f 像素\nFPS: %d", gSampleRun.frame, w, orb::Timer_GetFPS());

    orb::Graph_EndScene();
    return SampleRun_EndFrame(orb::Input_IsKeyDown(orb::DIK_ESCAPE));
}

}  // namespace

int main(int argc, char** argv)
{
    if (!orb::Engine_Create(ORB_VERSION)) return 1;
    SampleRun_Parse(argc, argv);
    orb::System_SetState(orb::ORB_TITLE, "Text");
    orb::System_SetState(orb::ORB_LOGFILE, "text.log");
    orb::System_SetState(orb::ORB_FRAMEFUNC, Frame);
    if (!orb::System_Initiate()) {
        orb::Engine_Release();
        return 1;
    }

    // Windows face names ("黑体", "宋体", "Arial") resolve to installed fonts with similar glyphs.
    gTitle = orb::Font_Create("黑体", 40, true, true);  // bold, outlined
    gBody = orb::Font_Create("宋体", 20);
    int result = 1;
    if (gTitle && gBody) {
        gTitle->SetColor(0xFFFFE080);
        gTitle->SetBorderColor(0xFF803000);
        gBody->SetShadowColor(0xFF000000);  // 0 would switch the shadow off
        result = orb::System_Start() ? 0 : 1;
    }

    if (gBody) gBody->Release();
    if (gTitle) gTitle->Release();
    orb::Engine_Release();
    return result;
}
