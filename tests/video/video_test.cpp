// Video playback: pictures read back from the shown texture and from the back buffer against
// FFmpeg's own decode of the same pictures, the playback states on a clock the test drives, load
// failures with their lines, the file-name forms, the volume curve and the release with the engine.
#include <orbanix/graph.h>
#include <orbanix/sound.h>
#include <orbanix/system.h>
#include <orbanix/video.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/audio_device.h"
#include "graphics/graphics_fixture.h"
#include "platform/audio_output.h"
#include "platform/available_memory.h"
#include "platform/clock.h"
#include "video/video_manager.h"

namespace orb::test {
namespace {

constexpr int kClipWidth = 52, kClipHeight = 40;
constexpr double kFrameSeconds = 0.1;
constexpr double kClipSeconds = 2.0;
const std::string kVideoDir = ORB_FIXTURE_DIR "/video/";

// The playback clock: ticks move only when the test says so.
class ManualClock final : public platform::IClock {
public:
    uint32_t NowMs() override { return nowMs; }
    void SleepMs(uint32_t ms) override { nowMs += ms; }
    uint32_t nowMs = 1000;
};

using Picture = std::vector<uint32_t>;

// Reference pictures 0, 9 and 19 of a clip, as FFmpeg decodes them (top row first).
std::vector<Picture> ReferencePictures(const std::string& clip)
{
    const std::string bytes = ReadFileBytes(kVideoDir + clip + "_frames.bgra");
    const size_t size = size_t(kClipWidth) * kClipHeight;
    std::vector<Picture> pictures;
    for (size_t offset = 0; offset + size * 4 <= bytes.size(); offset += size * 4) {
        Picture picture(size);
        std::memcpy(picture.data(), bytes.data() + offset, size * 4);
        pictures.push_back(picture);
    }
    return pictures;
}

// Largest difference of one colour channel between two pictures; alpha must be opaque in `actual`.
int MaxChannelDifference(const Picture& expected, const Picture& actual, bool checkAlpha)
{
    int worst = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        for (int shift = 0; shift < 24; shift += 8) {
            const int a = int(expected[i] >> shift & 0xFF), b = int(actual[i] >> shift & 0xFF);
            worst = std::max(worst, std::abs(a - b));
        }
        if (checkAlpha && actual[i] >> 24 != 0xFF) return 256;
    }
    return worst;
}

class VideoTest : public GraphicsTest {
public:
    void SetUp() override
    {
        platform::SetClock(&clock_);
        GraphicsTest::SetUp();
    }
    void TearDown() override
    {
        GraphicsTest::TearDown();
        platform::SetClock(nullptr);
    }
    // No mixer: the clip's sound track is dropped and the tick clock the test drives moves the picture.
    void ConfigureBeforeInitiate() override { System_SetState(ORB_AUDIO, false); }

    static orbVideoManager& Player() { return orbVideoManager::Instance(); }

    // Moves the clock to `seconds` after Play (when Play happened at `playMs_`).
    void SetPlayTime(double seconds) { clock_.nowMs = playMs_ + uint32_t(seconds * 1000 + 0.5); }
    void Play()
    {
        playMs_ = clock_.nowMs;
        Video_Play();
    }

    // One frame of the game: waits for the decoder to fill its pool, then draws the movie at (x, y).
    void DrawFrame(float x = 0, float y = 0)
    {
        Player().WaitUntilBuffered();
        ASSERT_TRUE(Graph_BeginScene());
        Graph_Clear(0xFF000000);
        Video_Render(x, y, kClipWidth, kClipHeight);
        Graph_EndScene();
    }

    // The shown texture's picture, turned top row first.
    static Picture ShownPicture()
    {
        orbTextureImp* texture = Player().ShownTexture();
        if (!texture) return {};
        Picture stored(size_t(kClipWidth) * kClipHeight);
        Device().Gpu().DownloadPixels(texture->GpuTexture(), stored.data());
        Picture upright(stored.size());
        for (int y = 0; y < kClipHeight; ++y) {
            std::memcpy(&upright[size_t(y) * kClipWidth], &stored[size_t(kClipHeight - 1 - y) * kClipWidth],
                        kClipWidth * 4);
        }
        return upright;
    }

    // The back buffer's rectangle where DrawFrame put the movie.
    static Picture DrawnPicture(int x = 0, int y = 0)
    {
        Picture picture(size_t(kClipWidth) * kClipHeight);
        Device().Gpu().ReadPixels(nullptr, x, y, kClipWidth, kClipHeight, picture.data(), kClipWidth);
        return picture;
    }

    static bool DrawsNothing()
    {
        for (uint32_t pixel : BackBuffer()) {
            if (Rgb(pixel) != 0) return false;
        }
        return true;
    }

    ManualClock clock_;
    uint32_t playMs_ = 0;
};

// ---- Pictures against FFmpeg's own decode ----
struct ClipCase {
    const char* clip;
    const char* file;
    int tolerance;  // per colour channel
};

class VideoPictureTest : public VideoTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(VideoPictureTest, TextureAndBackBufferMatchTheDecoderPictureByPicture)
{
    const ClipCase& c = GetParam();
    const std::vector<Picture> reference = ReferencePictures(c.clip);
    ASSERT_EQ(reference.size(), 3u);
    ASSERT_TRUE(Video_LoadFromFile((kVideoDir + c.file).c_str()));
    Play();
    const int checked[] = {0, 9, 19};
    int next = 0;
    for (int frame = 0; frame < 20; ++frame) {
        // Half-way through each picture's time, drawn away from the origin.
        SetPlayTime(frame * kFrameSeconds + kFrameSeconds / 2);
        DrawFrame(30, 20);
        ASSERT_TRUE(Video_IsPlaying()) << "frame " << frame;
        if (frame != checked[next]) continue;
        EXPECT_LE(MaxChannelDifference(reference[next], ShownPicture(), true), c.tolerance)
            << "texture, frame " << frame;
        Picture drawn = DrawnPicture(30, 20);
        for (uint32_t& pixel : drawn) pixel |= 0xFF000000;
        EXPECT_LE(MaxChannelDifference(reference[next], drawn, false), c.tolerance) << "back buffer, frame " << frame;
        ++next;
    }
    EXPECT_EQ(next, 3);
}

INSTANTIATE_TEST_SUITE_P(Clips, VideoPictureTest,
                         ::testing::Values(ClipCase{"lossless", "lossless.mkv", 0}, ClipCase{"lossy", "lossy.mp4", 3}),
                         [](const auto& info) { return std::string(info.param.clip); });

TEST_F(VideoTest, QuadCoversExactlyTheRequestedRectangle)
{
    ASSERT_TRUE(Video_LoadFromFile((kVideoDir + "lossless.mkv").c_str()));
    Play();
    SetPlayTime(0.05);
    Player().WaitUntilBuffered();
    ASSERT_TRUE(Graph_BeginScene());
    Graph_Clear(0xFF000000);
    Video_Render(10, 20, 104, 40);  // twice as wide: every texel drawn as two pixels
    Graph_EndScene();
    const Picture reference = ReferencePictures("lossless")[0];
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const bool inside = x >= 10 && x < 114 && y >= 20 && y < 60;
            const uint32_t expected = inside ? Rgb(reference[size_t(y - 20) * kClipWidth + (x - 10) / 2]) : 0;
            ASSERT_EQ(Rgb(Pixel(x, y)), expected) << "at " << x << "," << y;
        }
    }
}

// ---- Playback states ----
TEST_F(VideoTest, PlayPauseEndRestartAndStop)
{
    ASSERT_TRUE(Video_LoadFromFile((kVideoDir + "lossless.mkv").c_str()));
    // Loaded, not started: nothing plays, pausing does nothing.
    Video_Pause();
    EXPECT_FALSE(Player().IsPaused());
    EXPECT_FALSE(Video_IsPlaying());
    EXPECT_EQ(Video_GetPlayingTime(), 0.0);
    DrawFrame();
    EXPECT_TRUE(DrawsNothing());

    Play();
    SetPlayTime(0.55);
    DrawFrame();
    EXPECT_TRUE(Video_IsPlaying());
    EXPECT_DOUBLE_EQ(Video_GetPlayingTime(), 0.55);
    const Picture atPause = ShownPicture();

    // Paused: the clock stands still and the last picture keeps drawing.
    Video_Pause();
    SetPlayTime(1.55);
    DrawFrame();
    EXPECT_TRUE(Video_IsPlaying());
    EXPECT_DOUBLE_EQ(Video_GetPlayingTime(), 0.55);
    EXPECT_EQ(ShownPicture(), atPause);
    EXPECT_FALSE(DrawsNothing());

    // Resumed: time goes on from where it stood.
    Video_Pause();
    SetPlayTime(1.75);
    DrawFrame();
    EXPECT_DOUBLE_EQ(Video_GetPlayingTime(), 0.75);
    EXPECT_NE(ShownPicture(), atPause);

    // The end: not playing, nothing drawn, the time stays at the duration.
    SetPlayTime(1.0 + kClipSeconds);
    DrawFrame();
    EXPECT_FALSE(Video_IsPlaying());
    EXPECT_TRUE(DrawsNothing());
    EXPECT_DOUBLE_EQ(Video_GetPlayingTime(), kClipSeconds);

    // Play after the end starts again from the first picture.
    Play();
    SetPlayTime(0.05);
    DrawFrame();
    EXPECT_TRUE(Video_IsPlaying());
    EXPECT_DOUBLE_EQ(Video_GetPlayingTime(), 0.05);
    EXPECT_EQ(MaxChannelDifference(ReferencePictures("lossless")[0], ShownPicture(), true), 0);

    // Stop releases the movie: time 0, nothing drawn, Play does nothing until the next load.
    Video_Stop();
    EXPECT_FALSE(Video_IsPlaying());
    EXPECT_EQ(Video_GetPlayingTime(), 0.0);
    Play();
    DrawFrame();
    EXPECT_FALSE(Video_IsPlaying());
    EXPECT_TRUE(DrawsNothing());
    Video_Stop();  // a second stop is harmless
    ASSERT_TRUE(Video_LoadFromFile((kVideoDir + "lossless.mkv").c_str()));
    Play();
    SetPlayTime(0.05);
    DrawFrame();
    EXPECT_TRUE(Video_IsPlaying());
}

TEST_F(VideoTest, AfterAStallThePictureCatchesUpAtOnce)
{
    ASSERT_TRUE(Video_LoadFromFile((kVideoDir + "lossless.mkv").c_str()));
    Play();
    SetPlayTime(0.05);
    DrawFrame();
    // The game stalls for most of a second: the pictures in between are dropped, not replayed.
    SetPlayTime(0.95);
    DrawFrame();
    DrawFrame();
    EXPECT_EQ(MaxChannelDifference(ReferencePictures("lossless")[1], ShownPicture(), true), 0) << "picture 9";
}

TEST_F(VideoTest, SecondLoadWithoutStopReplacesTheFirstMovie)
{
    ASSERT_TRUE(Video_LoadFromFile((kVideoDir + "lossless.mkv").c_str()));
    Play();
    SetPlayTime(0.35);
    DrawFrame();
    ASSERT_TRUE(Video_IsPlaying());

    ASSERT_TRUE(Video_LoadFromFile((kVideoDir + "lossy.mp4").c_str()));
    EXPECT_FALSE(Video_IsPlaying()) << "a new load waits for Video_Play";
    DrawFrame();
    EXPECT_TRUE(DrawsNothing());
    Play();
    SetPlayTime(0.05);
    DrawFrame();
    EXPECT_LE(MaxChannelDifference(ReferencePictures("lossy")[0], ShownPicture(), true), 3);
}

TEST_F(VideoTest, RenderWithoutSizeFillsTheScreen)
{
    ASSERT_TRUE(Video_LoadFromFile((kVideoDir + "lossless.mkv").c_str()));
    Play();
    SetPlayTime(0.05);
    Player().WaitUntilBuffered();
    ASSERT_TRUE(Graph_BeginScene());
    Graph_Clear(0xFF000000);
    Video_Render();
    Graph_EndScene();
    const Picture reference = ReferencePictures("lossless")[0];
    // Corners of the screen show the picture's corners.
    EXPECT_EQ(Rgb(Pixel(0, 0)), Rgb(reference[0]));
    EXPECT_EQ(Rgb(Pixel(kScreenWidth - 1, kScreenHeight - 1)), Rgb(reference.back()));
    EXPECT_EQ(Rgb(Pixel(0, kScreenHeight - 1)), Rgb(reference[size_t(kClipHeight - 1) * kClipWidth]));
}

// ---- Loading ----
TEST_F(VideoTest, LoadFailuresReportTheirLine)
{
    const std::string notMovie = ::testing::TempDir() + "orbanix_not_a_movie.txt";
    std::ofstream(notMovie) << "this text is not a movie\n";
    struct Case {
        std::string file;
        int maxTextureSize;
    };
    const Case cases[] = {
        {kVideoDir + "missing.mkv", 0},
        {notMovie, 0},
        {kVideoDir + "sound_only.wav", 0},  // no picture stream
        {kVideoDir, 0},                     // a folder
        {kVideoDir + "lossless.mkv", 48},   // 52 pixels wide: larger than the largest texture
    };
    for (const Case& c : cases) {
        boxes_.Clear();
        if (c.maxTextureSize) Device().LimitMaxTextureSize(c.maxTextureSize);
        EXPECT_FALSE(Video_LoadFromFile(c.file.c_str())) << c.file;
        EXPECT_NE(Log().find("Error:载入视频[" + c.file + "]失败."), std::string::npos) << c.file;
        ASSERT_EQ(boxes_.Boxes().size(), 1u) << c.file;
        EXPECT_EQ(boxes_.Boxes()[0].first, "载入视频[" + c.file + "]失败.");
        Play();
        EXPECT_FALSE(Video_IsPlaying()) << c.file;
        DrawFrame();
        EXPECT_TRUE(DrawsNothing()) << c.file;
    }
    std::remove(notMovie.c_str());
}

// A movie whose two textures and picture pool need more than a quarter of the memory available is
// refused with the load's failure line before anything is made for it; a movie within the share loads.
TEST_F(VideoTest, MoviesNeedingMoreThanAQuarterOfTheAvailableMemoryAreRefused)
{
    class FixedMemory final : public platform::IAvailableMemory {
    public:
        std::uint64_t AvailableBytes() override { return bytes; }
        std::uint64_t bytes = 0;
    } memory;
    // lossless.mkv, 52 x 40: textures 2 x 52 x 40 x 4 = 16 640 bytes, pool 4 x 256 x 40 = 40 960 bytes.
    // huge_picture.y4m, 16000 x 16000: textures 2 048 000 000 bytes, pool 4 096 000 000 bytes.
    constexpr std::uint64_t kSmallMovie = 57600, kGiB = std::uint64_t(1) << 30;
    struct Case {
        std::string file;
        std::uint64_t availableBytes;
        bool loads;
    };
    const Case cases[] = {
        {kVideoDir + "lossless.mkv", 4 * kSmallMovie, true},
        {kVideoDir + "lossless.mkv", 4 * kSmallMovie - 1, false},
        {kVideoDir + "huge_picture.y4m", 8 * kGiB, false},
        {kVideoDir + "huge_picture.y4m", 22 * kGiB, false},  // 5.5 GiB allowed: just short
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " with " + std::to_string(c.availableBytes) + " bytes available");
        memory.bytes = c.availableBytes;
        platform::SetAvailableMemory(&memory);
        boxes_.Clear();
        const size_t from = Log().size();
        EXPECT_EQ(Video_LoadFromFile(c.file.c_str()), c.loads);
        const std::string added = Log().substr(from);
        if (c.loads) {
            EXPECT_NE(added.find("载入视频[" + c.file + "]成功."), std::string::npos) << added;
            Play();
            EXPECT_TRUE(Video_IsPlaying());
        } else {
            EXPECT_NE(added.find("Error:载入视频[" + c.file + "]失败."), std::string::npos) << added;
            ASSERT_EQ(boxes_.Boxes().size(), 1u);
            EXPECT_EQ(boxes_.Boxes()[0].first, "载入视频[" + c.file + "]失败.");
            EXPECT_NE(added.find("超过可用内存的四分之一"), std::string::npos) << added;
            EXPECT_FALSE(orbVideoManager::Instance().IsLoaded());
        }
    }
    platform::SetAvailableMemory(nullptr);
}

TEST_F(VideoTest, LoadLogsSuccessAndTakesGbkNamesWithBackslashes)
{
    // A folder and file named in Chinese: the game passes GBK with '\' separators.
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / u8"影片";
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(kVideoDir + "lossy.mp4", dir / u8"片头.mp4",
                               std::filesystem::copy_options::overwrite_existing);
    const std::string gbkName = ::testing::TempDir() + "影片\\片头.mp4";
    ASSERT_TRUE(Video_LoadFromFile(gbkName.c_str()));
    EXPECT_NE(Log().find("载入视频[" + gbkName + "]成功."), std::string::npos);
    EXPECT_TRUE(boxes_.Boxes().empty());
    Play();
    SetPlayTime(0.05);
    DrawFrame();
    EXPECT_TRUE(Video_IsPlaying());
    std::filesystem::remove_all(dir);
}

TEST_F(VideoTest, VolumeFollowsTheCurveOnlyWithAMovie)
{
    Video_SetVolume(50);
    EXPECT_EQ(Player().VolumeHundredthsDb(), 0) << "no movie: nothing changes";
    ASSERT_TRUE(Video_LoadFromFile((kVideoDir + "lossless.mkv").c_str()));
    const std::pair<int, int> cases[] = {{150, 0}, {100, 0}, {50, -3500}, {1, -6930}, {0, -7000}, {-5, -7000}};
    for (const auto& [volume, hundredthsDb] : cases) {
        Video_SetVolume(volume);
        EXPECT_EQ(Player().VolumeHundredthsDb(), hundredthsDb) << volume;
    }
}

// ---- Sound track ----
// The mixer plays into the pull output: sound moves only when the test pulls it, and the picture
// follows the sound played.
class VideoSoundTest : public VideoTest {
public:
    void SetUp() override
    {
        platform::SetAudioOutputKind(platform::AudioOutputKind::Pull);
        VideoTest::SetUp();
    }
    void TearDown() override
    {
        VideoTest::TearDown();
        platform::SetAudioOutputKind(platform::AudioOutputKind::System);
    }
    void ConfigureBeforeInitiate() override {}

    static constexpr int kRate = 44100;

    // Pulls `seconds` of mixed sound in steps of 50 ms, drawing a frame after each as a game would;
    // returns the largest sample and counts the left channel's rising zero crossings in `cycles`.
    int PlayFor(double seconds, int* cycles = nullptr)
    {
        int peak = 0;
        int16_t previous = 0;
        const int steps = int(seconds / 0.05 + 0.5);
        for (int step = 0; step < steps; ++step) {
            Player().WaitUntilBuffered();
            std::vector<int16_t> out(size_t(kRate / 20) * 2);
            platform::IAudioOutput* output = CAudioDevice::Instance().Output();
            EXPECT_TRUE(output && output->Pull(out.data(), kRate / 20));
            for (size_t i = 0; i < out.size(); ++i) {
                peak = std::max(peak, std::abs(int(out[i])));
                if (i % 2 == 0 && cycles && previous < 0 && out[i] >= 0) ++*cycles;
                if (i % 2 == 0) previous = out[i];
            }
            DrawFrame();
        }
        return peak;
    }
};

TEST_F(VideoSoundTest, SoundTrackReachesTheMixerAndDrivesThePicture)
{
    ASSERT_TRUE(Video_LoadFromFile((kVideoDir + "lossless.mkv").c_str()));
    ASSERT_TRUE(Player().HasSound());
    Play();
    // The tick clock stands still: only the sound played moves the picture on.
    int cycles = 0;
    const int fullPeak = PlayFor(0.5, &cycles);
    EXPECT_NEAR(Video_GetPlayingTime(), 0.5, 1e-9);
    // The clip's 440 Hz sine peaks at 1/8 of full scale less 3 dB (ffmpeg spread it over two channels).
    EXPECT_NEAR(fullPeak, 2900, 150);
    EXPECT_NEAR(cycles, 220, 2);

    // Sound_ all-calls leave the movie alone.
    Sound_PauseAll();
    Sound_StopAll();
    Sound_SetAllVolume(0);
    // -35 dB: the peak falls to about 1.8 %.
    Video_SetVolume(50);
    PlayFor(0.1);  // lets the mixer's volume ramp, if any, settle
    const int halfPeak = PlayFor(0.35);
    EXPECT_NEAR(Video_GetPlayingTime(), 0.95, 1e-9);
    EXPECT_NEAR(double(halfPeak) / fullPeak, 0.0178, 0.004);
    // 0.95 s: picture 9.
    EXPECT_EQ(MaxChannelDifference(ReferencePictures("lossless")[1], ShownPicture(), true), 0);

    // Paused: the voice leaves the mixer, the clock and the picture stand still.
    Video_Pause();
    PlayFor(0.2);
    EXPECT_NEAR(Video_GetPlayingTime(), 0.95, 1e-9);
    Video_Pause();
    PlayFor(0.05);
    EXPECT_NEAR(Video_GetPlayingTime(), 1.0, 1e-9);

    // Play again: from the start, the sound counted afresh.
    Play();
    PlayFor(0.05);
    EXPECT_NEAR(Video_GetPlayingTime(), 0.05, 1e-9);
    EXPECT_EQ(MaxChannelDifference(ReferencePictures("lossless")[0], ShownPicture(), true), 0);
}

TEST_F(VideoSoundTest, SilentClipPlaysOnTheTickClockBesideTheMixer)
{
    ASSERT_TRUE(Video_LoadFromFile((kVideoDir + "lossy.mp4").c_str()));
    EXPECT_FALSE(Player().HasSound());
    Play();
    SetPlayTime(0.25);
    EXPECT_DOUBLE_EQ(Video_GetPlayingTime(), 0.25);
}

TEST_F(VideoSoundTest, SoundTrackRunningOutHandsTheClockToTheTicks)
{
    ASSERT_TRUE(Video_LoadFromFile((kVideoDir + "lossless.mkv").c_str()));
    Play();
    PlayFor(0.3);
    EXPECT_NEAR(Video_GetPlayingTime(), 0.3, 1e-9);
    // Stop drawing: the decoder waits for the pool and the voice runs dry; the ticks carry the time on.
    Player().WaitUntilBuffered();
    std::vector<int16_t> out(size_t(kRate) * 2);
    CAudioDevice::Instance().Output()->Pull(out.data(), kRate);
    const double drained = Video_GetPlayingTime();
    EXPECT_GT(drained, 0.3);
    EXPECT_LT(drained, 1.0);
    clock_.nowMs += 500;
    EXPECT_NEAR(Video_GetPlayingTime(), drained + 0.5, 1e-9);
    DrawFrame();
    EXPECT_TRUE(Video_IsPlaying());
}

// ---- Engine lifetime ----
TEST(VideoLifetimeTest, CallsBeforeInitiateAndAfterReleaseDoNothing)
{
    MessageBoxRecorder boxes;
    const std::string clip = kVideoDir + "lossless.mkv";
    ASSERT_TRUE(Engine_Create(37));
    EXPECT_FALSE(Video_LoadFromFile(clip.c_str()));
    Video_Play();
    EXPECT_FALSE(Video_IsPlaying());

    System_SetState(ORB_LOGFILE, (::testing::TempDir() + "orbanix_video_lifetime.log").c_str());
    System_SetState(ORB_SCREEN_WIDTH, 160);
    System_SetState(ORB_SCREEN_HEIGHT, 120);
    ASSERT_TRUE(System_Initiate());
    ASSERT_TRUE(Video_LoadFromFile(clip.c_str()));
    Video_Play();
    ASSERT_TRUE(Video_IsPlaying());
    // Released while the decode thread runs: the thread ends, the textures go with the device.
    Engine_Release();
    EXPECT_EQ(orbVideoManager::Instance().ShownTexture(), nullptr);
    Video_Play();
    Video_Render();
    EXPECT_FALSE(Video_IsPlaying());
    EXPECT_EQ(Video_GetPlayingTime(), 0.0);
}

}  // namespace
}  // namespace orb::test
