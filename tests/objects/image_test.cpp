// Images: tiling over the maximum texture size, seamless drawing across tile edges, source rectangles
// (negative, open-ended), mirroring, pixel access across tiles, and the load log lines.
#include "objects_fixture.h"

#include "graphics/image_imp.h"
#include "platform/image_codec.h"

#include <string>
#include <vector>

namespace orb::test {
namespace {

using ImageTest = ObjectsTest;

// A distinct opaque colour for every pixel of pictures up to 4096 x 4096.
uint32_t PatternPixel(int x, int y)
{
    // Red holds x's low byte and green holds y's; blue holds x's higher bits in its upper half and
    // y's in its lower. For example, (300, 5) gives 0xFF2C0510.
    return 0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | uint32_t((x >> 8) << 4 | (y >> 8));
}

std::string PatternFile(int width, int height)
{
    // Row-major pixels with a stride equal to the width.
    std::vector<uint32_t> pixels(size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) pixels[size_t(y) * width + x] = PatternPixel(x, y);
    }
    std::vector<uint8_t> file;
    // Encodes to BMP in memory and returns the bytes as a string, so tests load them through
    // Image_Load's buffer form.
    EXPECT_TRUE(image::EncodeImage(image::SaveFormat::Bmp, pixels.data(), width, height, width, &file));
    return std::string(file.begin(), file.end());
}

orbImage* LoadPattern(const std::string& file)
{
    // Passes the buffer and its byte count, so the picture is read from memory, not from a path.
    return Image_Load(file.data(), 0, file.size());
}

// Checks that the w x h screen area at (sx, sy) shows picture pixel (px + i, py + j) for each (i, j),
// mirrored as asked.
void ExpectShows(int sx, int sy, int px, int py, int w, int h, bool flipH = false, bool flipV = false)
{
    // Reads the screen back once; the comparisons below ignore the alpha byte.
    const std::vector<uint32_t> screen = ObjectsTest::BackBuffer();
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            // Mirroring maps screen column i to picture column w - 1 - i, and rows likewise.
            const int pi = flipH ? w - 1 - i : i, pj = flipV ? h - 1 - j : j;
            const uint32_t got = screen[size_t(sy + j) * kScreenWidth + sx + i] & 0xFFFFFF;
            // ASSERT stops at the first mismatch, so one bad area reports a single pixel.
            ASSERT_EQ(got, PatternPixel(px + pi, py + pj) & 0xFFFFFF) << "screen " << sx + i << "," << sy + j;
        }
    }
}

TEST_F(ImageTest, LargePictureIsCutIntoTilesAndDrawnSeamlessly)
{
    // With a 2048 limit, 5000 splits as 2048 + 2048 + 904 and 3000 as 2048 + 952.
    Device().LimitMaxTextureSize(2048);
    const std::string file = PatternFile(5000, 3000);
    orbImage* image = LoadPattern(file);
    ASSERT_NE(image, nullptr);
    auto* imp = static_cast<orbImageImp*>(image);
    ASSERT_EQ(imp->Cols(), 3);
    ASSERT_EQ(imp->Rows(), 2);
    const int widths[] = {2048, 2048, 904}, heights[] = {2048, 952};
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(imp->Tile(r, c).tex->GetWidth(true), widths[c]);
            EXPECT_EQ(imp->Tile(r, c).tex->GetHeight(true), heights[r]);
        }
    }
    EXPECT_EQ(image->GetWidth(), 5000);
    EXPECT_EQ(image->GetHeight(), 3000);

    // A window over the corner where four tiles meet, and one over the last column and row.
    image->SetTextureRect(2038, 2038, 20, 20);
    Frame([&] { image->Render(5, 7); });
    ExpectShows(5, 7, 2038, 2038, 20, 20);
    // Zero width and height run to the picture's end: the 10 x 10 left from 4990, 2990.
    image->SetTextureRect(4990, 2990, 0, 0);
    Frame([&] { image->Render(0, 0); });
    ExpectShows(0, 0, 4990, 2990, 10, 10);
    // (10, 3) lies just right of the 10-pixel-wide window.
    EXPECT_EQ(Rgb(Pixel(10, 3)), 0u) << "clipped at the picture's right edge";
    EXPECT_EQ(Rgb(Pixel(3, 10)), 0u) << "clipped at the picture's bottom edge";
    image->Release();
}

TEST_F(ImageTest, SourceRectanglesAndMirroringAtASmallLimit)
{
    // With a 16 limit, 40 splits as 16 + 16 + 8, so there are three columns.
    Device().LimitMaxTextureSize(16);
    const std::string file = PatternFile(40, 30);
    orbImage* image = LoadPattern(file);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(static_cast<orbImageImp*>(image)->Cols(), 3);

    Frame([&] { image->Render(0, 0); });
    ExpectShows(0, 0, 0, 0, 40, 30);

    // Start -10 with width 20 leaves the first 10 columns blank; drawn at 50, picture column 0
    // lands at screen 60 and the last drawn column at 69.
    image->SetTextureRect(-10, 0, 20, 30);
    float x, w;
    image->GetTextureRect(&x, nullptr, &w, nullptr);
    EXPECT_FLOAT_EQ(x, -10);
    EXPECT_FLOAT_EQ(w, 20);
    Frame([&] { image->Render(50, 5); });
    ExpectShows(60, 5, 0, 0, 10, 30);
    EXPECT_EQ(Rgb(Pixel(59, 5)), 0u) << "moved right by the negative start";
    EXPECT_EQ(Rgb(Pixel(70, 5)), 0u) << "ends where the rectangle ends";

    // All zeros selects the whole picture again.
    image->SetTextureRect(0, 0, 0, 0);
    const struct {
        bool h, v;
    } flips[] = {{true, false}, {false, true}, {true, true}};
    for (const auto& f : flips) {
        image->SetFlip(f.h, f.v);
        Frame([&] { image->Render(3, 4); });
        ExpectShows(3, 4, 0, 0, 40, 30, f.h, f.v);
    }
    bool h = false, v = false;
    image->GetFlip(&h, &v);
    EXPECT_TRUE(h && v);
    image->Release();
}

TEST_F(ImageTest, PixelAccessSpansTiles)
{
    Device().LimitMaxTextureSize(16);
    const std::string file = PatternFile(40, 30);
    orbImage* image = LoadPattern(file);
    EXPECT_EQ(image->GetPixel(1, 1), 0u) << "nothing without a lock";
    ASSERT_TRUE(image->Lock(false));
    EXPECT_EQ(image->GetPixel(33, 20), PatternPixel(33, 20));
    // Negative coordinates read column 0, and coordinates at the width or height read 0.
    EXPECT_EQ(image->GetPixel(-5, 3), PatternPixel(0, 3)) << "negative coordinates read column 0";
    EXPECT_EQ(image->GetPixel(40, 3), 0u);
    EXPECT_EQ(image->GetPixel(3, 30), 0u);
    // (17, 16) lies in the second tile column and row at this limit, so the write crosses into
    // another tile.
    image->SetPixel(17, 16, 0xFFFFFFFF);
    image->SetPixel(40, 0, 0xFFFFFFFF);  // beyond the picture: nothing
    image->Unlock();
    Frame([&] { image->Render(0, 0); });
    EXPECT_EQ(Rgb(Pixel(17, 16)), 0xFFFFFFu);
    EXPECT_EQ(Rgb(Pixel(18, 16)), Rgb(PatternPixel(18, 16)));
    image->SetColor(0xFF000000);
    EXPECT_EQ(image->GetColor(), 0xFF000000u);
    Frame([&] { image->Render(0, 0); }, 0xFF0000FF);
    // A black colour multiplies the picture to black, hiding the blue background.
    EXPECT_EQ(Rgb(Pixel(5, 5)), 0u) << "the corner colour modulates the picture";
    image->Release();
}

TEST_F(ImageTest, LoadingLogsTheNameOrTheByteSize)
{
    const std::string file = PatternFile(4, 4);
    orbImage* image = LoadPattern(file);
    ASSERT_NE(image, nullptr);
    // A load from memory logs its byte count in the brackets.
    EXPECT_NE(Log().find("载入图像文件[" + std::to_string(file.size()) + "]成功."), std::string::npos);
    image->Release();
    const std::string garbage = "nonsense";
    EXPECT_EQ(Image_Load(garbage.data(), 0, garbage.size()), nullptr);
    // The eight bytes of "nonsense" fail to decode, so the line shows [8].
    EXPECT_NE(Log().find("Error:载入图像文件[8]失败."), std::string::npos);
    EXPECT_EQ(Image_Load("no/such/picture.png"), nullptr);
    // A load by name logs the path, on failure as on success.
    EXPECT_NE(Log().find("载入图像文件[no/such/picture.png]失败."), std::string::npos);
    const std::string path = std::string(ORB_FIXTURE_DIR) + "/images/rgba.png";
    orbImage* byName = Image_Load(path.c_str(), 0xFFFF00FF);
    ASSERT_NE(byName, nullptr);
    EXPECT_NE(Log().find("载入图像文件[" + path + "]成功."), std::string::npos);
    ASSERT_TRUE(byName->Lock(true));
    EXPECT_EQ(byName->GetPixel(4, 0), 0u) << "colour key applied";
    byName->Unlock();
    byName->Release();
}

}  // namespace
}  // namespace orb::test
