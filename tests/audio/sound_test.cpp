// Sound effects through the engine: load lines, duplicates and their cap, the all-sounds calls,
// the audio switch, and sounds that outlive the engine.
#include <gtest/gtest.h>

#include <orbanix/music.h>
#include <orbanix/resource.h>
#include <orbanix/sound.h>

#include "audio/sound_imp.h"
#include "audio_fixture.h"

namespace orb::test {
namespace {

// Fixture that loads a ramp WAV from memory through Sound_Load and keeps the bytes in wav_, so a
// test can load the same bytes again. The tests check the engine's log lines and message boxes,
// how repeated Play calls spread over a main buffer and its duplicates, the all-sounds calls, the
// ORB_AUDIO switch, and an engine whose audio device cannot be opened or configured.
class SoundTest : public AudioEngineTest {
protected:
    /// A short static sound: 100 frames of a ramp at 44100 Hz.
    orbSoundImp* LoadShort(unsigned frames = 100)
    {
        wav_ = MakeWav(44100, 1, 16, Pcm16(Ramp(frames)));
        return static_cast<orbSoundImp*>(Sound_Load(wav_.data(), false, wav_.size()));
    }
    std::string wav_;
};

TEST_F(SoundTest, DeviceInitiationLines)
{
    const std::string log = Log();
    // The device, bits, rate and success lines must appear in this order.
    const size_t device = log.find("音频设备:pull");
    const size_t bits = log.find("音频位速:16");
    const size_t rate = log.find("音频频率:44100");
    const size_t done = log.find("初始化音频设备成功.");
    ASSERT_NE(device, std::string::npos);
    EXPECT_LT(device, bits);
    EXPECT_LT(bits, rate);
    EXPECT_LT(rate, done);
    EXPECT_NE(done, std::string::npos);
}

TEST_F(SoundTest, LoadLinesNameTheSizeOrTheName)
{
    orbSoundImp* sound = LoadShort();
    ASSERT_NE(sound, nullptr);
    EXPECT_NE(Log().find("载入音效文件[" + std::to_string(wav_.size()) + "]成功."), std::string::npos);
    sound->Release();

    // This string is 24 characters long, so the failure line names [24]; a load by file name shows
    // the name instead.
    const std::string junk = "this is not a sound file";
    EXPECT_EQ(Sound_Load(junk.data(), false, junk.size()), nullptr);
    EXPECT_NE(Log().find("Error:载入音效文件[24]失败."), std::string::npos);
    EXPECT_EQ(Sound_Load("no_such_sound.wav"), nullptr);
    EXPECT_NE(Log().find("载入音效文件[no_such_sound.wav]失败."), std::string::npos);
    // After the two failed loads the recorder holds two boxes, and the second member of the second
    // box is Error!.
    ASSERT_EQ(boxes_.Boxes().size(), 2u);
    EXPECT_EQ(boxes_.Boxes()[1].second, "Error!");
    EXPECT_TRUE(orbSoundImp::List().empty());
}

TEST_F(SoundTest, SoundsAndMusicInALockedPackSayWhyTheyFailed)
{
    const std::string pack = ORB_FIXTURE_DIR "/resource/secret_deflated.zip";
    ASSERT_TRUE(Resource_AttachPack(pack.c_str(), "wrong"));
    // With the wrong password, the pack's reason line follows the failure line, for sounds and
    // music alike.
    const std::string why = "资源包[" + pack + "]中的文件[a.png]无法解密，密码错误.\n";
    EXPECT_EQ(Sound_Load("a.png"), nullptr);
    EXPECT_NE(Log().find("Error:载入音效文件[a.png]失败.\n" + why), std::string::npos);
    EXPECT_EQ(Music_Load("a.png"), nullptr);
    EXPECT_NE(Log().find("Error:载入音乐文件[a.png]失败.\n" + why), std::string::npos);
    Resource_RemovePack(pack.c_str());
}

TEST_F(SoundTest, QuickPlaysOverlapThroughDuplicates)
{
    orbSoundImp* sound = LoadShort();
    ASSERT_NE(sound, nullptr);
    // Calling Play while the main buffer is still playing starts a duplicate, so ten plays give
    // main plus 9 duplicates.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(sound->Play(false)) << i;
    EXPECT_EQ(sound->DuplicateCount(), 9);
    // Ten instances of the same ramp sum up.
    const std::vector<int16_t> out = Pull(150);
    const std::vector<int16_t> ramp = Ramp(100);
    // All ten start at the same frame, so the left sample of frame 5 is ten times ramp[5]; the 150
    // frames run past the 100-frame end, so all ten finish.
    EXPECT_EQ(out[2 * 5], 10 * ramp[5]);
    EXPECT_FALSE(sound->IsPlaying());
    // Finished instances are reused: main restarts, the next play takes slot 0.
    ASSERT_TRUE(sound->Play(false));
    ASSERT_TRUE(sound->Play(false));
    EXPECT_EQ(sound->DuplicateCount(), 9);
    EXPECT_TRUE(sound->Duplicate(0)->IsPlaying());
    EXPECT_FALSE(sound->Duplicate(1)->IsPlaying());
    sound->Release();
}

TEST_F(SoundTest, AtMost128DuplicatesPlay)
{
    orbSoundImp* sound = LoadShort();
    ASSERT_NE(sound, nullptr);
    // 129 plays are main plus 128 duplicates, and the 130th is refused.
    for (int i = 0; i < 129; ++i) ASSERT_TRUE(sound->Play(true)) << i;
    EXPECT_EQ(sound->DuplicateCount(), 128);
    EXPECT_FALSE(sound->Play(true));
    // Stop ends main and every duplicate, after which Play succeeds again.
    sound->Stop();
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_TRUE(sound->Play(false));
    sound->Release();
}

TEST_F(SoundTest, VolumeChangesMainOnlyAndLaterDuplicates)
{
    orbSoundImp* sound = LoadShort();
    ASSERT_NE(sound, nullptr);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(sound->Play(true));
    // Volume 50 becomes -2499 units on main only. The three duplicates already playing keep 0, and
    // the duplicate made by the next Play takes -2499.
    sound->SetVolume(50);
    EXPECT_EQ(sound->Main()->VolumeUnits(), -2499);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sound->Duplicate(i)->VolumeUnits(), 0) << i;
    ASSERT_TRUE(sound->Play(true));
    EXPECT_EQ(sound->Duplicate(3)->VolumeUnits(), -2499);
    // A NaN pitch leaves main at the file's 44100 Hz rate.
    sound->SetPitch(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(sound->Main()->Frequency(), 44100u);
    sound->Release();
}

TEST_F(SoundTest, AllSoundsCallsAndResumeDoNotReviveFinishedSounds)
{
    orbSoundImp* looping = LoadShort();
    orbSoundImp* once = LoadShort(10);
    ASSERT_TRUE(looping && once);
    ASSERT_TRUE(looping->Play(true));
    ASSERT_TRUE(once->Play(false));
    Pull(20);  // `once` has finished
    EXPECT_FALSE(once->IsPlaying());
    Sound_PauseAll();
    EXPECT_FALSE(looping->IsPlaying());
    // ResumeAll brings back only what PauseAll paused; once had already ended, so it stays
    // stopped.
    Sound_ResumeAll();
    EXPECT_TRUE(looping->IsPlaying());
    EXPECT_FALSE(once->IsPlaying());
    // Volume 90 sets -100 units on both sounds, whether they are playing or not.
    Sound_SetAllVolume(90);
    EXPECT_EQ(looping->Main()->VolumeUnits(), -100);
    EXPECT_EQ(once->Main()->VolumeUnits(), -100);
    Sound_StopAll();
    EXPECT_FALSE(looping->IsPlaying());
    looping->Release();
    once->Release();
}

TEST_F(SoundTest, AudioSwitchStopsEverythingAndRefusesPlays)
{
    orbSoundImp* sound = LoadShort();
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(sound->Play(true));
    // With audio off the sound stops, and Play, PlayEx and new loads are refused until audio is
    // switched back on.
    System_SetState(ORB_AUDIO, false);
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_FALSE(sound->Play(false));
    EXPECT_FALSE(sound->PlayEx(100, 0, 1.0f, false));
    EXPECT_EQ(Sound_Load(wav_.data(), false, wav_.size()), nullptr);
    System_SetState(ORB_AUDIO, true);
    EXPECT_TRUE(sound->Play(false));
    sound->Release();
}

TEST_F(SoundTest, SoundsOutlivingTheEngineAreSafeAndSilent)
{
    orbSoundImp* sound = LoadShort();
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(sound->Play(true));
    // After Engine_Release, calls on the sound fail or do nothing, and Release still works.
    Engine_Release();
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_FALSE(sound->Play(false));
    sound->SetVolume(10);
    sound->Release();
}

TEST(SoundWithoutDevice, FailedDeviceSwitchesAudioOffAndNothingBreaks)
{
    MessageBoxRecorder boxes;
    const std::string logPath = ::testing::TempDir() + "orbanix_audio_nodevice.log";
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before ? before : "";
    // An unknown SDL driver makes the device fail to open; the variable is restored right after
    // System_Initiate, so later tests see the driver that was set before.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ASSERT_TRUE(Engine_Create(37));
    System_SetState(ORB_LOGFILE, logPath.c_str());
    ASSERT_TRUE(System_Initiate());
    if (before)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    // Initiate still succeeds but switches audio off; the log holds the device error and also the
    // frequency line.
    EXPECT_FALSE(System_GetState(ORB_AUDIO));
    const std::string log = ReadFileBytes(logPath);
    EXPECT_NE(log.find("Error:初始化DSound失败."), std::string::npos);
    EXPECT_NE(log.find("音频频率:44100"), std::string::npos);
    // Switched on again without a device: loads stay refused, silently.
    System_SetState(ORB_AUDIO, true);
    const std::string wav = MakeWav(44100, 1, 16, Pcm16({1, 2, 3}));
    EXPECT_EQ(Sound_Load(wav.data(), false, wav.size()), nullptr);
    Engine_Release();
}

TEST(SoundWithoutDevice, RefusedFormatReportsThePrimaryBufferLine)
{
    MessageBoxRecorder boxes;
    const std::string logPath = ::testing::TempDir() + "orbanix_audio_badformat.log";
    // The pull output is chosen before Engine_Create and set back to System at the end.
    platform::SetAudioOutputKind(platform::AudioOutputKind::Pull);
    ASSERT_TRUE(Engine_Create(37));
    System_SetState(ORB_LOGFILE, logPath.c_str());
    // 12 bits is not a depth the device accepts, so the primary buffer error is logged and audio
    // is switched off.
    System_SetState(ORB_AUDIO_BITS, 12);
    ASSERT_TRUE(System_Initiate());
    EXPECT_FALSE(System_GetState(ORB_AUDIO));
    EXPECT_NE(ReadFileBytes(logPath).find("Error:初始化DSound主缓冲区失败."), std::string::npos);
    Engine_Release();
    platform::SetAudioOutputKind(platform::AudioOutputKind::System);
}

}  // namespace
}  // namespace orb::test
