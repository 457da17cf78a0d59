// PNG through libpng's simplified API: decoded to BGRA bytes (0xAARRGGBB pixels), written as RGB.
#include "platform/image/image_formats.h"

#include <png.h>

namespace orb::image::detail {

namespace {

// Deflate reaches at most ~1032:1 and a 1-bit row packs 8 pixels per byte.
constexpr uint64_t kPngPixelsPerByte = 8 * 1100;

// Reads the header from memory and rejects sizes SizeAllowed refuses; on true the caller must free
// the image with png_image_free.
bool BeginRead(const uint8_t* data, size_t size, png_image* image)
{
    *image = {};
    image->version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(image, data, size)) {
        return false;
    }
    // Checked before any pixel buffer exists; e.g. a 100-byte file allows at most 100 * 8800 =
    // 880,000 pixels.
    if (!SizeAllowed(image->width, image->height, size, kPngPixelsPerByte)) {
        png_image_free(image);
        return false;
    }
    return true;
}

}  // namespace

bool PngInfo(const uint8_t* data, size_t size, int* width, int* height)
{
    png_image image;
    if (!BeginRead(data, size, &image)) {
        return false;
    }
    *width = int(image.width);
    *height = int(image.height);
    png_image_free(&image);
    return true;
}

bool PngDecode(const uint8_t* data, size_t size, Image* out)
{
    png_image image;
    if (!BeginRead(data, size, &image)) {
        return false;
    }
    // BGRA bytes per pixel read as 0xAARRGGBB values on a little-endian machine.
    image.format = PNG_FORMAT_BGRA;
    out->width = int(image.width);
    out->height = int(image.height);
    out->pixels.resize(size_t(image.width) * image.height);
    // Stride 0 means rows packed width pixels apart, matching the vector's size.
    const bool ok = png_image_finish_read(&image, nullptr, out->pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

bool PngEncode(const uint32_t* pixels, int width, int height, int pitchPixels, std::vector<uint8_t>* out)
{
    // Alpha is dropped and rows are repacked width * 3 bytes apart instead of pitchPixels.
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = pixels + size_t(y) * pitchPixels;
        uint8_t* dst = rgb.data() + size_t(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            dst[3 * x] = uint8_t(row[x] >> 16);
            dst[3 * x + 1] = uint8_t(row[x] >> 8);
            dst[3 * x + 2] = uint8_t(row[x]);
        }
    }
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t bytes = 0;
    // With a null buffer this call only reports the bytes needed.
    if (!png_image_write_to_memory(&image, nullptr, &bytes, 0, rgb.data(), 0, nullptr)) {
        return false;
    }
    out->resize(bytes);
    if (!png_image_write_to_memory(&image, out->data(), &bytes, 0, rgb.data(), 0, nullptr)) {
        out->clear();
        return false;
    }
    // The written length can be below the estimate, so the vector is trimmed to it.
    out->resize(bytes);
    return true;
}

}  // namespace orb::image::detail
