// Per-format readers and writers behind image_codec.h (internal to the image layer).
#pragma once

#include "platform/image_codec.h"

#include <cstring>

namespace orb::image::detail {

/// Little-endian reads from a byte array whose bounds the caller has checked.
inline uint16_t Le16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

/// True when a picture of this size is within the hard limits and, at most `pixelsPerByte`
/// pixels per byte of file, could come from a file of `fileSize` bytes.
bool SizeAllowed(int64_t width, int64_t height, size_t fileSize, uint64_t pixelsPerByte);

bool PngInfo(const uint8_t* data, size_t size, int* width, int* height);
bool PngDecode(const uint8_t* data, size_t size, Image* out);
bool PngEncode(const uint32_t* pixels, int width, int height, int pitchPixels, std::vector<uint8_t>* out);

bool JpegInfo(const uint8_t* data, size_t size, int* width, int* height);
bool JpegDecode(const uint8_t* data, size_t size, Image* out);
bool JpegEncode(const uint32_t* pixels, int width, int height, int pitchPixels, std::vector<uint8_t>* out);

bool BmpInfo(const uint8_t* data, size_t size, int* width, int* height);
bool BmpDecode(const uint8_t* data, size_t size, Image* out);
bool BmpEncode(const uint32_t* pixels, int width, int height, int pitchPixels, std::vector<uint8_t>* out);

bool TgaInfo(const uint8_t* data, size_t size, int* width, int* height);
bool TgaDecode(const uint8_t* data, size_t size, Image* out);
bool TgaEncode(const uint32_t* pixels, int width, int height, int pitchPixels, std::vector<uint8_t>* out);

bool DdsInfo(const uint8_t* data, size_t size, int* width, int* height);
bool DdsDecode(const uint8_t* data, size_t size, bool keepCompressed, Image* out);

}  // namespace orb::image::detail
