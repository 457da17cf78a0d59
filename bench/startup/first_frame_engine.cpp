// The smallest engine program that shows a frame: create, initiate, clear and present one frame, quit.
// With --game it also makes a bold 36 px font and loads a MIDI file before the loop, as a small game
// would. After the first frame is presented it prints the monotonic clock (ns) for the driver.
#include <orbanix/orbanix.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

bool Frame()
{
    orb::Graph_BeginScene();
    orb::Graph_Clear(0xFF203040);
    orb::Graph_EndScene();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* midi = argc > 2 && std::strcmp(argv[1], "--game") == 0 ? argv[2] : nullptr;
    if (!orb::Engine_Create(ORB_VERSION)) return 1;
    orb::System_SetState(orb::ORB_TITLE, "first frame");
    orb::System_SetState(orb::ORB_LOGFILE, "first_frame.log");
    orb::System_SetState(orb::ORB_SCREEN_WIDTH, 640);
    orb::System_SetState(orb::ORB_SCREEN_HEIGHT, 480);
    orb::System_SetState(orb::ORB_FRAMEFUNC, Frame);
    int result = 1;
    if (orb::System_Initiate()) {
        orb::orbFont* font = nullptr;
        orb::orbMusic* music = nullptr;
        if (midi) {
            font = orb::Font_Create("WenQuanYi Zen Hei", 36, true);
            music = orb::Music_Load(midi);
        }
        orb::System_Start();
        result = midi && (!font || !music) ? 2 : 0;
        if (music) music->Release();
        if (font) font->Release();
    }
    orb::Engine_Release();
    return result;
}
