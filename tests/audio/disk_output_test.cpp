// End to end through SDL's disk driver: the engine opens the real output path, a played sound goes
// through the mixer and the SDL callback, and its samples appear in the file SDL writes.
#include <gtest/gtest.h>

#include <orbanix/sound.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <algorithm>

#include "audio_fixture.h"

namespace orb::test {
namespace {

/// Sets environment variables for its lifetime.
class ScopedEnv {
public:
    void Set(const char* name, const std::string& value)
    {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? old : "", old != nullptr});
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->had) setenv(it->name.c_str(), it->value.c_str(), 1);
            else unsetenv(it->name.c_str());
        }
    }

private:
    struct Saved {
        std::string name, value;
        bool had;
    };
    std::vector<Saved> saved_;
};

TEST(DiskOutput, PlayedSoundAppearsInTheFile)
{
    MessageBoxRecorder boxes;
    const std::string out = ::testing::TempDir() + "orbanix_audio_disk.raw";
    std::remove(out.c_str());
    {
        ScopedEnv env;
        env.Set("SDL_AUDIODRIVER", "disk");
        env.Set("SDL_DISKAUDIOFILE", out);
        env.Set("SDL_DISKAUDIODELAY", "2");  // a few times faster than real time
        ASSERT_TRUE(Engine_Create(37));
        System_SetState(ORB_LOGFILE, (::testing::TempDir() + "orbanix_audio_disk.log").c_str());
        ASSERT_TRUE(System_Initiate());
        ASSERT_TRUE(System_GetState(ORB_AUDIO));
        const std::vector<int16_t> ramp = Ramp(4000, 11);
        const std::string wav = MakeWav(44100, 1, 16, Pcm16(ramp));
        orbSound* sound = Sound_Load(wav.data(), false, wav.size());
        ASSERT_NE(sound, nullptr);
        ASSERT_TRUE(sound->Play(false));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (sound->IsPlaying() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_FALSE(sound->IsPlaying());
        sound->Release();
        Engine_Release();

        // The file holds 16-bit stereo frames; the mono ramp is on both channels, unchanged.
        const std::string bytes = ReadFileBytes(out);
        std::vector<int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        std::vector<int16_t> expected;
        for (int16_t s : ramp) {
            expected.push_back(s);
            expected.push_back(s);
        }
        const auto at = std::search(samples.begin(), samples.end(), expected.begin(), expected.end());
        EXPECT_NE(at, samples.end()) << "the ramp is not in the " << bytes.size() << "-byte output";
    }
    std::remove(out.c_str());
}

}  // namespace
}  // namespace orb::test
