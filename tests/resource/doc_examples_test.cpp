// The example files of the format pages (docs/examples/, made by make_examples.py): the resource
// definition file makes every object it defines with the attributes the page describes, from the
// plain folder and from the encrypted pack; the volume and pan tables of the sound page are the
// mixer's own numbers.
#include <gtest/gtest.h>

#include <orbanix/graph.h>
#include <orbanix/music.h>
#include <orbanix/resmanager.h>
#include <orbanix/resource.h>
#include <orbanix/shader.h>
#include <orbanix/sound.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "audio/audio_units.h"
#include "objects/objects_fixture.h"
#include "platform/audio_output.h"
#include "platform/text_encoding.h"
#include "support/working_folder.h"

namespace orb {
namespace {

// Both folders are reached from the fixture folder, so the tests read the documentation's own
// files where they lie in the source tree.
const std::string kExamples = ORB_FIXTURE_DIR "/../../docs/examples/";
const std::string kFormats = ORB_FIXTURE_DIR "/../../docs/formats/";

class DocResourcesTest : public test::ObjectsTest {
protected:
    // Pull output is selected before the fixture starts the system, and TearDown puts System back
    // so later tests get the default output.
    void ConfigureBeforeInitiate() override { platform::SetAudioOutputKind(platform::AudioOutputKind::Pull); }
    void SetUp() override
    {
        ObjectsTest::SetUp();
        manager_ = ResManager_Create();
    }
    void TearDown() override
    {
        manager_->Release();
        ObjectsTest::TearDown();
        platform::SetAudioOutputKind(platform::AudioOutputKind::System);
    }

    // Reads texel 0 under a lock; 0xDEADBEEF stands in when locking fails, so a failed lock never
    // matches an expected colour.
    static unsigned FirstTexel(orbTexture* texture)
    {
        const unsigned* pixels = texture->Lock(true);
        const unsigned texel = pixels ? pixels[0] : 0xDEADBEEF;
        texture->Unlock();
        return texel;
    }

    /// Every definition of resources.xml makes its object, with the values the page describes.
    void ExpectEveryResource()
    {
        ASSERT_TRUE(manager_->LoadResFile("resources.xml"));
        EXPECT_EQ(Log().find("资源类型错误"), std::string::npos) << "every group has a known ResType";

        orbTexture* skin = manager_->GetTexture("skin");
        orbTexture* keyed = manager_->GetTexture("keyed");
        ASSERT_NE(skin, nullptr);
        ASSERT_NE(keyed, nullptr);
        EXPECT_EQ(FirstTexel(skin), 0xFFFF00FFu) << "the magenta corner of skin.png";
        // 4294902015 is 0xFFFF00FF, opaque magenta, so the magenta corner of the keyed texture
        // ends with alpha 0 while skin's stays 0xFFFF00FF.
        EXPECT_EQ(FirstTexel(keyed) >> 24, 0u) << "ColorKey 4294902015 makes magenta transparent";
        skin->Release();
        keyed->Release();
        for (const char* name : {"canvas", "target"}) {
            orbTexture* texture = manager_->GetTexture(name);
            ASSERT_NE(texture, nullptr) << name;
            EXPECT_EQ(texture->GetWidth(), 256) << name;
            texture->Release();
        }

        orbMusic* theme = manager_->GetMusic("theme");
        ASSERT_NE(theme, nullptr);
        theme->Release();
        for (const char* name : {"blip", "voice"}) {
            orbSound* sound = manager_->GetSound(name);
            ASSERT_NE(sound, nullptr) << name;
            // A successful Play is the check that the definition's file was read; the sound is
            // stopped before its reference is released.
            EXPECT_TRUE(sound->Play(false)) << name;
            sound->Stop();
            sound->Release();
        }

        orbSprite* coin = manager_->GetSprite("coin");
        orbSprite* spark = manager_->GetSprite("spark");
        orbSprite* mirrored = manager_->GetSprite("coin-mirrored");
        ASSERT_TRUE(coin && spark && mirrored);
        float hotX = 0, hotY = 0;
        coin->GetHotSpot(&hotX, &hotY);
        EXPECT_EQ(hotX, 8.0f);
        EXPECT_EQ(hotY, 8.0f);
        EXPECT_EQ(spark->GetBlendMode() & BLEND_ALPHA_ADD, BLEND_ALPHA_ADD) << "AlphaAdd=\"1\"";
        // flipY starts true, so the test passes only if GetFlip writes false into it.
        bool flipX = false, flipY = true;
        mirrored->GetFlip(&flipX, &flipY);
        EXPECT_TRUE(flipX);
        EXPECT_FALSE(flipY);
        for (orbSprite* sprite : {coin, spark, mirrored}) sprite->Release();

        orbAnimation* spinner = manager_->GetAnimation("spinner");
        ASSERT_NE(spinner, nullptr);
        EXPECT_FLOAT_EQ(spinner->GetSpeed(), 12.5f);
        EXPECT_EQ(spinner->GetMode(), ORB_ANIM_LOOP);
        spinner->Release();

        for (const char* name : {"title", "body"}) {
            orbFont* font = manager_->GetFont(name);
            ASSERT_NE(font, nullptr) << name;
            font->Release();
        }
        orbParticle* sparks = manager_->GetParticle("sparks");
        ASSERT_NE(sparks, nullptr);
        sparks->Release();
        orbMesh* banner = manager_->GetMesh("banner");
        ASSERT_NE(banner, nullptr);
        banner->Release();
        orbImage* map = manager_->GetImage("map");
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->GetWidth(), 64);
        EXPECT_EQ(map->GetHeight(), 32);
        map->Release();
        orbShader* grey = manager_->GetShader("grey");
        ASSERT_NE(grey, nullptr) << "Ver=\"5\" (ps_2_0) and Main=\"main\"";
        grey->Release();

        const char* title = manager_->GetString("title");
        ASSERT_NE(title, nullptr);
        EXPECT_STREQ(title, "星之旅 Star Journey") << "GBK bytes, as the file holds them";
    }

    orbResManager* manager_ = nullptr;
};

TEST_F(DocResourcesTest, EveryDefinitionMakesItsObjectFromTheFolder)
{
    test::WorkingFolder folder(kExamples);
    ASSERT_TRUE(folder.Changed());
    ExpectEveryResource();
}

// data.zip holds the same files, encrypted with `zip -P orbanix`: found with the password only.
TEST_F(DocResourcesTest, EveryDefinitionMakesItsObjectFromTheEncryptedPack)
{
    // An empty temporary folder is the working folder, so resources.xml and every file it names
    // can come only from the attached pack.
    test::WorkingFolder folder(::testing::TempDir());
    ASSERT_TRUE(folder.Changed());
    const std::string pack = kExamples + "data.zip";
    // Attaching succeeds even with the wrong password; the wrong password shows only when a file
    // is read.
    ASSERT_TRUE(Resource_AttachPack(pack.c_str(), "wrong"));
    EXPECT_FALSE(manager_->LoadResFile("resources.xml")) << "a wrong password reads nothing";
    // Removed before the second attach, so the lookup cannot reach the pack as attached with the
    // wrong password.
    Resource_RemovePack(pack.c_str());

    ASSERT_TRUE(Resource_AttachPack(pack.c_str(), "orbanix"));
    ExpectEveryResource();
    Resource_RemovePack(pack.c_str());
}

// A UTF-8 game reads the same GBK file: its strings and font faces arrive in UTF-8.
TEST_F(DocResourcesTest, AUtf8GameGetsTheGbkFilesTextsInUtf8)
{
    // The game switches to UTF-8 before loading; the file stays GBK, and the title string and the
    // font face name must come out converted.
    System_SetState(ORB_UTF8, true);
    test::WorkingFolder folder(kExamples);
    ASSERT_TRUE(folder.Changed());
    ASSERT_TRUE(manager_->LoadResFile("resources.xml"));
    EXPECT_STREQ(manager_->GetString("title"), u8"星之旅 Star Journey");
    orbFont* title = manager_->GetFont("title");
    ASSERT_NE(title, nullptr);
    title->Release();
    EXPECT_EQ(Log().find(u8"系统没有字体"), std::string::npos) << "the face 宋体 is found by its UTF-8 name";
}

std::string ReadText(const std::string& path)
{
    // Binary mode keeps CRLF line ends as bytes; a missing file gives an empty string.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Each page shows its example file as it is (the file is GBK with CRLF line ends, the page UTF-8).
TEST(DocPagesTest, ShowTheExampleFilesAsTheyAre)
{
    const std::pair<const char*, const char*> pages[] = {
        {"resource-definitions.md", "resources.xml"},
        {"gui-editor-files.md", "menu.xml"},
    };
    for (const auto& [page, example] : pages) {
        std::string shown = platform::GbkToUtf8(ReadText(kExamples + example));
        // An empty text would be found at offset 0 of any page, so an example that could not be
        // read must fail here.
        ASSERT_FALSE(shown.empty()) << example;
        // The page shows the example with plain LF line ends, so every CR is removed before the
        // search.
        for (size_t at; (at = shown.find('\r')) != std::string::npos;) shown.erase(at, 1);
        EXPECT_NE(ReadText(kFormats + page).find(shown), std::string::npos) << page << " does not show " << example;
    }
}

// The tables of sound-scales.md: "| value | units | ..." rows under the volume and pan headings.
TEST(DocSoundScalesTest, VolumeAndPanTablesAreTheMixersNumbers)
{
    const std::string body = ReadText(kFormats + "sound-scales.md");
    ASSERT_FALSE(body.empty());
    // Matches a row's first two cells, each a possibly negative integer, only at the start of a
    // line; header and separator rows do not match.
    const std::regex row(R"(\n\| (-?\d+) \| (-?\d+) \|)");
    const size_t panStart = body.find("## Pan");
    ASSERT_NE(panStart, std::string::npos);
    int volumeRows = 0, panRows = 0;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), row); it != std::sregex_iterator(); ++it) {
        const int value = std::stoi((*it)[1]), units = std::stoi((*it)[2]);
        // Rows before the "## Pan" heading belong to the volume table, all later rows to the pan
        // table.
        if (size_t(it->position()) < panStart) {
            EXPECT_EQ(VolumeToUnits(value), units) << "volume " << value;
            ++volumeRows;
        } else {
            EXPECT_EQ(PanToUnits(value), units) << "pan " << value;
            ++panRows;
        }
    }
    // The minimum row counts keep the test from passing when the tables vanish or stop matching
    // the pattern.
    EXPECT_GE(volumeRows, 11);
    EXPECT_GE(panRows, 6);
}

}  // namespace
}  // namespace orb
