// Shared helpers of the audio tests: WAV files built in memory, a mixer open on the pull output,
// an initiated engine whose audio goes to the pull output, and fixture files.
#pragma once

#include <orbanix/system.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_device.h"
#include "audio/mixer.h"
#include "platform/audio_output.h"
#include "support/message_box_recorder.h"

namespace orb::test {

inline void Put32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i) s.push_back(char(v >> (8 * i)));
}
inline void Put16(std::string& s, uint16_t v)
{
    s.push_back(char(v));
    s.push_back(char(v >> 8));
}

/// A RIFF WAVE file: fmt chunk (16 bytes, or `fmtSize` with zero padding), `before` (raw chunks
/// placed between fmt and data), then the data chunk.
inline std::string MakeWav(unsigned rate, unsigned channels, unsigned bits, const std::string& pcm,
                           const std::string& before = "", uint16_t tag = 1, uint32_t fmtSize = 16)
{
    std::string fmt;
    Put16(fmt, tag);
    Put16(fmt, uint16_t(channels));
    Put32(fmt, rate);
    Put32(fmt, rate * channels * bits / 8);
    Put16(fmt, uint16_t(channels * bits / 8));
    Put16(fmt, uint16_t(bits));
    fmt.resize(fmtSize, '\0');
    std::string body = "WAVEfmt ";
    Put32(body, fmtSize);
    body += fmt + before + "data";
    Put32(body, uint32_t(pcm.size()));
    body += pcm;
    std::string file = "RIFF";
    Put32(file, uint32_t(body.size()));
    return file + body;
}

/// 16-bit samples as little-endian bytes.
inline std::string Pcm16(const std::vector<int16_t>& samples)
{
    std::string s(samples.size() * 2, '\0');
    std::memcpy(&s[0], samples.data(), s.size());
    return s;
}

/// A ramp of `frames` mono 16-bit samples: value(i) = (i * 37) % 2000 - 1000, never silent for long.
inline std::vector<int16_t> Ramp(size_t frames, int offset = 0)
{
    std::vector<int16_t> v(frames);
    for (size_t i = 0; i < frames; ++i) v[i] = int16_t(int((i + size_t(offset)) * 37 % 2000) - 1000);
    return v;
}

inline std::string FixtureBytes(const std::string& name)
{
    return ReadFileBytes(std::string(ORB_FIXTURE_DIR) + "/audio/" + name);
}

/// The mixer open on a pull output of its own (no engine).
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override { OpenDevice(44100, 16); }
    void TearDown() override { CMixer::Instance().Close(); }
    void OpenDevice(int frequency, int bits)
    {
        CMixer::Instance().Close();
        platform::SetAudioOutputKind(platform::AudioOutputKind::Pull);
        output_ = platform::CreateAudioOutput();
        platform::SetAudioOutputKind(platform::AudioOutputKind::System);
        ASSERT_TRUE(CMixer::Instance().Open(*output_, frequency, bits));
    }
    /// `frames` stereo frames of 16-bit output.
    std::vector<int16_t> Pull(unsigned frames)
    {
        std::vector<int16_t> out(size_t(frames) * 2);
        EXPECT_TRUE(output_->Pull(out.data(), frames));
        return out;
    }
    std::vector<uint8_t> Pull8(unsigned frames)
    {
        std::vector<uint8_t> out(size_t(frames) * 2);
        EXPECT_TRUE(output_->Pull(out.data(), frames));
        return out;
    }
    std::unique_ptr<platform::IAudioOutput> output_;
};

/// An initiated engine whose audio goes to the pull output.
class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        logPath_ = ::testing::TempDir() + "orbanix_audio_test.log";
        platform::SetAudioOutputKind(platform::AudioOutputKind::Pull);
        ASSERT_TRUE(Engine_Create(37));
        System_SetState(ORB_LOGFILE, logPath_.c_str());
        System_SetState(ORB_SCREEN_WIDTH, 160);
        System_SetState(ORB_SCREEN_HEIGHT, 120);
        ConfigureBeforeInitiate();
        ASSERT_TRUE(System_Initiate());
    }
    void TearDown() override
    {
        Engine_Release();
        platform::SetAudioOutputKind(platform::AudioOutputKind::System);
    }
    virtual void ConfigureBeforeInitiate() {}

    std::vector<int16_t> Pull(unsigned frames)
    {
        std::vector<int16_t> out(size_t(frames) * 2);
        platform::IAudioOutput* output = CAudioDevice::Instance().Output();
        EXPECT_TRUE(output && output->Pull(out.data(), frames));
        return out;
    }
    std::string Log() const { return ReadFileBytes(logPath_); }

    std::string logPath_;
    MessageBoxRecorder boxes_;
};

}  // namespace orb::test
