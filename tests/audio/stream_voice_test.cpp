// The stream voice other producers feed: frames come out as written, a full ring takes no more, a
// dry ring plays silence, volume attenuates, and nothing plays without a device.
#include <gtest/gtest.h>

#include <thread>

#include "audio/stream_voice.h"
#include "audio_fixture.h"

namespace orb::test {
namespace {

// Three frames go in and four come out. A full ring refuses the rest of a write. Volume is applied
// as frames are pulled. After Detach the ring keeps what it still holds.
TEST_F(MixerTest, StreamVoicePlaysWhatIsWritten)
{
    CStreamVoice voice(1024);
    // IsActive and Frequency are static, so they report on the fixture's open device and not on
    // this voice.
    EXPECT_TRUE(CStreamVoice::IsActive());
    EXPECT_EQ(CStreamVoice::Frequency(), 44100);
    ASSERT_TRUE(voice.Attach());
    // The samples are interleaved left/right pairs, so these six values are three frames.
    const int16_t frames[] = {100, -100, 200, -200, 300, -300};
    EXPECT_EQ(voice.Write(frames, 3), 3u);
    EXPECT_EQ(voice.QueuedFrames(), 3u);
    // The capacity is counted in frames: 1024 - 3 queued = 1021.
    EXPECT_EQ(voice.FreeFrames(), 1021u);
    // Only three frames are queued, so the fourth frame pulled is the trailing 0, 0 in the
    // expected output.
    std::vector<int16_t> out = Pull(4);
    const std::vector<int16_t> expected = {100, -100, 200, -200, 300, -300, 0, 0};
    EXPECT_EQ(out, expected);
    EXPECT_EQ(voice.QueuedFrames(), 0u);

    std::vector<int16_t> many(2 * 2000, 7);
    // The ring is empty here, so a 2000-frame write fills the 1024-frame capacity and returns
    // 1024. The other 976 frames are dropped.
    EXPECT_EQ(voice.Write(many.data(), 2000), 1024u);
    EXPECT_EQ(voice.FreeFrames(), 0u);
    // At -10000 the pulled frame is silenced but still consumed from the ring.
    voice.SetVolume(-10000);
    out = Pull(1);
    EXPECT_EQ(out[0], 0);
    voice.SetVolume(0);
    EXPECT_EQ(Pull(1)[0], 7);
    // A detached voice is no longer pulled. The mixer outputs silence and the ring keeps 1024 - 2
    // pulled = 1022 frames.
    voice.Detach();
    EXPECT_EQ(Pull(1)[0], 0);
    EXPECT_EQ(voice.QueuedFrames(), 1022u);
}

TEST_F(MixerTest, StreamVoiceProducerThread)
{
    CStreamVoice voice(4096);
    ASSERT_TRUE(voice.Attach());
    constexpr int kTotal = 20000;
    auto value = [](int i) { return int16_t(i % 30000 + 1); };  // never 0: silence marks a dry ring
    std::thread producer([&] {
        int16_t frame[2];
        // Write returns 0 when the ring is full. The loop only advances i on an accepted frame, so
        // no value is skipped.
        for (int i = 0; i < kTotal;) {
            frame[0] = frame[1] = value(i);
            if (voice.Write(frame, 1) == 1) {
                ++i;
            } else {
                std::this_thread::yield();
            }
        }
    });
    // Every frame arrives once and in order.
    std::vector<int16_t> heard;
    // The pull cap bounds the loop. A producer that stops feeding then fails the size check below
    // instead of spinning forever.
    for (int pulls = 0; heard.size() < size_t(kTotal) && pulls < 100000; ++pulls) {
        const std::vector<int16_t> out = Pull(256);
        for (size_t i = 0; i < out.size(); i += 2) {
            // Only left samples are checked. Zeros are skipped because they are silence from a dry
            // ring, never a written value.
            if (out[i] != 0) heard.push_back(out[i]);
        }
        std::this_thread::yield();
    }
    producer.join();
    ASSERT_EQ(heard.size(), size_t(kTotal));
    for (int i = 0; i < kTotal; ++i) ASSERT_EQ(heard[size_t(i)], value(i)) << i;
}

TEST(StreamVoice, InactiveWithoutDevice)
{
    // This test has no fixture, so it closes the mixer's device itself to make voices inactive.
    CMixer::Instance().Close();
    CStreamVoice voice;
    EXPECT_FALSE(CStreamVoice::IsActive());
    EXPECT_FALSE(voice.Attach());
    const int16_t frame[2] = {1, 1};
    // Without a device, Write still reports the frame as taken.
    EXPECT_EQ(voice.Write(frame, 1), 1u);
}

}  // namespace
}  // namespace orb::test
