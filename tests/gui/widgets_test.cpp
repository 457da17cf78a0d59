// Widgets drawn under the virtual display and read back: button faces and caption by state, tile-image
// pieces, slider positions and values, edit-box text and caret, list rows and selection.
#include "objects/objects_fixture.h"

#include <orbanix/gui_widgets.h>
#include <orbanix/wintypes.h>

#include <cmath>
#include <limits>

#include "gui/gui_fixture.h"

namespace orb::test {
namespace {

/// Colour of texel (x, y) of CoordTexture: red x, green y, so every texel of a 256 x 256 block is unique.
uint32_t Coord(int x, int y)
{
    // Packs alpha 0xFF, x into red, y into green and a fixed 0x11 into blue; for example Coord(2,
    // 3) is 0xFF020311. Only x and y below 256 stay inside their own channel.
    return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8 | 0x11;
}

/// A texture whose texel (x, y) has the colour Coord(x, y).
orbTexture* CoordTexture(int width, int height)
{
    // The row stride comes from GetWidth(false) rather than width, so each row is written at its
    // stored start even if the texture is stored wider than requested.
    orbTexture* texture = Texture_Create(width, height);
    unsigned* pixels = texture->Lock(false);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) pixels[y * texture->GetWidth(false) + x] = Coord(x, y);
    }
    texture->Unlock();
    return texture;
}

// Base fixture for the widget tests: Draw renders one frame, and `input` stands in for the mouse
// that the GUI reads.
class WidgetsTest : public ObjectsTest {
public:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        // Releasing the GUI manager singleton first means no root window or hover state from an
        // earlier test carries into this one; the widgets then read the scripted input.
        orbGuiManagerImp::Instance().Release();
        SetGuiInput(&input);
    }
    void TearDown() override
    {
        // The GUI is released while the scripted input is still hooked and before the base fixture
        // tears the engine down.
        orbGuiManagerImp::Instance().Release();
        SetGuiInput(nullptr);
        ObjectsTest::TearDown();
    }
    template <class Paint>
    void Draw(Paint paint)
    {
        // Each frame is cleared to opaque black, which is why untouched pixels compare as Rgb 0 in
        // the probes below.
        Frame(paint, 0xFF000000);
    }
    ScriptedInput input;
};

// --- button -------------------------------------------------------------------------------------

TEST_F(WidgetsTest, ButtonFaceAndCaptionColourFollowTheState)
{
    // Frames 20 x 20: normal at (0, 0), pressed (20, 0), mouse-over (0, 20), disabled (20, 20).
    orbTexture* skin = CoordTexture(40, 40);
    orbFont* font = Font_Create("宋体", 16);
    // Every caption check depends on this font, so the test stops here if it cannot be created.
    ASSERT_NE(font, nullptr);
    // One row per visual state: the flags fed to the button, the texel origin of the face frame
    // expected on screen, and the expected caption colour.
    struct Case {
        const char* name;
        bool toggle, state, pressed, over, enabled;
        int faceX, faceY;
        uint32_t caption;
    } cases[] = {
        {"normal", false, false, false, false, true, 0, 0, 0xFF0000FF},
        {"pressed", false, true, true, false, true, 20, 0, 0xFF00FF00},
        {"mouse over", false, false, false, true, true, 0, 20, 0xFFFF0000},
        {"disabled wins", false, false, true, true, false, 20, 20, 0xFFFFFF00},
        {"toggle checked", true, true, false, false, true, 20, 0, 0xFF00FF00},
        {"toggle checked under the mouse", true, true, false, true, true, 0, 20, 0xFFFF0000},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A fresh button at (50, 40) in each case, sized like one 20 x 20 frame, so its top-left
        // screen pixel shows the first texel of the chosen frame.
        orbGuiButton button(1, {50, 40, 20, 20});
        button.SetTexture(skin);
        button.SetFont(font);
        button.SetText("田");
        button.SetTextColor(0xFF0000FF);
        button.SetPressColor(0xFF00FF00);
        button.SetMouseOverColor(0xFFFF0000);
        button.SetDisableColor(0xFFFFFF00);
        button.SetMode(k.toggle);
        button.SetState(k.state);
        button.pressed = k.pressed;
        button.mouseOver = k.over;
        button.SetEnabled(k.enabled);
        // The face is drawn 1:1, so Pixel(50, 40) should equal Coord(faceX, faceY); the caption
        // only has to produce more than 8 pixels near its colour.
        Draw([&] { button.OnRender(); });
        EXPECT_EQ(Rgb(Pixel(50, 40)), Rgb(Coord(k.faceX, k.faceY)));
        EXPECT_GT(CountNear(50, 40, 20, 20, k.caption), 8) << "caption colour";
    }
    // Drawing a caption must leave the shared font's alignment at ORB_TEXT_LEFT afterwards.
    EXPECT_EQ(font->GetAlign(), ORB_TEXT_LEFT) << "alignment given back";

    orbGuiButton bare(2, {50, 40, 20, 20});
    bare.SetFont(font);
    bare.SetText("I");
    Draw([&] { bare.OnRender(); });
    // The 40 x 40 box at (40, 30) covers the button with a 10-pixel margin; all 1600 pixels
    // staying black means nothing was drawn.
    EXPECT_EQ(CountColour(40, 30, 40, 40, 0xFF000000), 1600) << "no texture: neither face nor caption";
    font->Release();
    skin->Release();
}

TEST_F(WidgetsTest, PushButtonClickIsReadOnceAndCancelledByLeaving)
{
    auto* root = new orbGuiWindow(0, {0, 0, 160, 120});
    auto* button = new orbGuiButton(1, {10, 10, 20, 20});
    root->AddCtrl(button, false);
    GUI_GetGuiManager()->SetRootWnd(root);
    // One GUI frame: update, then end the scripted input's frame, as a real frame loop would do
    // between reads.
    auto frame = [&] {
        GUI_GetGuiManager()->Update(0.01f);
        input.EndFrame();
    };
    // A frame with the cursor over the button and no button held comes first, so the press below
    // lands on a hovered button.
    input.x = input.y = 15;
    frame();
    input.wentDown[0] = input.held[0] = true;
    frame();
    EXPECT_FALSE(button->GetState()) << "still pressed";
    input.held[0] = false;
    frame();
    EXPECT_TRUE(button->GetState());
    // A push-button click is handed out once: the second read right after returns false.
    EXPECT_FALSE(button->GetState()) << "read once";

    input.wentDown[0] = input.held[0] = true;
    frame();
    // x = 80 is outside the button's columns 10..29, so the later release happens away from it and
    // no click is reported.
    input.x = 80;  // leave while pressed
    frame();
    input.held[0] = false;
    frame();
    EXPECT_FALSE(button->GetState());

    button->SetMode(true);
    input.x = 15;
    frame();
    // In toggle mode each press and release flips the state. The second click reading false also
    // shows that reading true did not clear the toggle, since clearing would have made it flip
    // back to true.
    for (bool expected : {true, false}) {
        input.wentDown[0] = input.held[0] = true;
        frame();
        input.held[0] = false;
        frame();
        EXPECT_EQ(button->GetState(), expected);
    }
}

TEST_F(WidgetsTest, WidgetsMadeBeforeInitiateGetTheirSpriteLater)
{
    // With the engine released, widgets are built before any system exists, so the image has no
    // sprite yet.
    Engine_Release();
    orbGuiImage image(1, {0, 0, 10, 10});
    orbGuiListBox list(2, {0, 0, 10, 10});
    list.SetBGColor(0xFF123456);
    EXPECT_EQ(image.GetSprite(), nullptr);
    ASSERT_TRUE(Engine_Create(37));
    System_SetState(ORB_SCREEN_WIDTH, kScreenWidth);
    System_SetState(ORB_SCREEN_HEIGHT, kScreenHeight);
    ASSERT_TRUE(System_Initiate());
    orbTexture* tex = CoordTexture(16, 16);
    // The sprite is created when the texture is set now that the system is initiated.
    image.SetTexture(tex);
    ASSERT_NE(image.GetSprite(), nullptr);
    // A background colour set before the engine existed is still kept.
    EXPECT_EQ(list.GetBGColor(), 0xFF123456u);
    Draw([&] { image.OnRender(); });
    EXPECT_EQ(Rgb(Pixel(3, 4)), Rgb(Coord(3, 4)));
    tex->Release();
}

TEST_F(WidgetsTest, CopiesOwnTheirSpriteTextAndFontReference)
{
    orbFont* font = Font_Create("宋体", 12);
    orbGuiButton a(1, {0, 0, 10, 10});
    a.SetText("ok");
    a.SetFont(font);
    // Setting the font already held adds no reference: the count is creation 1 plus button 1.
    a.SetFont(font);  // the font already held
    EXPECT_EQ(font->refCount, 2);
    {
        // Copy construction makes its own sprite and its own text buffer and takes one more font
        // reference.
        orbGuiButton b(a);
        EXPECT_NE(b.GetSprite(), a.GetSprite());
        EXPECT_NE(b.GetText(), a.GetText());
        EXPECT_STREQ(b.GetText(), "ok");
        EXPECT_EQ(font->refCount, 3);
        orbGuiButton c(2, {0, 0, 1, 1});
        // Assigning into c, which held no font, adds one reference; leaving the block drops the
        // references of b and c, back to 2.
        c = a;
        EXPECT_EQ(font->refCount, 4);
        EXPECT_NE(c.GetSprite(), a.GetSprite());
    }
    EXPECT_EQ(font->refCount, 2);
    // Clearing the font gives back the button's reference, leaving only the creator's.
    a.SetFont(nullptr);
    EXPECT_EQ(font->refCount, 1);
    font->Release();
}

// --- tile image ---------------------------------------------------------------------------------

struct TileProbe {
    int x, y;    // screen pixel, relative to the tile image's top left
    int tx, ty;  // expected texel, or -1 for background
};

// Probe positions are relative to the tile image's top left; tx < 0 expects the black background,
// compared as Rgb 0.
void ExpectTiles(orbGuiTileImage& tile, std::initializer_list<TileProbe> probes)
{
    for (const TileProbe& p : probes) {
        const uint32_t want = p.tx < 0 ? 0 : WidgetsTest::Rgb(Coord(p.tx, p.ty));
        EXPECT_EQ(WidgetsTest::Rgb(WidgetsTest::Pixel(int(tile.GetPosX()) + p.x, int(tile.GetPosY()) + p.y)), want)
            << "pixel (" << p.x << ", " << p.y << ")";
    }
}

TEST_F(WidgetsTest, TileImagePiecesSitWhereTheirSizesPutThem)
{
    orbTexture* tex = CoordTexture(64, 64);
    // Block 46 x 46 at (2, 3): corners 8, middle column and row 30.
    orbGuiTileImage tile(1, {10, 10, 100, 40});
    tile.SetTexture(tex);
    tile.SetCornerWidth(8);
    tile.SetTextureRect(2, 3, 46, 46);
    Draw([&] { tile.OnRender(); });
    // Width 100 splits into 8 + 30 + 30 + 24 + 8, and height 40 into 8 + 24 + 8. Inside a piece,
    // texel = block origin + offset; for example x = 91 is 23 into the rest, giving 10 + 23 = 33.
    ExpectTiles(tile, {
                          {0, 0, 2, 3},    // top-left corner
                          {99, 0, 47, 3},  // top-right corner, last column of the block
                          {8, 0, 10, 3},   // first whole top tile
                          {38, 0, 10, 3},  // second whole top tile
                          {67, 0, 39, 3},  // end of the second tile
                          {68, 0, 10, 3},  // the 24-pixel rest starts at PX + 68 with the piece's left part
                          {91, 0, 33, 3},
                          {0, 8, 2, 11},     // left edge: a 24-pixel rest (the middle row is 30)
                          {0, 39, 2, 48},    // bottom-left corner ends on the block's last row
                          {8, 8, 10, 11},    // middle
                          {60, 31, 32, 34},  // middle, second column, last row of the 24-pixel rest
                          {100, 0, -1, 0},   // outside
                      });

    // Width 7 is less than two corners of 4, so each corner gets 3 columns: the left shows texels
    // 0..2, the right texels 34..36 of its 34..37, and column 6 stays black.
    orbGuiTileImage narrow(2, {10, 60, 7, 20});
    narrow.SetTexture(tex);
    narrow.SetCornerWidth(4);
    narrow.SetTextureRect(0, 0, 38, 38);  // corners 4, middle 30
    Draw([&] { narrow.OnRender(); });
    ExpectTiles(narrow, {
                            {0, 0, 0, 0},
                            {2, 0, 2, 0},  // left corner, 3 pixels
                            {3, 0, 34, 0},
                            {5, 0, 36, 0},  // right corner from TX + 2C + CW - c - fx = 34
                            {6, 0, -1, 0},  // the seventh column stays empty
                            {1, 5, 1, 5},   // left edge, no top or bottom edge between the corners
                        });

    // No corner width is set, so the corner is 0 and nothing at all is drawn.
    orbGuiTileImage none(3, {10, 10, 50, 50});
    none.SetTexture(tex);
    none.SetTextureRect(0, 0, 30, 30);
    Draw([&] { none.OnRender(); });
    EXPECT_EQ(CountColour(0, 0, kScreenWidth, kScreenHeight, 0), kScreenWidth * kScreenHeight) << "corner 0";
    tex->Release();
}

TEST_F(WidgetsTest, TileImageTextureRectKeepsTheBlockWhenTheCornerChanges)
{
    orbGuiTileImage tile(1, {0, 0, 10, 10});
    tile.SetCornerWidth(8);
    tile.SetTextureRect(0, 0, 48, 48);
    tile.SetCornerWidth(12);
    float w = 0, h = 0;
    // The block size is kept through the corner change, and the middle is recomputed as 48 - 2 *
    // 12 = 24.
    tile.GetTextureRect(nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 48);
    EXPECT_EQ(h, 48);
    EXPECT_EQ(tile.centerWidth, 24u);
    // Width -5 and height 3 are both smaller than two corners of 12, so both middles come out 0.
    tile.SetTextureRect(0, 0, -5, 3);
    EXPECT_EQ(tile.centerWidth, 0u);
    EXPECT_EQ(tile.centerHeight, 0u);
}

TEST_F(WidgetsTest, HugeTileImagesDrawOnlyWhatMeetsTheTarget)
{
    orbTexture* tex = CoordTexture(64, 64);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        orbGuiLayout layout;
        unsigned corner;
        float blockW;
    } cases[] = {
        {"billions of middle tiles", {-1e9f, -1e9f, 3e9f, 3e9f}, 2, 5},
        {"corner width near the 32-bit limit", {0, 0, 160, 120}, 0xFFFFFFF0u, 1e10f},
        {"NaN size", {0, 0, nan, nan}, 4, 10},
        {"infinite position", {std::numeric_limits<float>::infinity(), 0, 50, 50}, 4, 10},
    };
    // These cases carry no expectation: each only has to finish drawing.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        orbGuiTileImage tile(1, k.layout);
        tile.SetTexture(tex);
        tile.SetCornerWidth(k.corner);
        tile.SetTextureRect(0, 0, k.blockW, k.blockW);
        Draw([&] { tile.OnRender(); });
    }
    // The first case filled the whole screen with the one-texel middle.
    orbGuiTileImage tile(1, cases[0].layout);
    tile.SetTexture(tex);
    tile.SetCornerWidth(2);
    tile.SetTextureRect(0, 0, 5, 5);
    Draw([&] { tile.OnRender(); });
    EXPECT_EQ(CountColour(0, 0, kScreenWidth, kScreenHeight, Coord(2, 2)), kScreenWidth * kScreenHeight);
    tex->Release();
}

// --- slider -------------------------------------------------------------------------------------

TEST_F(WidgetsTest, SliderDrawsThumbAndBarsAtTheValue)
{
    orbTexture* tex = CoordTexture(32, 32);
    struct Case {
        const char* name;
        int mode;
        bool vertical;
        float min, max, value;
        // The slider starts at column 10 (row 10 when vertical); for example, value 50 in 0..100
        // on a 100-pixel track lights 10..59, and an 8-pixel thumb centred there lights 56..63.
        int litFrom, litTo;  // lit columns (rows when vertical) along the track, inclusive
    } cases[] = {
        {"bar to the value", ORB_SLIDER_BAR, false, 0, 100, 50, 10, 59},
        {"centre bar back to the value", ORB_SLIDER_CENTERBAR, false, 0, 100, 25, 35, 59},
        {"thumb centred on the value", ORB_SLIDER_THUMB, false, 0, 100, 50, 56, 63},
        {"thumb at the start stays inside", ORB_SLIDER_THUMB, false, 0, 100, 0, 10, 17},
        {"equal ends: thumb at the start", ORB_SLIDER_THUMB, false, 5, 5, 5, 10, 17},
        {"vertical bar", ORB_SLIDER_BAR, true, 0, 100, 50, 10, 34},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        orbGuiSlider slider(1, k.vertical ? orbGuiLayout{70, 10, 10, 50} : orbGuiLayout{10, 50, 100, 10});
        slider.SetTexture(tex);
        slider.SetTextureRect(0, 0, 8, 8);
        slider.SetMode(k.mode);
        slider.SetVertical(k.vertical);
        slider.SetRange(k.min, k.max);
        slider.SetValue(k.value);
        Draw([&] { slider.OnRender(); });
        for (int t = 0; t < kScreenWidth; ++t) {
            // Column 74 and row 54 run through the middle of the slider's 10-pixel cross-section.
            const int x = k.vertical ? 74 : t, y = k.vertical ? t : 54;
            // The loop runs to the screen width, so in the vertical case it stops once the row
            // leaves the screen.
            if (y >= kScreenHeight) break;
            const bool lit = Rgb(Pixel(x, y)) != 0;
            EXPECT_EQ(lit, t >= k.litFrom && t <= k.litTo) << "at " << t;
        }
    }
    tex->Release();
}

TEST_F(WidgetsTest, SliderHighlightsWhileDragging)
{
    orbTexture* tex = CoordTexture(32, 32);
    orbGuiSlider slider(1, {10, 50, 100, 10});
    slider.SetTexture(tex);
    slider.SetTextureRect(0, 0, 8, 8);
    slider.SetRange(0, 100);
    slider.SetValue(50);
    Draw([&] { slider.OnRender(); });
    // The 8-pixel-high thumb sits one row down in the 10-high slider, so row 51 shows texel row 0.
    EXPECT_EQ(Rgb(Pixel(56, 51)), Rgb(Coord(0, 0)));
    slider.dragging = true;
    Draw([&] { slider.OnRender(); });
    EXPECT_EQ(Rgb(Pixel(56, 51)), Rgb(Coord(8, 0))) << "the frame to the right";
    tex->Release();
}

TEST_F(WidgetsTest, SliderValueFromClicksAndClamping)
{
    EventLog log;
    auto* root = new RecWnd(log, "root", {0, 0, 300, 300});
    auto* slider = new orbGuiSlider(1, {0, 0, 200, 10});
    root->AddCtrl(slider, false);
    slider->SetRange(0, 100);
    input.x = 50;
    input.y = 5;
    // Clicking at x = 50 on a 200-wide track over 0..100 gives 50 / 200 * 100 = 25 and sends one
    // child message to the parent, as logged.
    EXPECT_TRUE(slider->OnMouseLButton(true));
    EXPECT_FLOAT_EQ(slider->GetValue(), 25);
    EXPECT_EQ(log, (EventLog{"root: child 9 ?"}));
    input.x = 500;
    // While dragging, a move past the end clamps the value at 100.
    slider->OnMouseMove(500, 5);
    EXPECT_FLOAT_EQ(slider->GetValue(), 100);
    EXPECT_FALSE(slider->OnMouseLButton(false));
    EXPECT_FALSE(slider->OnMouseMove(10, 5)) << "no longer dragging";

    slider->SetRange(0, 10);
    slider->SetValue(12);
    EXPECT_FLOAT_EQ(slider->GetValue(), 10);
    slider->SetRange(0, 5);
    EXPECT_FLOAT_EQ(slider->GetValue(), 10) << "SetRange does not clamp";
    slider->SetRange(10, 0);  // reversed range: clamped between the ends
    slider->SetValue(20);
    EXPECT_FLOAT_EQ(slider->GetValue(), 10);
    slider->SetValue(-3);
    EXPECT_FLOAT_EQ(slider->GetValue(), 0);

    // With zero width the value falls back to the range's first end, here 10, instead of dividing
    // by the width.
    slider->SetWidth(0);  // no track: the minimum, never NaN
    slider->OnMouseLButton(true);
    EXPECT_FLOAT_EQ(slider->GetValue(), 10);
    delete root;
}

TEST_F(WidgetsTest, SliderDeletingItselfOnValueChange)
{
    EventLog log;
    auto* root = new RecWnd(log, "root", {0, 0, 300, 300});
    auto* slider = new orbGuiSlider(1, {0, 0, 200, 10});
    root->AddCtrl(slider, false);
    root->onChildMsg = [&](CHILD_MESSAGE_TYPE msg, orbGuiControl* c) {
        // The parent deletes the slider from inside its own value-change notification.
        if (msg == ORB_CHILD_VALUECHANGE) delete c;
    };
    GUI_GetGuiManager()->SetRootWnd(root);
    input.x = input.y = 5;
    input.wentDown[0] = input.held[0] = true;
    GUI_GetGuiManager()->Update(0);
    // The slider has already gone from its parent's list during this update.
    EXPECT_EQ(root->GetFirstCtrl(), nullptr);
    input.EndFrame();
    input.held[0] = false;
    // The release frame runs after the slider is gone, so this update must not reach the deleted
    // control.
    GUI_GetGuiManager()->Update(0);
}

}  // namespace
}  // namespace orb::test
