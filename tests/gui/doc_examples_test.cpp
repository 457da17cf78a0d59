// The GUI editor file of the format page (docs/examples/menu.xml, made by make_examples.py): one window
// holding a control of every type, built with the attributes and custom entries the page describes,
// from the plain folder and from the encrypted pack.
#include <gtest/gtest.h>

#include <orbanix/gui_loader.h>
#include <orbanix/gui_richtext.h>
#include <orbanix/gui_widgets.h>
#include <orbanix/resmanager.h>
#include <orbanix/resource.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/gui_manager.h"
#include "objects/objects_fixture.h"
#include "support/working_folder.h"

namespace orb::test {
namespace {

// The fixture directory macro and the literal join into one path that climbs to docs/examples. The
// trailing slash lets file names be appended directly.
const std::string kExamples = ORB_FIXTURE_DIR "/../../docs/examples/";

/// Builds the plain class of each type and keeps every definition's "action" and "title" entries.
class RecordingFactory : public orbGuiFactory {
public:
    // Entries are recorded before the class is chosen. A key is stored as "name.key" only when
    // GetString returns non-null, so a control without that entry leaves nothing behind. Types not
    // listed, such as the plain control with id 6, fall to the default case and build a bare
    // orbGuiControl.
    orbGuiControl* CreateControl(int id, const orbGuiLayout& layout, int type, const char* name,
                                 orbGuiCustomInfo* info) override
    {
        for (const char* key : {"action", "title"}) {
            if (const char* value = info->GetString(key)) entries[std::string(name) + "." + key] = value;
        }
        switch (type) {
        case ORB_GUI_WINDOW: return new orbGuiWindow(id, layout);
        case ORB_GUI_IMAGE: return new orbGuiImage(id, layout);
        case ORB_GUI_TILEIMAGE: return new orbGuiTileImage(id, layout);
        case ORB_GUI_TEXT: return new orbGuiText(id, layout);
        case ORB_GUI_BUTTON: return new orbGuiButton(id, layout);
        case ORB_GUI_SLIDER: return new orbGuiSlider(id, layout);
        case ORB_GUI_LISTBOX: return new orbGuiListBox(id, layout);
        case ORB_GUI_EDITBOX: return new orbGuiEditBox(id, layout);
        case ORB_GUI_RICHTEXT: return new orbGuiRichText(id, layout);
        default: return new orbGuiControl(id, layout);
        }
    }
    // The tests read this map with operator[], so a missing entry reads as an empty string and
    // fails the comparison instead of throwing.
    std::map<std::string, std::string> entries;
};

class DocGuiFileTest : public ObjectsTest {
protected:
    // The resource manager and the factory are handed to the loader before any file is loaded, so
    // every build goes through both.
    void SetUp() override
    {
        ObjectsTest::SetUp();
        manager_ = ResManager_Create();
        loader_ = GUI_CreateGuiLoader();
        loader_->SetResManager(manager_);
        factory_ = new RecordingFactory;
        loader_->SetGuiFactory(factory_);
    }
    // The loader is released before the factory and manager it was given. The GUI manager
    // singleton is released before the base fixture tears the engine down.
    void TearDown() override
    {
        loader_->Release();
        factory_->Release();
        manager_->Release();
        orbGuiManagerImp::Instance().Release();
        ObjectsTest::TearDown();
    }

    /// Builds "Options" from menu.xml, found wherever the resource file system finds it.
    void ExpectTheOptionsWindow()
    {
        ASSERT_TRUE(loader_->LoadFromFile("menu.xml"));
        // Any log line containing this text would mean some definition in the file was not
        // understood.
        EXPECT_EQ(Log().find("解释GUI节点"), std::string::npos) << "every definition is understood";
        // The unique_ptr owns the built window, so it is deleted even when a later ASSERT returns
        // from this helper early.
        std::unique_ptr<orbGuiControl> built(loader_->CreateCtrl("Options"));
        ASSERT_NE(built, nullptr);
        ASSERT_EQ(built->GetType(), ORB_GUI_WINDOW);
        auto* window = static_cast<orbGuiWindow*>(built.get());
        EXPECT_EQ(window->GetNavMode(), ORB_NAV_VERTICAL | ORB_NAV_WRAP);
        EXPECT_EQ(factory_->entries["Options.title"], "选项");
        EXPECT_EQ(factory_->entries["Sound.action"], "toggle-sound");

        // Children in file order (later ones on top), at their absolute file positions.
        struct Expected {
            int type, id;
            float x, y;
        };
        const Expected expected[] = {
            {ORB_GUI_TILEIMAGE, 10, 80, 40}, {ORB_GUI_IMAGE, 11, 100, 60},    {ORB_GUI_TEXT, 12, 140, 64},
            {ORB_GUI_BUTTON, 1, 100, 110},   {ORB_GUI_SLIDER, 2, 240, 116},   {ORB_GUI_LISTBOX, 3, 100, 150},
            {ORB_GUI_EDITBOX, 4, 100, 260},  {ORB_GUI_RICHTEXT, 5, 100, 300}, {ORB_GUI_CONTROL, 6, 500, 380},
        };
        std::vector<orbGuiControl*> kids;
        // The child list is walked from the first control along the GetNextCtrl links, which gives
        // the order the file defines them in.
        for (orbGuiControl* c = window->GetFirstCtrl(); c; c = c->GetNextCtrl()) kids.push_back(c);
        ASSERT_EQ(kids.size(), std::size(expected));
        for (size_t i = 0; i < kids.size(); ++i) {
            SCOPED_TRACE("child " + std::to_string(i));
            EXPECT_EQ(kids[i]->GetType(), expected[i].type);
            EXPECT_EQ(kids[i]->GetID(), expected[i].id);
            EXPECT_FLOAT_EQ(kids[i]->GetPosX(), expected[i].x);
            EXPECT_FLOAT_EQ(kids[i]->GetPosY(), expected[i].y);
            EXPECT_TRUE(kids[i]->IsVisible());
        }
        // kids[0] is the tile image, which sets IsStatic. kids[3] is the button, which leaves it
        // out.
        EXPECT_TRUE(kids[0]->IsStatic());
        EXPECT_FALSE(kids[3]->IsStatic()) << "IsStatic left out reads as 0";

        auto* heading = static_cast<orbGuiText*>(kids[2]);
        EXPECT_STREQ(heading->GetText(), "选项 Options");
        // 4294959232 in decimal is 0xFFFFE080, the value the heading's TextColor attribute holds.
        EXPECT_EQ(heading->GetTextColor(), 0xFFFFE080u) << "TextColor=\"4294959232\"";
        EXPECT_NE(heading->GetFont(), nullptr);
        auto* sound = static_cast<orbGuiButton*>(kids[3]);
        EXPECT_STREQ(sound->GetText(), "声音 Sound");
        EXPECT_TRUE(sound->GetState()) << "a toggle button (Mode 1) that starts pressed (State 1)";
        auto* volume = static_cast<orbGuiSlider*>(kids[4]);
        EXPECT_FLOAT_EQ(volume->GetValue(), 70.0f);
        EXPECT_NE(volume->GetTexture(), nullptr) << "TexName is a resource and a file name at once";
        auto* name = static_cast<orbGuiEditBox*>(kids[6]);
        EXPECT_STREQ(name->GetText(), "玩家 Player");
    }

    orbResManager* manager_ = nullptr;
    orbGuiLoader* loader_ = nullptr;
    RecordingFactory* factory_ = nullptr;
};

TEST_F(DocGuiFileTest, BuildsEveryControlTypeFromTheFolder)
{
    // Changing into the examples folder lets the bare name "menu.xml" resolve as a plain file.
    WorkingFolder folder(kExamples);
    ASSERT_TRUE(folder.Changed());
    ExpectTheOptionsWindow();
}

TEST_F(DocGuiFileTest, BuildsEveryControlTypeFromTheEncryptedPack)
{
    // The temporary directory holds no menu.xml, so the file can only come from the attached pack.
    // An ASSERT failure inside the helper returns only from the helper, so the pack is still
    // removed.
    WorkingFolder folder(::testing::TempDir());
    ASSERT_TRUE(folder.Changed());
    const std::string pack = kExamples + "data.zip";
    ASSERT_TRUE(Resource_AttachPack(pack.c_str(), "orbanix"));
    ExpectTheOptionsWindow();
    Resource_RemovePack(pack.c_str());
}

}  // namespace
}  // namespace orb::test
