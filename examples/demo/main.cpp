// The demo game: creates the engine with an 800x600 window, runs the frame loop and logs what it
// sees. Escape or closing the window ends it; with --headless it ends by itself after about 3 s.
// Run it with scripts/demo.
#include <orbanix/orbanix.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kEscapeScanCode = 0x01;
constexpr float kHeadlessSeconds = 3.0f;

bool gHeadless = false;
float gStartTime = 0.0f;
float gNextReport = 1.0f;
int gFrames = 0;

bool Frame()
{
    ++gFrames;
    float elapsed = orb::Timer_GetRealTime() - gStartTime;
    if (elapsed >= gNextReport) {
        orb::System_Log("demo: %.0f s, %d frames, fps %d, mouse (%.0f, %.0f)", elapsed, gFrames, orb::Timer_GetFPS(),
                        orb::Input_GetMousePosX(), orb::Input_GetMousePosY());
        gNextReport += 1.0f;
    }
    const char* typed = orb::Input_GetChar();
    if (*typed) orb::System_Log("demo: typed [%s]", typed);
    if (orb::Input_IsKeyDown(kEscapeScanCode)) return true;
    return gHeadless && elapsed >= kHeadlessSeconds;
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) gHeadless = true;
    }
    if (!orb::Engine_Create(ORB_VERSION)) return 1;
    orb::System_SetState(orb::ORB_TITLE, "Orbanix 演示");
    orb::System_SetState(orb::ORB_SCREEN_WIDTH, 800);
    orb::System_SetState(orb::ORB_SCREEN_HEIGHT, 600);
    orb::System_SetState(orb::ORB_FPS, 60);
    orb::System_SetState(orb::ORB_HIDE_CURSOR, false);
    orb::System_SetState(orb::ORB_LOGFILE, "demo.log");
    orb::System_SetState(orb::ORB_FRAMEFUNC, Frame);

    int result = 1;
    if (orb::System_Initiate()) {
        gStartTime = orb::Timer_GetRealTime();
        if (orb::System_Start()) result = 0;
    }
    orb::Engine_Release();
    std::printf("orbanix demo: %d frames, see demo.log\n", gFrames);
    return result;
}
