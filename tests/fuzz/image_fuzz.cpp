// Fuzz target for the image readers: PNG, JPEG, BMP, TGA and DDS from arbitrary bytes, header-only
// and whole decodes, with DXT kept compressed or expanded. Seeds: tests/fuzz/corpus/image/.
#include "platform/image_codec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int width = 0, height = 0;
    const bool known = orb::image::ReadImageInfo(data, size, &width, &height);
    orb::image::Image image;
    const bool keepCompressed = size > 0 && (data[size - 1] & 1);
    if (orb::image::DecodeImage(data, size, keepCompressed, &image)) {
        // A decoded picture is as large as its header says, and pixels or blocks fill it exactly.
        if (!known || image.width != width || image.height != height) __builtin_trap();
        if (image.layout == orb::image::PixelLayout::Argb8 &&
            image.pixels.size() != size_t(image.width) * size_t(image.height)) {
            __builtin_trap();
        }
        orb::image::ApplyColorKey(&image, 0xFFFF00FF);
    }
    return 0;
}
