// The memory loader's cursor and the RIFF WAVE chunk walk: odd chunks, sizes beyond the file,
// offsets that would wrap, zero block align; the plain PCM reader's positions.
#include <gtest/gtest.h>

#include "audio/wave_reader.h"
#include "audio_fixture.h"

namespace orb::test {
namespace {

// Origins 0, 1 and 2 seek from the start, the current position and the end of the 10 bytes; 3 is
// refused. A refused seek returns 0xFFFFFFFF and leaves the position alone. For example, from 4
// with -5 from current gives -1, which is refused. From 4 with 0 from end gives 10, which is
// allowed because the end itself is valid. The case 9 + 0x7FFFFFFF would overflow a signed int and
// is refused.
TEST(MemoryLoader, SeekTable)
{
    const char data[10] = {};
    const struct { uint32_t from; int offset, origin; uint32_t result; } cases[] = {
        {0, 0, 0, 0}, {0, 10, 0, 10}, {0, 11, 0, 0xFFFFFFFF}, {0, -1, 0, 0xFFFFFFFF},
        {4, 3, 1, 7}, {4, -4, 1, 0}, {4, -5, 1, 0xFFFFFFFF}, {4, 7, 1, 0xFFFFFFFF},
        {4, 0, 2, 10}, {4, -10, 2, 0}, {4, -11, 2, 0xFFFFFFFF}, {4, 1, 2, 0xFFFFFFFF}, {4, 0, 3, 0xFFFFFFFF},
        {9, 0x7FFFFFFF, 1, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        CMemoryLoader loader(data, sizeof(data));
        // Origin 0 places the cursor at c.from before the seek under test.
        loader.Seek(int(c.from), 0);
        EXPECT_EQ(loader.Seek(c.offset, c.origin), c.result) << c.from << " " << c.offset << " " << c.origin;
        if (c.result == 0xFFFFFFFF) {
            EXPECT_EQ(loader.Pos(), c.from);
        }
    }
    // A default-constructed loader holds no data: even a seek to 0 fails, and reads return 0.
    CMemoryLoader empty;
    EXPECT_EQ(empty.Seek(0, 0), 0xFFFFFFFFu);
    char out[4];
    EXPECT_EQ(empty.Read(out, 4), 0u);
    CMemoryLoader loader(data, sizeof(data));
    loader.Seek(8, 0);
    // From offset 8 only 2 of the 10 bytes remain. The next read at the end returns 0, and so does
    // a read into a null buffer.
    EXPECT_EQ(loader.Read(out, 4), 2u);
    EXPECT_EQ(loader.Read(out, 4), 0u);
    EXPECT_EQ(loader.Read(nullptr, 4), 0u);
}

// Builds a chunk: id, a 32-bit size from Put32, then the body. RIFF chunks are word-aligned, so an
// odd body gets one zero pad byte. The size field keeps the unpadded length. pad = false builds an
// unaligned chunk.
std::string Chunk(const char* id, const std::string& body, bool pad = true)
{
    std::string s = id;
    Put32(s, uint32_t(body.size()));
    s += body;
    if (pad && body.size() % 2) s.push_back('\0');
    return s;
}

TEST(WaveChunks, WalkFindsDataAfterOddChunks)
{
    const std::string pcm = Pcm16({1, 2, 3, 4});
    // "INFOabc" and "x" are odd, so both are padded. The walk must step over the pad bytes to land
    // on the fmt and data chunks placed after them.
    const std::string wav = MakeWav(22050, 1, 16, pcm, Chunk("LIST", "INFOabc") + Chunk("junk", "x"), 1, 18);
    CMemoryLoader loader(wav.data(), uint32_t(wav.size()));
    WaveChunks chunks;
    ASSERT_TRUE(WalkWaveChunks(loader, &chunks));
    EXPECT_EQ(chunks.fmtSize, 18u);
    // The data chunk ends the file, so its payload starts at the file size minus the PCM size.
    EXPECT_EQ(chunks.dataOffset, wav.size() - pcm.size());
    EXPECT_EQ(chunks.dataSize, pcm.size());
}

TEST(WaveChunks, ClaimsBeyondTheFileAreRefusedOrCut)
{
    const std::string pcm = Pcm16({1, 2, 3, 4});
    std::string huge = MakeWav(22050, 1, 16, pcm);
    // This is the data chunk's size field, the 4 bytes before the PCM. +3 is its most significant
    // byte, because RIFF sizes are little-endian.
    huge[huge.size() - pcm.size() - 4 + 3] = '\x7F';  // data chunk claims ~2 GiB
    std::string wrap = MakeWav(22050, 1, 16, pcm, Chunk("LIST", ""));
    // A chunk size that wraps a 32-bit offset back to the start of the file.
    const size_t list = wrap.find("LIST");
    wrap.replace(list + 4, 4, std::string("\xF8\xFF\xFF\xFF", 4));
    std::string riff = MakeWav(22050, 1, 16, pcm);
    riff.replace(4, 4, std::string("\xFF\xFF\xFF\xFF", 4));  // RIFF size beyond the block
    std::string fmtHuge = MakeWav(22050, 1, 16, pcm);
    // Offset 16 is the fmt chunk's size field: the 12-byte RIFF header plus the "fmt " id.
    fmtHuge.replace(16, 4, std::string("\xF0\xFF\xFF\xFF", 4));

    WaveChunks chunks;
    CMemoryLoader a(huge.data(), uint32_t(huge.size()));
    ASSERT_TRUE(WalkWaveChunks(a, &chunks));
    // The oversized data claim is cut to the 8 bytes the file holds rather than refused.
    EXPECT_EQ(chunks.dataSize, pcm.size());
    CMemoryLoader b(wrap.data(), uint32_t(wrap.size()));
    EXPECT_FALSE(WalkWaveChunks(b, &chunks));
    CMemoryLoader c(riff.data(), uint32_t(riff.size()));
    ASSERT_TRUE(WalkWaveChunks(c, &chunks));
    EXPECT_EQ(chunks.dataSize, pcm.size());
    CMemoryLoader d(fmtHuge.data(), uint32_t(fmtHuge.size()));
    EXPECT_FALSE(WalkWaveChunks(d, &chunks));
    // The 12-byte RIFF header plus the 24-byte fmt chunk make 36 bytes. The file ends there, with
    // no data chunk.
    const std::string noData = MakeWav(22050, 1, 16, "").substr(0, 36);
    CMemoryLoader e(noData.data(), uint32_t(noData.size()));
    EXPECT_FALSE(WalkWaveChunks(e, &chunks));
}

TEST(WaveReaders, SelectionByFirstBytes)
{
    const std::string plain = MakeWav(8000, 1, 16, Pcm16({1, 2}));
    std::string zeroAlign = plain;
    // Bytes 32 and 33 are the fmt chunk's block-align field, 12 bytes into its body.
    zeroAlign[32] = zeroAlign[33] = 0;  // block align 0
    const struct { std::string data; bool opens; } cases[] = {
        {plain, true},
        {zeroAlign, false},
        {std::string("RIFF\0\0\0\0WAVEfmt ", 16), false},
        {"OggS but not a real stream", false},
        {"ID3 something else entirely", false},
        {"", false},
    };
    for (const auto& c : cases) {
        auto reader = OpenWaveReader(c.data.data(), unsigned(c.data.size()));
        EXPECT_EQ(reader != nullptr, c.opens) << c.data.substr(0, 8);
    }
    auto reader = OpenWaveReader(plain.data(), unsigned(plain.size()));
    // A plain PCM WAV is opened by the plain reader and not by another reader kind.
    EXPECT_NE(dynamic_cast<CPlainWavFileReader*>(reader.get()), nullptr);
}

TEST(WaveReaders, PlainReaderPositions)
{
    const std::vector<int16_t> samples = Ramp(10);
    // 10 stereo 16-bit samples make 5 frames of 4 bytes each, plus one stray byte.
    const std::string wav = MakeWav(8000, 2, 16, Pcm16(samples) + "\x01");  // torn last frame
    auto reader = OpenWaveReader(wav.data(), unsigned(wav.size()));
    ASSERT_TRUE(reader);
    // GetSize counts 20 bytes and leaves out the torn frame.
    EXPECT_EQ(reader->GetSize(), 20u);
    EXPECT_EQ(reader->GetLength(), 5u);
    EXPECT_FALSE(reader->IsLong());
    int16_t out[10] = {};
    unsigned got = 0;
    // Read counts bytes while Tell and Seek count frames. 8 bytes are 2 frames, so Tell gives 2.
    ASSERT_TRUE(reader->Read(out, 8, &got));
    EXPECT_EQ(got, 8u);
    EXPECT_EQ(out[0], samples[0]);
    EXPECT_EQ(reader->Tell(), 2u);
    ASSERT_TRUE(reader->Seek(4));
    // From frame 4 only 4 bytes remain, and their first sample is samples[8], frame 4's left
    // channel.
    ASSERT_TRUE(reader->Read(out, 100, &got));
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(out[0], samples[8]);
    EXPECT_TRUE(reader->IsEOF());
    // Seeking to the length itself (frame 5) succeeds; one past it fails.
    EXPECT_TRUE(reader->Seek(5));
    EXPECT_FALSE(reader->Seek(6));
    reader->Close();
    EXPECT_FALSE(reader->IsOpen());
    EXPECT_FALSE(reader->Read(out, 4, &got));
}

}  // namespace
}  // namespace orb::test
