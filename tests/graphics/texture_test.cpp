// Textures: exact sizes, loading from memory and by name with the log lines of success and failure,
// colour keys, DDS kept compressed, lock areas, filling, and render targets that start black.
#include "graphics_fixture.h"

namespace orb::test {
namespace {

// Reads a whole image from the images folder of the fixture directory into a string, so a test can
// hand its bytes and byte count to the memory loader.
std::string Fixture(const char* name)
{
    return ReadFileBytes(std::string(ORB_FIXTURE_DIR) + "/images/" + name);
}

using TextureTest = GraphicsTest;

// Uses a plain TEST rather than the fixture. The engine is created but System_Initiate is never
// called, so every creator must return null, and the recorder proves that none of these refusals
// raises a message box.
TEST(TextureBeforeInitiation, CreatorsReturnNullWithoutAMessage)
{
    MessageBoxRecorder boxes;
    ASSERT_TRUE(Engine_Create(37));
    const std::string png = Fixture("rgba.png");
    EXPECT_EQ(Texture_Create(4, 4), nullptr);
    EXPECT_EQ(Texture_Load(png.data(), 0, png.size()), nullptr);
    EXPECT_EQ(Texture_CreateRenderTarget(4, 4), nullptr);
    EXPECT_TRUE(boxes.Boxes().empty());
    Engine_Release();
}

// Textures made by the first engine are released only after a second engine is running. If
// releasing `stale` deleted a GL name that `fresh` now uses, the drawn pixel at (3, 2) would stop
// matching the pattern texel.
TEST_F(TextureTest, ATextureReleasedAfterItsEngineLeavesTheNextEngineAlone)
{
    orbTexture* stale = Texture_Create(4, 4);
    orbTexture* staleTarget = Texture_CreateRenderTarget(4, 4, false, true);
    Engine_Release();
    ASSERT_TRUE(Engine_Create(37));
    // The size states are set before System_Initiate, to the same screen size the fixture uses.
    System_SetState(ORB_SCREEN_WIDTH, kScreenWidth);
    System_SetState(ORB_SCREEN_HEIGHT, kScreenHeight);
    ASSERT_TRUE(System_Initiate());
    orbTexture* fresh = PatternTexture(4, 4);
    stale->Release();  // its GL name may now belong to `fresh`
    // A render target left over from the released engine must refuse to lock, not hand out pixels
    // through the new device.
    EXPECT_EQ(staleTarget->Lock(true), nullptr);
    staleTarget->Release();
    ASSERT_TRUE(Graph_BeginScene());
    Device().Batch().RenderQuad(TexturedQuad(fresh, 0, 0), nullptr);
    Graph_EndScene();
    EXPECT_EQ(Rgb(Pixel(3, 2)), Rgb(Texel(3, 2)));
    fresh->Release();
}

TEST_F(TextureTest, EmptyTexturesHaveExactSizesAndLogTheirCreation)
{
    orbTexture* texture = Texture_Create(100, 60);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(true), 100);
    // A 100x60 texture is not padded to 128x64, so the width with and without the true flag is the
    // same.
    EXPECT_EQ(texture->GetWidth(false), 100) << "no rounding to a power of two";
    EXPECT_EQ(texture->GetHeight(false), 60);
    EXPECT_NE(Log().find("创建纹理[100x60]成功."), std::string::npos);
    // A zero width fails and logs an Error:-prefixed line. A negative width given to the
    // render-target creator also fails, and its line carries the [RenderTarget] tag.
    EXPECT_EQ(Texture_Create(0, 5), nullptr);
    EXPECT_NE(Log().find("Error:创建纹理[0x5]失败."), std::string::npos) << Log();
    EXPECT_EQ(Texture_CreateRenderTarget(-1, 5), nullptr);
    EXPECT_NE(Log().find("创建纹理[-1x5][RenderTarget]失败."), std::string::npos);
    texture->Release();
}

TEST_F(TextureTest, LoadingLogsTheNameOrTheByteSize)
{
    const std::string png = Fixture("rgba.png");
    // A memory load passes colour key 0 and the byte count. Its log line then puts that count in
    // the brackets where a file load puts the name.
    orbTexture* fromMemory = Texture_Load(png.data(), 0, png.size());
    ASSERT_NE(fromMemory, nullptr);
    EXPECT_EQ(fromMemory->GetWidth(true), 5);
    EXPECT_EQ(fromMemory->GetHeight(true), 3);
    EXPECT_NE(Log().find("载入纹理文件[" + std::to_string(png.size()) + "]成功."), std::string::npos);

    const std::string garbage = "not an image";
    // "not an image" is 12 bytes long, which is where the [12] in the failure line comes from.
    EXPECT_EQ(Texture_Load(garbage.data(), 0, garbage.size()), nullptr);
    EXPECT_NE(Log().find("载入纹理文件[12]失败."), std::string::npos);

    EXPECT_EQ(Texture_Load("no/such/picture.png"), nullptr);
    EXPECT_NE(Log().find("载入纹理文件[no/such/picture.png]失败."), std::string::npos);
    // The failed loads also raise a message box, and the last one recorded must carry the "Error!"
    // title.
    ASSERT_FALSE(boxes_.Boxes().empty()) << "failures are error reports";
    EXPECT_EQ(boxes_.Boxes().back().second, "Error!");

    const std::string path = std::string(ORB_FIXTURE_DIR) + "/images/rgb24.bmp";
    orbTexture* byName = Texture_Load(path.c_str());
    ASSERT_NE(byName, nullptr);
    EXPECT_NE(Log().find("载入纹理文件[" + path + "]成功."), std::string::npos);
    byName->Release();
    fromMemory->Release();
}

TEST_F(TextureTest, ColorKeyMakesOpaqueMatchesTransparentAndTheyAreNotDrawn)
{
    const std::string png = Fixture("rgba.png");
    // With key 0xFFFF00FF, texels of exactly that colour become 0, and all others keep their
    // value. In the 5-wide image, index 4 is row 0, column 4, and index 7 is row 1, column 2.
    orbTexture* keyed = Texture_Load(png.data(), 0xFFFF00FF, png.size());
    ASSERT_NE(keyed, nullptr);
    unsigned* texels = keyed->Lock(true);
    ASSERT_NE(texels, nullptr);
    EXPECT_EQ(texels[4], 0u) << "magenta became transparent black";
    EXPECT_EQ(texels[0], 0xFFFF0000u);
    EXPECT_EQ(texels[7], 0xFFFFFF00u);
    keyed->Unlock();
    ASSERT_TRUE(Graph_BeginScene());
    Graph_Clear(0xFF336699);
    Device().Batch().RenderQuad(TexturedQuad(keyed, 0, 0), nullptr);
    Graph_EndScene();
    // The keyed texel at (4, 0) has alpha 0 after keying, so the 0x336699 clear colour shows
    // through where the quad covers it.
    EXPECT_EQ(Rgb(Pixel(4, 0)), 0x336699u);
    EXPECT_EQ(Rgb(Pixel(0, 0)), 0xFF0000u);
    keyed->Release();
}

TEST_F(TextureTest, DdsKeepsItsCompressedFormatAndDraws)
{
    const std::string dds = Fixture("dxt1.dds");
    orbTexture* texture = Texture_Load(dds.data(), 0, dds.size());
    ASSERT_NE(texture, nullptr);
    auto* imp = static_cast<orbTextureImp*>(texture);
    // The DDS stays in DXT1 form on the GPU, while the PNG is converted to 32-bit ARGB. Both are
    // checked through the implementation's GPU texture.
    EXPECT_EQ(imp->GpuTexture()->format, gpu::PixelFormat::Dxt1);
    EXPECT_EQ(texture->Lock(true), nullptr) << "compressed pixels cannot be locked as 32-bit pixels";
    const std::string png = Fixture("rgba.png");
    orbTexture* converted = Texture_Load(png.data(), 0, png.size());
    EXPECT_EQ(static_cast<orbTextureImp*>(converted)->GpuTexture()->format, gpu::PixelFormat::Argb8);
    ASSERT_TRUE(Graph_BeginScene());
    Device().Batch().RenderQuad(TexturedQuad(texture, 0, 0), nullptr);
    Graph_EndScene();
    EXPECT_EQ(Rgb(Pixel(1, 1)), 0xFF0000u);
    EXPECT_EQ(Rgb(Pixel(6, 2)), 0x0000FFu);
    texture->Release();
    converted->Release();
}

TEST_F(TextureTest, LockAreasFillingAndWritesReachTheScreen)
{
    orbTexture* texture = Texture_Create(10, 6);
    texture->FillColor(0xFF00FF00);
    // A zero width selects the whole 10x6 level. Index 59, the last of its 60 texels, must
    // therefore hold the fill colour.
    unsigned* whole = texture->Lock(false, 0, 0, 0, 5);  // one size 0: the whole level
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole[59], 0xFF00FF00u);
    texture->Unlock();
    // The area at (3, 2) starts at offset 2 * 10 + 3 = 23 into the surface. Its rows stay 10
    // texels apart, so area[0] is texel (3, 2) and area[13] is texel (6, 3). Drawn at (20, 20),
    // these show at (23, 22) and (26, 23).
    unsigned* area = texture->Lock(false, 3, 2, 4, 2);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area, whole + 2 * 10 + 3) << "rows are the surface width apart";
    area[0] = 0xFFFF0000;
    area[10 + 3] = 0xFF0000FF;
    EXPECT_EQ(texture->Lock(false), nullptr) << "one lock at a time";
    texture->Unlock();
    // An x of 8 plus a width of 4 reaches column 12, which is past the 10-texel width, so the lock
    // is refused.
    EXPECT_EQ(texture->Lock(false, 8, 0, 4, 4), nullptr) << "an area outside the surface";
    ASSERT_TRUE(Graph_BeginScene());
    Device().Batch().RenderQuad(TexturedQuad(texture, 20, 20), nullptr);
    Graph_EndScene();
    EXPECT_EQ(Rgb(Pixel(23, 22)), 0xFF0000u);
    EXPECT_EQ(Rgb(Pixel(26, 23)), 0x0000FFu);
    EXPECT_EQ(Rgb(Pixel(20, 20)), 0x00FF00u);
    texture->Release();
}

TEST_F(TextureTest, RectangleOfAFileImageFillsATextureOfTheGivenSize)
{
    const std::string png = Fixture("rgba.png");
    // The texture is 3x2. Its pixels are copied from the 3x2 source rectangle at (1, 1), with
    // colour key 0. Texel index 3 + 1 is row 1, column 1, which comes from source (2, 2).
    orbTexture* texture = orbTextureImp::CreateFromFileRect(png.data(), png.size(), 3, 2, 1, 1, 3, 2, 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(true), 3);
    EXPECT_EQ(texture->GetHeight(true), 2);
    unsigned* texels = texture->Lock(true);
    EXPECT_EQ(texels[0], 0xFF000000u);      // source (1, 1)
    EXPECT_EQ(texels[2], 0xFF00FFFFu);      // source (3, 1)
    EXPECT_EQ(texels[3 + 1], 0xFF0000FFu);  // source (2, 2)
    texture->Unlock();
    texture->Release();
    // A source x of 3 with a width of 3 covers columns 3 to 5, one column past the 5-pixel-wide
    // picture.
    EXPECT_EQ(orbTextureImp::CreateFromFileRect(png.data(), png.size(), 3, 2, 3, 1, 3, 2, 0), nullptr)
        << "a source rectangle beyond the picture";
}

TEST_F(TextureTest, RenderTargetsStartAsZerosAndFillWithOneColour)
{
    for (bool alpha : {true, false}) {
        // The last argument turns alpha on or off. Without alpha, only the colour bits of the
        // first texel are checked for zero. A fill of 0x80402010 then reads back with alpha forced
        // to 0xFF. Index 50 is row 4, column 2 of the 12-wide target.
        orbTexture* target = Texture_CreateRenderTarget(12, 9, true, true, alpha);
        ASSERT_NE(target, nullptr);
        unsigned* texels = target->Lock(true);
        ASSERT_NE(texels, nullptr);
        EXPECT_EQ(texels[0] & (alpha ? 0xFFFFFFFFu : 0xFFFFFFu), 0u);
        EXPECT_EQ(texels[12 * 9 - 1] & 0xFFFFFFu, 0u);
        target->Unlock();
        target->FillColor(0x80402010);
        texels = target->Lock(true);
        EXPECT_EQ(texels[50], alpha ? 0x80402010u : 0xFF402010u);
        target->Unlock();
        target->Release();
    }
}

}  // namespace
}  // namespace orb::test
