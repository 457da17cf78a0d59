// GUI loader: every control kind built with its attributes from an editor file, the format's defaults
// and corner cases (shared fonts, custom entries, nested windows, duplicates, text between
// definitions), resources that are never asked for, the game's factory (its own classes, a control of
// the wrong type or class, null, a factory that changes the loader mid-build), every error line in the
// log and the message box, a file in a pack and the nesting cap.
#include <orbanix/font.h>
#include <orbanix/gui_loader.h>
#include <orbanix/gui_richtext.h>
#include <orbanix/gui_widgets.h>
#include <orbanix/resmanager.h>
#include <orbanix/resource.h>
#include <orbanix/sprite.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/gui_loader.h"

#include "gui/gui_manager.h"
#include "objects/objects_fixture.h"
#include "resource/res_manager.h"
#include "support/fixture_lines.h"

namespace orb::test {
namespace {

// ---------------------------------------------------------------------------------------------------
// Test doubles: game classes that count their living objects, and a factory the test scripts.

int gAlive = 0;

// Each object made through this template adds one to gAlive when constructed and takes one away
// when destroyed. At any moment gAlive is the number of game controls still alive, and TearDown's
// check that it is back to 0 shows every control a factory made was deleted.
template <class Base>
class Counted : public Base {
public:
    Counted(int id, const orbGuiLayout& layout) : Base(id, layout) { ++gAlive; }
    ~Counted() override { --gAlive; }
};

/// Claims to be a button but is a plain control: the loader must not treat it as one.
class Impostor : public Counted<orbGuiControl> {
public:
    using Counted<orbGuiControl>::Counted;
    // The class reports the button type while being a plain control. In the "right type, wrong
    // class" case the loader refuses it and reports the mismatch, just as it does for a control of
    // the wrong type.
    int GetType() override { return ORB_GUI_BUTTON; }
};

// Holds the arguments of one CreateControl call. The name is copied into a std::string, while info
// stays a pointer that the loader owns.
struct FactoryCall {
    int id;
    orbGuiLayout layout;
    int type;
    std::string name;
    orbGuiCustomInfo* info;
};

// Factory whose answer the test supplies as a function. Each call is first recorded in calls and
// then handed to make_, so a test can check both what the loader asked for and what it got back.
class ScriptedFactory : public orbGuiFactory {
public:
    using Make = std::function<orbGuiControl*(const FactoryCall&)>;
    explicit ScriptedFactory(Make make) : make_(std::move(make)) {}
    orbGuiControl* CreateControl(int id, const orbGuiLayout& layout, int type, const char* name,
                                 orbGuiCustomInfo* info) override
    {
        calls.push_back({id, layout, type, name, info});
        // make_ receives the entry that was just pushed.
        return make_(calls.back());
    }
    std::vector<FactoryCall> calls;

private:
    Make make_;
};

/// The plain class of each type, counted.
orbGuiControl* MakeCounted(const FactoryCall& call)
{
    // Picks the counted plain class for the types listed here. Any other type gets a counted plain
    // control, so the result is counted whatever the type.
    switch (call.type) {
    case ORB_GUI_WINDOW: return new Counted<orbGuiWindow>(call.id, call.layout);
    case ORB_GUI_IMAGE: return new Counted<orbGuiImage>(call.id, call.layout);
    case ORB_GUI_BUTTON: return new Counted<orbGuiButton>(call.id, call.layout);
    case ORB_GUI_TEXT: return new Counted<orbGuiText>(call.id, call.layout);
    case ORB_GUI_SLIDER: return new Counted<orbGuiSlider>(call.id, call.layout);
    default: return new Counted<orbGuiControl>(call.id, call.layout);
    }
}

// Follows a window's child list from GetFirstCtrl through GetNextCtrl in link order. A control
// that is not a window gives an empty vector, and so does null, because dynamic_cast of null
// yields null.
std::vector<orbGuiControl*> Children(orbGuiControl* ctrl)
{
    std::vector<orbGuiControl*> out;
    auto* window = dynamic_cast<orbGuiWindow*>(ctrl);
    for (orbGuiControl* c = window ? window->GetFirstCtrl() : nullptr; c; c = c->GetNextCtrl()) out.push_back(c);
    return out;
}

class GuiLoaderTest : public ObjectsTest {
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        // The lambda initialises a function-local static. It runs once per process, so the fixture
        // directory joins the resource search paths only once, however many tests run.
        static const bool pathAdded = [] {
            Resource_AddPath(ORB_FIXTURE_DIR "/gui_loader");
            return true;
        }();
        (void)pathAdded;
        // Resets the count for each test, so the leak check in TearDown only sees this test's
        // controls.
        gAlive = 0;
        manager_ = ResManager_Create();
        loader_ = GUI_CreateGuiLoader();
        ASSERT_NE(loader_, nullptr);
        // The loader fetches textures and fonts through this manager. A loader without a manager
        // fails every build, as the error-line test shows.
        loader_->SetResManager(manager_);
    }
    void TearDown() override
    {
        // The built trees go first, while the loader and the resource manager still exist, so the
        // controls hand back their texture and font references before the manager is released.
        // Only after the GUI manager is released does the leak count mean anything.
        built_.clear();
        if (loader_) loader_->Release();
        manager_->Release();
        orbGuiManagerImp::Instance().Release();
        EXPECT_EQ(gAlive, 0) << "game controls leaked";
        ObjectsTest::TearDown();
    }
    // The text must be followed by a newline, so it has to match the end of a log line, not just
    // part of it.
    bool LogHas(const std::string& line) const { return Log().find(line + "\n") != std::string::npos; }
    /// Builds `name` from `file` and keeps the tree until the test ends.
    orbGuiControl* Build(const char* file, const char* name)
    {
        // This is EXPECT rather than ASSERT, so a failed load is reported and CreateCtrl is still
        // tried, then yields null.
        EXPECT_TRUE(loader_->LoadFromFile(file)) << file;
        orbGuiControl* ctrl = loader_->CreateCtrl(name);
        // The unique_ptr in built_ owns the tree, so it is deleted when built_ is cleared or the
        // test ends.
        if (ctrl) built_.emplace_back(ctrl);
        return ctrl;
    }
    orbGuiControl* Keep(orbGuiControl* ctrl)
    {
        if (ctrl) built_.emplace_back(ctrl);
        return ctrl;
    }
    orbTexture* Texture(const char* name)
    {
        orbTexture* texture = manager_->GetTexture(name);
        // The pointer is returned only for identity checks and reads while the manager still
        // caches the texture.
        if (texture) texture->Release();  // the manager keeps it
        return texture;
    }
    orbFont* SharedFont(const char* resourceName)
    {
        // Shared fonts are named by size and an optional bold suffix, as in "_ORB_FONT_14_B" or
        // "_ORB_FONT_12". The extra reference is dropped at once, just as for textures.
        orbFont* font = manager_->GetFont(resourceName);
        if (font) font->Release();
        return font;
    }
    // Assumes loader_ is the implementation class, whose Definitions map is keyed by element name.
    const orbGuiDefinitions& Definitions() { return static_cast<orbGUILoaderImp*>(loader_)->Definitions(); }

    orbResManager* manager_ = nullptr;
    orbGuiLoader* loader_ = nullptr;
    std::vector<std::unique_ptr<orbGuiControl>> built_;
};

// ---------------------------------------------------------------------------------------------------
// Every kind with its attributes

TEST_F(GuiLoaderTest, BuildsEveryKindWithItsAttributes)
{
    orbGuiControl* panel = Build("kinds.xml", "Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(LogHas("载入GUI文件[kinds.xml]成功."));
    EXPECT_EQ(panel->GetType(), ORB_GUI_WINDOW);
    EXPECT_EQ(static_cast<orbGuiWindow*>(panel)->GetNavMode(), 6);
    const std::vector<orbGuiControl*> kids = Children(panel);
    // The panel in kinds.xml has nine children, one per control kind, in file order.
    ASSERT_EQ(kids.size(), 9u);

    // Common attributes: type in file order, id, absolute rectangle, flags (IsVisible gives enabled too).
    for (int i = 0; i < 9; ++i) {
        orbGuiControl* c = kids[size_t(i)];
        SCOPED_TRACE("child " + std::to_string(i));
        // The first child has type 0 and child i has type i+1, so type 1 never appears among the
        // children. For example, child 3 must be of type 4.
        EXPECT_EQ(c->GetType(), i == 0 ? 0 : i + 1);
        EXPECT_EQ(c->GetID(), i + 1);
        // Positions are absolute: child i sits at (11+i, 21+i), so child 8 is at (19, 29).
        EXPECT_FLOAT_EQ(c->GetPosX(), 11.0f + float(i));
        EXPECT_FLOAT_EQ(c->GetPosY(), 21.0f + float(i));
        EXPECT_TRUE(c->IsVisible());
        EXPECT_TRUE(c->IsEnabled());
        EXPECT_EQ(c->GetParentWnd(), panel);
    }
    EXPECT_TRUE(kids[0]->IsStatic());
    EXPECT_FLOAT_EQ(kids[0]->GetWidth(), 5.0f);
    EXPECT_FLOAT_EQ(kids[0]->GetHeight(), 6.0f);
    EXPECT_FALSE(panel->IsStatic()) << "IsStatic=\"0\"";

    // Textures are only compared by identity, so fetching skin.png again after the build must give
    // the very object the controls hold.
    orbTexture* skin = Texture("skin.png");
    ASSERT_NE(skin, nullptr) << "the texture name is defined on the fly as a file";
    float x, y, w, h;

    auto* picture = static_cast<orbGuiImage*>(kids[1]);
    EXPECT_EQ(picture->GetSprite()->GetTexture(), skin);
    picture->GetTextureRect(&x, &y, &w, &h);
    EXPECT_EQ(std::vector<float>({x, y, w, h}), std::vector<float>({1, 2, 3, 4}));
    EXPECT_TRUE(picture->IsExtend());

    auto* frame = static_cast<orbGuiTileImage*>(kids[2]);
    EXPECT_EQ(frame->GetSprite()->GetTexture(), skin);
    EXPECT_EQ(frame->GetCornerWidth(), 3u);
    frame->GetTextureRect(&x, &y, &w, &h);
    // The expected rectangle is (2, 4, 12, 10).
    EXPECT_EQ(std::vector<float>({x, y, w, h}), std::vector<float>({2, 4, 12, 10})) << "the block keeps its size";

    auto* title = static_cast<orbGuiText*>(kids[3]);
    EXPECT_STREQ(title->GetText(), "标题 Title");
    EXPECT_EQ(title->GetMode(), ORB_TEXT_CENTER);
    EXPECT_EQ(title->GetTextColor(), 0xFFFF0000u);
    EXPECT_EQ(title->GetBorderColor(), 0xFF0000FFu);
    // The text's font must be the very shared font object, not just one of the same size.
    EXPECT_EQ(title->GetFont(), SharedFont("_ORB_FONT_14_B"));
    ASSERT_NE(title->GetFont(), nullptr);
    EXPECT_FLOAT_EQ(title->GetFont()->GetFontSize(), 14.0f);

    auto* start = static_cast<orbGuiButton*>(kids[4]);
    EXPECT_EQ(start->GetSprite()->GetTexture(), skin);
    start->GetTexturePos(&x, &y);
    EXPECT_EQ(std::vector<float>({x, y}), std::vector<float>({4, 6}));
    EXPECT_STREQ(start->GetText(), "开始");
    EXPECT_TRUE(start->GetMode()) << "toggle";
    EXPECT_TRUE(start->GetState());
    EXPECT_EQ(start->GetTextColor(), 0xFFFFFFFFu);
    EXPECT_EQ(start->GetPressColor(), 0xFF00FF00u);
    EXPECT_EQ(start->GetMouseOverColor(), 0xFFFFFF00u);
    EXPECT_EQ(start->GetDisableColor(), 0xFF808080u);
    EXPECT_EQ(start->GetBorderColor(), 0xFF000000u);
    // Kept so the list box and edit box below can be checked against the same shared size-12 font.
    orbFont* font12 = SharedFont("_ORB_FONT_12");
    ASSERT_NE(font12, nullptr);
    EXPECT_EQ(start->GetFont(), font12);

    auto* volume = static_cast<orbGuiSlider*>(kids[5]);
    EXPECT_TRUE(volume->IsVertical());
    EXPECT_EQ(volume->GetMode(), ORB_SLIDER_BAR);
    volume->GetRange(&x, &y);
    EXPECT_EQ(std::vector<float>({x, y}), std::vector<float>({-10, 20}));
    EXPECT_FLOAT_EQ(volume->GetValue(), 7.5f);
    EXPECT_EQ(volume->GetTexture(), skin);
    volume->GetTextureRect(&x, &y, &w, &h);
    EXPECT_EQ(std::vector<float>({x, y, w, h}), std::vector<float>({0, 8, 4, 6}));

    auto* levels = static_cast<orbGuiListBox*>(kids[6]);
    EXPECT_EQ(levels->GetFont(), font12);
    EXPECT_EQ(levels->GetItemColor(), 0xFFCCCCCCu);
    EXPECT_EQ(levels->GetHighLightColor(), 0xFFFFFF00u);
    EXPECT_EQ(levels->GetBGColor(), 0xFF202020u);
    EXPECT_EQ(levels->GetBorderColor(), 0xFF000001u);

    auto* name = static_cast<orbGuiEditBox*>(kids[7]);
    EXPECT_EQ(name->GetFont(), font12);
    EXPECT_EQ(name->GetMaxCharNum(), 10u);
    // Setting MaxChar before the text cuts the text to ten characters.
    EXPECT_STREQ(name->GetText(), "玩家一 Pla") << "cut to MaxChar, which is set first";
    EXPECT_TRUE(name->IsCenter());
    EXPECT_EQ(name->GetTextColor(), 0xFF00FFFFu);
    EXPECT_EQ(name->GetBorderColor(), 0xFF000002u);

    auto* story = static_cast<orbGuiRichText*>(kids[8]);
    // Only the size is checked, because the rich text holds a copy of the shared font rather than
    // the shared object.
    ASSERT_NE(story->GetFont(), nullptr) << "a copy of the shared font";
    EXPECT_FLOAT_EQ(story->GetFont()->GetFontSize(), 16.0f);
    EXPECT_STREQ(story->GetText(), "#cFFFF0000红#n second");
    EXPECT_EQ(story->GetTextWidth(), 180);

    // The tree holds its own references: the loader gave back what the manager handed it.
    const int skinRefs = skin->refCount;
    built_.clear();
    EXPECT_LT(skin->refCount, skinRefs);
    EXPECT_TRUE(static_cast<orbResManagerImp*>(manager_)->IsCached("skin.png")) << "no reference left behind";
}

// ---------------------------------------------------------------------------------------------------
// The format's defaults and corner cases

TEST_F(GuiLoaderTest, AUtf8GameReadsTheGbkFilesTextsAsUtf8)
{
    // With the UTF-8 state on, the same file's texts come back as UTF-8, and the font face named
    // in the file is still found.
    System_SetState(ORB_UTF8, true);
    orbGuiControl* panel = Build("kinds.xml", "Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(LogHas(u8"载入GUI文件[kinds.xml]成功."));
    const std::vector<orbGuiControl*> kids = Children(panel);
    ASSERT_EQ(kids.size(), 9u);
    EXPECT_STREQ(static_cast<orbGuiText*>(kids[3])->GetText(), u8"标题 Title");
    EXPECT_STREQ(static_cast<orbGuiButton*>(kids[4])->GetText(), u8"开始");
    EXPECT_NE(static_cast<orbGuiText*>(kids[3])->GetFont(), nullptr) << "the face named in GBK is found";
}

// cases.xml holds definitions that each cover one corner of the format. The following tests build
// them one by one.
TEST_F(GuiLoaderTest, AbsentAttributesTakeTheFormatsDefaults)
{
    ASSERT_TRUE(loader_->LoadFromFile("cases.xml"));
    auto* bare = static_cast<orbGuiButton*>(Keep(loader_->CreateCtrl("Bare")));
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(bare->IsVisible());
    EXPECT_FALSE(bare->IsEnabled()) << "a definition without IsVisible is hidden and disabled";
    EXPECT_FALSE(bare->IsStatic());
    EXPECT_EQ(bare->GetTextColor(), 0u) << "the format's 0, not the button's own default";
    EXPECT_EQ(bare->GetFont(), nullptr);
    EXPECT_STREQ(bare->GetText(), "");

    auto* clamped = static_cast<orbGuiSlider*>(Keep(loader_->CreateCtrl("Clamped")));
    ASSERT_NE(clamped, nullptr);
    // Clamped ends up at 10: the range is applied first, and the value is then set within it.
    EXPECT_FLOAT_EQ(clamped->GetValue(), 10.0f) << "the value is set after the range";
}

TEST_F(GuiLoaderTest, FontsAreSharedBySizeAndWeightWhateverTheirFace)
{
    ASSERT_TRUE(loader_->LoadFromFile("cases.xml"));
    auto* a = static_cast<orbGuiText*>(Keep(loader_->CreateCtrl("SongA")));
    auto* b = static_cast<orbGuiText*>(Keep(loader_->CreateCtrl("SongB")));
    auto* bold = static_cast<orbGuiText*>(Keep(loader_->CreateCtrl("SongBold")));
    ASSERT_TRUE(a && b && bold);
    ASSERT_NE(a->GetFont(), nullptr);
    // SongA and SongB both end up on the shared size-16 font, while the bold one gets the separate
    // "_B" font.
    EXPECT_EQ(a->GetFont(), b->GetFont()) << "the face of the first one created";
    EXPECT_EQ(a->GetFont(), SharedFont("_ORB_FONT_16"));
    EXPECT_NE(bold->GetFont(), a->GetFont());
    EXPECT_EQ(bold->GetFont(), SharedFont("_ORB_FONT_16_B"));
}

TEST_F(GuiLoaderTest, EmptyTextureNameAndFontSizeZeroAskTheManagerForNothing)
{
    ASSERT_TRUE(loader_->LoadFromFile("cases.xml"));
    // Message boxes and the log are captured after loading, so any failed fetch during the builds
    // would show up as a difference.
    boxes_.Clear();
    const std::string before = Log();
    auto* image = static_cast<orbGuiImage*>(Keep(loader_->CreateCtrl("NoResources")));
    auto* text = static_cast<orbGuiText*>(Keep(loader_->CreateCtrl("NoFont")));
    ASSERT_TRUE(image && text);
    EXPECT_EQ(image->GetSprite()->GetTexture(), nullptr);
    EXPECT_EQ(text->GetFont(), nullptr);
    EXPECT_STREQ(text->GetText(), "x");
    EXPECT_EQ(Log(), before) << "no failed fetch reported";
    EXPECT_TRUE(boxes_.Boxes().empty());
    // The manager defined no resource, which shows the loader asked it for nothing.
    EXPECT_EQ(static_cast<orbResManagerImp*>(manager_)->DefinitionCount(), 0u);
}

TEST_F(GuiLoaderTest, CustomInfoIsReadInPairsAndHandedToTheFactory)
{
    ASSERT_TRUE(loader_->LoadFromFile("cases.xml"));
    // Made with new and given back with Release at the end. The loader takes its own reference in
    // SetGuiFactory.
    auto* factory = new ScriptedFactory(MakeCounted);
    loader_->SetGuiFactory(factory);
    Keep(loader_->CreateCtrl("Custom"));
    ASSERT_EQ(factory->calls.size(), 1u);
    orbGuiCustomInfo* info = factory->calls[0].info;
    ASSERT_NE(info, nullptr);
    struct Case {
        const char* key;
        const char* value;
        float number;
    };
    // Each row gives a key, the string expected for it (null when the key must be absent) and the
    // float expected from GetFloat.
    const Case cases[] = {
        {"a", "3.5", 3.5f},  // a key given twice keeps the later value
        {"b", "2", 2.0f},    // the element and text in between are passed over
        {"c", nullptr, 0},   // a last element without partner is ignored
        {"1", nullptr, 0},   // values are no keys
        {nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key ? c.key : "null");
        if (c.value)
            EXPECT_STREQ(info->GetString(c.key), c.value);
        else
            EXPECT_EQ(info->GetString(c.key), nullptr);
        // An absent key reads as 0 through GetFloat.
        EXPECT_FLOAT_EQ(info->GetFloat(c.key), c.number);
    }
    // The info handed to the factory points into the loader's own definition, so it lives only as
    // long as the definitions do.
    EXPECT_EQ(info, &Definitions().at("Custom")->customInfo) << "valid while the definitions are";
    factory->Release();
}

TEST_F(GuiLoaderTest, WindowChildrenKeepFileOrderAndAbsolutePositions)
{
    orbGuiControl* layers = Build("cases.xml", "Layers");
    ASSERT_NE(layers, nullptr);
    const auto kids = Children(layers);
    // Layers lists a button and an image. The child of an unknown type is dropped, and a second
    // ChildCtrl block in the same window is never read.
    ASSERT_EQ(kids.size(), 2u) << "the uninterpretable child is dropped, the second ChildCtrl is not read";
    EXPECT_EQ(kids[0]->GetType(), ORB_GUI_BUTTON);
    EXPECT_EQ(kids[1]->GetType(), ORB_GUI_IMAGE) << "later children lie on top";
    EXPECT_FLOAT_EQ(kids[0]->GetPosX(), 30.0f);
    EXPECT_FLOAT_EQ(kids[1]->GetPosY(), 45.0f);
    EXPECT_FALSE(LogHas("Error:解释GUI节点[Broken]失败.")) << "nested elements are dropped without a message";
}

TEST_F(GuiLoaderTest, ElementsLeftOutAreNamedWithTheirFileAndLine)
{
    ASSERT_TRUE(loader_->LoadFromFile("cases.xml"));
    const std::string fixture = ORB_FIXTURE_DIR "/gui_loader/cases.xml";
    auto at = [&](const char* element) {
        // Builds the location prefix from the line on which LineOf finds the element in the
        // fixture.
        return "GUI文件[cases.xml]第" + std::to_string(test::LineOf(fixture, element)) + "行: ";
    };
    // A nested element gets a plain line of its own; a top-level one's error line is followed by where it is.
    EXPECT_TRUE(LogHas(at("<Broken") + "窗口[Layers]中的控件[Broken]类型错误[12]，已忽略."));
    // A top-level failure writes the "Error:" line, and the next log line gives the file, line and
    // reason.
    EXPECT_TRUE(LogHas("Error:解释GUI节点[Bad]失败.\n" + at("<Bad") + "控件[Bad]类型错误[10]."));
    EXPECT_TRUE(LogHas("Error:解释GUI节点[Negative]失败.\n" + at("<Negative") + "控件[Negative]类型错误[-1]."));
    // The two boxes come from the two "Error:" lines for Bad and Negative. The location lines add
    // none.
    EXPECT_EQ(boxes_.Boxes().size(), 2u) << "the new lines show no message box";
}

TEST_F(GuiLoaderTest, DefinitionsAreElementsAndALaterNameReplacesTheEarlier)
{
    ASSERT_TRUE(loader_->LoadFromFile("cases.xml"));
    std::vector<std::string> names;
    // The map's keys are sorted so the comparison does not depend on the map's order.
    for (const auto& entry : Definitions()) names.push_back(entry.first);
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected = {"Bare",        "Clamped", "Custom", "Layers",   "NoFont",
                                               "NoResources", "SongA",   "SongB",  "SongBold", "Twice"};
    EXPECT_EQ(names, expected) << "text between definitions is no definition";
    // Twice is defined twice in the file, and the later definition, an image, is the one kept.
    EXPECT_EQ(Definitions().at("Twice")->GetType(), ORB_GUI_IMAGE);
}

TEST_F(GuiLoaderTest, LoadingForgetsTheDefinitionsOfTheFileBefore)
{
    ASSERT_TRUE(loader_->LoadFromFile("cases.xml"));
    ASSERT_FALSE(Definitions().empty());
    // A failed load still clears what the earlier file defined.
    EXPECT_FALSE(loader_->LoadFromFile("missing.xml"));
    EXPECT_TRUE(Definitions().empty()) << "also when the next load fails";
    EXPECT_TRUE(loader_->LoadFromFile("kinds.xml"));
    EXPECT_EQ(Definitions().size(), 1u);
    // A null file name fails and clears the definitions too.
    EXPECT_FALSE(loader_->LoadFromFile(nullptr));
    EXPECT_TRUE(Definitions().empty());
}

// ---------------------------------------------------------------------------------------------------
// Error lines

TEST_F(GuiLoaderTest, EveryErrorLineGoesToTheLogAndAMessageBox)
{
    // Loading: the bad top-level elements are reported, loading goes on.
    ASSERT_TRUE(loader_->LoadFromFile("cases.xml"));
    // Building: without a manager, for an unknown name, and a factory control of the wrong type.
    orbGuiLoader* bare = GUI_CreateGuiLoader();
    // A loader without a resource manager loads the file, but building from it fails with the "no
    // resource manager" error.
    ASSERT_TRUE(bare->LoadFromFile("cases.xml"));
    EXPECT_EQ(bare->CreateCtrl("Bare"), nullptr);
    bare->Release();
    EXPECT_EQ(loader_->CreateCtrl("Nobody"), nullptr);
    // A null name yields null without writing any error line.
    EXPECT_EQ(loader_->CreateCtrl(nullptr), nullptr) << "silently";
    // This factory answers every call with a text control, so building the button Bare fails the
    // type check.
    auto* factory = new ScriptedFactory([](const FactoryCall& c) { return new Counted<orbGuiText>(c.id, c.layout); });
    loader_->SetGuiFactory(factory);
    // Releasing right away is enough, because the loader's own reference keeps the factory alive.
    factory->Release();
    EXPECT_EQ(loader_->CreateCtrl("Bare"), nullptr);
    EXPECT_EQ(gAlive, 0) << "the wrong control is deleted";

    // Bad and Negative each appear twice because two loaders read cases.xml: loader_ and the one
    // without a manager.
    const std::vector<std::string> errors = {
        "解释GUI节点[Bad]失败.",
        "解释GUI节点[Negative]失败.",
        "解释GUI节点[Bad]失败.",
        "解释GUI节点[Negative]失败.",
        "未设置资源管理器，创建控件[Bare]失败",
        "找不到控件[Nobody]，创建控件失败",
        "创建控件[Bare]失败，GUI工厂返回的控件与GUI编辑器文件里的类型不一致",
    };
    std::vector<std::string> logged;
    const std::string log = Log();
    // Takes the text after each "Error:" prefix up to the end of its line. For example,
    // "Error:X\n" yields "X", and the search goes on from the newline.
    for (size_t at = 0; (at = log.find("Error:", at)) != std::string::npos;) {
        const size_t end = log.find('\n', at);
        logged.push_back(log.substr(at + 6, end - at - 6));
        at = end;
    }
    EXPECT_EQ(logged, errors);
    // Every error line also raised one message box with the same text, captioned "Error!".
    ASSERT_EQ(boxes_.Boxes().size(), errors.size());
    for (size_t i = 0; i < errors.size(); ++i) {
        EXPECT_EQ(boxes_.Boxes()[i].first, errors[i]);
        EXPECT_EQ(boxes_.Boxes()[i].second, "Error!");
    }
}

// ---------------------------------------------------------------------------------------------------
// The factory

TEST_F(GuiLoaderTest, FactoryBuildsTheGamesClassesWithTheDefinitionsAttributes)
{
    auto* factory = new ScriptedFactory(MakeCounted);
    loader_->SetGuiFactory(factory);
    orbGuiControl* layers = Build("cases.xml", "Layers");
    ASSERT_NE(layers, nullptr);
    EXPECT_NE(dynamic_cast<Counted<orbGuiWindow>*>(layers), nullptr);
    // Three calls: the window first, then its button and its image in file order.
    ASSERT_EQ(factory->calls.size(), 3u) << "window, button, image";
    EXPECT_EQ(factory->calls[0].name, "Layers");
    EXPECT_EQ(factory->calls[0].type, ORB_GUI_WINDOW);
    EXPECT_EQ(factory->calls[1].name, "Button");
    EXPECT_EQ(factory->calls[1].id, 1);
    EXPECT_FLOAT_EQ(factory->calls[1].layout.x, 30.0f);
    EXPECT_FLOAT_EQ(factory->calls[1].layout.width, 20.0f);
    EXPECT_EQ(factory->calls[2].type, ORB_GUI_IMAGE);
    EXPECT_EQ(Children(layers).size(), 2u);
    // The three counted controls are alive in the built tree: the window and its two children.
    EXPECT_EQ(gAlive, 3);

    // The properties reach the game's class.
    auto* clamped = static_cast<orbGuiSlider*>(Keep(loader_->CreateCtrl("Clamped")));
    ASSERT_NE(dynamic_cast<Counted<orbGuiSlider>*>(clamped), nullptr);
    EXPECT_FLOAT_EQ(clamped->GetValue(), 10.0f);
    // Visibility and the clamped value are set on the game's slider just as on a plain one.
    EXPECT_TRUE(clamped->IsVisible());

    // The loader holds the factory until it is replaced.
    const int held = factory->refCount;
    loader_->SetGuiFactory(nullptr);
    EXPECT_EQ(factory->refCount, held - 1);
    factory->Release();
}

TEST_F(GuiLoaderTest, FactoryControlsOfTheWrongTypeOrClassAndNullAreLeftOut)
{
    struct Case {
        const char* what;
        ScriptedFactory::Make make;
        bool reported;
    };
    // Each case gives what the factory returns for a button, and whether that refusal must be
    // reported.
    const Case cases[] = {
        {"wrong type",
         [](const FactoryCall& c) -> orbGuiControl* {
             return c.type == ORB_GUI_BUTTON ? new Counted<orbGuiImage>(c.id, c.layout) : MakeCounted(c);
         },
         true},
        {"right type, wrong class",
         [](const FactoryCall& c) -> orbGuiControl* {
             return c.type == ORB_GUI_BUTTON ? new Impostor(c.id, c.layout) : MakeCounted(c);
         },
         true},
        {"null",
         [](const FactoryCall& c) -> orbGuiControl* { return c.type == ORB_GUI_BUTTON ? nullptr : MakeCounted(c); },
         false},
    };
    ASSERT_TRUE(loader_->LoadFromFile("cases.xml"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes_.Clear();
        auto* factory = new ScriptedFactory(c.make);
        loader_->SetGuiFactory(factory);
        factory->Release();
        // A fresh factory is set for each case, and the previous one goes with the loader's old
        // reference.
        std::unique_ptr<orbGuiControl> layers(loader_->CreateCtrl("Layers"));
        ASSERT_NE(layers, nullptr) << "only the nested control is left out";
        const auto kids = Children(layers.get());
        ASSERT_EQ(kids.size(), 1u);
        EXPECT_EQ(kids[0]->GetType(), ORB_GUI_IMAGE);
        // Two counted controls live, the window and its image. The refused button has already been
        // deleted.
        EXPECT_EQ(gAlive, 2) << "the refused control is deleted";
        // Bare is a top-level button, so the same refusal makes the whole build return null.
        EXPECT_EQ(loader_->CreateCtrl("Bare"), nullptr) << "a top-level one fails the build";
        // Each refused case reports twice, once for the nested Button and once for Bare. A null
        // answer reports nothing.
        EXPECT_EQ(boxes_.Boxes().size(), c.reported ? 2u : 0u);
        if (c.reported) {
            EXPECT_EQ(boxes_.Boxes()[0].first, "创建控件[Button]失败，GUI工厂返回的控件与GUI编辑器文件里的类型不一致");
            EXPECT_EQ(boxes_.Boxes()[1].first, "创建控件[Bare]失败，GUI工厂返回的控件与GUI编辑器文件里的类型不一致");
        }
    }
}

TEST_F(GuiLoaderTest, FactoryMayReleaseOrReloadTheLoaderWhileItBuilds)
{
    struct Case {
        const char* what;
        std::function<void(orbGuiLoader*)> act;
    };
    const Case cases[] = {
        {"loads another file", [](orbGuiLoader* l) { l->LoadFromFile("kinds.xml"); }},
        {"drops the factory and the manager",
         [](orbGuiLoader* l) {
             l->SetGuiFactory(nullptr);
             l->SetResManager(nullptr);
         }},
        {"releases the loader", [](orbGuiLoader* l) { l->Release(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        orbGuiLoader* loader = GUI_CreateGuiLoader();
        loader->SetResManager(manager_);
        ASSERT_TRUE(loader->LoadFromFile("cases.xml"));
        bool acted = false;
        // On its first call, which is for the window, the factory runs the case's action on the
        // loader, and then it goes on making plain counted controls.
        auto* factory = new ScriptedFactory([&](const FactoryCall& call) {
            if (!acted) {
                acted = true;
                c.act(loader);
            }
            return MakeCounted(call);
        });
        loader->SetGuiFactory(factory);
        std::unique_ptr<orbGuiControl> layers(loader->CreateCtrl("Layers"));
        ASSERT_NE(layers, nullptr);
        // The build still makes the window and both children after the action, using the
        // definitions, factory and manager it started with.
        EXPECT_EQ(Children(layers.get()).size(), 2u) << "the build goes on with what it started with";
        EXPECT_EQ(factory->calls.size(), 3u);
        // When the action already released the loader, it is not released a second time.
        if (std::string(c.what) != "releases the loader") loader->Release();
        // Only the test's own reference to the factory is left.
        EXPECT_EQ(factory->refCount, 1) << "every reference the loader took is given back";
        factory->Release();
    }
}

// ---------------------------------------------------------------------------------------------------
// Packs and the nesting cap

TEST_F(GuiLoaderTest, ReadsAFileAndItsTextureFromAPack)
{
    // The pack is attached so that ui/menu.xml and ui/skin.png can be read from it.
    ASSERT_TRUE(Resource_AttachPack(ORB_FIXTURE_DIR "/gui_loader/pack.zip", nullptr));
    orbGuiControl* menu = Build("ui/menu.xml", "PackMenu");
    // The pack is removed straight after the build, so the checks below rely only on what the
    // built tree holds.
    Resource_RemovePack(ORB_FIXTURE_DIR "/gui_loader/pack.zip");
    ASSERT_NE(menu, nullptr);
    const auto kids = Children(menu);
    ASSERT_EQ(kids.size(), 1u);
    orbTexture* logo = static_cast<orbGuiImage*>(kids[0])->GetSprite()->GetTexture();
    ASSERT_NE(logo, nullptr);
    // Fetching the same path again gives the texture object the image already holds.
    EXPECT_EQ(logo, Texture("ui/skin.png"));
    EXPECT_EQ(logo->GetWidth(true), 16);
}

/// An editor file of `levels` windows, each inside the one before, written to a temporary file.
std::string NestedFile(int levels)
{
    // Every level opens a W window and a ChildCtrl block, and the closing tags follow, all on one
    // line. For levels=2 the text is <GuiEditor><W GuiType="1" ID="0"><ChildCtrl><W GuiType="1"
    // ID="1"><ChildCtrl></ChildCtrl></W></ChildCtrl></W></GuiEditor>.
    std::string text = "<GuiEditor>";
    for (int i = 0; i < levels; ++i) text += "<W GuiType=\"1\" ID=\"" + std::to_string(i) + "\"><ChildCtrl>";
    for (int i = 0; i < levels; ++i) text += "</ChildCtrl></W>";
    text += "</GuiEditor>";
    // Each level count gets a file of its own in the test temporary directory.
    const std::string path = ::testing::TempDir() + "gui_nested_" + std::to_string(levels) + ".xml";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return path;
}

TEST_F(GuiLoaderTest, WindowsNestedBeyondTheCapAreDropped)
{
    struct Case {
        int levels;
        // With levels = cap + 1, every window is built and nothing is logged. With cap + 50, only
        // cap + 1 windows are built and a single line is logged.
        int built;        // windows in the tree, the top one included
        int linesLogged;  // of windows left out: the first one only, what it holds is not read
    };
    const Case cases[] = {
        {ORB_GUI_MAX_NESTING + 1, ORB_GUI_MAX_NESTING + 1, 0},
        {ORB_GUI_MAX_NESTING + 50, ORB_GUI_MAX_NESTING + 1, 1},
    };
    for (const Case& c : cases) {
        const std::string path = NestedFile(c.levels);
        ASSERT_TRUE(loader_->LoadFromFile(path.c_str()));
        std::unique_ptr<orbGuiControl> top(loader_->CreateCtrl("W"));
        int depth = 0;
        // Every window holds exactly one child, so following first children counts the depth of
        // the tree.
        for (orbGuiControl* w = top.get(); w; w = static_cast<orbGuiWindow*>(w)->GetFirstCtrl()) ++depth;
        EXPECT_EQ(depth, c.built) << c.levels;
        const std::string dropped = "GUI文件[" + path + "]第1行: 窗口[W]中的控件[W]嵌套超过100层，已忽略.\n";
        const std::string log = Log();
        int lines = 0;
        // Searching on from one past each match counts every occurrence of the report.
        for (size_t at = log.find(dropped); at != std::string::npos; at = log.find(dropped, at + 1)) ++lines;
        EXPECT_EQ(lines, c.linesLogged) << c.levels;
        std::remove(path.c_str());
    }
    // Deeper than the XML layer reads (two elements per window): the file does not load.
    const std::string deep = NestedFile(600);
    EXPECT_FALSE(loader_->LoadFromFile(deep.c_str()));
    EXPECT_TRUE(LogHas("Error:解析XML文件[" + deep + "]失败."));
    std::remove(deep.c_str());
}

// ---------------------------------------------------------------------------------------------------
// Under ORB_HOT_RELOAD an edited editor file replaces the loader's definitions and the game's reload
// handler rebuilds its controls from them.

namespace reload {

// Globals, because the reload handler and the frame function are plain functions that take no user
// data.
orbGuiLoader* gLoader = nullptr;
std::vector<std::unique_ptr<orbGuiControl>>* gBuilt = nullptr;
std::vector<std::string> gReloaded;
std::chrono::steady_clock::time_point gStart;
std::function<void(int)> gStep;
int gFrame = 0;

// Other reload kinds are ignored. For a GUI file, the handler records its name and builds Panel
// again from the loader's replaced definitions, and built_ takes ownership of the new panel.
void Rebuild(const char* name, ORB_RELOAD_KIND kind)
{
    if (kind != ORB_RELOAD_GUIFILE) return;
    gReloaded.emplace_back(name);
    if (orbGuiControl* panel = gLoader->CreateCtrl("Panel")) gBuilt->emplace_back(panel);
}
// Runs the scripted step for the current frame number. It returns true once a reload has been seen
// or ten seconds have passed, and the test relies on that to end System_Start.
bool Frame()
{
    gStep(gFrame++);
    return !gReloaded.empty() || std::chrono::steady_clock::now() - gStart > std::chrono::seconds(10);
}
// Writes a one-panel editor file declared as gb2312, with the panel at the given x position.
void WritePanel(const std::string& path, int posX)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fprintf(
        file,
        "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<GuiEditor>\n"
        "<Panel GuiType=\"1\" ID=\"100\" PosX=\"%d\" PosY=\"20\" Width=\"30\" Height=\"20\" IsVisible=\"1\"/>\n"
        "</GuiEditor>\n",
        posX);
    std::fclose(file);
}

}  // namespace reload

TEST_F(GuiLoaderTest, EditedFileReachesTheGameThroughTheReloadHandler)
{
    // The process id in the file name keeps concurrent runs from sharing the file.
    const std::string file = ::testing::TempDir() + "orbanix_gui_reload_" + std::to_string(getpid()) + ".xml";
    reload::WritePanel(file, 10);
    System_SetState(ORB_HOT_RELOAD, true);
    System_SetReloadHandler(reload::Rebuild);
    reload::gLoader = loader_;
    reload::gBuilt = &built_;
    reload::gReloaded.clear();
    reload::gFrame = 0;
    reload::gStart = std::chrono::steady_clock::now();
    ASSERT_NE(Build(file.c_str(), "Panel"), nullptr);
    EXPECT_FLOAT_EQ(built_.back()->GetPosX(), 10.0f);
    // The file is rewritten with x = 50 on frame 1, once the loop is running.
    reload::gStep = [&](int frame) {
        if (frame == 1) reload::WritePanel(file, 50);
    };
    System_SetState(ORB_FRAMEFUNC, reload::Frame);
    ASSERT_TRUE(System_Start());
    // Exactly one reload, and it named the edited file.
    ASSERT_EQ(reload::gReloaded.size(), 1u);
    EXPECT_EQ(reload::gReloaded[0], file);
    // built_ holds the first panel and the one the handler rebuilt from the edited file.
    ASSERT_EQ(built_.size(), 2u) << "the handler rebuilt the panel";
    EXPECT_FLOAT_EQ(built_.back()->GetPosX(), 50.0f);
    EXPECT_TRUE(LogHas("重新载入GUI文件[" + file + "]成功."));
    std::remove(file.c_str());
}

}  // namespace
}  // namespace orb::test
