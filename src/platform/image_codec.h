// Image files in memory to pixels and back: PNG (libpng), JPEG (libjpeg-turbo) and our own strict
// BMP, TGA and DDS readers; DXT-compressed DDS files stay compressed. Every reader checks the
// claimed size against hard limits and against what the file can plausibly hold before it
// allocates, so hostile files fail cleanly. Pixels are 32-bit 0xAARRGGBB, top row first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orb::image {

/// Largest width or height any reader accepts, and the largest pixel count.
constexpr int kMaxSide = 16384;
constexpr uint64_t kMaxPixels = uint64_t(1) << 26;

enum class FileType { Unknown, Png, Jpeg, Bmp, Tga, Dds };
enum class PixelLayout { Argb8, Dxt1, Dxt3, Dxt5 };
enum class SaveFormat { Jpeg, Png, Bmp, Tga };

/// A decoded picture: `pixels` for Argb8 (width x height), `blocks` for level 0 of a DXT file.
struct Image {
    int width = 0, height = 0;
    PixelLayout layout = PixelLayout::Argb8;
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> blocks;
};

/// Recognises a file by its signature (TGA, which has none, by a strict header check).
FileType DetectFileType(const void* data, size_t size);

/// Reads width and height from the header only.
bool ReadImageInfo(const void* data, size_t size, int* width, int* height);

/// Decodes a whole file. With `keepCompressed` a DXT DDS file stays as blocks; otherwise it is
/// expanded to Argb8.
bool DecodeImage(const void* data, size_t size, bool keepCompressed, Image* out);

/// Pixels equal to `key` (an opaque colour) become transparent black; 0 keys nothing.
void ApplyColorKey(Image* image, uint32_t key);

/// Encodes an opaque picture (alpha ignored) of `width` x `height` pixels, rows `pitchPixels` apart.
bool EncodeImage(SaveFormat format, const uint32_t* pixels, int width, int height, int pitchPixels,
                 std::vector<uint8_t>* out);

/// Expands DXT1/3/5 blocks to Argb8 pixels.
bool DecompressDxt(PixelLayout layout, const uint8_t* blocks, size_t size, int width, int height,
                   std::vector<uint32_t>* out);

/// Bytes of level 0 of a DXT picture.
size_t DxtLevelSize(PixelLayout layout, int width, int height);

}  // namespace orb::image

// Ownership: the caller owns the file bytes and the Image; nothing is kept between calls.
// Sketch:
//     orb::image::Image img;
//     if (orb::image::DecodeImage(bytes, size, false, &img)) upload(img.pixels.data());
