// Tells a recording with sound in it from silence: reads a PCM WAV file (16-bit, any rate and channel
// count) and succeeds when it lasts at least `min-seconds` and its loudest sample reaches `min-peak`
// (1000 unless given, about -30 dB below full scale).
// Usage: wav_check FILE.wav [min-seconds [min-peak]]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

uint32_t Read32(const std::vector<uint8_t>& b, size_t at)
{
    // Little-endian 32-bit read, the byte order of RIFF sizes and WAV header fields.
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
unsigned Read16(const std::vector<uint8_t>& b, size_t at)
{
    return unsigned(b[at]) | unsigned(b[at + 1]) << 8;
}

int Fail(const char* file, const char* why)
{
    std::fprintf(stderr, "wav_check: %s: %s\n", file, why);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // Accepts from one to three arguments after the program name.
    if (argc < 2 || argc > 4) return Fail("(none)", "usage: wav_check FILE.wav [min-seconds [min-peak]]");
    const char* file = argv[1];
    // atof and atoi give 0 for text that is not a number, so a bad minimum turns that check off.
    const double minSeconds = argc >= 3 ? std::atof(argv[2]) : 0.0;
    const int minPeak = argc >= 4 ? std::atoi(argv[3]) : 1000;
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Twelve bytes hold "RIFF", the overall size and "WAVE"; the chunks start right after them.
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return Fail(file, "missing or not a WAV file");

    unsigned channels = 0, bits = 0, rate = 0;
    size_t data = 0, dataBytes = 0;
    // Each chunk begins with an 8-byte header, a 4-byte id followed by a 4-byte body size.
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = Read32(b, at + 4);
        // The at + 24 bound keeps the bits-per-sample read at at + 22 inside the file.
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16 && at + 24 <= b.size()) {
            if (Read16(b, at + 8) != 1) return Fail(file, "not PCM");
            channels = Read16(b, at + 10);
            rate = Read32(b, at + 12);
            bits = Read16(b, at + 22);
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            data = at + 8;
            dataBytes = size;
            // The walk stops at the first data chunk, so a fmt chunk after it is never read; bits
            // then stays 0 and the file is rejected.
            break;
        }
        // Chunk bodies are padded to an even length: a 9-byte body advances the walk by 8 + 9 + 1
        // = 18 bytes.
        at += 8 + size + (size & 1);
    }
    if (bits != 16 || channels == 0 || rate == 0) return Fail(file, "not 16-bit PCM");
    if (data == 0 || data + dataBytes > b.size()) return Fail(file, "no data chunk, or a truncated one");

    // Counts 16-bit samples across all channels together.
    const size_t samples = dataBytes / 2;
    int peak = 0;
    for (size_t i = 0; i < samples; ++i) {
        // Casting to int16_t makes the sample signed; abs in int handles -32768, giving 32768.
        const int sample = int16_t(Read16(b, data + 2 * i));
        peak = std::max(peak, std::abs(sample));
    }
    // The duration divides by the channels and then by the rate: 176400 samples of stereo at 44100
    // Hz give 2.00 seconds.
    const double seconds = double(samples) / channels / rate;
    std::printf("wav_check: %s: %.2f s, %u Hz, %u channels, peak %d\n", file, seconds, rate, channels, peak);
    if (seconds < minSeconds) return Fail(file, "too short");
    if (peak < minPeak) return Fail(file, "silent");
    return 0;
}
