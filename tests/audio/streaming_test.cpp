// Streaming buffers: the ring's size and refill order, the end of the data (stop within one second,
// silence padding), looping, a sound shorter than half the ring, pause and restart; and the
// engine-thread operations racing the worker's refills and the mixer.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "audio/sound_buffer.h"
#include "audio_fixture.h"

namespace orb::test {
namespace {

constexpr unsigned kRate = 22050;

class StreamingTest : public MixerTest {
protected:
    void SetUp() override { OpenDevice(kRate, 16); }  // device rate = source rate: samples copy exactly

    /// Pulls `frames` in chunks, letting the worker finish each refill first: deterministic output.
    std::vector<int16_t> PullLeft(CSoundBuffer& sound, unsigned frames, unsigned chunk = 2205)
    {
        std::vector<int16_t> left;
        while (frames > 0) {
            sound.WaitRefills();
            const unsigned n = std::min(frames, chunk);
            const std::vector<int16_t> out = Pull(n);
            for (unsigned i = 0; i < n; ++i) left.push_back(out[i * 2]);
            frames -= n;
        }
        sound.WaitRefills();
        return left;
    }
};

TEST_F(StreamingTest, RingSizesAndRefillOrder)
{
    const std::string wav = MakeWav(kRate, 1, 16, Pcm16(Ramp(kRate * 3)));
    CSoundBuffer sound;
    ASSERT_TRUE(sound.Create(wav.data(), unsigned(wav.size()), true));
    EXPECT_EQ(sound.HalfSize(), 44100u);
    EXPECT_EQ(sound.BufferSize(), 88200u);
    CSoundBuffer whole;
    ASSERT_TRUE(whole.Create(wav.data(), unsigned(wav.size()), false));
    EXPECT_EQ(whole.BufferSize(), kRate * 3 * 2);

    ASSERT_TRUE(sound.Play(false));
    PullLeft(sound, kRate * 2);  // two halves played: each entry refilled the other half
    const std::vector<unsigned> expected = {0, 0, 44100, 0, 44100};
    EXPECT_EQ(sound.FillOrder(), expected);
}

TEST_F(StreamingTest, EndOfDataStopsWithinASecond)
{
    const unsigned frames = kRate * 5 / 2;  // 2.5 s
    const std::vector<int16_t> ramp = Ramp(frames);
    const std::string wav = MakeWav(kRate, 1, 16, Pcm16(ramp));
    CSoundBuffer sound;
    ASSERT_TRUE(sound.Create(wav.data(), unsigned(wav.size()), true));
    ASSERT_TRUE(sound.Play(false));
    const std::vector<int16_t> out = PullLeft(sound, frames);
    ASSERT_EQ(out, ramp);
    unsigned silent = 0;
    while (sound.IsPlaying() && silent <= kRate) {
        const std::vector<int16_t> more = PullLeft(sound, 441, 441);
        for (int16_t s : more) ASSERT_EQ(s, 0);
        silent += 441;
    }
    EXPECT_FALSE(sound.IsPlaying());
    EXPECT_LE(silent, kRate);
}

TEST_F(StreamingTest, ShortSoundsAndEightBitPadding)
{
    const struct { unsigned bits; } cases[] = {{16}, {8}};
    for (const auto& c : cases) {
        const unsigned frames = kRate / 5;  // shorter than half the ring
        std::string pcm;
        std::vector<int16_t> expected;
        if (c.bits == 16) {
            expected = Ramp(frames);
            pcm = Pcm16(expected);
        } else {
            for (unsigned i = 0; i < frames; ++i) {
                pcm.push_back(char(i % 200 + 20));
                expected.push_back(int16_t((int(i % 200 + 20) - 128) * 256));
            }
        }
        const std::string wav = MakeWav(kRate, 1, c.bits, pcm);
        CSoundBuffer sound;
        ASSERT_TRUE(sound.Create(wav.data(), unsigned(wav.size()), true));
        ASSERT_TRUE(sound.Play(false));
        std::vector<int16_t> out = PullLeft(sound, kRate * 2);
        // The rest of the ring is silence: 0x80 for 8-bit data, 0 for 16-bit.
        for (unsigned i = frames; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << c.bits << "-bit frame " << i;
        out.resize(frames);
        EXPECT_EQ(out, expected) << c.bits;
        EXPECT_FALSE(sound.IsPlaying()) << c.bits;
    }
}

TEST_F(StreamingTest, LoopingRepeatsTheDataSeamlessly)
{
    const unsigned frames = kRate * 3 / 4;
    const std::vector<int16_t> ramp = Ramp(frames, 5);
    const std::string wav = MakeWav(kRate, 1, 16, Pcm16(ramp));
    CSoundBuffer sound;
    ASSERT_TRUE(sound.Create(wav.data(), unsigned(wav.size()), true));
    ASSERT_TRUE(sound.Play(true));
    const std::vector<int16_t> out = PullLeft(sound, frames * 4);
    for (unsigned i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], ramp[i % frames]) << i;
    EXPECT_TRUE(sound.IsPlaying());
}

TEST_F(StreamingTest, PauseResumeAndRestart)
{
    const std::vector<int16_t> ramp = Ramp(kRate * 3);
    const std::string wav = MakeWav(kRate, 1, 16, Pcm16(ramp));
    CSoundBuffer sound;
    ASSERT_TRUE(sound.Create(wav.data(), unsigned(wav.size()), true));
    ASSERT_TRUE(sound.Play(false));
    std::vector<int16_t> out = PullLeft(sound, 30000);
    sound.Pause();
    EXPECT_TRUE(sound.IsPlaying());  // a paused stream still counts as playing
    for (int16_t s : PullLeft(sound, 5000)) ASSERT_EQ(s, 0);
    sound.Resume();
    const std::vector<int16_t> more = PullLeft(sound, 20000);
    out.insert(out.end(), more.begin(), more.end());
    for (unsigned i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], ramp[i]) << i;
    sound.Stop();
    EXPECT_FALSE(sound.IsPlaying());
    ASSERT_TRUE(sound.Play(false));
    const std::vector<int16_t> again = PullLeft(sound, 100);
    for (unsigned i = 0; i < again.size(); ++i) ASSERT_EQ(again[i], ramp[i]) << i;
}

// Every engine-thread operation while the mixer pulls on another thread and the worker refills:
// nothing crashes, and ThreadSanitizer finds no race.
TEST_F(StreamingTest, OperationsRaceRefillsAndTheMixer)
{
    const std::string wav = MakeWav(kRate, 2, 16, Pcm16(Ramp(kRate * 2 * 2)));
    std::atomic<bool> done{false};
    std::thread mixer([&] {
        std::vector<int16_t> out(2 * 512);
        while (!done) output_->Pull(out.data(), 512);
    });
    for (int round = 0; round < 20; ++round) {
        auto sound = std::make_unique<CSoundBuffer>();
        ASSERT_TRUE(sound->Create(wav.data(), unsigned(wav.size()), round % 2 == 0));
        CSoundBuffer duplicate;
        if (!sound->IsStreaming()) {
            ASSERT_TRUE(duplicate.Duplicate(*sound));
        }
        for (int i = 0; i < 10; ++i) {
            sound->PlayEx(i * 10, i * 20 - 100, 0.5f + float(i) / 4, i % 3 == 0);
            if (!sound->IsStreaming()) duplicate.Play(true);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            sound->Pause();
            sound->Resume();
            sound->IsPlaying();
            if (i % 4 == 0) sound->Stop();
        }
        sound.reset();  // destroyed while playing and refilling; the duplicate still plays its PCM
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    done = true;
    mixer.join();
}

}  // namespace
}  // namespace orb::test
