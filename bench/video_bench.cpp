// Movie playback costs, against the ffmpeg command-line tool in the same run:
//   1. decode + convert per picture of a 640x480 30 fps H.264 clip (our decoder on one thread, as the
//      player runs it) against `ffmpeg -benchmark -threads 1` decoding the same clip to BGRA;
//   2. the upload of one picture into a texture (the engine thread's share of each new picture);
//   3. the CPU share of playing the clip in real time through the engine (Video_Render every frame at
//      60 fps), next to the same frame loop without a movie.
// Needs the ffmpeg tool (it makes the clip) and a display: xvfb-run -a build/bench/video_bench [seconds]
#include <orbanix/orbanix.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "graphics/render_device.h"
#include "graphics/texture_imp.h"
#include "platform/movie_decoder.h"
#include "support/timing.h"

namespace {

using orb::bench::CpuSeconds;

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 5;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

bool MakeClip(const std::string& path, int seconds)
{
    const std::string command =
        "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc2=size=640x480:rate=30:duration=" +
        std::to_string(seconds) + " -f lavfi -i sine=frequency=440:duration=" + std::to_string(seconds) +
        " -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac '" + path + "'";
    return std::system(command.c_str()) == 0;
}

// Real and CPU (user + system) seconds of one run.
struct Times {
    double real = 0, cpu = 0;
};

Times Best(const Times& a, const Times& b)
{
    return {std::min(a.real, b.real), std::min(a.cpu, b.cpu)};
}

// One run of ffmpeg decoding the clip's pictures to BGRA, as its -benchmark line reports it.
bool FfmpegRun(const std::string& path, Times* times)
{
    const std::string command = "ffmpeg -hide_banner -nostdin -benchmark -threads 1 -i '" + path +
                                "' -map 0:v -pix_fmt bgra -f null - 2>&1 | grep -o 'utime=.*'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    double user = 0, system = 0, real = 0;
    const int read = std::fscanf(pipe, "utime=%lfs stime=%lfs rtime=%lfs", &user, &system, &real);
    pclose(pipe);
    if (read != 3) return false;
    *times = {real, user + system};
    return true;
}

struct Buffer {
    uint32_t* pixels;
    int pitchPixels;
};

Buffer AlignedPicture(int width, int height)
{
    const int pitchPixels = (width + 15) / 16 * 16;
    auto* pixels = static_cast<uint32_t*>(std::aligned_alloc(64, size_t(pitchPixels) * height * 4));
    return {pixels, pitchPixels};
}

// One run of our decode + convert of every picture; the picture count in *pictures.
bool OurRun(const std::string& path, Times* times, int* pictures)
{
    orb::platform::MovieOpenError error;
    const double cpu = CpuSeconds();
    const auto start = Clock::now();
    auto decoder = orb::platform::OpenMovieDecoder(path.c_str(), &error);
    if (!decoder) return false;
    const Buffer buffer = AlignedPicture(decoder->Info().width, decoder->Info().height);
    int count = 0;
    for (;;) {
        const orb::platform::MovieData data = decoder->DecodeNext();
        if (data == orb::platform::MovieData::End) break;
        if (data != orb::platform::MovieData::Picture) continue;
        decoder->ConvertPicture(buffer.pixels, std::ptrdiff_t(buffer.pitchPixels) * 4, true);
        ++count;
    }
    decoder.reset();
    *times = {Seconds(start), CpuSeconds() - cpu};
    std::free(buffer.pixels);
    *pictures = count;
    return true;
}

// ---- Playback through the engine ----
int gFramesLeft = 0;
bool gWithMovie = false;

bool PlaybackFrame()
{
    orb::Graph_BeginScene();
    orb::Graph_Clear(0xFF000000);
    if (gWithMovie) orb::Video_Render();
    orb::Graph_EndScene();
    return --gFramesLeft <= 0;
}

// CPU seconds per wall second of `seconds` of the frame loop at 60 fps, with or without the movie.
double PlaybackCpuShare(const std::string& path, int seconds, bool withMovie)
{
    orb::Engine_Create(ORB_VERSION);
    orb::System_SetState(orb::ORB_LOGFILE, "");
    orb::System_SetState(orb::ORB_AUDIO, false);
    orb::System_SetState(orb::ORB_FPS, 60);
    orb::System_SetState(orb::ORB_FRAMEFUNC, PlaybackFrame);
    double share = -1;
    if (orb::System_Initiate()) {
        gWithMovie = withMovie;
        gFramesLeft = seconds * 60;
        if (!withMovie || orb::Video_LoadFromFile(path.c_str())) {
            if (withMovie) orb::Video_Play();
            const double cpu = CpuSeconds();
            const auto start = Clock::now();
            orb::System_Start();
            share = (CpuSeconds() - cpu) / Seconds(start);
        }
    }
    orb::Engine_Release();
    return share;
}

// Upload of one 640x480 picture into a texture, in seconds (average of many).
double UploadSeconds()
{
    orb::Engine_Create(ORB_VERSION);
    orb::System_SetState(orb::ORB_LOGFILE, "");
    orb::System_SetState(orb::ORB_AUDIO, false);
    double perUpload = -1;
    if (orb::System_Initiate()) {
        constexpr int kUploads = 300;
        orb::orbTextureImp* texture = orb::orbTextureImp::CreateEmpty(640, 480);
        const Buffer buffer = AlignedPicture(640, 480);
        std::fill(buffer.pixels, buffer.pixels + size_t(buffer.pitchPixels) * 480, 0xFF336699u);
        auto& gpu = orb::CRenderDevice::Instance().Gpu();
        uint32_t probe = 0;
        const auto start = Clock::now();
        for (int i = 0; i < kUploads; ++i) {
            gpu.UploadPixels(texture->GpuTexture(), 0, 0, 640, 480, buffer.pixels, buffer.pitchPixels);
        }
        gpu.ReadPixels(nullptr, 0, 0, 1, 1, &probe, 1);  // waits for the GL queue
        perUpload = Seconds(start) / kUploads;
        std::free(buffer.pixels);
        texture->Release();
    }
    orb::Engine_Release();
    return perUpload;
}

}  // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 10;
    orb::System_SetMessageBoxHandler([](const char* text, const char*) { std::fprintf(stderr, "%s\n", text); });
    const std::string clip = "/tmp/orbanix_video_bench.mp4";
    if (!MakeClip(clip, seconds)) {
        std::fprintf(stderr, "video_bench: the ffmpeg tool could not make the clip\n");
        return 1;
    }
    // Runs alternate between the two, so that load from other processes falls on both alike; the best
    // of each counts.
    int pictures = 0;
    Times ours{1e9, 1e9}, ffmpeg{1e9, 1e9};
    for (int run = 0; run < kRuns; ++run) {
        Times one;
        if (!OurRun(clip, &one, &pictures) || pictures == 0) {
            std::fprintf(stderr, "video_bench: our decoder could not play the clip\n");
            return 1;
        }
        ours = Best(ours, one);
        if (!FfmpegRun(clip, &one)) {
            std::fprintf(stderr, "video_bench: ffmpeg -benchmark gave no times\n");
            return 1;
        }
        ffmpeg = Best(ffmpeg, one);
    }
    const double upload = UploadSeconds();
    const double perPicture = 1e3 / pictures;
    std::printf("640x480 H.264, %d pictures, best of %d alternating runs (open, probe and decode included)\n", pictures,
                kRuns);
    std::printf("decode+convert real  orbanix %6.3f ms/picture   ffmpeg -benchmark %6.3f ms/picture   ratio %.2f\n",
                ours.real * perPicture, ffmpeg.real * perPicture, ours.real / ffmpeg.real);
    std::printf("decode+convert CPU   orbanix %6.3f ms/picture   ffmpeg -benchmark %6.3f ms/picture   ratio %.2f\n",
                ours.cpu * perPicture, ffmpeg.cpu * perPicture, ours.cpu / ffmpeg.cpu);
    std::printf("upload               %6.3f ms/picture   (decode+convert+upload vs ffmpeg, real: ratio %.2f)\n",
                upload * 1e3, (ours.real + upload * pictures) / ffmpeg.real);
    const double idle = PlaybackCpuShare(clip, seconds, false);
    const double playing = PlaybackCpuShare(clip, seconds, true);
    std::printf(
        "CPU share at 60 fps: frame loop alone %.1f %%, playing the movie %.1f %% (movie adds %.1f %% of one core)\n",
        idle * 100, playing * 100, (playing - idle) * 100);
    std::remove(clip.c_str());
    return 0;
}
