// Dispatch by file type, size limits, colour keying and DXT expansion for the image layer.
#include "platform/image_codec.h"

#include "platform/image/image_formats.h"

namespace orb::image {

using namespace detail;

// A side must be 1..kMaxSide, and the pixel count is capped both by kMaxPixels and by the file
// size times pixelsPerByte, so a small file cannot claim a huge picture. For example, a 1000-byte
// file at 64 pixels per byte allows at most 64 000 pixels, such as 250x256. The sides are checked
// first, so the 64-bit product only runs on bounded values.
bool detail::SizeAllowed(int64_t width, int64_t height, size_t fileSize, uint64_t pixelsPerByte)
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        return false;
    }
    const uint64_t pixels = uint64_t(width) * uint64_t(height);
    return pixels <= kMaxPixels && pixels <= uint64_t(fileSize) * pixelsPerByte;
}

// Signatures are tried in the order PNG, JPEG, BMP, DDS. TGA has no magic bytes, so it comes last
// and counts only when its whole header parses. Null data gives Unknown whatever the size.
FileType DetectFileType(const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    if (!p) {
        return FileType::Unknown;
    }
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= 8 && std::memcmp(p, kPng, 8) == 0) {
        return FileType::Png;
    }
    if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) {
        return FileType::Jpeg;
    }
    if (size >= 2 && p[0] == 'B' && p[1] == 'M') {
        return FileType::Bmp;
    }
    if (size >= 4 && std::memcmp(p, "DDS ", 4) == 0) {
        return FileType::Dds;
    }
    // Placeholders that only satisfy TgaInfo's output parameters; the sizes found here are
    // discarded.
    int width = 0, height = 0;
    return TgaInfo(p, size, &width, &height) ? FileType::Tga : FileType::Unknown;
}

// Uses the same detection as DecodeImage but runs only the header reader of the detected format.
// Unknown data returns false.
bool ReadImageInfo(const void* data, size_t size, int* width, int* height)
{
    const auto* p = static_cast<const uint8_t*>(data);
    switch (DetectFileType(data, size)) {
    case FileType::Png: return PngInfo(p, size, width, height);
    case FileType::Jpeg: return JpegInfo(p, size, width, height);
    case FileType::Bmp: return BmpInfo(p, size, width, height);
    case FileType::Tga: return TgaInfo(p, size, width, height);
    case FileType::Dds: return DdsInfo(p, size, width, height);
    case FileType::Unknown: break;
    }
    return false;
}

// The image is reset before decoding so each format decoder starts from a default Image. It is
// reset again on failure, so pixels left by a decoder that stopped partway never reach the caller.
// keepCompressed is passed on only for DDS.
bool DecodeImage(const void* data, size_t size, bool keepCompressed, Image* out)
{
    const auto* p = static_cast<const uint8_t*>(data);
    *out = Image();
    bool ok = false;
    switch (DetectFileType(data, size)) {
    case FileType::Png: ok = PngDecode(p, size, out); break;
    case FileType::Jpeg: ok = JpegDecode(p, size, out); break;
    case FileType::Bmp: ok = BmpDecode(p, size, out); break;
    case FileType::Tga: ok = TgaDecode(p, size, out); break;
    case FileType::Dds: ok = DdsDecode(p, size, keepCompressed, out); break;
    case FileType::Unknown: break;
    }
    if (!ok) {
        *out = Image();
    }
    return ok;
}

// A key of zero turns keying off. Only Argb8 images are touched; compressed block data is left as
// is. A keyed pixel becomes 0, which is transparent black.
void ApplyColorKey(Image* image, uint32_t key)
{
    if (key == 0 || image->layout != PixelLayout::Argb8) {
        return;
    }
    key |= 0xFF000000u;  // only opaque pixels of exactly that colour are keyed
    for (uint32_t& pixel : image->pixels) {
        if (pixel == key) {
            pixel = 0;
        }
    }
}

// The output is cleared first, so a refusal leaves it empty. pitchPixels is the distance between
// rows in pixels and may exceed width when rows are padded.
bool EncodeImage(SaveFormat format, const uint32_t* pixels, int width, int height, int pitchPixels,
                 std::vector<uint8_t>* out)
{
    out->clear();
    if (!pixels || width <= 0 || height <= 0 || pitchPixels < width) {
        return false;
    }
    switch (format) {
    case SaveFormat::Jpeg: return JpegEncode(pixels, width, height, pitchPixels, out);
    case SaveFormat::Png: return PngEncode(pixels, width, height, pitchPixels, out);
    case SaveFormat::Bmp: return BmpEncode(pixels, width, height, pitchPixels, out);
    case SaveFormat::Tga: return TgaEncode(pixels, width, height, pitchPixels, out);
    }
    // Reached only for a format value outside the listed enumerators.
    return false;
}

// ---- DXT expansion ----
size_t DxtLevelSize(PixelLayout layout, int width, int height)
{
    // Each side is rounded up to whole 4x4 blocks, at 8 bytes per DXT1 block and 16 otherwise. For
    // example, a 10x6 DXT5 level has 3x2 blocks, which is 96 bytes.
    const size_t blocks = size_t((width + 3) / 4) * size_t((height + 3) / 4);
    return blocks * (layout == PixelLayout::Dxt1 ? 8 : 16);
}

namespace {

// The top bits are copied into the empty low bits so the full range maps to 0..255. Red 31 gives
// 248|7=255, and green 32 gives 128|8=136. Alpha is always opaque.
uint32_t Expand565(uint16_t c)
{
    uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return 0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
}

// Takes a truncating weighted average of the three low bytes separately and always sets alpha to
// 0xFF. For example, blue 255 and 0 with weights 2 and 1 give 510/3=170.
uint32_t Mix(uint32_t a, uint32_t b, int wa, int wb, int total)
{
    uint32_t result = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        result |= ((ca * wa + cb * wb) / total) << shift;
    }
    return result;
}

// Decodes one 4x4 colour block into 16 pixels (alpha 0xFF, or 0 for DXT1's transparent entry).
void ColorBlock(const uint8_t* block, bool dxt1, uint32_t out[16])
{
    const uint16_t c0 = Le16(block), c1 = Le16(block + 2);
    uint32_t palette[4] = {Expand565(c0), Expand565(c1), 0, 0};
    // In DXT1, c0 > c1 selects four opaque colours, while c0 <= c1 selects three colours plus a
    // transparent entry. DXT3 and DXT5 always use four colours, whatever the order of the
    // endpoints.
    if (!dxt1 || c0 > c1) {
        palette[2] = Mix(palette[0], palette[1], 2, 1, 3);
        palette[3] = Mix(palette[0], palette[1], 1, 2, 3);
    } else {
        palette[2] = Mix(palette[0], palette[1], 1, 1, 2);
        palette[3] = 0;
    }
    // Sixteen 2-bit indices with pixel 0 in the lowest bits; pixel i sits at x=i&3, y=i>>2 in the
    // block.
    const uint32_t bits = Le32(block + 4);
    for (int i = 0; i < 16; ++i) {
        out[i] = palette[(bits >> (2 * i)) & 3];
    }
}

// Replaces only the alpha byte of pixels that ColorBlock has already filled, so it must run after
// it. DXT3 stores explicit 4-bit alphas, low nibble first, and multiplying by 17 maps 15 to 255.
// DXT5 stores two endpoints and then 48 bits of 3-bit indices.
void AlphaBlock(const uint8_t* block, bool interpolated, uint32_t pixels[16])
{
    uint8_t alpha[16];
    if (!interpolated) {
        for (int i = 0; i < 16; ++i) {
            alpha[i] = uint8_t(((block[i / 2] >> (4 * (i & 1))) & 15) * 17);
        }
    } else {
        uint8_t table[8] = {block[0], block[1]};
        for (int i = 2; i < 8; ++i) {
            // When a0 > a1, entries 2..7 are six steps between the endpoints; with 255 and 0,
            // entry 2 is 6*255/7=218. Otherwise entries 2..5 are four steps and entries 6 and 7
            // are fixed at 0 and 255.
            table[i] = block[0] > block[1] ? uint8_t(((8 - i) * block[0] + (i - 1) * block[1]) / 7)
                       : i < 6             ? uint8_t(((6 - i) * block[0] + (i - 1) * block[1]) / 5)
                                           : uint8_t(i == 6 ? 0 : 255);
        }
        uint64_t bits = 0;
        for (int i = 0; i < 6; ++i) {
            bits |= uint64_t(block[2 + i]) << (8 * i);
        }
        for (int i = 0; i < 16; ++i) {
            alpha[i] = table[(bits >> (3 * i)) & 7];
        }
    }
    for (int i = 0; i < 16; ++i) {
        pixels[i] = (pixels[i] & 0x00FFFFFFu) | (uint32_t(alpha[i]) << 24);
    }
}

}  // namespace

// Refuses uncompressed layout and input shorter than the level size. The output is width*height
// zero-filled ARGB. Blocks are read row by row, and in 16-byte blocks the colour half is the last
// 8 bytes while the alpha half is the first 8.
bool DecompressDxt(PixelLayout layout, const uint8_t* blocks, size_t size, int width, int height,
                   std::vector<uint32_t>* out)
{
    if (layout == PixelLayout::Argb8 || size < DxtLevelSize(layout, width, height)) {
        return false;
    }
    out->assign(size_t(width) * size_t(height), 0);
    const size_t blockBytes = layout == PixelLayout::Dxt1 ? 8 : 16;
    const uint8_t* block = blocks;
    for (int by = 0; by < height; by += 4) {
        for (int bx = 0; bx < width; bx += 4, block += blockBytes) {
            uint32_t texels[16];
            ColorBlock(block + blockBytes - 8, layout == PixelLayout::Dxt1, texels);
            if (layout != PixelLayout::Dxt1) {
                AlphaBlock(block, layout == PixelLayout::Dxt5, texels);
            }
            for (int i = 0; i < 16; ++i) {
                const int x = bx + (i & 3), y = by + (i >> 2);
                // Edge blocks can hang past the picture. With width 10, the third block column
                // covers x 8..11, but only 8 and 9 are written. The block pointer still advances
                // by a whole block.
                if (x < width && y < height) {
                    (*out)[size_t(y) * size_t(width) + size_t(x)] = texels[i];
                }
            }
        }
    }
    return true;
}

}  // namespace orb::image
