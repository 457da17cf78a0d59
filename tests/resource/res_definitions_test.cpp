// Resource definition files: every kind made with its attributes (checked on the objects and their
// pixels), groups of unknown type, duplicates, undefined references, text nodes, packs, missing and
// malformed files, incremental loading, and the objects' lifetimes through the manager.
#include <gtest/gtest.h>

#include <orbanix/log.h>
#include <orbanix/resmanager.h>
#include <orbanix/resource.h>
#include <orbanix/shader.h>
#include <orbanix/sound.h>

#include <functional>
#include <string>
#include <vector>

#include "graphics/texture_imp.h"
#include "objects/objects_fixture.h"
#include "platform/audio_output.h"
#include "resource/res_manager.h"
#include "support/fixture_lines.h"

namespace orb {
namespace {

// Lines written to the debug output while CaptureTrace is the handler; the manager's InsertResDef
// lines land here.
std::vector<std::string> gTrace;
void CaptureTrace(const char* line)
{
    gTrace.emplace_back(line);
}

class ResDefinitionTest : public test::ObjectsTest {
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        // The lambda runs once per process, so the fixture folder is added to the search paths
        // only on the first SetUp, however many tests run.
        static const bool pathAdded = [] {
            Resource_AddPath(ORB_FIXTURE_DIR "/resdef");
            return true;
        }();
        (void)pathAdded;
        gTrace.clear();
        // The cast gives the tests the manager's inspection methods such as DefinitionCount,
        // IsDefined and IsCached.
        manager_ = static_cast<orbResManagerImp*>(ResManager_Create());
    }
    void TearDown() override
    {
        // The handler is reset before the manager is released, so that release writes nothing into
        // gTrace.
        System_SetDebugOutputHandler(nullptr);
        manager_->Release();
        ObjectsTest::TearDown();
    }
    // The trailing newline makes the needle match only text that ends a log line, so a message
    // cannot pass as the start of a longer one.
    bool LogHas(const std::string& line) const { return Log().find(line + "\n") != std::string::npos; }
    /// Texel (x, y) of quad.png.
    static unsigned QuadTexel(int x, int y)
    {
        // Red grows 32 per column and green 32 per row over a fixed blue of 0x55, so texel (3, 2)
        // is 0xFF604055 and each position has its own colour.
        return 0xFF000000u | unsigned(x * 32) << 16 | unsigned(y * 32) << 8 | 0x55;
    }
    static unsigned TexelAt(orbTexture* texture, int x, int y)
    {
        unsigned* pixels = texture->Lock(true);
        // Rows are GetWidth(false) texels apart in the locked buffer; 0xDEADBEEF marks a failed
        // lock.
        unsigned texel = pixels ? pixels[y * texture->GetWidth(false) + x] : 0xDEADBEEF;
        texture->Unlock();
        return texel;
    }

    orbResManagerImp* manager_ = nullptr;
};

TEST_F(ResDefinitionTest, ReadsEveryKindAndReportsBadGroups)
{
    System_SetDebugOutputHandler(CaptureTrace);
    ASSERT_TRUE(manager_->LoadResFile("kinds.xml"));
    EXPECT_TRUE(LogHas("载入资源文件[kinds.xml]成功."));
    EXPECT_TRUE(LogHas("忽略重复的资源定义[quad]."));
    // Group types -1 and 12 fall outside the known kinds and are reported with their number;
    // definitions in such groups, like never and never2, are not inserted.
    EXPECT_TRUE(LogHas("资源类型错误[-1]."));
    EXPECT_TRUE(LogHas("资源类型错误[12]."));
    EXPECT_FALSE(manager_->IsDefined("never"));
    EXPECT_FALSE(manager_->IsDefined("never2"));
    EXPECT_TRUE(manager_->IsDefined("never3")) << "ResType \"0x4\" reads as 0: a texture group";
    EXPECT_TRUE(manager_->IsDefined("")) << "the text node between sprites is a sprite without a name";
    // Textures 4 + duplicate, created 2, sprites 4 (one text node), animation, font, particle, mesh,
    // image, and the texture of the "0x4" group.
    EXPECT_EQ(manager_->DefinitionCount(), 15u);
    std::vector<std::string> inserts;
    for (const std::string& line : gTrace) inserts.push_back(line);
    // quad is the first insert traced, and its duplicate traces a second insert line even though
    // only the first definition is kept.
    EXPECT_EQ(inserts.front(), "InsertResDef:quad");
    EXPECT_EQ(std::count(inserts.begin(), inserts.end(), "InsertResDef:quad"), 2) << "duplicates trace too";

    // Strings behave the other way from textures: a later string with the same name replaces the
    // earlier one.
    EXPECT_STREQ(manager_->GetString("greeting"), "再见") << "the last string wins";
    EXPECT_STREQ(manager_->GetString(""), "unnamed");
    // spr names a sprite, not a string, so GetString finds nothing; a null name likewise gives
    // null.
    EXPECT_EQ(manager_->GetString("spr"), nullptr);
    EXPECT_EQ(manager_->GetString(nullptr), nullptr);
}

TEST_F(ResDefinitionTest, TexturesKeepTheirFirstDefinitionAndDecimalColourKeys)
{
    ASSERT_TRUE(manager_->LoadResFile("kinds.xml"));
    struct Case {
        const char* name;
        int x, y;
        unsigned texel;
    };
    const Case cases[] = {
        {"quad", 3, 2, QuadTexel(3, 2)},  // the first definition, not blue.png
        {"keyed", 0, 0, 0x00000000},      // magenta keyed out
        {"keyed", 1, 0, 0xFFFF0000},
        {"hexkey", 0, 0, 0xFFFF00FF},  // a hexadecimal key reads as 0: nothing keyed
    };
    for (const Case& c : cases) {
        orbTexture* texture = manager_->GetTexture(c.name);
        ASSERT_NE(texture, nullptr) << c.name;
        // When the expected texel is 0, only the alpha byte is compared, since a keyed-out texel's
        // colour channels are not pinned down; otherwise all 32 bits must match.
        EXPECT_EQ(TexelAt(texture, c.x, c.y) & (c.texel ? 0xFFFFFFFFu : 0xFF000000u), c.texel) << c.name;
        texture->Release();
    }
}

TEST_F(ResDefinitionTest, CreatedTexturesSwapAlphaAndLockable)
{
    ASSERT_TRUE(manager_->LoadResFile("kinds.xml"));
    orbTexture* target = manager_->GetTexture("target");
    ASSERT_NE(target, nullptr);
    auto* imp = static_cast<orbTextureImp*>(target);
    EXPECT_TRUE(imp->IsRenderTarget());
    EXPECT_EQ(target->GetWidth(true), 8);
    EXPECT_EQ(target->GetHeight(true), 4);
    // "Alpha" 1 reached the lockable parameter, "Lockable" 0 the alpha one: lockable, without alpha.
    target->FillColor(0x40102030);
    unsigned* pixels = target->Lock(true);
    ASSERT_NE(pixels, nullptr) << "lockable";
    EXPECT_EQ(pixels[0], 0xFF102030u) << "no alpha channel";
    target->Unlock();
    target->Release();

    orbTexture* plain = manager_->GetTexture("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(static_cast<orbTextureImp*>(plain)->IsRenderTarget());
    EXPECT_EQ(plain->GetWidth(true), 16);
    EXPECT_EQ(plain->GetHeight(true), 8);
    plain->Release();
}

TEST_F(ResDefinitionTest, SpritesShareTheirTextureAndDrawFlippedAroundTheHotSpot)
{
    ASSERT_TRUE(manager_->LoadResFile("kinds.xml"));
    orbSprite* sprite = manager_->GetSprite("spr");
    ASSERT_NE(sprite, nullptr);
    orbTexture* quad = manager_->GetTexture("quad");
    EXPECT_EQ(sprite->GetTexture(), quad) << "the sprite's texture is the managed one";
    EXPECT_EQ(quad->refCount, 3) << "manager, sprite and this test";
    quad->Release();
    EXPECT_EQ(sprite->GetBlendMode(), BLEND_ALPHA_ADD);
    float x, y, w, h;
    sprite->GetTextureRect(&x, &y, &w, &h);
    EXPECT_EQ(std::vector<float>({x, y, w, h}), std::vector<float>({2, 2, 4, 4}));
    // Back to the default blend before rendering, so the framebuffer pixel can be compared with
    // the texel.
    sprite->SetBlendMode(BLEND_DEFAULT);
    // Hot spot (1, 2): drawn at (20, 20) the picture's corner is at (19, 18); flipped horizontally,
    // its left column shows the rectangle's right column (texel x 5).
    Frame([&] { sprite->Render(20, 20); });
    EXPECT_EQ(Rgb(Pixel(19, 18)), Rgb(QuadTexel(5, 2)));
    // Pixel (22, 21) is 3 right and 3 down from the corner (19, 18); with the flip, column 3 shows
    // texel x 5 - 3 = 2, and row 3 shows texel y 2 + 3 = 5.
    EXPECT_EQ(Rgb(Pixel(22, 21)), Rgb(QuadTexel(2, 5)));
    sprite->Release();

    struct Case {
        const char* name;
        bool textured;
        float width, height;
    };
    // Neither sprite gets a texture, bare being defined without one and orphan meeting the
    // undefined texture logged below; each keeps the size its definition gives.
    const Case cases[] = {{"bare", false, 3, 5}, {"orphan", false, 2, 2}};
    for (const Case& c : cases) {
        boxes_.Clear();
        orbSprite* s = manager_->GetSprite(c.name);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(s->GetTexture() != nullptr, c.textured) << c.name;
        EXPECT_EQ(s->GetWidth(), c.width);
        EXPECT_EQ(s->GetHeight(), c.height);
        s->Release();
    }
    EXPECT_TRUE(LogHas("Error:资源[nowhere]不存在.")) << "an undefined texture is reported when the sprite is made";
}

TEST_F(ResDefinitionTest, AnimationsFontsParticlesMeshesAndImagesTakeTheirAttributes)
{
    ASSERT_TRUE(manager_->LoadResFile("kinds.xml"));
    orbAnimation* walk = manager_->GetAnimation("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->GetSpeed(), 12.5f);
    EXPECT_EQ(walk->GetMode(), 4);
    EXPECT_EQ(walk->GetFrameNum(), 4);
    bool xFlip = true, yFlip = false;
    walk->GetFlip(&xFlip, &yFlip);
    EXPECT_FALSE(xFlip);
    EXPECT_TRUE(yFlip);
    float hotX = 0, hotY = 0;
    walk->GetHotSpot(&hotX, &hotY);
    EXPECT_EQ(hotX, 1);
    walk->Release();

    orbFont* font = manager_->GetFont("font");
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->IsBold());
    EXPECT_FALSE(font->IsBorder());
    EXPECT_EQ(font->GetFontSize(true), 16);
    font->Release();

    orbParticle* fire = manager_->GetParticle("fire");
    ASSERT_NE(fire, nullptr);
    const orbParticleInfo& info = *fire->GetParticleInfo();
    EXPECT_EQ(info.emission, 20);
    EXPECT_EQ(info.lifetime, -1);
    EXPECT_EQ(info.particleLifeMax, 1.5f);
    EXPECT_EQ(info.relative, 1);
    EXPECT_EQ(info.spinEnd, 3);
    EXPECT_EQ(info.spinVar, 0);
    EXPECT_EQ(info.colorVar, 0.25f);
    EXPECT_EQ(info.colorStart.GetColor(), 0xFFFF0000u) << "decimal opaque red";
    EXPECT_EQ(info.colorEnd.GetColor(), 0x00000000u) << "hexadecimal reads as 0: transparent black";
    orbSprite* spr = manager_->GetSprite("spr");
    EXPECT_EQ(fire->GetSprite(), spr) << "the particle system draws with the managed sprite";
    spr->Release();
    fire->Release();

    orbMesh* mesh = manager_->GetMesh("mesh");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetCols(), 4);
    EXPECT_EQ(mesh->GetRows(), 3);
    EXPECT_EQ(mesh->GetBlendMode(), BLEND_COLOR_ADD);
    float x, y, w, h;
    mesh->GetTextureRect(&x, &y, &w, &h);
    EXPECT_EQ(std::vector<float>({x, y, w, h}), std::vector<float>({1, 1, 6, 6}));
    EXPECT_NE(mesh->GetTexture(), nullptr);
    mesh->Release();

    orbImage* image = manager_->GetImage("img");
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->Lock(true));
    // The image was loaded with a colour key, so its first pixel has alpha 0, while (1, 1) stays
    // opaque blue.
    EXPECT_EQ(image->GetPixel(0, 0) & 0xFF000000u, 0u) << "colour key";
    EXPECT_EQ(image->GetPixel(1, 1), 0xFF0000FFu);
    image->Unlock();
    image->Release();
}

TEST_F(ResDefinitionTest, WrongTypesAndMissingNamesAreReported)
{
    ASSERT_TRUE(manager_->LoadResFile("kinds.xml"));
    // Cleared so exactly the two boxes raised by the requests below are counted, in request order.
    boxes_.Clear();
    // quad is a texture, so asking for it as a sprite fails with the type message instead of
    // creating anything.
    EXPECT_EQ(manager_->GetSprite("quad"), nullptr);
    EXPECT_EQ(manager_->GetTexture("ghost"), nullptr);
    ASSERT_EQ(boxes_.Boxes().size(), 2u);
    EXPECT_EQ(boxes_.Boxes()[0].first, "[quad]的资源类型与返回类型不一致.");
    EXPECT_EQ(boxes_.Boxes()[1].first, "资源[ghost]不存在.");
}

// Each failure line of a definition file's object is followed by a line naming the file, the line and
// the definition (and the definition asking for it, when it was asked for by another).
TEST_F(ResDefinitionTest, FailuresNameTheDefinitionFileAndLine)
{
    struct AttachedPack {
        std::string file = ORB_FIXTURE_DIR "/resource/secret_deflated.zip";
        // Attaching with a wrong password makes the locked definition's a.png findable in the pack
        // but undecryptable; the destructor removes the pack even when an assertion ends the test
        // early.
        AttachedPack() { Resource_AttachPack(file.c_str(), "wrong"); }
        ~AttachedPack() { Resource_RemovePack(file.c_str()); }
    } locked;
    const std::string definitions = ORB_FIXTURE_DIR "/resdef/diagnostics.xml";
    auto at = [&](const std::string& needle) {
        // Looks up the line of diagnostics.xml that holds the needle, so the expected line numbers
        // follow edits to the fixture file.
        return "资源文件[diagnostics.xml]第" + std::to_string(test::LineOf(definitions, needle)) + "行";
    };
    auto defined = [&](const char* name) { return "定义在" + at("ResName=\"" + std::string(name) + "\"") + "."; };

    ASSERT_TRUE(manager_->LoadResFile("diagnostics.xml"));
    // The unknown group's type error is followed by its location line and a note that the group
    // was skipped.
    EXPECT_TRUE(LogHas("资源类型错误[42].\n" + at("<Unknown") + "的资源组[Unknown]已跳过."));

    struct Case {
        const char* what;
        std::function<orbRefCounter*()> get;
        bool made;
        std::vector<std::string> lines;  // everything the request writes
    };
    // Each case lists the whole output of one request: the loader's error, then the manager's line
    // naming the definition; a failed reference adds a line for the referrer after those of the
    // referenced definition, as lostwalk shows with three lines.
    const Case cases[] = {
        {"no file name",
         [&] { return manager_->GetTexture("nofile"); },
         false,
         {"Error:载入纹理文件[]失败.",
          "创建资源[nofile]失败，定义在" + at("ResName=\"nofile\"") + "，没有给出文件名(FileName)."}},
        {"missing file",
         [&] { return manager_->GetTexture("absent"); },
         false,
         {"Error:载入纹理文件[absent.png]失败.", "创建资源[absent]失败，" + defined("absent")}},
        {"file in a pack with a wrong password",
         [&] { return manager_->GetTexture("locked"); },
         false,
         {"Error:载入纹理文件[a.png]失败.", "资源包[" + locked.file + "]中的文件[a.png]无法解密，密码错误.",
          "创建资源[locked]失败，" + defined("locked")}},
        {"animation of an undefined texture",
         [&] { return manager_->GetAnimation("ghostwalk"); },
         true,
         {"Error:资源[ghost]不存在.", "资源[ghostwalk]引用的资源[ghost]不可用，" + defined("ghostwalk")}},
        {"animation of a texture that fails",
         [&] { return manager_->GetAnimation("lostwalk"); },
         true,
         {"Error:载入纹理文件[absent.png]失败.", "创建资源[absent]失败，" + defined("absent"),
          "资源[lostwalk]引用的资源[absent]不可用，" + defined("lostwalk")}},
        {"sprite of an animation",
         [&] { return manager_->GetSprite("mistyped"); },
         true,
         {"Error:[ghostwalk]的资源类型与返回类型不一致.",
          "资源[mistyped]引用的资源[ghostwalk]不可用，" + defined("mistyped")}},
        {"absurd mesh",
         [&] { return manager_->GetMesh("hugemesh"); },
         false,
         {"Error:创建网格[1073741824x1073741824]失败.", "创建资源[hugemesh]失败，" + defined("hugemesh")}},
        {"absurd particle count",
         [&] { return manager_->GetParticle("hugefire"); },
         false,
         {"Error:创建粒子系统[2147483647]失败.", "创建资源[hugefire]失败，" + defined("hugefire")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the log written after this point is compared, so each case sees its own lines
        // alone.
        const size_t logged = Log().size();
        orbRefCounter* object = c.get();
        // made is true for objects whose referenced resource failed: the animation or sprite is
        // still created, only without what it references.
        EXPECT_EQ(object != nullptr, c.made) << "objects asking for a missing one are still made";
        if (object) object->Release();
        std::string expected;
        for (const std::string& line : c.lines) expected += line + "\n";
        EXPECT_EQ(Log().substr(logged), expected);
    }
}

TEST_F(ResDefinitionTest, GettersWithFilesDefineOnFirstUse)
{
    orbTexture* a = manager_->GetTexture("a", "quad.png", 0);
    ASSERT_NE(a, nullptr);
    orbTexture* again = manager_->GetTexture("a", "blue.png", 0);
    EXPECT_EQ(again, a) << "the first definition stays";
    // One reference for the manager and one for each of the two getter calls.
    EXPECT_EQ(a->refCount, 3);
    // A name with no definition and no file makes nothing and defines nothing; a null name with a
    // file is refused as well.
    EXPECT_EQ(manager_->GetTexture("b", nullptr, 0), nullptr);
    EXPECT_EQ(manager_->GetTexture(nullptr, "quad.png", 0), nullptr);
    EXPECT_FALSE(manager_->IsDefined("b"));
    orbImage* image = manager_->GetImage("i", "keyed.png", 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 2);
    orbFont* font = manager_->GetFont("f", "宋体", 12, false, true);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->IsBorder());
    font->Release();
    image->Release();
    again->Release();
    a->Release();
}

TEST_F(ResDefinitionTest, ObjectsComeBackFromTheCacheWithoutReloading)
{
    ASSERT_TRUE(manager_->LoadResFile("kinds.xml"));
    manager_->SetOverdueTime(0);  // released objects expire at once; the collection below frees them
    orbSprite* first = manager_->GetSprite("spr");
    orbSprite* second = manager_->GetSprite("spr");
    ASSERT_EQ(first, second);
    // The manager, first and second each hold one reference to the single sprite.
    EXPECT_EQ(first->refCount, 3);
    first->Release();
    second->Release();
    EXPECT_TRUE(manager_->IsCached("spr"));
    // The cached sprite keeps its texture referenced, so quad is not in the cache.
    EXPECT_FALSE(manager_->IsCached("quad")) << "the cached sprite still holds its texture";
    const std::string logBefore = Log();
    EXPECT_EQ(manager_->GetSprite("spr"), first);
    EXPECT_EQ(Log(), logBefore) << "nothing loaded again";
    first->Release();

    // The collection frees the sprite, which caches its texture while the pass is at work.
    SDL_Delay(20);
    manager_->GarbageCollect();
    EXPECT_FALSE(manager_->IsCached("spr"));
    EXPECT_TRUE(manager_->IsCached("quad"));
}

TEST_F(ResDefinitionTest, FreeAllResLeavesAHeldSpriteValid)
{
    ASSERT_TRUE(manager_->LoadResFile("kinds.xml"));
    orbSprite* sprite = manager_->GetSprite("spr");
    // Everything is loaded first, so FreeAllRes has cached objects as well as definitions and
    // strings to drop.
    manager_->LoadAllRes();
    manager_->FreeAllRes();
    EXPECT_EQ(manager_->DefinitionCount(), 0u);
    EXPECT_EQ(manager_->GetString("greeting"), nullptr);
    ASSERT_NE(sprite->GetTexture(), nullptr);
    // The texture the sprite holds no longer has a release handler, so its last release no longer
    // goes through the manager.
    EXPECT_EQ(sprite->GetTexture()->releaseHandler, nullptr);
    // Rendering after FreeAllRes shows that the held sprite and its texture still work.
    Frame([&] { sprite->Render(20, 20); });
    sprite->Release();
}

TEST_F(ResDefinitionTest, IncrementalLoadingStopsAtTheFirstFailureAndSeesLaterDefinitions)
{
    ASSERT_TRUE(manager_->LoadResFile("five.xml"));
    EXPECT_FALSE(manager_->LoadNextRes()) << "not begun";
    // five.xml holds five definitions; the count taken here does not include later ones, yet late
    // is still loaded after them.
    EXPECT_EQ(manager_->BeginLoadRes(), 5);
    EXPECT_TRUE(manager_->LoadNextRes());
    manager_->GetTexture("late", "blue.png", 0)->Release();  // defined between two steps
    EXPECT_TRUE(manager_->LoadNextRes());
    EXPECT_TRUE(manager_->LoadNextRes());
    // t4's missing file makes this step return false, but later calls go on with t5.
    EXPECT_FALSE(manager_->LoadNextRes()) << "t4's file is missing";
    EXPECT_TRUE(LogHas("Error:载入纹理文件[missing.png]失败."));
    EXPECT_TRUE(manager_->LoadNextRes());
    EXPECT_TRUE(manager_->LoadNextRes()) << "the definition added meanwhile comes last";
    EXPECT_FALSE(manager_->LoadNextRes());
    // t1, t2, t3, t5 and late are cached; t4 failed, so 5 of the 6 definitions.
    EXPECT_EQ(manager_->CachedCount(), 5u);
    EXPECT_TRUE(manager_->LoadResFile("five.xml"));  // a new file stops incremental loading
    EXPECT_FALSE(manager_->LoadNextRes());
}

TEST_F(ResDefinitionTest, FilesFromPacksMissingAndMalformed)
{
    ASSERT_TRUE(Resource_AttachPack(ORB_FIXTURE_DIR "/resdef/pack.zip"));
    EXPECT_TRUE(manager_->LoadResFile("pack_defs.xml"));
    orbTexture* packed = manager_->GetTexture("packed");
    ASSERT_NE(packed, nullptr);
    // The packed texture decodes with its colour key: alpha 0 at (0, 0), opaque blue at (1, 1).
    EXPECT_EQ(TexelAt(packed, 0, 0) & 0xFF000000u, 0u);
    EXPECT_EQ(TexelAt(packed, 1, 1), 0xFF0000FFu);
    packed->Release();
    Resource_RemovePack(ORB_FIXTURE_DIR "/resdef/pack.zip");

    boxes_.Clear();
    EXPECT_FALSE(manager_->LoadResFile("absent.xml"));
    EXPECT_FALSE(manager_->LoadResFile("malformed.xml"));
    // A null file name fails without a box, so the two boxes come from the absent and the
    // malformed file.
    EXPECT_FALSE(manager_->LoadResFile(nullptr));
    EXPECT_EQ(boxes_.Boxes().size(), 2u) << "the XML layer reports both";
    EXPECT_FALSE(LogHas("载入资源文件[absent.xml]成功."));
    EXPECT_EQ(manager_->DefinitionCount(), 1u);
}

TEST_F(ResDefinitionTest, ShaderDefinitionsInsertQuietlyAndCompileOnRequest)
{
    System_SetDebugOutputHandler(CaptureTrace);
    ASSERT_TRUE(manager_->LoadResFile("media.xml"));
    EXPECT_EQ(manager_->DefinitionCount(), 5u) << "the second shader \"grey\" is dropped";
    EXPECT_EQ(gTrace, (std::vector<std::string>{"InsertResDef:theme", "InsertResDef:hit", "InsertResDef:bang"}))
        << "shader definitions insert without trace lines";
    System_SetDebugOutputHandler(nullptr);
    EXPECT_FALSE(LogHas("忽略重复的资源定义[grey]."));

    orbShader* grey = manager_->GetShader("grey");
    ASSERT_NE(grey, nullptr) << "the first definition, compiled from grey.psh";
    EXPECT_EQ(manager_->GetShader("grey"), grey);
    // Both GetShader calls add a reference; this release and the one after drawing balance them.
    grey->Release();
    orbTexture* blue = manager_->GetTexture("blue", "blue.png", 0);
    orbSprite* sprite = Sprite_Create(blue, 0, 0, 2, 2);
    sprite->SetShader(grey);
    Frame([&] { sprite->Render(0, 0); });
    const unsigned pixel = Pixel(0, 0);
    // Blue weighs 0.114 in the luminance sum, 0.114 x 255 = 29, and the grey shader writes that to
    // all three channels; 2 of slack absorbs rounding.
    for (int shift : {0, 8, 16}) EXPECT_NEAR(int(pixel >> shift & 0xFF), 29, 2) << "luminance of pure blue";
    sprite->Release();
    blue->Release();
    grey->Release();

    boxes_.Clear();
    EXPECT_EQ(manager_->GetShader("nomain"), nullptr) << "no entry function";
    EXPECT_FALSE(boxes_.Boxes().empty()) << "the shader loader reports";
    boxes_.Clear();
    // grey is a shader, so asking for it as a texture fails with a single type box.
    EXPECT_EQ(manager_->GetTexture("grey"), nullptr);
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].first, "[grey]的资源类型与返回类型不一致.");
}

class ResSoundDefinitionTest : public ResDefinitionTest {
protected:
    // The same pull output as the documentation tests, selected before the system starts; TearDown
    // restores it after the base teardown.
    void ConfigureBeforeInitiate() override { platform::SetAudioOutputKind(platform::AudioOutputKind::Pull); }
    void TearDown() override
    {
        ResDefinitionTest::TearDown();
        platform::SetAudioOutputKind(platform::AudioOutputKind::System);
    }
};

TEST_F(ResSoundDefinitionTest, SoundsAndMusicLoadThroughTheManager)
{
    ASSERT_TRUE(manager_->LoadResFile("media.xml"));
    for (const char* name : {"hit", "bang"}) {  // streamed and static
        orbSound* sound = manager_->GetSound(name);
        ASSERT_NE(sound, nullptr) << name;
        EXPECT_EQ(manager_->GetSound(name), sound) << name;
        EXPECT_TRUE(sound->Play(false)) << name;
        sound->Stop();
        sound->Release();
        // Two releases balance the two GetSound calls for this name.
        sound->Release();
    }
    EXPECT_TRUE(LogHas("载入音效文件[hit.wav]成功."));
    // A name with a file is defined and loaded on first use, as with the texture getter.
    orbSound* defined = manager_->GetSound("late", "hit.wav", false);
    ASSERT_NE(defined, nullptr);
    defined->Release();
    boxes_.Clear();
    EXPECT_EQ(manager_->GetMusic("theme"), nullptr) << "theme.mid does not exist";
    EXPECT_FALSE(boxes_.Boxes().empty()) << "the music loader reports";
}

}  // namespace
}  // namespace orb
