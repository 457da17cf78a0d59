// Time to first frame: starts each program as a fresh process, in interleaved rounds, and takes the time
// from just before the spawn to the moment the program reports its first presented frame, and to its
// exit. Programs: a minimal engine program, the same with a bold 36 px font and a MIDI file loaded
// before the loop (a small game), a minimal SDL2 + OpenGL 3.3 program and SFML's render window. All
// open a 640x480 window on the current display, clear it and present once.
//   first_frame_bench [rounds]      (needs DISPLAY; run under xvfb-run for a virtual one)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Program {
    const char* label;
    const char* what;
    std::vector<std::string> argv;
    std::vector<double> firstFrameMs;
    std::vector<double> exitMs;
};

long long NowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Runs one program and records its two times; false when it failed to start, report or exit cleanly.
bool RunOnce(Program& program)
{
    int out[2];
    if (pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> args;
    for (std::string& a : program.argv) args.push_back(a.data());
    args.push_back(nullptr);
    const long long start = NowNs();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return false;
    }
    std::string text;
    char buffer[64];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const long long end = NowNs();
    const long long presented = std::atoll(text.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || presented < start) return false;
    program.firstFrameMs.push_back(static_cast<double>(presented - start) / 1e6);
    program.exitMs.push_back(static_cast<double>(end - start) / 1e6);
    return true;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    std::vector<Program> programs = {
        {"engine",
         "Engine_Create, System_Initiate (log, start-up report, audio device), one cleared frame",
         {ORB_FIRST_FRAME_ENGINE},
         {},
         {}},
        {"engine+font+midi",
         "the same plus a bold 36 px font and a MIDI file loaded before the loop",
         {ORB_FIRST_FRAME_ENGINE, "--game", ORB_FIRST_FRAME_MIDI},
         {},
         {}},
        {"SDL2+GL", "SDL_Init(video), GL 3.3 core window, clear, swap", {ORB_FIRST_FRAME_SDL}, {}, {}},
#ifdef ORB_FIRST_FRAME_SFML
        {"SFML", "sf::RenderWindow, clear, display", {ORB_FIRST_FRAME_SFML}, {}, {}},
#endif
    };
    for (Program& p : programs) RunOnce(p);  // warm-up: page cache, shader caches, fontconfig cache
    for (Program& p : programs) {
        p.firstFrameMs.clear();
        p.exitMs.clear();
    }
    for (int round = 0; round < rounds; ++round) {
        for (Program& p : programs) {
            if (!RunOnce(p)) std::fprintf(stderr, "%s: run %d failed\n", p.label, round);
        }
    }
    const double reference = Median(programs[2].firstFrameMs);
    std::printf("time to first frame, median of %d interleaved rounds (fresh process each)\n", rounds);
    std::printf("%-18s %12s %10s %14s  %s\n", "program", "first frame", "vs SDL2", "whole process", "does");
    for (const Program& p : programs) {
        const double first = Median(p.firstFrameMs);
        std::printf("%-18s %9.1f ms %9.2fx %11.1f ms  %s\n", p.label, first, reference > 0 ? first / reference : 0.0,
                    Median(p.exitMs), p.what);
    }
    return 0;
}
