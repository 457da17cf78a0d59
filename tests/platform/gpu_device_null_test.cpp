// The null GPU device: what tests without a display lean on. Pixels written by uploads, fills and
// clears read back exactly, what the GL device refuses it refuses too, and drawing shows in the counts.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gpu_device.h"

namespace orb::gpu {
namespace {

// Tests the null GPU device on an 8 x 6 back buffer. It is chosen by switching the global device
// kind to Null before CreateGpuDevice, and the previous kind is restored afterwards. Textures are
// written with UploadPixels, FillRenderTarget or Clear, then read back with DownloadPixels or
// ReadPixels, whose last argument is the row pitch in pixels. The same device object is destroyed
// and created again to check that textures do not carry over. Stats records clears, draw calls,
// primitives and state changes.
class GpuDeviceNullTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = GetGpuDeviceKind();
        SetGpuDeviceKind(GpuDeviceKind::Null);
        gpu_ = CreateGpuDevice();
        PresentSettings settings;
        settings.width = 8;
        settings.height = 6;
        ASSERT_TRUE(gpu_->Create(nullptr, settings));
    }
    void TearDown() override
    {
        gpu_->Destroy();
        SetGpuDeviceKind(previous_);
    }
    std::unique_ptr<IGpuDevice> gpu_;
    GpuDeviceKind previous_ = GpuDeviceKind::Gl;
};

TEST_F(GpuDeviceNullTest, UploadedRectanglesReadBackWithTheirPitch)
{
    std::unique_ptr<Texture> texture = gpu_->CreateTexture(4, 3, PixelFormat::Argb8, false, false);
    ASSERT_NE(texture, nullptr);
    // A 2 x 2 block at (1, 1) from rows 3 pixels apart; the rest of the texture stays as created.
    const uint32_t block[] = {0xFF000001, 0xFF000002, 0xDEADBEEF, 0xFF000003, 0xFF000004, 0xDEADBEEF};
    // With pitch 3 the block's rows start at block[0] and block[3], and the third value of each
    // row is skipped. In the 4-wide texture, (1, 1) and (2, 1) land at indices 5 and 6, and (1, 2)
    // and (2, 2) at 9 and 10.
    ASSERT_TRUE(gpu_->UploadPixels(texture.get(), 1, 1, 2, 2, block, 3));
    // Prefilling with a non-zero value shows that DownloadPixels writes all 12 pixels, including
    // the untouched zeros.
    std::vector<uint32_t> all(12, 0x12345678);
    ASSERT_TRUE(gpu_->DownloadPixels(texture.get(), all.data()));
    const std::vector<uint32_t> expected = {0, 0, 0, 0, 0, 0xFF000001, 0xFF000002, 0, 0, 0xFF000003, 0xFF000004, 0};
    EXPECT_EQ(all, expected);
    gpu_->DestroyTexture(texture.get());
}

TEST_F(GpuDeviceNullTest, TargetsAndTheBackBufferKeepFillsClearsAndCopies)
{
    std::unique_ptr<Texture> target = gpu_->CreateTexture(4, 4, PixelFormat::Xrgb8, true, false);
    ASSERT_NE(target, nullptr);
    // FillRenderTarget counts as a clear in Stats, which with the two Clear calls gives the total
    // of 3 below.
    gpu_->FillRenderTarget(target.get(), 0xFF112233);
    uint32_t pixel = 0;
    ASSERT_TRUE(gpu_->ReadPixels(target.get(), 3, 3, 1, 1, &pixel, 1));
    EXPECT_EQ(pixel, 0xFF112233u);

    // A clear covers the viewport only.
    gpu_->Clear(0xFF0000FF, false);
    // The viewport covers x 2 to 4 and y 1 to 2. So (2, 1) and (4, 2) take the second colour,
    // while (1, 1), left of it, and (2, 3), below it, keep the first.
    gpu_->SetViewport(2, 1, 3, 2);
    gpu_->Clear(0xFFFF0000, false);
    std::vector<uint32_t> back(8 * 6);
    ASSERT_TRUE(gpu_->ReadPixels(nullptr, 0, 0, 8, 6, back.data(), 8));
    EXPECT_EQ(back[1 * 8 + 2], 0xFFFF0000u);
    EXPECT_EQ(back[2 * 8 + 4], 0xFFFF0000u);
    EXPECT_EQ(back[1 * 8 + 1], 0xFF0000FFu);
    EXPECT_EQ(back[3 * 8 + 2], 0xFF0000FFu);

    // Copies the top-left 4 x 4 of the back buffer, so (2, 1) inside the viewport has the second
    // colour and (0, 0) keeps the first.
    ASSERT_TRUE(gpu_->CopyBackBufferTo(target.get(), 4, 4));
    std::vector<uint32_t> copied(16);
    ASSERT_TRUE(gpu_->ReadPixels(target.get(), 0, 0, 4, 4, copied.data(), 4));
    EXPECT_EQ(copied[1 * 4 + 2], 0xFFFF0000u);
    EXPECT_EQ(copied[0], 0xFF0000FFu);
    EXPECT_EQ(gpu_->Stats().clears, 3u);
    gpu_->DestroyTexture(target.get());
}

TEST_F(GpuDeviceNullTest, RefusesWhatTheGlDeviceRefuses)
{
    std::unique_ptr<Texture> plain = gpu_->CreateTexture(4, 4, PixelFormat::Argb8, false, false);
    std::unique_ptr<Texture> dxt = gpu_->CreateTexture(4, 4, PixelFormat::Dxt1, false, false);
    ASSERT_TRUE(plain && dxt);
    uint32_t pixels[16] = {};
    EXPECT_FALSE(gpu_->UploadPixels(plain.get(), 3, 0, 2, 1, pixels, 2)) << "past the right edge";
    EXPECT_FALSE(gpu_->UploadPixels(plain.get(), 0, 0, 0, 1, pixels, 1)) << "empty rectangle";
    EXPECT_FALSE(gpu_->ReadPixels(plain.get(), 0, 0, 1, 1, pixels, 1)) << "not a render target";
    EXPECT_FALSE(gpu_->ReadPixels(nullptr, 0, 5, 8, 2, pixels, 8)) << "below the back buffer";
    // 8 bytes is one 4 x 4 DXT1 block, enough for the whole texture.
    EXPECT_TRUE(gpu_->UploadCompressed(dxt.get(), pixels, 8));
    EXPECT_FALSE(gpu_->DownloadPixels(dxt.get(), pixels)) << "compressed";
    EXPECT_EQ(gpu_->CreateTexture(4, 4, PixelFormat::Dxt5, true, false), nullptr) << "compressed target";
    EXPECT_EQ(gpu_->CreateTexture(4097, 4, PixelFormat::Argb8, false, false), nullptr) << "over the size cap";

    // A texture of an earlier device is inert for the next one.
    gpu_->Destroy();
    // Default settings suffice for the second device; the plain texture from the first one was
    // never destroyed and must now be ignored.
    ASSERT_TRUE(gpu_->Create(nullptr, {}));
    EXPECT_FALSE(gpu_->OwnsTexture(plain.get()));
    EXPECT_FALSE(gpu_->UploadPixels(plain.get(), 0, 0, 1, 1, pixels, 1));
}

TEST_F(GpuDeviceNullTest, DrawsAreCountedInDrawsOfTheIndexTable)
{
    std::vector<Vertex> quads(4 * (kQuadsPerDraw * 2 + 1));
    // Two full batches plus one quad are split into batches of kQuadsPerDraw, giving three draw
    // calls for the quads and one for the lines.
    gpu_->Draw(Primitive::Quads, quads.data(), kQuadsPerDraw * 2 + 1);
    gpu_->Draw(Primitive::Lines, quads.data(), 3);
    const DrawStats& stats = gpu_->Stats();
    EXPECT_EQ(stats.quads, uint64_t(kQuadsPerDraw * 2 + 1));
    EXPECT_EQ(stats.drawCalls, 4u) << "two full draws, the last quad, the lines";
    // Each quad counts as two primitives, and the line draw adds 3.
    EXPECT_EQ(stats.primitives, uint64_t(kQuadsPerDraw * 2 + 1) * 2 + 3);

    // Only changes count as state changes.
    std::unique_ptr<Texture> texture = gpu_->CreateTexture(2, 2, PixelFormat::Argb8, false, false);
    gpu_->ResetStats();
    gpu_->SetTexture(texture.get());
    gpu_->SetTexture(texture.get());
    gpu_->SetAdditiveBlend(true);
    gpu_->SetAdditiveBlend(true);
    // Setting the same texture or blend mode again adds nothing, so only the first of each pair
    // counts.
    EXPECT_EQ(gpu_->Stats().stateChanges, 2u);
    gpu_->DestroyTexture(texture.get());
}

}  // namespace
}  // namespace orb::gpu
