// JPEG through libjpeg-turbo, decoded straight to BGRA. The library's default error handler ends the
// process, so errors jump back here; a progress monitor bounds the work a hostile progressive file
// can demand.
#include "platform/image/image_formats.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace orb::image::detail {

namespace {

// A flat JPEG needs at least a few bits per 8x8 block of each component.
constexpr uint64_t kJpegPixelsPerByte = 512;
// Every scan of a progressive file walks the whole picture: the scan count is bounded, and more
// tightly for large pictures, so that no file can demand more than about 4e9 pixel visits.
constexpr int kMaxScans = 1000;
constexpr int kMinScans = 16;
constexpr uint64_t kPixelScanBudget = 4000000000ull;

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    int maxScans = kMaxScans;
};

[[noreturn]] void OnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Warnings (a premature end of data, corrupt entropy data) make the file count as unreadable.
void OnMessage(j_common_ptr info, int level)
{
    if (level < 0) {
        ++info->err->num_warnings;
    }
}

void OnProgress(j_common_ptr info)
{
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (info->is_decompressor && decompress->input_scan_number > reinterpret_cast<ErrorManager*>(info->err)->maxScans) {
        OnError(info);
    }
}

// Decodes the header and, with `pixels`, the whole picture. Kept free of C++ objects with
// destructors between setjmp and longjmp.
bool Decode(const uint8_t* data, size_t size, int* width, int* height, std::vector<uint32_t>* pixels)
{
    jpeg_decompress_struct info;
    ErrorManager errors;
    jpeg_progress_mgr progress;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.emit_message = OnMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    progress.progress_monitor = OnProgress;
    info.progress = &progress;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
        !SizeAllowed(info.image_width, info.image_height, size, kJpegPixelsPerByte)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    *width = int(info.image_width);
    *height = int(info.image_height);
    const uint64_t pixelCount = uint64_t(info.image_width) * info.image_height;
    errors.maxScans = int(std::max<uint64_t>(kMinScans, std::min<uint64_t>(kMaxScans, kPixelScanBudget / pixelCount)));
    if (pixels) {
        info.out_color_space = JCS_EXT_BGRA;
        jpeg_start_decompress(&info);
        pixels->resize(size_t(*width) * size_t(*height));
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = reinterpret_cast<JSAMPROW>(pixels->data() + size_t(info.output_scanline) * *width);
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
    }
    const bool clean = errors.base.num_warnings == 0;
    jpeg_destroy_decompress(&info);
    return clean;
}

}  // namespace

bool JpegInfo(const uint8_t* data, size_t size, int* width, int* height)
{
    return Decode(data, size, width, height, nullptr);
}

bool JpegDecode(const uint8_t* data, size_t size, Image* out)
{
    return Decode(data, size, &out->width, &out->height, &out->pixels);
}

bool JpegEncode(const uint32_t* pixels, int width, int height, int pitchPixels, std::vector<uint8_t>* out)
{
    jpeg_compress_struct info;
    ErrorManager errors;
    unsigned char* buffer = nullptr;
    unsigned long bytes = 0;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.emit_message = OnMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &bytes);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    for (int i = 0; i < info.num_components; ++i) {
        info.comp_info[i].h_samp_factor = info.comp_info[i].v_samp_factor = 1;  // no chroma subsampling
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<uint32_t*>(pixels) +
                                                  size_t(info.next_scanline) * size_t(pitchPixels));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    out->assign(buffer, buffer + bytes);
    std::free(buffer);
    return true;
}

}  // namespace orb::image::detail
