// Music: MIDI (type 0, type 1, RMID) through the synthesiser, WAV and Ogg through the readers; the
// load lines, pause at a position and resume there, looping, stop and play again, the music list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <orbanix/music.h>

#include "audio/midi_reader.h"
#include "audio/music_imp.h"
#include "audio_fixture.h"
#include "platform/midi_synth.h"

namespace orb::test {
namespace {

constexpr unsigned kRate = 22050;

class MusicTest : public AudioEngineTest {
protected:
    void ConfigureBeforeInitiate() override { System_SetState(ORB_AUDIO_FREQUENCY, int(kRate)); }

    orbMusicImp* LoadBytes(const std::string& bytes)
    {
        return static_cast<orbMusicImp*>(Music_Load(bytes.data(), bytes.size()));
    }

    /// Pulls `frames` device frames in chunks, letting each refill finish first; the left channel.
    std::vector<int16_t> PullMusic(orbMusicImp* music, unsigned frames)
    {
        std::vector<int16_t> left;
        while (frames > 0) {
            music->Player()->Buffer().WaitRefills();
            const unsigned n = std::min(frames, 2205u);
            const std::vector<int16_t> out = Pull(n);
            for (unsigned i = 0; i < n; ++i) left.push_back(out[i * 2]);
            frames -= n;
        }
        music->Player()->Buffer().WaitRefills();
        return left;
    }
};

TEST(MidiSong, TimingOfTheFixtures)
{
    // One second of notes at 120 beats per minute, 480 ticks per quarter: 960 ticks.
    for (const char* name : {"song0.mid", "song1.mid", "song0.rmi"}) {
        const std::string bytes = FixtureBytes(name);
        MidiSong song;
        ASSERT_TRUE(ParseMidiSong(bytes.data(), uint32_t(bytes.size()), &song)) << name;
        EXPECT_EQ(song.lastTick, 960u) << name;
        EXPECT_DOUBLE_EQ(song.MicrosAt(960), 1e6) << name;
        EXPECT_EQ(song.TickAt(5e5), 480u) << name;
    }
    const std::string type0 = FixtureBytes("song0.mid");
    std::string type2 = type0;
    type2[9] = 2;
    std::string cut = type0.substr(0, type0.size() - 5);
    std::string lying = type0;
    lying[21] = '\x7F';  // track length far beyond the file
    for (const std::string* bad : {&type2, &cut, &lying}) {
        MidiSong song;
        EXPECT_FALSE(ParseMidiSong(bad->data(), uint32_t(bad->size()), &song));
    }
}

TEST_F(MusicTest, LoadLinesAndFormats)
{
    if (!*platform::MidiSoundFontPath()) GTEST_SKIP() << "no General MIDI soundfont installed";
    for (const char* name : {"song0.mid", "song1.mid", "song0.rmi", "tone_22k.ogg", "ima_adpcm.wav"}) {
        const std::string bytes = FixtureBytes(name);
        orbMusicImp* music = LoadBytes(bytes);
        ASSERT_NE(music, nullptr) << name;
        EXPECT_NE(Log().find("载入音乐文件[" + std::to_string(bytes.size()) + "]成功."), std::string::npos) << name;
        EXPECT_EQ(orbMusicImp::List().back(), music);
        music->Release();
    }
    EXPECT_TRUE(orbMusicImp::List().empty());
    const std::string junk = "MThd but nothing of a song";
    EXPECT_EQ(Music_Load(junk.data(), junk.size()), nullptr);
    EXPECT_NE(Log().find("Error:载入音乐文件[" + std::to_string(junk.size()) + "]失败."), std::string::npos);
    EXPECT_EQ(Music_Load("no_such_song.mid"), nullptr);
    EXPECT_NE(Log().find("Error:载入音乐文件[no_such_song.mid]失败."), std::string::npos);
}

TEST_F(MusicTest, MidiRendersTheSongOnceThenEnds)
{
    if (!*platform::MidiSoundFontPath()) GTEST_SKIP() << "no General MIDI soundfont installed";
    orbMusicImp* music = LoadBytes(FixtureBytes("song1.mid"));
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->Player()->Length(), kRate);  // one second
    ASSERT_TRUE(music->Play(false));
    EXPECT_TRUE(music->IsPlaying());
    const std::vector<int16_t> out = PullMusic(music, kRate);
    int loud = 0;
    for (int16_t s : out) loud += std::abs(s) > 100;
    EXPECT_GT(loud, int(kRate) / 4);  // notes sound
    PullMusic(music, 10);
    EXPECT_FALSE(music->IsPlaying());
    // Rendering is repeatable: another music from the same file renders the same samples, and
    // playing again differs only by rounding (the synthesiser's reused voices keep some state).
    orbMusicImp* twin = LoadBytes(FixtureBytes("song1.mid"));
    ASSERT_NE(twin, nullptr);
    ASSERT_TRUE(twin->Play(false));
    EXPECT_EQ(PullMusic(twin, kRate), out);
    twin->Release();
    ASSERT_TRUE(music->Play(false));
    const std::vector<int16_t> again = PullMusic(music, kRate);
    ASSERT_EQ(again.size(), out.size());
    int largest = 0;
    for (size_t i = 0; i < out.size(); ++i) largest = std::max(largest, std::abs(again[i] - out[i]));
    EXPECT_LE(largest, 40);  // below -58 dB of full scale
    music->Release();
}

// Level of MIDI music against other music at the same volume: tune.mid is a typical General MIDI
// arrangement, tune_reference.ogg the same tune rendered and normalised to -1 dBFS peak; dense.mid
// asks for everything at once (sixteen channels of full-velocity chords at full volume).
TEST_F(MusicTest, MidiPlaysAsLoudAsOtherMusicAndNeverClips)
{
    if (!*platform::MidiSoundFontPath()) GTEST_SKIP() << "no General MIDI soundfont installed";
    struct Level {
        double rmsDb;
        int peak;
    };
    auto measure = [&](const char* name, unsigned frames) {
        orbMusicImp* music = LoadBytes(FixtureBytes(name));
        EXPECT_NE(music, nullptr) << name;
        if (!music) return Level{-200.0, 0};
        EXPECT_TRUE(music->Play(false));
        double sum = 0.0;
        int peak = 0;
        for (int16_t s : PullMusic(music, frames)) {
            sum += double(s) * s;
            peak = std::max(peak, std::abs(int(s)));
        }
        music->Release();
        return Level{10.0 * std::log10(sum / frames / (32768.0 * 32768.0) + 1e-20), peak};
    };
    const Level tune = measure("tune.mid", kRate * 4);
    const Level reference = measure("tune_reference.ogg", kRate * 4);
    EXPECT_NEAR(tune.rmsDb, reference.rmsDb, 6.0) << "MIDI " << tune.rmsDb << " dBFS, recording " << reference.rmsDb;
    EXPECT_LT(tune.peak, 32767);
    const Level dense = measure("dense.mid", kRate * 2);
    EXPECT_LT(dense.peak, 32767) << "clipped";
    EXPECT_GT(dense.rmsDb, reference.rmsDb) << "the loudest song is held back, not silenced";
}

TEST_F(MusicTest, PauseAtTwoSecondsResumesAtTwoSeconds)
{
    const std::vector<int16_t> ramp = Ramp(kRate * 3);
    const std::string wav = MakeWav(kRate, 1, 16, Pcm16(ramp));
    orbMusicImp* music = LoadBytes(wav);
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->Play(true));
    std::vector<int16_t> out = PullMusic(music, kRate * 2);
    ASSERT_TRUE(music->Pause());
    EXPECT_FALSE(music->Pause());
    EXPECT_EQ(music->Player()->StartFrame(), kRate * 2);
    EXPECT_FALSE(music->IsPlaying());
    for (int16_t s : PullMusic(music, 1000)) ASSERT_EQ(s, 0);
    music->Resume();
    EXPECT_TRUE(music->IsPlaying());
    // On from two seconds, through the loop's end and around again: looping music stays playing.
    const std::vector<int16_t> more = PullMusic(music, kRate * 3);
    out.insert(out.end(), more.begin(), more.end());
    for (unsigned i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], ramp[i % ramp.size()]) << i;
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(music->Player()->Position(), 2 * kRate);

    // A later Play also starts at the pause point.
    ASSERT_TRUE(music->Pause());
    ASSERT_TRUE(music->Play(false));
    EXPECT_EQ(PullMusic(music, 1)[0], ramp[2 * kRate]);
    music->Release();
}

TEST_F(MusicTest, StoppedMusicPlaysFromTheBeginningOnce)
{
    const std::vector<int16_t> ramp = Ramp(kRate / 2);
    const std::string wav = MakeWav(kRate, 1, 16, Pcm16(ramp));
    orbMusicImp* music = LoadBytes(wav);
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->Play(true));
    PullMusic(music, 3000);
    EXPECT_TRUE(music->Stop());
    EXPECT_FALSE(music->Stop());
    ASSERT_TRUE(music->Play(false));
    const std::vector<int16_t> out = PullMusic(music, kRate / 2);
    EXPECT_EQ(out, ramp);
    PullMusic(music, 1);
    EXPECT_FALSE(music->IsPlaying());
    music->Release();
}

TEST_F(MusicTest, AllMusicCallsAndTheAudioSwitch)
{
    const std::string wav = MakeWav(kRate, 1, 16, Pcm16(Ramp(kRate)));
    orbMusicImp* a = LoadBytes(wav);
    orbMusicImp* b = LoadBytes(wav);
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(a->Play(true));
    ASSERT_TRUE(b->PlayEx(50, -100, true));
    EXPECT_EQ(b->Player()->Buffer().VolumeUnits(), -2499);
    EXPECT_EQ(b->Player()->Buffer().PanUnits(), -10000);
    Music_SetAllVolume(90);
    EXPECT_EQ(a->Player()->Buffer().VolumeUnits(), -100);
    EXPECT_EQ(b->Player()->Buffer().VolumeUnits(), -100);
    Music_StopAll();
    EXPECT_FALSE(a->IsPlaying() || b->IsPlaying());
    ASSERT_TRUE(a->Play(true));
    System_SetState(ORB_AUDIO, false);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FALSE(a->Play(true));
    EXPECT_EQ(Music_Load(wav.data(), wav.size()), nullptr);
    System_SetState(ORB_AUDIO, true);
    ASSERT_TRUE(a->Play(true));
    Engine_Release();  // music outliving the engine is silent and safe
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FALSE(a->Play(false));
    a->Release();
    b->Release();
}

}  // namespace
}  // namespace orb::test
