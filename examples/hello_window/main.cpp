// hello_window: the smallest complete game. Creates the engine, sets a few states, opens the window,
// runs a frame function that clears the screen and draws a bouncing box, logs a line, and releases
// everything in order. Escape (or closing the window) quits.
#include <orbanix/orbanix.h>

#include "../common/sample_run.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

float gX = 100, gY = 100;    // box position in pixels
float gVx = 180, gVy = 120;  // box velocity in pixels per second

// Called once per frame by System_Start. Returning true ends the frame loop.
bool Frame()
{
    // Move by the frame's length so the speed does not depend on the frame rate. Unattended runs
    // use a fixed step so every run draws the same pictures.
    const float dt = gSampleRun.frameLimit > 0 ? 1.0f / 60.0f : orb::Timer_GetDelta();
    gX += gVx * dt;
    gY += gVy * dt;
    if (gX < 0 || gX > kWidth - 64) gVx = -gVx;
    if (gY < 0 || gY > kHeight - 64) gVy = -gVy;

    orb::Graph_BeginScene();
    orb::Graph_Clear(0xFF203040);  // 0xAARRGGBB
    orb::Graph_RenderQuad(gX, gY, gX + 64, gY + 64, 0xFFFFC040);
    orb::Graph_RenderLine(0, kHeight - 1, kWidth, kHeight - 1, 0xFF80FF80);
    orb::Graph_EndScene();

    return SampleRun_EndFrame(orb::Input_IsKeyDown(orb::DIK_ESCAPE));
}

// Called when the user closes the window; true lets it close (the frame loop then ends).
bool Exit()
{
    orb::System_Log("The window was closed after %.1f seconds", orb::Timer_GetTime());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // 1. Create the engine for the interface version these headers describe.
    if (!orb::Engine_Create(ORB_VERSION)) return 1;

    // 2. States are set between Engine_Create and System_Initiate. The frame function is required.
    SampleRun_Parse(argc, argv);
    orb::System_SetState(orb::ORB_TITLE, "Hello, window");
    orb::System_SetState(orb::ORB_LOGFILE, "hello_window.log");
    orb::System_SetState(orb::ORB_SCREEN_WIDTH, kWidth);
    orb::System_SetState(orb::ORB_SCREEN_HEIGHT, kHeight);
    orb::System_SetState(orb::ORB_HIDE_CURSOR, false);
    orb::System_SetState(orb::ORB_FRAMEFUNC, Frame);
    orb::System_SetState(orb::ORB_EXITFUNC, Exit);

    // 3. Open the log and the window, then run frames until Frame returns true. A failure is
    //    written to the log and shown in a message box.
    int result = 1;
    if (orb::System_Initiate()) {
        orb::System_Log("Screen %dx%d, frame rate limit %d", orb::System_GetState(orb::ORB_SCREEN_WIDTH),
                        orb::System_GetState(orb::ORB_SCREEN_HEIGHT), orb::System_GetState(orb::ORB_FPS));
        orb::System_Start();
        orb::System_Log("Ran %d frames", gSampleRun.frame);
        result = 0;
    }

    // 4. Release the engine last; it closes the window and writes the final log line.
    orb::Engine_Release();
    return result;
}
