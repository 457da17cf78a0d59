// Tells a drawn screenshot from a blank one: reads an uncompressed 24- or 32-bit BMP and succeeds when
// the picture is at least `min-width` x `min-height`, no single colour covers more than 99.5% of it and,
// when `background` (RRGGBB in hex) is given, the commonest colour is that one.
// Usage: snapshot_check FILE.bmp [min-width min-height [background]]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <vector>

namespace {

uint32_t Read32(const std::vector<uint8_t>& b, size_t at)
{
    // Builds a little-endian 32-bit value, the byte order of BMP header fields; every offset
    // passed in lies within the 54 bytes checked in main.
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

int Fail(const char* file, const char* why)
{
    std::fprintf(stderr, "snapshot_check: %s: %s\n", file, why);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // The allowed argument counts are 2, 4 and 5; a count of 3 would give a minimum width without
    // a minimum height.
    if (argc < 2 || argc == 3 || argc > 5) {
        return Fail("(none)", "usage: snapshot_check FILE.bmp [min-width min-height [background]]");
    }
    const char* file = argv[1];
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 54 bytes cover the 14-byte file header and the 40-byte info header, whose fields at offsets
    // 10 to 33 are read below.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return Fail(file, "missing or not a BMP file");

    const uint32_t offset = Read32(b, 10);
    const int32_t width = int32_t(Read32(b, 18));
    const int32_t rawHeight = int32_t(Read32(b, 22));
    // A negative height marks rows stored top-down; only the row count matters here, because rows
    // are counted, not placed.
    const int32_t height = rawHeight < 0 ? -rawHeight : rawHeight;
    const unsigned bpp = unsigned(b[28]) | unsigned(b[29]) << 8;
    // The 32-bit field at offset 30 is the compression type, and 0 means uncompressed.
    if ((bpp != 24 && bpp != 32) || Read32(b, 30) != 0) return Fail(file, "not an uncompressed 24/32-bit BMP");
    if (width <= 0 || height <= 0) return Fail(file, "empty picture");
    // Each row is padded to a multiple of 4 bytes: a width of 5 at 24 bits needs 15 bytes and
    // rounds up to 16.
    const size_t stride = (size_t(width) * (bpp / 8) + 3) & ~size_t(3);
    // This check keeps every row read in the loop inside the file's bytes.
    if (offset + stride * size_t(height) > b.size()) return Fail(file, "truncated pixel data");
    if (argc >= 4 && (width < std::atoi(argv[2]) || height < std::atoi(argv[3]))) return Fail(file, "too small");

    std::unordered_map<uint32_t, size_t> counts;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = b.data() + offset + stride * size_t(y);
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* p = row + size_t(x) * (bpp / 8);
            // Each pixel's first three bytes (blue, green, red in BMP order) form 0xRRGGBB, which
            // matches the printed %06X and the hex background argument; a 32-bit pixel's fourth
            // byte is ignored.
            ++counts[uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16];
        }
    }
    size_t dominant = 0;
    uint32_t commonest = 0;
    for (const auto& entry : counts) {
        // On a tie, the colour kept is the first one met in the hash map's order, which is
        // unspecified.
        if (entry.second > dominant) dominant = entry.second, commonest = entry.first;
    }
    const size_t total = size_t(width) * size_t(height);
    std::printf("snapshot_check: %s: %dx%d, %zu colours, commonest %06X covers %.2f%%\n", file, width, height,
                counts.size(), unsigned(commonest), 100.0 * double(dominant) / double(total));
    // Integer form of "more than 99.5%": a 640x480 picture has 307200 pixels, so a single colour
    // covering more than 305664 of them fails.
    if (dominant * 1000 > total * 995) return Fail(file, "blank picture: one colour covers nearly everything");
    // The background is parsed as hex and compared with the 0xRRGGBB key.
    if (argc == 5 && commonest != uint32_t(std::strtoul(argv[4], nullptr, 16))) {
        return Fail(file, "the commonest colour is not the expected background");
    }
    return 0;
}
