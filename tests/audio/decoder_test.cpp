// Compressed WAV and Ogg Vorbis readers: the PCM they deliver equals libsndfile's and vorbisfile's
// own decode of the same fixture files, from the start and after a seek; formats and lengths.
#include <gtest/gtest.h>

#include <sndfile.h>
#include <vorbis/vorbisfile.h>
#include <cmath>

#include "audio/sound_buffer.h"
#include "audio/wave_reader.h"
#include "audio_fixture.h"

namespace orb::test {
namespace {

std::string FixturePath(const std::string& name)
{
    return std::string(ORB_FIXTURE_DIR) + "/audio/" + name;
}

/// Everything libsndfile decodes from the file, as 16-bit samples. Float data is read as float and
/// put on the 16-bit scale (1.0 = 32768, clipped): libsndfile's own short reads give float files
/// either as 0/1 or normalised to the file's peak.
std::vector<int16_t> SndfileDecode(const std::string& name, uint64_t from = 0)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(FixturePath(name).c_str(), SFM_READ, &info);
    if (!file) return {};
    const bool isFloat = (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT;
    std::vector<int16_t> all;
    std::vector<int16_t> chunk(1024 * size_t(info.channels));
    std::vector<float> floats(chunk.size());
    sf_count_t n;
    while ((n = isFloat ? sf_readf_float(file, floats.data(), 1024) : sf_readf_short(file, chunk.data(), 1024)) > 0) {
        if (isFloat) {
            for (size_t i = 0; i < size_t(n) * size_t(info.channels); ++i)
                chunk[i] = int16_t(std::lrint(std::fmin(std::fmax(floats[i] * 32768.0f, -32768.0f), 32767.0f)));
        }
        all.insert(all.end(), chunk.begin(), chunk.begin() + n * info.channels);
    }
    sf_close(file);
    all.erase(all.begin(), all.begin() + long(from * unsigned(info.channels)));
    return all;
}

std::vector<int16_t> VorbisDecode(const std::string& name, int64_t from = 0)
{
    OggVorbis_File file;
    if (ov_fopen(FixturePath(name).c_str(), &file) != 0) return {};
    if (from) ov_pcm_seek(&file, from);
    std::vector<int16_t> all;
    char chunk[4096];
    int section = 0;
    long n;
    while ((n = ov_read(&file, chunk, sizeof(chunk), 0, 2, 1, &section)) > 0) {
        const auto* s = reinterpret_cast<const int16_t*>(chunk);
        all.insert(all.end(), s, s + n / 2);
    }
    ov_clear(&file);
    return all;
}

std::vector<int16_t> ReaderDecode(CWaveReader& reader, unsigned chunkBytes = 1000)
{
    std::vector<int16_t> all;
    std::vector<char> chunk(chunkBytes);
    for (;;) {
        unsigned got = 0;
        EXPECT_TRUE(reader.Read(chunk.data(), chunkBytes, &got));
        if (got == 0) break;
        const auto* s = reinterpret_cast<const int16_t*>(chunk.data());
        all.insert(all.end(), s, s + got / 2);
    }
    return all;
}

struct Decoded {
    const char* file;
    bool ogg;
    unsigned rate, channels;
    int tolerance;
};

const Decoded kFiles[] = {
    {"ima_adpcm.wav", false, 8000, 1, 0}, {"ms_adpcm.wav", false, 8000, 1, 0},
    {"alaw.wav", false, 8000, 1, 0},      {"ulaw.wav", false, 8000, 1, 0},
    {"gsm.wav", false, 8000, 1, 0},       {"float.wav", false, 8000, 1, 0},
    {"tone_22k.ogg", true, 22050, 1, 0},  {"tone_48k_stereo.ogg", true, 48000, 2, 0},
};

void ExpectSame(const std::vector<int16_t>& ours, const std::vector<int16_t>& theirs, int tolerance, const char* what)
{
    ASSERT_EQ(ours.size(), theirs.size()) << what;
    for (size_t i = 0; i < ours.size(); ++i)
        ASSERT_LE(std::abs(ours[i] - theirs[i]), tolerance) << what << " sample " << i;
}

TEST(Decoders, PcmEqualsTheLibrariesOwnDecode)
{
    for (const Decoded& f : kFiles) {
        const std::string bytes = FixtureBytes(f.file);
        ASSERT_FALSE(bytes.empty()) << f.file;
        auto reader = OpenWaveReader(bytes.data(), unsigned(bytes.size()));
        ASSERT_TRUE(reader) << f.file;
        EXPECT_EQ(reader->format.formatTag, 1) << f.file;
        EXPECT_EQ(reader->format.samplesPerSec, f.rate) << f.file;
        EXPECT_EQ(reader->format.channels, f.channels) << f.file;
        EXPECT_EQ(reader->format.bitsPerSample, 16) << f.file;
        EXPECT_EQ(reader->format.blockAlign, f.channels * 2) << f.file;
        const std::vector<int16_t> theirs = f.ogg ? VorbisDecode(f.file) : SndfileDecode(f.file);
        const std::vector<int16_t> ours = ReaderDecode(*reader);
        ExpectSame(ours, theirs, f.tolerance, f.file);
        EXPECT_TRUE(reader->IsEOF()) << f.file;
        EXPECT_EQ(reader->GetLength(), ours.size() / f.channels) << f.file;
        EXPECT_EQ(reader->GetSize(), ours.size() * 2) << f.file;

        // After a seek the reader goes on exactly where the library does.
        ASSERT_TRUE(reader->Seek(777)) << f.file;
        EXPECT_EQ(reader->Tell(), 777u) << f.file;
        EXPECT_FALSE(reader->IsEOF());
        const std::vector<int16_t> tail = f.ogg ? VorbisDecode(f.file, 777) : SndfileDecode(f.file, 777);
        ExpectSame(ReaderDecode(*reader, 512), tail, f.tolerance, f.file);
        EXPECT_FALSE(reader->Seek(reader->GetLength() + 1)) << f.file;
    }
}

TEST(Decoders, ReaderKinds)
{
    const std::string adpcm = FixtureBytes("ima_adpcm.wav");
    const std::string ogg = FixtureBytes("tone_22k.ogg");
    EXPECT_NE(dynamic_cast<CAcmWavFileReader*>(OpenWaveReader(adpcm.data(), unsigned(adpcm.size())).get()), nullptr);
    EXPECT_NE(dynamic_cast<COggFileReader*>(OpenWaveReader(ogg.data(), unsigned(ogg.size())).get()), nullptr);
}

TEST(Decoders, DamagedFilesAreRefused)
{
    std::string ogg = FixtureBytes("tone_22k.ogg");
    std::string truncated = ogg.substr(0, 200);
    std::string adpcm = FixtureBytes("ima_adpcm.wav");
    std::string noFmt = adpcm;
    noFmt.replace(20, 2, std::string("\x11\x00", 2));
    noFmt.replace(32, 2, std::string("\0\0", 2));  // block align 0
    for (const std::string* data : {&truncated, &noFmt}) {
        EXPECT_EQ(OpenWaveReader(data->data(), unsigned(data->size())), nullptr);
    }
    // A damaged chunk that libsndfile's parser loops on forever never reaches it.
    const std::string looping = FixtureBytes("list_loop.wav");
    ASSERT_FALSE(looping.empty());
    if (auto reader = OpenWaveReader(looping.data(), unsigned(looping.size()))) ReaderDecode(*reader);
    // A chained stream whose codebooks the decoder cannot build: a seek into it would divide by zero.
    const std::string unbuildable = FixtureBytes("unbuildable_codebook.ogg");
    ASSERT_FALSE(unbuildable.empty());
    EXPECT_EQ(OpenWaveReader(unbuildable.data(), unsigned(unbuildable.size())), nullptr);
    // Damage inside the stream: the reader decodes what it can and stops, without reading beyond.
    std::string garbled = ogg;
    for (size_t i = ogg.size() / 2; i < ogg.size(); i += 7) garbled[i] = char(garbled[i] ^ 0x5A);
    if (auto reader = OpenWaveReader(garbled.data(), unsigned(garbled.size()))) ReaderDecode(*reader);
}

TEST_F(MixerTest, OggAt48000PlaysAt48000)
{
    const std::string ogg = FixtureBytes("tone_48k_stereo.ogg");
    CSoundBuffer sound;
    ASSERT_TRUE(sound.Create(ogg.data(), unsigned(ogg.size()), false));
    EXPECT_EQ(sound.BaseFrequency(), 48000u);
    EXPECT_EQ(sound.Frequency(), 48000u);
    sound.SetPitch(1.0f);
    EXPECT_EQ(sound.Frequency(), 48000u);
}

}  // namespace
}  // namespace orb::test
