// Capture mode: settings read from the environment, and a whole capture run of the engine (frame
// count, snapshots, hidden window, the WAV file of the mixed sound).
#include <gtest/gtest.h>

#include <orbanix/graph.h>
#include <orbanix/system.h>

#include <SDL.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "engine/capture.h"
#include "platform/audio_output.h"
#include "support/message_box_recorder.h"

namespace orb {
namespace {

std::map<std::string, std::string> gVariables;
const char* LookUp(const char* name)
{
    auto found = gVariables.find(name);
    return found == gVariables.end() ? nullptr : found->second.c_str();
}

TEST(CaptureSettingsTest, ReadsCountsFolderFormatAndWaveFile)
{
    struct Case {
        std::map<std::string, std::string> variables;
        int frames, every;
        const char* folder;
        const char* wav;
        bool on;
        const char* extension = "png";
    };
    const Case cases[] = {
        {{}, 0, 0, "", "", false},
        {{{"ORB_CAPTURE_FRAMES", "120"}, {"ORB_CAPTURE_EVERY", "30"}}, 120, 30, "", "", true},
        {{{"ORB_CAPTURE_FRAMES", "12x"}, {"ORB_CAPTURE_EVERY", "-3"}}, 0, 0, "", "", false},
        {{{"ORB_CAPTURE_FRAMES", "0"}, {"ORB_CAPTURE_DIR", "shots"}}, 0, 0, "shots/", "", false},
        {{{"ORB_CAPTURE_DIR", "out/shots/"}, {"ORB_CAPTURE_WAV", "a.wav"}}, 0, 0, "out/shots/", "a.wav", true},
        {{{"ORB_CAPTURE_FRAMES", "3"}, {"ORB_CAPTURE_FORMAT", "bmp"}}, 3, 0, "", "", true, "bmp"},
        {{{"ORB_CAPTURE_FRAMES", "3"}, {"ORB_CAPTURE_FORMAT", "gif"}}, 3, 0, "", "", true},
    };
    for (const Case& c : cases) {
        gVariables = c.variables;
        const CaptureSettings settings = ReadCaptureSettings(LookUp);
        EXPECT_EQ(settings.frames, c.frames);
        EXPECT_EQ(settings.every, c.every);
        EXPECT_EQ(settings.folder, c.folder);
        EXPECT_EQ(settings.wavFile, c.wav);
        EXPECT_EQ(settings.IsOn(), c.on);
        EXPECT_EQ(settings.extension, c.extension);
    }
    gVariables.clear();
}

std::uint32_t ReadLittleEndian(const std::string& bytes, size_t at, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + size_t(i)]);
    return value;
}

int gFrames = 0;
bool gWindowShown = false;
bool CountingFrame()
{
    ++gFrames;
    gWindowShown = gWindowShown || (SDL_GetWindowFlags(System_GetState(ORB_HWND)) & SDL_WINDOW_SHOWN) != 0;
    Graph_BeginScene();
    Graph_Clear(0xFF204060);
    Graph_EndScene();
    return false;  // only the capture ends this loop
}

class CaptureRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = ::testing::TempDir() + "orbanix_capture_test/";
        std::filesystem::remove_all(folder_);
        setenv("ORB_CAPTURE_FRAMES", "5", 1);
        setenv("ORB_CAPTURE_EVERY", "2", 1);
        setenv("ORB_CAPTURE_DIR", (folder_ + "shots").c_str(), 1);
        setenv("ORB_CAPTURE_WAV", (folder_ + "sound.wav").c_str(), 1);
    }
    void TearDown() override
    {
        for (const char* name : {"ORB_CAPTURE_FRAMES", "ORB_CAPTURE_EVERY", "ORB_CAPTURE_DIR", "ORB_CAPTURE_WAV"})
            unsetenv(name);
        Engine_Release();
    }
    std::string folder_;
    test::MessageBoxRecorder boxes_;
};

// The loop ends after the given frames although the frame function never asks to; snapshots of
// frames 2 and 4 and of the last frame land in the created folder; the window is never shown, the
// sound device is left alone, and the WAV file holds 16-bit stereo at 44100 Hz.
TEST_F(CaptureRunTest, RunsTheGivenFramesHiddenAndWritesSnapshotsAndSound)
{
    ASSERT_TRUE(Engine_Create(ORB_VERSION));
    System_SetState(ORB_LOGFILE, (::testing::TempDir() + "orbanix_capture_test.log").c_str());
    System_SetState(ORB_FRAMEFUNC, CountingFrame);
    System_SetState(ORB_FPS, 50);
    gFrames = 0;
    gWindowShown = false;
    ASSERT_TRUE(System_Initiate());
    EXPECT_EQ(platform::GetAudioOutputKind(), platform::AudioOutputKind::Pull);
    EXPECT_TRUE(System_Start());

    EXPECT_EQ(gFrames, 5);
    EXPECT_FALSE(gWindowShown);
    for (const char* name : {"frame-000002.png", "frame-000004.png", "last.png"})
        EXPECT_EQ(test::ReadFileBytes(folder_ + "shots/" + name).substr(1, 3), "PNG") << name;
    EXPECT_TRUE(test::ReadFileBytes(folder_ + "shots/frame-000005.png").empty());

    const std::string wav = test::ReadFileBytes(folder_ + "sound.wav");
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(ReadLittleEndian(wav, 22, 2), 2u);      // channels
    EXPECT_EQ(ReadLittleEndian(wav, 24, 4), 44100u);  // frequency
    EXPECT_EQ(ReadLittleEndian(wav, 34, 2), 16u);     // bits
    EXPECT_EQ(ReadLittleEndian(wav, 40, 4), wav.size() - 44);
    EXPECT_EQ(ReadLittleEndian(wav, 4, 4), wav.size() - 8);
    // Five frames at 50 per second: at least 80 ms of sound were played (4 bytes per frame).
    EXPECT_GE(wav.size() - 44, 44100u * 4 * 80 / 1000);
    EXPECT_EQ((wav.size() - 44) % 4, 0u);

    // Capture mode ends with the loop: the next audio output is the sound device again.
    EXPECT_EQ(platform::GetAudioOutputKind(), platform::AudioOutputKind::System);
}

}  // namespace
}  // namespace orb
