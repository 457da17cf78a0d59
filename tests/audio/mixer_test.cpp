// Mixer output sample for sample through the pull output: unity gain, volume, pan, pitch,
// saturation, 8-bit sources and an 8-bit device, the end of a static sound and looping; and a
// checksum of a busy scene that holds every mixing path to the output it has always made.
#include <gtest/gtest.h>

#include "audio/pcm_voice.h"
#include "audio/sound_buffer.h"
#include "audio/stream_voice.h"
#include "audio_fixture.h"

namespace orb::test {
namespace {

// Builds small WAV images in memory, plays them through CSoundBuffer and reads back the
// interleaved stereo frames that the fixture's Pull draws from the mixer, comparing each one
// against values worked out by hand. Mono16, Frame and At turn a pulled vector into left and right
// pairs, so a failure prints as (left,right). Tests that need another device format reopen it with
// OpenDevice first. The last test drives many voices, rings and a stream at once and hashes the
// whole output, so a change in any mixed byte gives a new number.
std::string Mono16(const std::vector<int16_t>& samples, unsigned rate = 44100)
{
    return MakeWav(rate, 1, 16, Pcm16(samples));
}

// One stereo output frame, compared field by field; the stream operator below lets gtest print a
// mismatch as (left,right).
struct Frame {
    int left, right;
    bool operator==(const Frame& o) const { return left == o.left && right == o.right; }
};
std::ostream& operator<<(std::ostream& os, const Frame& f)
{
    return os << "(" << f.left << "," << f.right << ")";
}

// Output is interleaved left then right, so frame n sits at indices 2n and 2n+1; nothing checks
// bounds, so frame must be below half the vector size.
Frame At(const std::vector<int16_t>& out, size_t frame)
{
    return {out[frame * 2], out[frame * 2 + 1]};
}

TEST_F(MixerTest, UnityGainCopiesMonoToBothChannels)
{
    const std::vector<int16_t> ramp = Ramp(300);
    const std::string wav = Mono16(ramp);
    CSoundBuffer sound;
    ASSERT_TRUE(sound.Create(wav.data(), unsigned(wav.size()), false));
    ASSERT_TRUE(sound.Play(false));
    // Pulling 100 frames past the end of the 300-frame sound checks that the mixer writes silence
    // after the end and marks the buffer as stopped.
    const std::vector<int16_t> out = Pull(400);
    for (size_t i = 0; i < 300; ++i) ASSERT_EQ(At(out, i), (Frame{ramp[i], ramp[i]})) << i;
    for (size_t i = 300; i < 400; ++i) ASSERT_EQ(At(out, i), (Frame{0, 0})) << i;
    EXPECT_FALSE(sound.IsPlaying());
}

TEST_F(MixerTest, VolumeAndPanTable)
{
    // Each row plays the same three samples once. At volume 50 the expected values show a gain
    // near 0.0563, with negative products rounded down, so 10000 gives 563 but -10000 gives -564.
    // Pan 100 silences the left channel and -100 the right, and the other side keeps full gain.
    const std::string wav = Mono16({10000, -10000, 32767});
    const struct {
        int volume, pan;
        Frame f0, f1, f2;
    } cases[] = {
        {100, 0, {10000, 10000}, {-10000, -10000}, {32767, 32767}},
        {50, 0, {563, 563}, {-564, -564}, {1844, 1844}},
        {0, 0, {0, 0}, {0, 0}, {0, 0}},
        {100, 100, {0, 10000}, {0, -10000}, {0, 32767}},
        {100, -100, {10000, 0}, {-10000, 0}, {32767, 0}},
        {50, -100, {563, 0}, {-564, 0}, {1844, 0}},
    };
    for (const auto& c : cases) {
        // A fresh buffer for each row, so no row starts from the position or gains left by the
        // previous one.
        CSoundBuffer sound;
        ASSERT_TRUE(sound.Create(wav.data(), unsigned(wav.size()), false));
        ASSERT_TRUE(sound.PlayEx(c.volume, c.pan, 1.0f, false));
        const std::vector<int16_t> out = Pull(3);
        EXPECT_EQ(At(out, 0), c.f0) << "volume " << c.volume << " pan " << c.pan;
        EXPECT_EQ(At(out, 1), c.f1) << "volume " << c.volume << " pan " << c.pan;
        EXPECT_EQ(At(out, 2), c.f2) << "volume " << c.volume << " pan " << c.pan;
    }
}

TEST_F(MixerTest, PitchChangesTheRateWithLinearInterpolation)
{
    const std::vector<int16_t> ramp = {0, 1000, -1000, 3000, 3001, 0, 0, 0};
    const std::string wav = Mono16(ramp);
    {
        CSoundBuffer sound;  // pitch 2: every second source frame
        ASSERT_TRUE(sound.Create(wav.data(), unsigned(wav.size()), false));
        ASSERT_TRUE(sound.PlayEx(100, 0, 2.0f, false));
        // Pitch 2 doubles the reported rate: 44100 times 2 is 88200.
        EXPECT_EQ(sound.Frequency(), 88200u);
        const std::vector<int16_t> out = Pull(5);
        const int expected[] = {0, -1000, 3001, 0, 0};
        // Trace: source indices 0, 2, 4 and 6 give 0, -1000, 3001 and 0, and index 8 lies past the
        // last frame, so it mixes as silence.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i * 2], expected[i]) << i;
    }
    {
        const std::string slow = Mono16(ramp, 22050);  // a 22050 Hz sound on a 44100 Hz device
        CSoundBuffer sound;
        ASSERT_TRUE(sound.Create(slow.data(), unsigned(slow.size()), false));
        ASSERT_TRUE(sound.Play(false));
        const std::vector<int16_t> out = Pull(8);  // midpoints between source frames, rounded down
        // Odd outputs fall between two source frames: (0+1000)/2 = 500, (1000-1000)/2 = 0,
        // (-1000+3000)/2 = 1000, and (3000+3001)/2 = 3000.5 becomes 3000.
        const int expected[] = {0, 500, 1000, 0, -1000, 1000, 3000, 3000};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i * 2], expected[i]) << i;
    }
}

TEST_F(MixerTest, TwoFullScaleVoicesSaturate)
{
    const std::string wav = Mono16({30000, -30000, 20000});
    CSoundBuffer a, b;
    ASSERT_TRUE(a.Create(wav.data(), unsigned(wav.size()), false));
    ASSERT_TRUE(b.Create(wav.data(), unsigned(wav.size()), false));
    ASSERT_TRUE(a.Play(false));
    ASSERT_TRUE(b.Play(false));
    // The sums are 60000, -60000 and 40000, each beyond 16 bits, so each one clamps to 32767 or
    // -32768 instead of wrapping.
    const std::vector<int16_t> out = Pull(3);
    EXPECT_EQ(At(out, 0), (Frame{32767, 32767}));
    EXPECT_EQ(At(out, 1), (Frame{-32768, -32768}));
    EXPECT_EQ(At(out, 2), (Frame{32767, 32767}));
}

TEST_F(MixerTest, StereoAndEightBitSources)
{
    const std::string stereo = MakeWav(44100, 2, 16, Pcm16({100, -200, 300, -400}));
    const std::string eight = MakeWav(44100, 1, 8, std::string("\x80\xFF\x00\x81", 4));
    CSoundBuffer s, e;
    ASSERT_TRUE(s.Create(stereo.data(), unsigned(stereo.size()), false));
    ASSERT_TRUE(s.Play(false));
    // A stereo source is copied channel for channel, with no left mixed into right.
    std::vector<int16_t> out = Pull(2);
    EXPECT_EQ(At(out, 0), (Frame{100, -200}));
    EXPECT_EQ(At(out, 1), (Frame{300, -400}));
    ASSERT_TRUE(e.Create(eight.data(), unsigned(eight.size()), false));
    ASSERT_TRUE(e.Play(false));
    // For the 8-bit source each expected value is the byte minus 128, times 256, so 0xFF gives 127
    // * 256 = 32512 and 0x00 gives -32768.
    out = Pull(4);
    EXPECT_EQ(At(out, 0), (Frame{0, 0}));
    EXPECT_EQ(At(out, 1), (Frame{32512, 32512}));
    EXPECT_EQ(At(out, 2), (Frame{-32768, -32768}));
    EXPECT_EQ(At(out, 3), (Frame{256, 256}));
}

TEST_F(MixerTest, EightBitDevice)
{
    // At 8 bits the device takes unsigned bytes, which are read back through Pull8.
    OpenDevice(44100, 8);
    const std::string wav = Mono16({0, 1000, -1000, 32767, -32768});
    CSoundBuffer sound;
    ASSERT_TRUE(sound.Create(wav.data(), unsigned(wav.size()), false));
    ASSERT_TRUE(sound.Play(false));
    const std::vector<uint8_t> out = Pull8(6);
    // Each expected byte is the 16-bit sample divided by 256, rounded down, plus 128: 1000 gives 3
    // + 128 = 131, and -1000 gives -4 + 128 = 124. The sixth frame lies past the end and holds the
    // silent value 128.
    const int expected[] = {128, 131, 124, 255, 0, 128};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(out[i * 2], expected[i]) << i;
        EXPECT_EQ(out[i * 2 + 1], expected[i]) << i;
    }
}

TEST_F(MixerTest, LoopingStaticSoundWrapsAndKeepsPlaying)
{
    const std::string wav = Mono16({1, 2, 3});
    CSoundBuffer sound;
    ASSERT_TRUE(sound.Create(wav.data(), unsigned(wav.size()), false));
    ASSERT_TRUE(sound.Play(true));
    // Seven frames from a three-frame loop wrap twice, and afterwards the buffer still reports
    // that it is playing.
    const std::vector<int16_t> out = Pull(7);
    const int expected[] = {1, 2, 3, 1, 2, 3, 1};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(out[i * 2], expected[i]) << i;
    EXPECT_TRUE(sound.IsPlaying());
    sound.Stop();
    EXPECT_FALSE(sound.IsPlaying());
    // The first frame pulled after Stop is already silent.
    EXPECT_EQ(Pull(1)[0], 0);
}

TEST_F(MixerTest, PauseKeepsThePositionAndResumeGoesOn)
{
    const std::string wav = Mono16({1, 2, 3, 4});
    CSoundBuffer sound;
    ASSERT_TRUE(sound.Create(wav.data(), unsigned(wav.size()), false));
    ASSERT_TRUE(sound.Play(false));
    // Index 2 is the left sample of the second frame, which holds the value 2.
    EXPECT_EQ(Pull(2)[2], 2);
    sound.Pause();
    // While paused the buffer adds nothing and its position stays put, so the two frames after
    // Resume are 3 and 4.
    EXPECT_EQ(Pull(1)[0], 0);
    sound.Resume();
    const std::vector<int16_t> out = Pull(2);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[2], 4);
}

TEST_F(MixerTest, DestroyWhilePlayingTakesTheVoiceOff)
{
    const std::string wav = Mono16(Ramp(1000));
    auto sound = std::make_unique<CSoundBuffer>();
    ASSERT_TRUE(sound->Create(wav.data(), unsigned(wav.size()), false));
    ASSERT_TRUE(sound->Play(true));
    // Ten frames are pulled first so the voice is mixing when it is destroyed; after that every
    // sample on both channels must be zero.
    Pull(10);
    sound.reset();
    const std::vector<int16_t> out = Pull(10);
    for (int16_t s : out) ASSERT_EQ(s, 0);
}

TEST_F(MixerTest, RefusedFormatsMakeNoBuffer)
{
    // Three channels, 24-bit samples and 32-bit stereo samples must all be refused by Create.
    const struct {
        unsigned channels, bits;
    } cases[] = {{3, 16}, {1, 24}, {2, 32}};
    for (const auto& c : cases) {
        // The data is four frames of 0x01 bytes at channels * bits / 8 bytes per frame, so 3 x 16
        // gives 24 bytes; only the format can make the load fail.
        const std::string wav = MakeWav(44100, c.channels, c.bits, std::string(c.channels * c.bits / 8 * 4, '\1'));
        CSoundBuffer sound;
        EXPECT_FALSE(sound.Create(wav.data(), unsigned(wav.size()), false)) << c.channels << "x" << c.bits;
    }
    // A valid format that carries no sample data is refused too.
    const std::string empty = MakeWav(44100, 1, 16, "");
    CSoundBuffer sound;
    EXPECT_FALSE(sound.Create(empty.data(), unsigned(empty.size()), false));
}

TEST_F(MixerTest, NothingPlaysWithTheDeviceClosed)
{
    const std::string wav = Mono16({1, 2});
    CSoundBuffer sound;
    ASSERT_TRUE(sound.Create(wav.data(), unsigned(wav.size()), false));
    // Closing the mixer makes the later Play fail, even though Create succeeded while the device
    // was open.
    CMixer::Instance().Close();
    EXPECT_FALSE(sound.Play(false));
    EXPECT_FALSE(sound.IsPlaying());
}

// --- checksum of a busy scene ---------------------------------------------------------------------

/// Pseudo-random samples: interpolation and gains meet every bit pattern. 16-bit samples lie within
/// +-`amplitude`, 8-bit ones anywhere.
std::string Noise(size_t samples, unsigned bits, int amplitude, uint32_t seed)
{
    std::vector<int16_t> v(samples);
    for (int16_t& x : v) {
        // Linear congruential step. The low 8 bits are dropped and the rest is reduced to 0 ..
        // 2*amplitude, then moved down by amplitude, so amplitude 128 gives -128 .. 128.
        seed = seed * 1664525u + 1013904223u;
        x = int16_t(int((seed >> 8) % uint32_t(2 * amplitude + 1)) - amplitude);
    }
    if (bits == 16) return Pcm16(v);
    std::string s(samples, '\0');
    // At 8 bits only the low byte of each value is kept, so -128 .. 128 covers all 256 byte
    // values.
    for (size_t i = 0; i < samples; ++i) s[i] = char(v[i]);
    return s;
}

/// A ring voice whose refills arrive at once, except that the half `lateHalf` is never refilled.
class InstantRefill final : public CRingListener {
public:
    InstantRefill(CPcmVoice& voice, int lateHalf) : voice_(voice), lateHalf_(lateHalf) {}
    void OnRingNotification(int notification) override
    {
        // Takes the half other than `notification` as the one just played and marks it ready
        // again, unless it is lateHalf_; a lateHalf_ of -1 matches no half, so that ring is always
        // refilled.
        const int played = 1 - notification;
        if (played != lateHalf_) voice_.SetRingHalfReady(played, true);
    }

private:
    CPcmVoice& voice_;
    int lateHalf_;
};

uint64_t Fnv1a(const void* data, size_t size)
{
    // 64-bit FNV-1a: each byte is XORed in, then the hash is multiplied by the FNV prime.
    uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i) h = (h ^ static_cast<const uint8_t*>(data)[i]) * 1099511628211ull;
    return h;
}

/// Sounds of every layout at many rates, pitches, volumes and pans, looping or ending, loud enough
/// to saturate; two ring voices (one with a late refill); a stream voice. 6000 frames in periods of
/// 700, so that periods and mixing chunks end at different places.
uint64_t BusySceneChecksum(platform::IAudioOutput& output, int bits)
{
    const struct {
        unsigned rate, channels, bits, frames;
        int amplitude, volume, pan;
        float pitch;
        bool loop;
    } sounds[] = {
        {44100, 1, 16, 1500, 32767, 100, 0, 1.0f, false}, {22050, 1, 16, 300, 6000, 90, -40, 1.0f, true},
        {11025, 2, 16, 2000, 6000, 80, 70, 1.0f, true},   {48000, 1, 8, 777, 128, 60, 0, 1.0f, true},
        {44100, 2, 8, 4000, 128, 65, -100, 1.3f, false},  {44100, 1, 16, 97, 6000, 100, 100, 2.9f, true},
        {8000, 1, 16, 1500, 6000, 70, 10, 0.77f, true},   {96000, 2, 16, 9000, 6000, 100, -5, 1.0f, false},
        {44100, 1, 16, 3, 6000, 100, 0, 7.5f, true},      {32000, 2, 8, 1200, 128, 70, 33, 1.11f, true},
        {44100, 1, 16, 2500, 6000, 100, 0, 0.5f, false},  {22050, 2, 16, 640, 6000, 99, -60, 1.9f, true},
    };
    // Both vectors live until the function returns, which keeps every WAV's bytes and every buffer
    // around for the whole scene.
    std::vector<std::string> files;
    std::vector<std::unique_ptr<CSoundBuffer>> buffers;
    uint32_t seed = 1;
    for (const auto& s : sounds) {
        // seed++ gives each sound its own noise, and frames * channels is the sample count, so
        // stereo files hold as many frames as the table says.
        files.push_back(MakeWav(s.rate, s.channels, s.bits, Noise(s.frames * s.channels, s.bits, s.amplitude, seed++)));
        buffers.push_back(std::make_unique<CSoundBuffer>());
        EXPECT_TRUE(buffers.back()->Create(files.back().data(), unsigned(files.back().size()), false));
        EXPECT_TRUE(buffers.back()->PlayEx(s.volume, s.pan, s.pitch, s.loop));
    }

    CMixer& mixer = CMixer::Instance();
    const std::string ringData = Noise(2000 * 2, 16, 6000, 99);  // two halves of 1000 frames, up to stereo
    CPcmVoice rings[2];
    // Ring 0 is always refilled, while ring 1 never gets half 0 back once it has played it.
    InstantRefill refills[2] = {{rings[0], -1}, {rings[1], 0}};
    for (int i = 0; i < 2; ++i) {
        // The device lock is held while each ring is set up and attached through AttachLocked, and
        // it is released at the end of each pass.
        std::lock_guard<std::mutex> device(mixer.DeviceLock());
        // Ring 0 is mono and ring 1 is stereo, and both read from the same 8000 bytes of noise.
        rings[i].SetRing(reinterpret_cast<const uint8_t*>(ringData.data()), 1000, i + 1, 16, &refills[i]);
        rings[i].SetRingHalfReady(0, true);
        rings[i].SetRingHalfReady(1, true);
        // Ring 0 runs at 30000 Hz against the 44100 Hz device, so it is resampled; ring 1 plays at
        // the device rate.
        rings[i].SetRate(i == 0 ? 30000 : 44100, 44100);
        rings[i].SetGains(40000, 65536);
        rings[i].Start(true);
        EXPECT_TRUE(mixer.AttachLocked(&rings[i]));
    }

    CStreamVoice stream(4096);
    const std::string streamData = Noise(3000 * 2, 16, 6000, 7);
    stream.Write(reinterpret_cast<const int16_t*>(streamData.data()), 3000);
    stream.SetVolume(-600);
    EXPECT_TRUE(stream.Attach());

    // Device frames are stereo: 2 bytes each at 8 bits and 4 bytes at 16 bits.
    const unsigned frameBytes = bits == 8 ? 2 : 4;
    std::vector<uint8_t> out(6000 * frameBytes);
    // Eight periods of 700 cover 5600 frames, and the min trims the ninth period to 400; each
    // period lands at done * frameBytes.
    for (unsigned done = 0; done < 6000; done += 700) {
        const unsigned n = std::min(700u, 6000 - done);
        EXPECT_TRUE(output.Pull(out.data() + done * frameBytes, n));
    }
    // The stream and both rings are detached before these locals go out of scope at return.
    stream.Detach();
    for (CPcmVoice& ring : rings) mixer.Detach(&ring);
    return Fnv1a(out.data(), out.size());
}

TEST_F(MixerTest, BusySceneChecksumIsUnchanged)
{
    const struct {
        int bits;
        uint64_t checksum;
    } devices[] = {{16, 8111575532591635250ull}, {8, 2840301920375088242ull}};
    for (const auto& d : devices) {
        // Each row reopens the device at its own depth before the scene is built.
        OpenDevice(44100, d.bits);
        EXPECT_EQ(BusySceneChecksum(*output_, d.bits), d.checksum) << d.bits << "-bit device";
    }
}

}  // namespace
}  // namespace orb::test
