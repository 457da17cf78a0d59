// Command-line switches every windowed sample understands, so it can also run unattended:
//     --frames N       end after N frames (and run them as fast as possible)
//     --snapshot FILE  save a screenshot when the sample ends (.png, .jpg, .bmp or .tga)
// A sample calls SampleRun_Parse in main and SampleRun_EndFrame after each Graph_EndScene.
#ifndef ORBANIX_EXAMPLES_SAMPLE_RUN_H
#define ORBANIX_EXAMPLES_SAMPLE_RUN_H

#include <orbanix/orbanix.h>

#include <strings.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

struct SampleRun {
    int frameLimit = 0;              // 0: run until Escape or the window closes
    const char* snapshot = nullptr;  // file to save the last frame into
    int frame = 0;                   // frames drawn so far
};

inline SampleRun gSampleRun;

// Unattended runs print error reports instead of showing message boxes, which would wait for a click.
inline void SampleRun_PrintMessage(const char* text, const char* caption)
{
    std::fprintf(stderr, "%s: %s\n", caption, text);  // GBK text, as the engine gives it
}

// Reads --frames and --snapshot; other arguments are left to the sample. Call after Engine_Create and
// before System_Initiate: with a frame limit the frame rate is unlimited and errors go to standard error.
inline void SampleRun_Parse(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0)
            gSampleRun.frameLimit = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--snapshot") == 0)
            gSampleRun.snapshot = argv[++i];
    }
    orb::System_SetState(orb::ORB_FPS, gSampleRun.frameLimit > 0 ? 0 : 60);
    if (gSampleRun.frameLimit > 0) orb::System_SetMessageBoxHandler(SampleRun_PrintMessage);
}

// The screenshot format named by the file's extension (PNG when there is none or it is unknown).
inline orb::ORB_IMAGE_FORMAT SampleRun_Format(const char* file)
{
    const char* dot = std::strrchr(file, '.');
    if (!dot) return orb::ORB_IMAGE_PNG;
    if (strcasecmp(dot, ".jpg") == 0 || strcasecmp(dot, ".jpeg") == 0) return orb::ORB_IMAGE_JPG;
    if (strcasecmp(dot, ".bmp") == 0) return orb::ORB_IMAGE_BMP;
    if (strcasecmp(dot, ".tga") == 0) return orb::ORB_IMAGE_TGA;
    return orb::ORB_IMAGE_PNG;
}

// Call after Graph_EndScene with the sample's own wish to quit (Escape, say). Returns what the frame
// function should return: true when the sample ends, after saving the snapshot if one was asked for.
inline bool SampleRun_EndFrame(bool quit)
{
    ++gSampleRun.frame;
    const bool end = quit || (gSampleRun.frameLimit > 0 && gSampleRun.frame >= gSampleRun.frameLimit);
    if (end && gSampleRun.snapshot) orb::Graph_Snapshot(gSampleRun.snapshot, SampleRun_Format(gSampleRun.snapshot));
    return end;
}

#endif
