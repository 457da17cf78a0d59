// Our own strict readers of BMP, TGA and DDS files and writers of 24-bit BMP and TGA. Every size and
// offset is checked against the file before anything is read or allocated.
// Sections: channel masks, BMP, TGA, DDS.
#include "platform/image/image_formats.h"

namespace orb::image::detail {

namespace {

// ---- Channel masks ----
// Extracts a channel given by a bit mask and scales it to 8 bits; an empty mask gives `absent`.
struct Channel {
    // shift is the position of the lowest set bit of the mask, and bits is the length of the run
    // of set bits starting there.
    uint32_t mask = 0;
    int shift = 0, bits = 0;

    // The first loop ends because the mask is non-zero. For example, 0x7C00 gives shift 10 and
    // bits 5.
    explicit Channel(uint32_t m) : mask(m)
    {
        if (!mask) {
            return;
        }
        while (!((mask >> shift) & 1)) {
            ++shift;
        }
        while (bits + shift < 32 && ((mask >> (shift + bits)) & 1)) {
            ++bits;
        }
    }

    // Channels of 8 bits or more keep their top 8 bits. Narrower channels are scaled with rounding
    // by v*255/max: a 5-bit 31 gives 255, and 16 gives (4080+15)/31=132.
    uint32_t Get(uint32_t value, uint32_t absent) const
    {
        if (!mask) {
            return absent;
        }
        const uint32_t v = (value & mask) >> shift;
        const uint32_t max = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
        return bits >= 8 ? (v >> (bits - 8)) : uint32_t((uint64_t(v) * 255 + max / 2) / max);
    }
};

// A missing alpha mask yields opaque 255, and a missing colour mask yields 0.
struct MaskSet {
    Channel r, g, b, a;
    uint32_t ToArgb(uint32_t value) const
    {
        return (a.Get(value, 255) << 24) | (r.Get(value, 0) << 16) | (g.Get(value, 0) << 8) | b.Get(value, 0);
    }
};

uint32_t ReadLe(const uint8_t* p, int bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value |= uint32_t(p[i]) << (8 * i);
    }
    return value;
}

// Tests the offset first and then compares the length with the bytes that remain, so offset+length
// is never formed and cannot overflow.
bool Fits(size_t size, uint64_t offset, uint64_t length)
{
    return offset <= size && length <= size - offset;
}

// ---- BMP ----
constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3;
// A run of up to 255 pixels costs two bytes; pictures claiming more per byte are refused.
constexpr uint64_t kRlePixelsPerByte = 256;

// height holds the magnitude, with topDown recording the sign. masks holds red, green, blue and
// alpha and is filled only for bitfield compression.
struct BmpHeader {
    int64_t width = 0, height = 0;
    bool topDown = false;
    int bpp = 0;
    uint32_t compression = 0, dataOffset = 0, headerSize = 0, colorsUsed = 0;
    uint32_t masks[4] = {};
};

// A 12-byte core header has 16-bit sizes and no compression field. Headers of 40..124 bytes must
// lie wholly in the file, which covers every field read here up to offset 50.
bool ParseBmp(const uint8_t* data, size_t size, BmpHeader* h)
{
    if (size < 26 || data[0] != 'B' || data[1] != 'M') {
        return false;
    }
    h->dataOffset = Le32(data + 10);
    h->headerSize = Le32(data + 14);
    if (h->headerSize == 12) {
        h->width = Le16(data + 18);
        h->height = Le16(data + 20);
        h->bpp = Le16(data + 24);
    } else if (h->headerSize >= 40 && h->headerSize <= 124 && Fits(size, 14, h->headerSize)) {
        h->width = int32_t(Le32(data + 18));
        const int32_t height = int32_t(Le32(data + 22));
        h->topDown = height < 0;
        // The negation is done in 64 bits so the most negative 32-bit height does not overflow.
        h->height = h->topDown ? -int64_t(height) : height;
        h->bpp = Le16(data + 28);
        h->compression = Le32(data + 30);
        h->colorsUsed = Le32(data + 46);
        if (h->compression == kBiBitfields) {
            // Masks sit at offset 54 when the header is large enough to hold them, or straight
            // after it otherwise; a 40-byte header also gives 14+40=54. Headers of 56 bytes or
            // more also carry an alpha mask.
            const uint32_t maskCount = h->headerSize >= 56 ? 4 : 3;
            const uint32_t at = h->headerSize >= 52 ? 54 : 14 + h->headerSize;
            if (!Fits(size, at, 4 * maskCount)) {
                return false;
            }
            for (uint32_t i = 0; i < maskCount; ++i) {
                h->masks[i] = Le32(data + at + 4 * i);
            }
        }
    } else {
        return false;
    }
    const bool paletted = h->bpp == 1 || h->bpp == 4 || h->bpp == 8;
    const bool direct = h->bpp == 16 || h->bpp == 24 || h->bpp == 32;
    const bool rle = (h->compression == kBiRle8 && h->bpp == 8) || (h->compression == kBiRle4 && h->bpp == 4);
    // RLE is accepted only as RLE8 at 8 bpp or RLE4 at 4 bpp. Its length cannot be known from the
    // header, so only the start offset and the pixels-per-byte cap are checked here.
    if (rle) {
        // Run-length pictures are stored bottom-up only.
        return !h->topDown && h->dataOffset < size && SizeAllowed(h->width, h->height, size, kRlePixelsPerByte);
    }
    // Apart from RLE, only uncompressed data or bitfields at 16 or 32 bpp pass.
    if (!(paletted || direct) ||
        !(h->compression == kBiRgb || (h->compression == kBiBitfields && h->bpp != 24 && !paletted))) {
        return false;  // embedded JPEG/PNG bitmaps are not read
    }
    // Rows are padded to 4 bytes; a width of 5 at 24 bpp gives (120+31)/32*4=16 bytes. Every row
    // must then fit after dataOffset.
    const uint64_t stride = (uint64_t(h->width) * h->bpp + 31) / 32 * 4;
    return SizeAllowed(h->width, h->height, size, 64) && Fits(size, h->dataOffset, stride * uint64_t(h->height));
}

// Expands RLE8/RLE4 data into palette indices (bottom row first). Pixels the stream skips keep
// index 0; runs past the right edge are clipped. False when the data ends before the end-of-bitmap
// code or the last row.
bool DecodeRle(const uint8_t* data, size_t size, const BmpHeader& h, std::vector<uint8_t>* indices)
{
    const size_t width = size_t(h.width), height = size_t(h.height);
    // Zero-filled, so pixels the stream skips or never reaches keep index 0.
    indices->assign(width * height, 0);
    const bool four = h.compression == kBiRle4;
    size_t x = 0, y = 0, at = h.dataOffset;
    // Writes outside the picture are dropped, but x still advances so later pixels stay aligned.
    auto put = [&](uint8_t index) {
        if (x < width && y < height) (*indices)[y * width + x] = index;
        ++x;
    };
    while (y < height) {
        // Every code needs two bytes.
        if (at + 1 >= size) return false;
        const uint8_t count = data[at], value = data[at + 1];
        at += 2;
        // An encoded run. In RLE4 the byte alternates its high and low nibble, so count 5 with
        // value 0x12 gives 1,2,1,2,1.
        if (count > 0) {
            for (int i = 0; i < count; ++i) {
                put(four ? uint8_t(i % 2 ? value & 15 : value >> 4) : value);
            }
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            if (at + 1 >= size) return false;
            x += data[at];
            y += data[at + 1];
            at += 2;
        } else {
            const size_t bytes = four ? (size_t(value) + 1) / 2 : value;
            if (!Fits(size, at, bytes)) return false;
            for (int i = 0; i < value; ++i) {
                put(four ? uint8_t(i % 2 ? data[at + i / 2] & 15 : data[at + i / 2] >> 4) : data[at + i]);
            }
            at += (bytes + 1) & ~size_t(1);  // absolute runs are padded to a 16-bit boundary
        }
    }
    return true;
}

}  // namespace

// Parses the header only; width and height are written only on success.
bool BmpInfo(const uint8_t* data, size_t size, int* width, int* height)
{
    BmpHeader h;
    if (!ParseBmp(data, size, &h)) {
        return false;
    }
    *width = int(h.width);
    *height = int(h.height);
    return true;
}

bool BmpDecode(const uint8_t* data, size_t size, Image* out)
{
    BmpHeader h;
    if (!ParseBmp(data, size, &h)) {
        return false;
    }
    uint32_t palette[256] = {};
    if (h.bpp <= 8) {
        // Core headers use 3-byte palette entries and the others 4. The palette starts right after
        // the header.
        const uint32_t entryBytes = h.headerSize == 12 ? 3 : 4;
        // A colorsUsed of zero, or one that is not below 2^bpp, means a full palette; 16 at 8 bpp
        // reads 16 entries.
        uint32_t count = h.colorsUsed && h.colorsUsed < (1u << h.bpp) ? h.colorsUsed : (1u << h.bpp);
        const uint64_t at = 14 + uint64_t(h.headerSize);
        while (count && !Fits(size, at, uint64_t(count) * entryBytes)) {
            --count;  // a short palette leaves the missing entries black
        }
        for (uint32_t i = 0; i < count; ++i) {
            // Entries are stored blue, green, red, so a little-endian 3-byte read gives 0xRRGGBB,
            // and alpha is forced opaque.
            palette[i] = 0xFF000000u | (ReadLe(data + at + i * entryBytes, 3) & 0xFFFFFF);
        }
        // All 256 entries are filled, so any index byte stays within the table.
        for (uint32_t i = count; i < 256; ++i) {
            palette[i] = 0xFF000000u;
        }
    }
    // The 16 bpp default is 5-5-5 with no alpha.
    MaskSet masks{Channel(0x7C00), Channel(0x3E0), Channel(0x1F), Channel(0)};
    if (h.bpp == 32) {
        masks = {Channel(0xFF0000), Channel(0xFF00), Channel(0xFF), Channel(0)};  // X8R8G8B8
    }
    // A zero alpha mask from the file leaves the pixels opaque.
    if (h.compression == kBiBitfields) {
        masks = {Channel(h.masks[0]), Channel(h.masks[1]), Channel(h.masks[2]), Channel(h.masks[3])};
    }
    out->width = int(h.width);
    out->height = int(h.height);
    out->pixels.resize(size_t(h.width) * size_t(h.height));
    // RLE indices are stored bottom row first, so rows are flipped while being mapped through the
    // palette.
    if (h.compression == kBiRle8 || h.compression == kBiRle4) {
        std::vector<uint8_t> indices;
        if (!DecodeRle(data, size, h, &indices)) {
            return false;
        }
        for (size_t y = 0; y < size_t(h.height); ++y) {
            const uint8_t* row = indices.data() + (size_t(h.height) - 1 - y) * size_t(h.width);
            for (size_t x = 0; x < size_t(h.width); ++x) {
                out->pixels[y * size_t(h.width) + x] = palette[row[x]];
            }
        }
        return true;
    }
    const size_t stride = (size_t(h.width) * h.bpp + 31) / 32 * 4;
    for (int64_t y = 0; y < h.height; ++y) {
        // Bottom-up files store the last picture row first.
        const uint8_t* row = data + h.dataOffset + stride * size_t(h.topDown ? y : h.height - 1 - y);
        uint32_t* dst = out->pixels.data() + size_t(y) * size_t(h.width);
        for (int64_t x = 0; x < h.width; ++x) {
            switch (h.bpp) {
            // The most significant bit is the leftmost pixel.
            case 1: dst[x] = palette[(row[x / 8] >> (7 - x % 8)) & 1]; break;
            // The high nibble is the left pixel.
            case 4: dst[x] = palette[(row[x / 2] >> (x % 2 ? 0 : 4)) & 15]; break;
            case 8: dst[x] = palette[row[x]]; break;
            case 24: dst[x] = 0xFF000000u | ReadLe(row + 3 * x, 3); break;
            // 16 and 32 bpp go through the channel masks.
            default: dst[x] = masks.ToArgb(ReadLe(row + x * (h.bpp / 8), h.bpp / 8)); break;
            }
        }
    }
    return true;
}

// Writes a 24-bit bottom-up file with a 40-byte header and pixel data at offset 54, dropping
// alpha. Rows are padded to 4 bytes, so a width of 5 uses 16.
bool BmpEncode(const uint32_t* pixels, int width, int height, int pitchPixels, std::vector<uint8_t>* out)
{
    const size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
    const size_t imageBytes = stride * size_t(height);
    // Zero fill supplies the row padding and the header fields left unset.
    out->assign(54 + imageBytes, 0);
    uint8_t* p = out->data();
    auto put32 = [](uint8_t* at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            at[i] = uint8_t(v >> (8 * i));
        }
    };
    p[0] = 'B';
    p[1] = 'M';
    put32(p + 2, uint32_t(out->size()));
    put32(p + 10, 54);
    put32(p + 14, 40);
    put32(p + 18, uint32_t(width));
    put32(p + 22, uint32_t(height));
    p[26] = 1;
    p[28] = 24;
    put32(p + 34, uint32_t(imageBytes));
    for (int y = 0; y < height; ++y) {
        // The first stored row is the bottom row of the source.
        const uint32_t* src = pixels + size_t(height - 1 - y) * size_t(pitchPixels);
        uint8_t* dst = p + 54 + stride * size_t(y);
        for (int x = 0; x < width; ++x) {
            dst[3 * x] = uint8_t(src[x]);
            dst[3 * x + 1] = uint8_t(src[x] >> 8);
            dst[3 * x + 2] = uint8_t(src[x] >> 16);
        }
    }
    return true;
}

// ---- TGA ----
namespace {

// type is the low three bits of the image type, and rle is bit 3.
struct TgaHeader {
    int type = 0, bpp = 0, width = 0, height = 0, alphaBits = 0;
    bool topDown = false, rle = false;
    int mapFirst = 0, mapLength = 0, mapEntryBits = 0;
    size_t mapOffset = 0, dataOffset = 0;
};

bool ParseTga(const uint8_t* data, size_t size, TgaHeader* h)
{
    if (size < 18) {
        return false;
    }
    const int mapType = data[1];
    h->type = data[2] & 7;
    h->rle = (data[2] & 8) != 0;
    h->mapFirst = Le16(data + 3);
    h->mapLength = Le16(data + 5);
    h->mapEntryBits = data[7];
    h->width = Le16(data + 12);
    h->height = Le16(data + 14);
    h->bpp = data[16];
    // The low nibble is the count of alpha bits, and 0x20 marks top-down rows.
    h->alphaBits = data[17] & 15;
    h->topDown = (data[17] & 0x20) != 0;
    // Refuses other image-type bits, a map type above 1, the interleave bits 0xC0 and
    // right-to-left column order.
    if ((data[2] & ~0x0B) != 0 || h->type < 1 || h->type > 3 || mapType > 1 || (data[17] & 0xC0) || (data[17] & 0x10)) {
        return false;
    }
    const bool mapOk = h->mapEntryBits == 15 || h->mapEntryBits == 16 || h->mapEntryBits == 24 || h->mapEntryBits == 32;
    // A colour-mapped image needs 8-bit indices and 1..256 entries that end by index 256.
    if (h->type == 1 &&
        (mapType != 1 || h->bpp != 8 || !mapOk || h->mapFirst + h->mapLength > 256 || h->mapLength == 0)) {
        return false;
    }
    if (h->type == 2 && !(h->bpp == 15 || h->bpp == 16 || h->bpp == 24 || h->bpp == 32)) {
        return false;
    }
    if (h->type == 3 && h->bpp != 8) {
        return false;
    }
    // A map on an unmapped image is skipped by its size, so its entry size must still be valid.
    if (mapType == 1 && !mapOk) {
        return false;
    }
    // The ID field, whose length is the first byte, follows the 18-byte header.
    h->mapOffset = 18 + size_t(data[0]);
    // Entry sizes round up to whole bytes, so 15 bits takes 2.
    const size_t mapBytes = mapType ? size_t(h->mapLength) * size_t((h->mapEntryBits + 7) / 8) : 0;
    h->dataOffset = h->mapOffset + mapBytes;
    if (!Fits(size, h->mapOffset, mapBytes)) {
        return false;
    }
    const uint64_t pixelBytes = uint64_t(h->width) * h->height * uint64_t((h->bpp + 7) / 8);
    if (!SizeAllowed(h->width, h->height, size, h->rle ? 128 : 1)) {
        return false;
    }
    // RLE data is checked packet by packet while decoding; plain data must fit whole.
    return h->rle ? h->dataOffset < size : Fits(size, h->dataOffset, pixelBytes);
}

// 8 bits is grey. 15 and 16 bits are 5-5-5, using the top bit as alpha only when asked. 24 bits is
// blue, green, red read little-endian, and 32 bits reads straight as ARGB.
uint32_t TgaColor(const uint8_t* p, int bits, bool useAlphaBit)
{
    switch (bits) {
    case 8: return 0xFF000000u | p[0] * 0x010101u;
    case 15:
    case 16: {
        const uint32_t v = Le16(p);
        const MaskSet masks{Channel(0x7C00), Channel(0x3E0), Channel(0x1F), Channel(useAlphaBit ? 0x8000 : 0)};
        return masks.ToArgb(v);
    }
    case 24: return 0xFF000000u | ReadLe(p, 3);
    default: return ReadLe(p, 4);
    }
}

}  // namespace

bool TgaInfo(const uint8_t* data, size_t size, int* width, int* height)
{
    TgaHeader h;
    if (!ParseTga(data, size, &h)) {
        return false;
    }
    *width = h.width;
    *height = h.height;
    return true;
}

bool TgaDecode(const uint8_t* data, size_t size, Image* out)
{
    TgaHeader h;
    if (!ParseTga(data, size, &h)) {
        return false;
    }
    uint32_t palette[256] = {};
    const int entryBytes = (h.mapEntryBits + 7) / 8;
    // Entries are placed from mapFirst, which ParseTga kept below 256; entries outside the map
    // stay transparent black.
    for (int i = 0; h.type == 1 && i < h.mapLength; ++i) {
        palette[h.mapFirst + i] = TgaColor(data + h.mapOffset + size_t(i) * entryBytes, h.mapEntryBits,
                                           h.mapEntryBits == 16 && h.alphaBits > 0);
    }
    const int bytes = (h.bpp + 7) / 8;
    const bool alphaBit = h.bpp == 16 && h.alphaBits > 0;
    // Mapped images use the first byte as the palette index.
    auto decodeOne = [&](const uint8_t* p) { return h.type == 1 ? palette[p[0]] : TgaColor(p, h.bpp, alphaBit); };
    const size_t total = size_t(h.width) * size_t(h.height);
    std::vector<uint32_t> linear(total);
    size_t at = h.dataOffset;
    for (size_t n = 0; n < total;) {
        // Uncompressed bounds were already checked by ParseTga.
        if (!h.rle) {
            linear[n++] = decodeOne(data + at);
            at += bytes;
            continue;
        }
        if (at >= size) {
            return false;
        }
        const uint8_t packet = data[at++];
        // Packets hold (packet&0x7F)+1 pixels, so 0x85 gives 6. The count is clamped so a packet
        // running past the last pixel cannot overrun.
        const size_t count = std::min<size_t>((packet & 0x7F) + 1, total - n);
        // The high bit marks a run of one repeated value; otherwise count raw values follow.
        if (packet & 0x80) {
            if (!Fits(size, at, bytes)) {
                return false;
            }
            const uint32_t color = decodeOne(data + at);
            at += bytes;
            for (size_t i = 0; i < count; ++i) {
                linear[n++] = color;
            }
        } else {
            if (!Fits(size, at, uint64_t(count) * bytes)) {
                return false;
            }
            for (size_t i = 0; i < count; ++i, at += bytes) {
                linear[n++] = decodeOne(data + at);
            }
        }
    }
    out->width = h.width;
    out->height = h.height;
    out->pixels.resize(total);
    for (int y = 0; y < h.height; ++y) {
        // Pixels are decoded in stored order, and rows are flipped here for bottom-up files.
        const size_t from = size_t(h.topDown ? y : h.height - 1 - y) * size_t(h.width);
        std::memcpy(out->pixels.data() + size_t(y) * h.width, linear.data() + from, size_t(h.width) * 4);
    }
    return true;
}

bool TgaEncode(const uint32_t* pixels, int width, int height, int pitchPixels, std::vector<uint8_t>* out)
{
    // The header holds 16-bit sides.
    if (width > 0xFFFF || height > 0xFFFF) {
        return false;
    }
    out->assign(18 + size_t(width) * height * 3, 0);
    uint8_t* p = out->data();
    // Type 2 is uncompressed true colour, with no ID field and no map.
    p[2] = 2;
    p[12] = uint8_t(width);
    p[13] = uint8_t(width >> 8);
    p[14] = uint8_t(height);
    p[15] = uint8_t(height >> 8);
    p[16] = 24;
    p[17] = 0x20;  // top row first
    uint8_t* dst = p + 18;
    for (int y = 0; y < height; ++y) {
        const uint32_t* src = pixels + size_t(y) * size_t(pitchPixels);
        for (int x = 0; x < width; ++x, dst += 3) {
            // Stores blue, green, red from the low bytes and drops alpha.
            dst[0] = uint8_t(src[x]);
            dst[1] = uint8_t(src[x] >> 8);
            dst[2] = uint8_t(src[x] >> 16);
        }
    }
    return true;
}

// ---- DDS ----
namespace {

constexpr uint32_t kDdpfAlphaPixels = 0x1, kDdpfFourCC = 0x4, kDdpfRgb = 0x40, kDdpfLuminance = 0x20000;
constexpr uint32_t kCaps2CubeOrVolume = 0x200 | 0x200000;
constexpr size_t kDdsDataOffset = 128;

// bits and masks are set only for uncompressed data; masks are red, green, blue, alpha.
struct DdsHeader {
    int width = 0, height = 0;
    PixelLayout layout = PixelLayout::Argb8;
    int bits = 0;
    uint32_t masks[4] = {};
};

// Needs the full 128-byte header with a 32-byte pixel format, and refuses cube and volume
// textures. Only the first level, which starts at offset 128, is used.
bool ParseDds(const uint8_t* data, size_t size, DdsHeader* h)
{
    if (size < kDdsDataOffset || std::memcmp(data, "DDS ", 4) != 0 || Le32(data + 4) != 124 || Le32(data + 76) != 32 ||
        (Le32(data + 112) & kCaps2CubeOrVolume)) {
        return false;
    }
    // Values are clamped into int range, and SizeAllowed then rejects anything over the limits.
    h->height = int(std::min<uint32_t>(Le32(data + 12), 0x7FFFFFFF));
    h->width = int(std::min<uint32_t>(Le32(data + 16), 0x7FFFFFFF));
    const uint32_t flags = Le32(data + 80);
    uint64_t levelBytes = 0;
    if (flags & kDdpfFourCC) {
        if (std::memcmp(data + 84, "DXT1", 4) == 0) {
            h->layout = PixelLayout::Dxt1;
        } else if (std::memcmp(data + 84, "DXT3", 4) == 0) {
            h->layout = PixelLayout::Dxt3;
        } else if (std::memcmp(data + 84, "DXT5", 4) == 0) {
            h->layout = PixelLayout::Dxt5;
        } else {
            return false;
        }
        // Sizes are checked before DxtLevelSize, so the block count stays bounded.
        if (!SizeAllowed(h->width, h->height, size, 16)) {
            return false;
        }
        levelBytes = DxtLevelSize(h->layout, h->width, h->height);
    } else if (flags & (kDdpfRgb | kDdpfLuminance)) {
        h->bits = int(Le32(data + 88));
        if (h->bits != 8 && h->bits != 16 && h->bits != 24 && h->bits != 32) {
            return false;
        }
        for (int i = 0; i < 4; ++i) {
            h->masks[i] = Le32(data + 92 + 4 * i);
        }
        // The alpha mask counts only when the alpha flag is set.
        if (!(flags & kDdpfAlphaPixels)) {
            h->masks[3] = 0;
        }
        if (flags & kDdpfLuminance) {
            // Luminance copies its single mask to green and blue, giving grey.
            h->masks[1] = h->masks[2] = h->masks[0];
        }
        if (!SizeAllowed(h->width, h->height, size, 1)) {
            return false;
        }
        levelBytes = uint64_t(h->width) * h->height * uint64_t(h->bits / 8);
    } else {
        return false;
    }
    // Only the first level must fit after the header; further levels are ignored.
    return Fits(size, kDdsDataOffset, levelBytes);
}

}  // namespace

// Width and height are written only when the header parses.
bool DdsInfo(const uint8_t* data, size_t size, int* width, int* height)
{
    DdsHeader h;
    if (!ParseDds(data, size, &h)) {
        return false;
    }
    *width = h.width;
    *height = h.height;
    return true;
}

bool DdsDecode(const uint8_t* data, size_t size, bool keepCompressed, Image* out)
{
    DdsHeader h;
    if (!ParseDds(data, size, &h)) {
        return false;
    }
    out->width = h.width;
    out->height = h.height;
    const uint8_t* pixels = data + kDdsDataOffset;
    // A compressed level is either expanded to ARGB or, with keepCompressed, copied as raw blocks
    // with its layout recorded, leaving pixels as it came in.
    if (h.layout != PixelLayout::Argb8) {
        const size_t bytes = DxtLevelSize(h.layout, h.width, h.height);
        if (!keepCompressed) {
            // bytes is exactly what DecompressDxt requires, and ParseDds has checked that it fits.
            return DecompressDxt(h.layout, pixels, bytes, h.width, h.height, &out->pixels);
        }
        out->layout = h.layout;
        out->blocks.assign(pixels, pixels + bytes);
        return true;
    }
    const MaskSet masks{Channel(h.masks[0]), Channel(h.masks[1]), Channel(h.masks[2]), Channel(h.masks[3])};
    const int bytes = h.bits / 8;
    out->pixels.resize(size_t(h.width) * size_t(h.height));
    // Pixels are read top row first without row padding, which matches the level size ParseDds
    // checked.
    for (size_t i = 0; i < out->pixels.size(); ++i) {
        out->pixels[i] = masks.ToArgb(ReadLe(pixels + i * bytes, bytes));
    }
    return true;
}

}  // namespace orb::image::detail
