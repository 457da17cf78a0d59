// Textures reloaded under ORB_HOT_RELOAD: a file rewritten while the loop runs shows in a later
// frame, a file written in two steps is read only once whole, a broken file keeps the old picture,
// and with the state off no inotify descriptor is open.
#include <orbanix/resource.h>
#include <orbanix/shader.h>
#include <orbanix/sprite.h>

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "filesystem/hot_reload.h"
#include "graphics_fixture.h"
#include "platform/clock.h"

namespace orb::test {
namespace {

// A w x h 24-bit BMP of one colour (0xRRGGBB).
std::string SolidBmp(int w, int h, uint32_t rgb)
{
    // BMP rows are padded to a multiple of 4 bytes: w = 8 gives 24 bytes, w = 5 gives 15 rounded
    // up to 16.
    const int rowBytes = (w * 3 + 3) & ~3;
    const uint32_t pixelBytes = uint32_t(rowBytes * h);
    // 54 bytes is the 14-byte file header plus the 40-byte info header; zero fill leaves
    // compression, resolution and palette fields at 0.
    std::string bmp(54 + pixelBytes, '\0');
    // Writes v little-endian, least significant byte first, over four bytes of the already sized
    // string.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, uint32_t(bmp.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(w));
    // A positive height means rows run bottom-up; with one colour the order does not matter.
    put32(22, uint32_t(h));
    bmp[26] = 1;
    bmp[28] = 24;
    put32(34, pixelBytes);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t at = 54 + size_t(y) * rowBytes + size_t(x) * 3;
            // BMP stores each pixel blue, green, red, so 0xFF0000 becomes the bytes 00 00 FF.
            bmp[at] = char(rgb & 0xFF);
            bmp[at + 1] = char((rgb >> 8) & 0xFF);
            bmp[at + 2] = char((rgb >> 16) & 0xFF);
        }
    }
    return bmp;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // A failed ASSERT here returns only from WriteFile; the calling test goes on with the failure
    // recorded.
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// A ZIP file holding `member` stored uncompressed: what a pack tool writes at its simplest.
std::string StoredZip(const std::string& member, const std::string& data)
{
    // Bitwise reflected CRC-32 as ZIP uses it: 0u - (crc & 1u) is all ones only when the low bit
    // is set, so the polynomial is XORed in just then.
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    std::string zip;
    auto put16 = [&](uint32_t v) {
        zip += char(v & 0xFF);
        zip += char((v >> 8) & 0xFF);
    };
    auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    // Writes either the local header or the central directory header; both share these fields in
    // this order, and the central one adds the version-made-by field before them and comment,
    // disk, attribute and offset fields after them.
    auto entry = [&](bool central) {
        put32(central ? 0x02014b50u : 0x04034b50u);
        if (central) put16(20);                             // made by
        // Version needed 20, no flags, method 0 (stored), and a zero time and date.
        for (uint32_t v : {20u, 0u, 0u, 0u, 0u}) put16(v);  // version, flags, stored, time, date
        put32(crc);
        // Compressed and uncompressed sizes are equal because the data is stored as is.
        put32(uint32_t(data.size()));
        put32(uint32_t(data.size()));
        put16(uint32_t(member.size()));
        put16(0);  // extra
        if (central) {
            for (int i = 0; i < 4; ++i) put16(0);  // comment, disk, internal attributes, half of external
            put16(0);
            // The local header starts the file, so its offset is 0.
            put32(0);  // local header offset
        }
        zip += member;
    };
    entry(false);
    zip += data;
    const uint32_t centralAt = uint32_t(zip.size());
    entry(true);
    const uint32_t centralSize = uint32_t(zip.size()) - centralAt;
    // End-of-central-directory record: disk 0, directory on disk 0, one entry on this disk and one
    // in all, then directory size, directory offset and a zero comment length.
    put32(0x06054b50u);
    for (uint32_t v : {0u, 0u, 1u, 1u}) put16(v);
    put32(centralSize);
    put32(centralAt);
    put16(0);
    return zip;
}

// Counts this process's descriptors whose /proc link reads anon_inode:inotify; returns 0 when
// /proc/self/fd cannot be opened.
int OpenInotifyDescriptors()
{
    int count = 0;
    DIR* dir = opendir("/proc/self/fd");
    while (dirent* entry = dir ? readdir(dir) : nullptr) {
        // readlink does not add a terminator; the zeroed buffer and the length capped one short
        // keep target NUL-terminated.
        char target[256] = {};
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        if (readlink(link.c_str(), target, sizeof(target) - 1) > 0 && std::string(target) == "anon_inode:inotify") {
            ++count;
        }
    }
    if (dir) closedir(dir);
    return count;
}

// The engine's clock in these tests: 20 ms pass per frame whatever the machine does, so the settling
// time a changed file must stay unchanged is a number of frames (a stall between two writes of one file
// cannot make the half-written file look settled).
class FrameClock final : public platform::IClock {
public:
    // Time moves only through SleepMs and ScriptedFrame, starting from 1000 ms.
    std::uint32_t NowMs() override { return nowMs; }
    void SleepMs(std::uint32_t ms) override { nowMs += ms; }
    std::uint32_t nowMs = 1000;
};
constexpr std::uint32_t kFrameMs = 20;
FrameClock gClock;

// The frame function runs `gStep(frame)` after drawing and moves the clock a frame on; the loop ends
// when it answers true or after kLoopLimit of wall time.
constexpr auto kLoopLimit = std::chrono::seconds(10);
std::function<bool(int)> gStep;
orbSprite* gSprite = nullptr;
int gFrame = 0;
std::chrono::steady_clock::time_point gLoopStart;
// Installed as ORB_FRAMEFUNC; the 8x8 sprite drawn at the origin covers Pixel(4, 4), which each
// step reads back.
bool ScriptedFrame()
{
    Graph_BeginScene();
    Graph_Clear(0xFF000000);
    if (gSprite) gSprite->Render(0, 0);
    Graph_EndScene();
    // The clock moves before gStep runs, so the step for frame n sees 1000 + 20 * (n + 1) ms.
    gClock.nowMs += kFrameMs;
    // gFrame is passed before its increment, so the first step gets frame 0; on timeout the loop
    // ends and the checks after RunLoop report the failure.
    return gStep(gFrame++) || std::chrono::steady_clock::now() - gLoopStart > kLoopLimit;
}

// Filled by the reload handler set in SetUp and cleared there, so each test sees only its own
// reloads.
std::vector<std::pair<std::string, ORB_RELOAD_KIND>> gReloads;
void RecordReload(const char* name, ORB_RELOAD_KIND kind)
{
    gReloads.emplace_back(name, kind);
}

class HotReloadTest : public GraphicsTest, public ::testing::WithParamInterface<platform::FileWatchKind> {
public:
    void SetUp() override
    {
        // The frame clock is set before the engine is initiated, and watching is switched on
        // before any load so that LoadSprite's file is watched.
        platform::SetClock(&gClock);
        GraphicsTest::SetUp();
        CHotReload::Instance().SetWatchKind(GetParam());
        System_SetState(ORB_HOT_RELOAD, true);
        System_SetReloadHandler(RecordReload);
        gReloads.clear();
        // The process id keeps parallel test runs from sharing one file.
        file_ = ::testing::TempDir() + "orbanix_hot_reload_" + std::to_string(getpid()) + ".bmp";
        WriteFile(file_, SolidBmp(8, 8, 0xFF0000));
    }
    void TearDown() override
    {
        // The global sprite is reset so that a later test's frames never render a released sprite.
        if (gSprite) gSprite->Release();
        gSprite = nullptr;
        if (texture_) texture_->Release();
        // Restores the default watcher so a Polling instance does not carry over into
        // HotReloadStateTest.
        CHotReload::Instance().SetWatchKind(platform::FileWatchKind::Notify);
        std::remove(file_.c_str());
        GraphicsTest::TearDown();
        platform::SetClock(nullptr);
    }
    void LoadSprite()
    {
        texture_ = Texture_Load(file_.c_str());
        ASSERT_NE(texture_, nullptr);
        gSprite = Sprite_Create(texture_, 0, 0, 8, 8);
        ASSERT_NE(gSprite, nullptr);
    }
    // System_Start blocks, running ScriptedFrame until gStep answers true or the wall-time limit
    // passes.
    void RunLoop(std::function<bool(int)> step)
    {
        gStep = std::move(step);
        gFrame = 0;
        gLoopStart = std::chrono::steady_clock::now();
        System_SetState(ORB_FRAMEFUNC, ScriptedFrame);
        ASSERT_TRUE(System_Start());
    }

    std::string file_;
    orbTexture* texture_ = nullptr;
};

TEST_P(HotReloadTest, RewrittenTextureFileShowsItsNewPixelsInALaterFrame)
{
    LoadSprite();
    uint32_t seenAtRewrite = 0, seenLast = 0;
    RunLoop([&](int frame) {
        seenLast = Rgb(Pixel(4, 4));
        if (frame == 2) {
            seenAtRewrite = seenLast;
            WriteFile(file_, SolidBmp(16, 4, 0x00FF00));  // a new size too
        }
        // frame > 2 keeps the loop from ending before the rewrite, since the old picture is
        // checked at frame 2.
        return frame > 2 && seenLast == 0x00FF00u;
    });
    EXPECT_EQ(seenAtRewrite, 0xFF0000u);
    EXPECT_EQ(seenLast, 0x00FF00u) << "the sprite never showed the rewritten file";
    EXPECT_EQ(texture_->GetWidth(true), 16);
    EXPECT_NE(Log().find("重新载入纹理[" + file_ + "]成功."), std::string::npos) << Log();
    ASSERT_EQ(gReloads.size(), 1u);
    EXPECT_EQ(gReloads[0].first, file_);
    EXPECT_EQ(gReloads[0].second, ORB_RELOAD_TEXTURE);
}

// The first half is flushed at frame 1 and left alone for two frames (40 ms of frame clock);
// sawOther catches any colour besides the old red and new blue, such as a half-decoded image.
TEST_P(HotReloadTest, FileWrittenInTwoStepsIsNeverLoadedHalfWay)
{
    LoadSprite();
    const std::string whole = SolidBmp(8, 8, 0x0000FF);
    std::FILE* file = nullptr;
    bool sawOther = false;
    RunLoop([&](int frame) {
        const uint32_t seen = Rgb(Pixel(4, 4));
        sawOther = sawOther || (seen != 0xFF0000u && seen != 0x0000FFu);
        if (frame == 1) {
            file = std::fopen(file_.c_str(), "wb");
            std::fwrite(whole.data(), 1, whole.size() / 2, file);
            std::fflush(file);
        }
        if (frame == 3) {
            EXPECT_EQ(seen, 0xFF0000u) << "the old picture stays while the file is written";
            std::fwrite(whole.data() + whole.size() / 2, 1, whole.size() - whole.size() / 2, file);
            std::fclose(file);
        }
        return frame > 3 && seen == 0x0000FFu;
    });
    EXPECT_FALSE(sawOther);
    EXPECT_EQ(Rgb(Pixel(4, 4)), 0x0000FFu);
    // The log must not contain the substring that the failure message of the next test also
    // contains.
    EXPECT_EQ(Log().find("失败"), std::string::npos) << Log();
    EXPECT_EQ(gReloads.size(), 1u);
}

TEST_P(HotReloadTest, FileThatFailsToLoadKeepsTheOldPixelsAndLogsWhy)
{
    LoadSprite();
    const std::string failure = "重新载入纹理[" + file_ + "]失败: 无法解码图像. 保留原有资源.";
    // The loop ends as soon as the failure line is logged; the sprite must still show the first
    // file's red and no reload was reported.
    RunLoop([&](int frame) {
        if (frame == 1) WriteFile(file_, "not a picture at all");
        return Log().find(failure) != std::string::npos;
    });
    EXPECT_NE(Log().find(failure), std::string::npos) << Log();
    EXPECT_EQ(Rgb(Pixel(4, 4)), 0xFF0000u);
    EXPECT_TRUE(gReloads.empty());
}

TEST_P(HotReloadTest, ShaderEditedIntoAnErrorKeepsTheLastGoodProgramUntilAFixedEditTakesEffect)
{
    LoadSprite();
    const std::string shaderFile = file_ + ".psh";
    // Builds a pixel shader returning one opaque colour, so the sprite's pixel shows which program
    // is bound.
    auto solid = [](const char* rgb) {
        return std::string(
                   "float4 main(float2 uv : TEXCOORD0, float4 colour : COLOR0) : COLOR\n{\n    return float4(") +
               rgb + ", 1);\n}\n";
    };
    WriteFile(shaderFile, solid("1, 1, 0"));
    orbShader* shader = Shader_Load(shaderFile.c_str(), "main");
    ASSERT_NE(shader, nullptr);
    gSprite->SetShader(shader);
    const std::string failure = "重新载入像素着色器[" + shaderFile + "]失败: ";
    uint32_t seenWhileBroken = 0;
    int brokenAt = -1;
    RunLoop([&](int frame) {
        const uint32_t seen = Rgb(Pixel(4, 4));
        if (frame == 1) {
            EXPECT_EQ(seen, 0xFFFF00u);
            // This source fails to compile, so the reload must log the failure and keep the yellow
            // program.
            WriteFile(shaderFile, "float4 main(float2 uv : TEXCOORD0) : COLOR\n{\n    return float4(0, 1, 1 1);\n}\n");
        }
        // The else keeps the fixed source from being written in the same frame the failure is
        // first seen; it is written one frame later, after the still-yellow pixel is sampled.
        if (brokenAt < 0 && Log().find(failure) != std::string::npos) {
            brokenAt = frame;
        } else if (brokenAt >= 0 && frame == brokenAt + 1) {
            seenWhileBroken = seen;
            WriteFile(shaderFile, solid("0, 1, 1"));
        }
        return brokenAt >= 0 && seen == 0x00FFFFu;
    });
    ASSERT_GE(brokenAt, 0) << "the broken edit was never reported: " << Log();
    EXPECT_EQ(seenWhileBroken, 0xFFFF00u) << "the last good program keeps drawing";
    const size_t at = Log().find(failure);
    // The search starts at the failure message, so the compiler's text must follow it.
    EXPECT_NE(Log().find("error", at), std::string::npos) << "the compile error is in the log line: " << Log();
    EXPECT_EQ(Rgb(Pixel(4, 4)), 0x00FFFFu);
    EXPECT_NE(Log().find("重新载入像素着色器[" + shaderFile + "]成功."), std::string::npos);
    gSprite->SetShader(nullptr);
    shader->Release();
    std::remove(shaderFile.c_str());
}

TEST_P(HotReloadTest, ChangedPackIsAttachedAgainAndItsMembersReload)
{
    const std::string pack = file_ + ".zip", packTmp = pack + ".tmp";
    // The texture is loaded by its member name, so it comes from the attached pack.
    WriteFile(pack, StoredZip("packed.bmp", SolidBmp(8, 8, 0xFF00FF)));
    ASSERT_TRUE(Resource_AttachPack(pack.c_str()));
    texture_ = Texture_Load("packed.bmp");
    ASSERT_NE(texture_, nullptr);
    gSprite = Sprite_Create(texture_, 0, 0, 8, 8);
    uint32_t seenAtRewrite = 0, seenLast = 0;
    RunLoop([&](int frame) {
        seenLast = Rgb(Pixel(4, 4));
        if (frame == 2) {
            seenAtRewrite = seenLast;
            WriteFile(packTmp, StoredZip("packed.bmp", SolidBmp(8, 8, 0x00FFFF)));
            // Writing a temporary file and renaming it means the watcher sees the pack replaced
            // whole, never half written.
            std::rename(packTmp.c_str(), pack.c_str());  // packs are usually replaced whole
        }
        return frame > 2 && seenLast == 0x00FFFFu;
    });
    EXPECT_EQ(seenAtRewrite, 0xFF00FFu);
    EXPECT_EQ(seenLast, 0x00FFFFu);
    EXPECT_NE(Log().find("重新载入资源包[" + pack + "]成功."), std::string::npos) << Log();
    EXPECT_NE(Log().find("重新载入纹理[packed.bmp]成功."), std::string::npos);
    Resource_RemovePack(pack.c_str());
    std::remove(pack.c_str());
}

// Every TEST_P above runs once per watcher, named Inotify or Polling.
INSTANTIATE_TEST_SUITE_P(Watchers, HotReloadTest,
                         ::testing::Values(platform::FileWatchKind::Notify, platform::FileWatchKind::Polling),
                         [](const auto& info) {
                             return info.param == platform::FileWatchKind::Notify ? "Inotify" : "Polling";
                         });

using HotReloadStateTest = GraphicsTest;

TEST_F(HotReloadStateTest, WithTheStateOffNothingIsWatched)
{
    // This fixture never sets the frame clock or ORB_HOT_RELOAD, so the state starts at its
    // default.
    const std::string file = ::testing::TempDir() + "orbanix_hot_reload_off.bmp";
    WriteFile(file, SolidBmp(4, 4, 0x123456));
    EXPECT_FALSE(System_GetState(ORB_HOT_RELOAD));
    orbTexture* texture = Texture_Load(file.c_str());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(OpenInotifyDescriptors(), 0);
    EXPECT_EQ(CHotReload::Instance().WatchedFileCount(), 0u);

    System_SetState(ORB_HOT_RELOAD, true);
    // Switching the state on opens exactly one inotify descriptor before any file is watched; the
    // second load of the same file is the only one registered.
    EXPECT_EQ(OpenInotifyDescriptors(), 1);
    orbTexture* watched = Texture_Load(file.c_str());
    EXPECT_EQ(CHotReload::Instance().WatchedFileCount(), 1u);
    System_SetState(ORB_HOT_RELOAD, false);
    // Switching off closes that descriptor and drops every watch, while both textures stay usable
    // until released.
    EXPECT_EQ(OpenInotifyDescriptors(), 0);
    EXPECT_EQ(CHotReload::Instance().WatchedFileCount(), 0u);
    watched->Release();
    texture->Release();
    std::remove(file.c_str());
}

}  // namespace
}  // namespace orb::test
