// Sounds and music under ORB_HOT_RELOAD: a rewritten file gives the object its new data for the next
// play (volume kept), and a file that no longer decodes keeps the old data.
#include <gtest/gtest.h>

#include <orbanix/music.h>
#include <orbanix/sound.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "audio/audio_units.h"
#include "audio/music_imp.h"
#include "audio/sound_imp.h"
#include "audio_fixture.h"
#include "filesystem/hot_reload.h"

namespace orb::test {
namespace {

// Fixture that turns hot reload on, writes a 100-frame WAV to a temp file and removes it
// afterwards. Tests load that file, overwrite it with WriteWav or WriteBytes, then call
// UpdateUntilLogged, which runs the hot-reload check every 10 ms until the expected success or
// failure line shows up in the log or 5 s pass. They then read the object's buffer size or length
// to see which data it now holds.
class AudioReloadTest : public AudioEngineTest {
protected:
    void SetUp() override
    {
        AudioEngineTest::SetUp();
        System_SetState(ORB_HOT_RELOAD, true);
        // The process id keeps test processes running at the same time off the same file.
        file_ = ::testing::TempDir() + "orbanix_audio_reload_" + std::to_string(getpid()) + ".wav";
        WriteWav(100);
    }
    void TearDown() override
    {
        std::remove(file_.c_str());
        AudioEngineTest::TearDown();
    }
    void WriteWav(size_t frames) { WriteBytes(MakeWav(44100, 1, 16, Pcm16(Ramp(frames)))); }
    void WriteBytes(const std::string& bytes)
    {
        // Opening with "wb" truncates, so a shorter write leaves none of the old bytes behind.
        std::FILE* file = std::fopen(file_.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    /// Runs the start-of-frame check until `line` is in the log (at most 5 s).
    bool UpdateUntilLogged(const std::string& line)
    {
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
            CHotReload::Instance().Update();
            if (Log().find(line) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    std::string file_;
};

TEST_F(AudioReloadTest, RewrittenSoundFileIsUsedByTheNextPlay)
{
    auto* sound = static_cast<orbSoundImp*>(Sound_Load(file_.c_str()));
    ASSERT_NE(sound, nullptr);
    sound->SetVolume(40);
    const unsigned before = sound->Main()->BufferSize();
    ASSERT_TRUE(sound->Play(false));

    WriteWav(300);
    ASSERT_TRUE(UpdateUntilLogged("重新载入音效[" + file_ + "]成功.")) << Log();
    // 300 frames against the first 100 make the buffer three times larger.
    EXPECT_EQ(sound->Main()->BufferSize(), before * 3);
    EXPECT_FALSE(sound->IsPlaying()) << "the old data stopped playing";
    EXPECT_EQ(sound->Main()->VolumeUnits(), VolumeToUnits(40)) << "the game's volume is kept";
    EXPECT_TRUE(sound->Play(false));

    // These bytes start like RIFF but do not decode; the sound keeps its 300-frame data, and the
    // list still holds one sound.
    WriteBytes("RIFF but not a wave");
    ASSERT_TRUE(UpdateUntilLogged("重新载入音效[" + file_ + "]失败: ")) << Log();
    EXPECT_EQ(sound->Main()->BufferSize(), before * 3);
    EXPECT_EQ(orbSoundImp::List().size(), 1u);
    sound->Release();
}

TEST_F(AudioReloadTest, RewrittenMusicFileIsUsedByTheNextPlay)
{
    auto* music = static_cast<orbMusicImp*>(Music_Load(file_.c_str()));
    ASSERT_NE(music, nullptr);
    // Length counts frames: 100 here and 44100 after the rewrite.
    EXPECT_EQ(music->Player()->Length(), 100u);
    ASSERT_TRUE(music->Play(false));

    WriteWav(44100);
    ASSERT_TRUE(UpdateUntilLogged("重新载入音乐[" + file_ + "]成功.")) << Log();
    EXPECT_EQ(music->Player()->Length(), 44100u);
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_TRUE(music->Play(false));
    EXPECT_EQ(orbMusicImp::List().size(), 1u);
    music->Release();
}

}  // namespace
}  // namespace orb::test
