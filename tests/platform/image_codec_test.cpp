// Image layer: decoding of every supported file type against known pixels, saving and reading
// back, colour keys, and hostile headers that must fail before any large allocation.
#include "platform/image_codec.h"

#include "support/message_box_recorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using orb::image::DecodeImage;
using orb::image::FileType;
using orb::image::Image;
using orb::image::PixelLayout;
using orb::image::SaveFormat;

// Tests the image codec against fixture files from the images folder. DecodeImage, DetectFileType
// and ReadImageInfo are checked per file type against the 5 x 3 source picture, and DDS input is
// checked both kept compressed and expanded. ApplyColorKey is tried on a hand-made row,
// EncodeImage by saving and decoding again, and every decoder on truncated or oversized headers.
// Pixels are compared one 8-bit channel at a time so that lossy formats can pass within a
// tolerance. A failed decode must leave the image's pixel vector empty.
std::string Fixture(const char* name)
{
    return orb::test::ReadFileBytes(std::string(ORB_FIXTURE_DIR) + "/images/" + name);
}

// The 5x3 picture the fixture script draws, as 0xAARRGGBB.
const uint32_t kSource[15] = {
    0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFFFF00FF,  //
    0xFF808080, 0xFF000000, 0xFFFFFF00, 0xFF00FFFF, 0x80FF8000,  //
    0xFFFF00FF, 0xFFFF00FF, 0xFF0000FF, 0xFFFF00FF, 0xFFFF00FF,
};

struct DecodeCase {
    const char* file;
    FileType type;
    bool hasAlpha;
    int tolerance;  // per channel; JPEG is lossy
};

class DecodeFixture : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeFixture, GivesTheSourcePixels)
{
    const DecodeCase& c = GetParam();
    const std::string bytes = Fixture(c.file);
    // An empty string means the fixture could not be read, so the test stops before comparing.
    ASSERT_FALSE(bytes.empty()) << c.file;
    EXPECT_EQ(orb::image::DetectFileType(bytes.data(), bytes.size()), c.type);
    int width = 0, height = 0;
    ASSERT_TRUE(orb::image::ReadImageInfo(bytes.data(), bytes.size(), &width, &height));
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 3);
    Image image;
    // The false argument asks for expanded pixels; the DDS test passes true to keep compressed
    // blocks.
    ASSERT_TRUE(DecodeImage(bytes.data(), bytes.size(), false, &image));
    ASSERT_EQ(image.pixels.size(), 15u);
    for (int i = 0; i < 15; ++i) {
        uint32_t expected = kSource[i];
        if (!c.hasAlpha) {
            expected |= 0xFF000000u;  // files without alpha are opaque; colour then is the file's
            if (i == 9) {
                continue;  // the half-transparent pixel flattened by the converter
            }
        }
        // Shifts 0, 8, 16 and 24 pick the blue, green, red and alpha bytes of the 0xAARRGGBB
        // value.
        for (int shift = 0; shift < 32; shift += 8) {
            const int got = int((image.pixels[i] >> shift) & 0xFF), want = int((expected >> shift) & 0xFF);
            EXPECT_LE(std::abs(got - want), c.tolerance)
                << c.file << " pixel " << i << " shift " << shift << std::hex << " got 0x" << image.pixels[i];
        }
    }
}

// Only the JPEG case allows a channel error, of up to 12.
INSTANTIATE_TEST_SUITE_P(Files, DecodeFixture,
                         testing::Values(DecodeCase{"rgba.png", FileType::Png, true, 0},
                                         DecodeCase{"rgb24.bmp", FileType::Bmp, false, 0},
                                         DecodeCase{"palette8.bmp", FileType::Bmp, false, 0},
                                         DecodeCase{"palette_rle8.bmp", FileType::Bmp, false, 0},
                                         DecodeCase{"rgba32.tga", FileType::Tga, true, 0},
                                         DecodeCase{"rgba32_rle.tga", FileType::Tga, true, 0},
                                         DecodeCase{"rgb.jpg", FileType::Jpeg, false, 12}));

TEST(ImageDds, DxtStaysCompressedOrExpandsToTheSamePixels)
{
    const std::string bytes = Fixture("dxt1.dds");
    Image compressed, expanded, plain;
    // Kept compressed, the 8 x 4 DXT1 file gives raw block bytes and no pixels; expanded, it must
    // match the uncompressed argb.dds pixel for pixel.
    ASSERT_TRUE(DecodeImage(bytes.data(), bytes.size(), true, &compressed));
    EXPECT_EQ(compressed.layout, PixelLayout::Dxt1);
    EXPECT_EQ(compressed.blocks.size(), 16u);  // two 8-byte blocks for 8x4
    EXPECT_TRUE(compressed.pixels.empty());
    ASSERT_TRUE(DecodeImage(bytes.data(), bytes.size(), false, &expanded));
    const std::string argb = Fixture("argb.dds");
    ASSERT_TRUE(DecodeImage(argb.data(), argb.size(), false, &plain));
    ASSERT_EQ(expanded.pixels.size(), 32u);
    EXPECT_EQ(expanded.pixels, plain.pixels);
    EXPECT_EQ(plain.pixels[0], 0xFFFF0000u);
    EXPECT_EQ(plain.pixels[7], 0xFF0000FFu);
}

TEST(ImageColorKey, MakesOnlyExactOpaqueMatchesTransparentBlack)
{
    Image image;
    image.width = 4;
    image.height = 1;
    image.pixels = {0xFFFF00FF, 0x80FF00FF, 0xFFFF00FE, 0xFF000000};
    orb::image::ApplyColorKey(&image, 0);
    EXPECT_EQ(image.pixels[0], 0xFFFF00FFu) << "a key of 0 keys nothing";
    orb::image::ApplyColorKey(&image, 0xFFFF00FF);
    // Only the exact opaque match becomes 0. The half-transparent pixel of the same colour stays,
    // and so does the opaque one that differs in the last bit.
    EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0, 0x80FF00FF, 0xFFFF00FE, 0xFF000000}));
}

class SaveRoundTrip : public testing::TestWithParam<std::pair<SaveFormat, int>> {};

TEST_P(SaveRoundTrip, ReadsBackWhatWasSaved)
{
    // 7x5 with a pitch wider than the row, so padding and row order are both exercised.
    const int width = 7, height = 5, pitch = 9;
    // The padding after each 7-pixel row holds a marker value that must never reach the file.
    std::vector<uint32_t> pixels(size_t(pitch) * height, 0xDEADBEEF);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Each channel depends on the position, so swapped rows or columns show up. For x = 2
            // and y = 1 the value is 0x12483C40, expected back as 0xFF483C40.
            pixels[size_t(y) * pitch + x] = 0x12000000u | uint32_t(x * 36) << 16 | uint32_t(y * 60) << 8 | 0x40;
        }
    }
    std::vector<uint8_t> file;
    ASSERT_TRUE(orb::image::EncodeImage(GetParam().first, pixels.data(), width, height, pitch, &file));
    Image image;
    ASSERT_TRUE(DecodeImage(file.data(), file.size(), false, &image));
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Alpha is forced to 0xFF in the expectation, so the saved alpha of 0x12 does not have
            // to survive.
            const uint32_t want = pixels[size_t(y) * pitch + x] | 0xFF000000u,
                           got = image.pixels[size_t(y) * width + x];
            for (int shift = 0; shift < 32; shift += 8) {
                EXPECT_LE(std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)), GetParam().second)
                    << x << "," << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, SaveRoundTrip,
                         testing::Values(std::make_pair(SaveFormat::Png, 0), std::make_pair(SaveFormat::Bmp, 0),
                                         std::make_pair(SaveFormat::Tga, 0), std::make_pair(SaveFormat::Jpeg, 10)));

// Hostile inputs: each must be refused (no crash, no hang, no giant allocation under ASan).
TEST(ImageHostile, TruncatedAndOversizedFilesFail)
{
    std::vector<std::string> inputs;
    for (const char* name : {"rgba.png", "rgb24.bmp", "palette8.bmp", "palette_rle8.bmp", "rgba32.tga",
                             "rgba32_rle.tga", "rgb.jpg", "dxt1.dds", "argb.dds"}) {
        const std::string bytes = Fixture(name);
        // Cuts are capped at one byte short of the file, so even a cut as long as the file still
        // yields a truncated copy.
        for (size_t cut : {size_t(1), size_t(8), size_t(20), bytes.size() / 2, bytes.size() - 13}) {
            inputs.push_back(bytes.substr(0, std::min(cut, bytes.size() - 1)));
        }
    }
    // A 3.5 KB BMP claiming 60000 x 60000 pixels, a TGA claiming 65535 x 65535 with RLE, a DDS
    // claiming 2^31 x 2^31, a PNG header claiming 1 000 000 x 1 000 000.
    std::string bmp = Fixture("rgb24.bmp");
    // Padding to 3500 bytes gives a file far too small for the claimed size.
    bmp.resize(3500, '\0');
    const uint32_t huge = 60000;
    // Offsets 18 and 22 hold the width and height of the BMP info header.
    std::memcpy(&bmp[18], &huge, 4);
    std::memcpy(&bmp[22], &huge, 4);
    inputs.push_back(bmp);
    std::string tga = Fixture("rgba32_rle.tga");
    // Bytes 12 to 15 are the TGA header's 16-bit width and height, all set to 0xFF.
    tga[12] = tga[13] = tga[14] = tga[15] = char(0xFF);
    inputs.push_back(tga);
    std::string dds = Fixture("dxt1.dds");
    const uint32_t side = 0x80000000u;
    // Offsets 12 and 16 are the DDS height and width fields, counted from the start of the file
    // with the magic included.
    std::memcpy(&dds[12], &side, 4);
    std::memcpy(&dds[16], &side, 4);
    inputs.push_back(dds);
    std::string png = Fixture("rgba.png");
    // The IHDR width and height at offsets 16 and 20 are big-endian, and 00 0F 42 40 is 1,000,000.
    png[16] = png[20] = 0x00;
    png[17] = png[21] = 0x0F;
    png[18] = png[22] = 0x42;
    png[19] = png[23] = 0x40;
    inputs.push_back(png);
    for (const std::string& input : inputs) {
        Image image;
        EXPECT_FALSE(DecodeImage(input.data(), input.size(), false, &image)) << "size " << input.size();
        // A refused decode leaves no pixels behind.
        EXPECT_TRUE(image.pixels.empty());
    }
}

}  // namespace
