// Fonts: the shared handler registry, page sizes, creation log lines, glyph cells (white with coverage
// as alpha, the outline ring), least-recently-used reuse, pen positions of alignment, wrapping, spacing
// and character limits (compared as whole pictures), measuring, clipping, glyphs cached mid-scene shown
// in their first frame, and a legibility snapshot.
#include "objects_fixture.h"

#include "objects/font_handler.h"
#include "platform/glyph_rasterizer.h"
#include "platform/text_encoding.h"

#include <orbanix/timer.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace orb::test {
namespace {

using FontTest = ObjectsTest;

// Draws one frame through the fixture and returns the whole back buffer, so two ways of drawing
// can be compared pixel for pixel with ==.
std::vector<uint32_t> Picture(const std::function<void()>& draw)
{
    ObjectsTest::Frame(draw);
    return ObjectsTest::BackBuffer();
}

// Counts pixels whose three low bytes are not all zero, ignoring the top byte; on the default
// black background 0xFF000000 counts as unlit and 0xFF010000 as lit.
size_t LitPixels(const std::vector<uint32_t>& pixels)
{
    size_t lit = 0;
    for (uint32_t p : pixels) lit += (p & 0xFFFFFF) != 0;
    return lit;
}

// Each listed face name must resolve to one of its listed families, and the rasterizer must not
// report itself as a substitute for it.
TEST(GlyphRasterizer, WindowsFaceNamesResolveToInstalledFamilies)
{
    const struct {
        const char* face;
        std::vector<std::string> families;  // acceptable stand-ins, best first
    } cases[] = {
        {"宋体", {"Noto Serif CJK SC", "WenQuanYi Zen Hei Mono"}},
        {"黑体", {"Noto Sans CJK SC", "WenQuanYi Zen Hei Mono"}},
        {"SimSun", {"Noto Serif CJK SC", "WenQuanYi Zen Hei Mono"}},
        {"Arial", {"Liberation Sans"}},
        {"Times New Roman", {"Liberation Serif"}},
    };
    for (const auto& c : cases) {
        // The names in the table are converted from GBK to UTF-8 before creation, at size 16 and
        // not bold.
        auto rasterizer = platform::IGlyphRasterizer::Create(platform::GbkToUtf8(c.face).c_str(), 16, false);
        ASSERT_NE(rasterizer, nullptr) << c.face;
        const std::string family = rasterizer->FamilyName();
        // Passes when the reported family is any entry of the case's list.
        EXPECT_NE(std::find(c.families.begin(), c.families.end(), family), c.families.end()) << family;
        EXPECT_FALSE(rasterizer->IsSubstitute()) << c.face << " drawn with its stand-in " << family;
    }
    // These names go in without conversion, and one differs from its family only in letter case,
    // so IsSubstitute must stay false despite the case.
    for (const char* face : {"DejaVu Sans", "liberation serif", "WenQuanYi Zen Hei"}) {  // installed, any case
        auto rasterizer = platform::IGlyphRasterizer::Create(face, 16, false);
        ASSERT_NE(rasterizer, nullptr) << face;
        EXPECT_FALSE(rasterizer->IsSubstitute()) << face << " found as " << rasterizer->FamilyName();
    }
    // Even an unknown or empty name yields a rasterizer; it is flagged as a substitute and still
    // reports a non-empty family name.
    for (const char* face : {"No Such Face Anywhere", "", "Wingdings"}) {  // the system lacks them
        auto rasterizer = platform::IGlyphRasterizer::Create(face, 16, false);
        ASSERT_NE(rasterizer, nullptr) << face;
        EXPECT_TRUE(rasterizer->IsSubstitute()) << face << " found as " << rasterizer->FamilyName();
        EXPECT_STRNE(rasterizer->FamilyName(), "");
    }
    // A Latin face draws Chinese characters from a fallback face instead of leaving them empty.
    auto arial = platform::IGlyphRasterizer::Create("Arial", 16, false);
    // One coverage byte per pixel of a 16 x 16 cell, zeroed so only what Draw writes counts.
    std::vector<uint8_t> coverage(16 * 16, 0);
    arial->Draw(0x4E2D, 16, coverage.data());  // 中
    // More than 10 pixels above half coverage (128 of 255) means a real glyph was drawn rather
    // than an empty or faint cell.
    EXPECT_GT(std::count_if(coverage.begin(), coverage.end(), [](uint8_t a) { return a > 128; }), 10);
}

TEST_F(FontTest, HandlersAreSharedByKeyAndGoWithTheirLastFont)
{
    // The key joins face, size and the two flags as digits, so bold without border gives the
    // suffix "10".
    EXPECT_EQ(CFontHandler::Key("宋体", 16, true, false), "宋体_16_10");
    orbFont* a = Font_Create("宋体", 16);
    orbFont* b = Font_Create("宋体", 16);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    CFontHandler* handler = CFontHandler::Find("宋体", 16, false, false);
    ASSERT_NE(handler, nullptr);
    // Both fonts use the same key and so share one handler, counted twice.
    EXPECT_EQ(handler->refCount, 2);
    orbFont* bold = Font_Create("宋体", 16, true, false);
    // Bold is part of the key, so the bold font gets a handler of its own.
    EXPECT_NE(CFontHandler::Find("宋体", 16, true, false), handler);
    EXPECT_TRUE(bold->IsBold());
    EXPECT_NE(Log().find("创建字体[宋体,16,,Bold,Normal]成功."), std::string::npos) << Log();
    a->Release();
    // After a is released the count is 1; the clone adds a reference, bringing it back to 2.
    orbFont* clone = b->Clone();
    EXPECT_EQ(handler->refCount, 2);
    b->Release();
    clone->Release();
    // Releasing the last two holders brings the count to zero, and Find then returns null for the
    // key.
    EXPECT_EQ(CFontHandler::Find("宋体", 16, false, false), nullptr) << "the last font took the handler with it";
    // Creating the same font again builds a fresh handler under the same key.
    orbFont* again = Font_Create("宋体", 16);
    EXPECT_NE(CFontHandler::Find("宋体", 16, false, false), nullptr);
    again->Release();
    bold->Release();
}

TEST_F(FontTest, PagesFitTheSizeAndTheDevice)
{
    const struct {
        int size, limit, page, cellsPerRow;
    } cases[] = {{16, 0, 512, 32}, {40, 0, 1024, 25}, {16, 256, 256, 16}};
    for (const auto& c : cases) {
        // Only the last case sets a limit, so the earlier cases see the device's own maximum.
        if (c.limit) Device().LimitMaxTextureSize(c.limit);
        orbFont* font = Font_Create("Arial", unsigned(c.size));
        ASSERT_NE(font, nullptr);
        CFontHandler* handler = CFontHandler::Find("Arial", c.size, false, false);
        EXPECT_EQ(handler->PageSize(), c.page) << c.size;
        EXPECT_EQ(handler->CellsPerRow(), c.cellsPerRow) << c.size;
        EXPECT_EQ(handler->GlyphTexture()->GetWidth(true), c.page);
        font->Release();
    }
}

TEST_F(FontTest, CreationFailuresAreReported)
{
    EXPECT_EQ(Font_Create("Arial", 2, false, true), nullptr) << "an outline font of size 2 has no room";
    // The failure line starts with "Error:" and names the requested style.
    EXPECT_NE(Log().find("Error:创建字体[Arial,2,Normal,Border]失败."), std::string::npos) << Log();
    // A failed creation leaves no handler registered under its key.
    EXPECT_EQ(CFontHandler::Find("Arial", 2, false, true), nullptr);
    Device().LimitMaxTextureSize(64);
    EXPECT_EQ(Font_Create("Arial", 100), nullptr) << "a cell larger than the largest page";
}

TEST_F(FontTest, AFaceTheSystemLacksIsDrawnWithAnotherAndTheLogNamesIt)
{
    orbFont* missing = Font_Create("No Such Face Anywhere", 16);
    ASSERT_NE(missing, nullptr) << "drawn with a default face rather than failing";
    const CFontHandler* handler = CFontHandler::Find("No Such Face Anywhere", 16, false, false);
    ASSERT_NE(handler, nullptr);
    // The replacement face's name is needed to build the expected log line.
    ASSERT_FALSE(handler->SubstituteFace().empty());
    const std::string created = "创建字体[No Such Face Anywhere,16,Normal,Normal]成功.";
    const std::string used = "系统没有字体[No Such Face Anywhere],使用[" + handler->SubstituteFace() + "]代替.";
    const size_t createdAt = Log().find(created);
    ASSERT_NE(createdAt, std::string::npos) << Log();
    // The search starts after the creation line, so the substitution note must come after it, not
    // before.
    EXPECT_NE(Log().find(used, createdAt + created.size()), std::string::npos) << "after the written line:\n" << Log();
    missing->Release();

    orbFont* present = Font_Create("Arial", 16);  // found through its stand-in: nothing more to say
    ASSERT_NE(present, nullptr);
    // A face that resolves to a listed family writes no substitution line.
    EXPECT_EQ(Log().find("系统没有字体[Arial]"), std::string::npos) << Log();
    present->Release();
}

TEST_F(FontTest, GlyphCellsAreWhiteWithCoverageAsAlphaAndOutlinesRingThem)
{
    orbFont* plain = Font_Create("Arial", 16);
    orbFont* outlined = Font_Create("Arial", 16, false, true);
    // Each font prints 'W' first, so each handler caches it in its first cell.
    Frame([&] {
        plain->Print(0, 0, "W");
        outlined->SetBorderColor(0xFF0000FF);
        outlined->Print(0, 0, "W");
    });
    for (bool border : {false, true}) {
        // The border flag picks the plain or the outlined font's handler through the key.
        CFontHandler* h = CFontHandler::Find("Arial", 16, false, border);
        ASSERT_NE(h, nullptr);
        const int cell = h->GetCell('W');
        ASSERT_EQ(cell, 0) << "the first character took the first cell";
        unsigned* glyph = h->GlyphTexture()->Lock(true);
        // Rows of the locked page are pitch pixels apart, as GetWidth(false) reports.
        const int pitch = h->GlyphTexture()->GetWidth(false);
        int covered = 0;
        for (int y = 0; y < 16; ++y) {
            // Cell 0 starts at the page origin; the loops inspect an 8 x 16 area of it.
            for (int x = 0; x < 8; ++x) {
                const unsigned p = glyph[y * pitch + x];
                if (p) ++covered;
                // Every pixel is either zero or has all colour bits set, leaving coverage to the
                // top byte.
                EXPECT_TRUE(p == 0 || (p & 0xFFFFFF) == 0xFFFFFF) << std::hex << p;
                // For the outlined handler the outermost pixels of the area stay empty, leaving
                // room for the ring around the glyph.
                if (border && (x == 0 || y == 0 || x == 7 || y == 15)) {
                    EXPECT_EQ(p, 0u) << "outer ring of the cell";
                }
            }
        }
        EXPECT_GT(covered, 10);
        h->GlyphTexture()->Unlock();
        if (!border) continue;
        std::vector<unsigned> glyphCopy(glyph, glyph + pitch * 16);
        // The ring lives in a separate border texture; the same pitch and cell position index it.
        unsigned* ring = h->BorderTexture()->Lock(true);
        int ringPixels = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 8; ++x) {
                const unsigned r = ring[y * pitch + x];
                if (!r) continue;
                ++ringPixels;
                // Ring pixels are opaque white, so the red border colour set while drawing is not
                // stored in the texture.
                EXPECT_EQ(r, 0xFFFFFFFFu);
                // Ring and glyph never overlap: the ring lies only where the glyph's pixel is
                // zero.
                EXPECT_EQ(glyphCopy[y * pitch + x], 0u) << "the ring never covers the glyph";
            }
        }
        EXPECT_GT(ringPixels, 10);
        h->BorderTexture()->Unlock();
    }
    plain->Release();
    outlined->Release();
}

TEST_F(FontTest, FullPageReusesTheLeastRecentlyUsedCell)
{
    Device().LimitMaxTextureSize(64);
    orbFont* font = Font_Create("Arial", 16);  // a 64 page: 4 x 4 cells
    CFontHandler* h = CFontHandler::Find("Arial", 16, false, false);
    ASSERT_EQ(h->Cells().size(), 16u);
    // Fills all 16 cells with 'A' to 'P' and last-use times 5 to 20, so the page is full and no
    // cell is free.
    for (int i = 0; i < 16; ++i) h->Cells()[size_t(i)] = {uint16_t('A' + i), 5.0f + float(i)};
    // Cell 9 becomes the oldest at time 1, below every other cell's 5 or more.
    h->Cells()[9].lastUse = 1.0f;
    // An uncached character takes the cell with the smallest lastUse and stamps it with the
    // current time.
    EXPECT_EQ(h->GetCell('a'), 9) << "the oldest cell is replaced";
    EXPECT_EQ(h->Cells()[9].code, 'a');
    EXPECT_FLOAT_EQ(h->Cells()[9].lastUse, Timer_GetTime());
    // 'C' was put in cell 2 ('A' + 2), so a hit returns that cell without evicting anything.
    EXPECT_EQ(h->GetCell('C'), 2) << "a cached character is found where it is";
    // Cell 9 in a grid 4 cells wide is column 1, row 2; with 16-pixel cells that is x 16, y 32.
    EXPECT_FLOAT_EQ(h->CellX(9), 16);
    EXPECT_FLOAT_EQ(h->CellY(9), 32);
    font->Release();
}

TEST_F(FontTest, PenPositionsMatchTheirPiecesDrawnSeparately)
{
    orbFont* font = Font_Create("宋体", 16);
    ASSERT_NE(font, nullptr);
    // Applies all five layout options at once; the call at 243 resets to left alignment, no line
    // width, no spacing and charNum -1.
    auto settings = [&](int align, int lineWidth, int charSpacing, int lineSpacing, int charNum) {
        font->SetAlign(align);
        font->SetLineWidth(lineWidth);
        font->SetCharSpacing(charSpacing);
        font->SetLineSpacing(lineSpacing);
        font->SetCharNum(charNum);
    };
    struct Piece {
        float x, y;
        const char* text;
    };
    // 'B' starts 10 past 'A' with char spacing 4, and the second line starts at 10 + 16 + 3 = 29.
    // Centred "abcd" is 32 wide, so it starts at 100 - 16 = 84.
    const struct {
        const char* what;
        int align, lineWidth, charSpacing, lineSpacing, charNum;
        float x, y;
        const char* text;
        std::vector<Piece> pieces;  // drawn left-aligned without limits
    } cases[] = {
        {"newline and full width", 0, 0, 4, 3, -1, 10, 10, "AB\n中", {{10, 10, "A"}, {20, 10, "B"}, {10, 29, "中"}}},
        {"centred", 2, 0, 0, 0, -1, 100, 10, "abcd", {{84, 10, "abcd"}}},
        {"right-aligned lines", 1, 0, 0, 0, -1, 100, 10, "ab\n中", {{84, 10, "ab"}, {84, 26, "中"}}},
        {"wrapped by character", 0, 40, 0, 0, -1, 10, 10, "abcdefgh", {{10, 10, "abcde"}, {10, 26, "fgh"}}},
        {"character limit", 0, 0, 0, 0, 3, 10, 10, "中a\nbcd", {{10, 10, "中a"}, {10, 26, "b"}}},
    };
    // Right-aligned lines end at 100, so "ab" and "中", each 16 wide, start at 84. Width 40 holds
    // five 8-pixel characters. The limit 3 counts '中', 'a' and 'b' but not the newline.
    for (const auto& c : cases) {
        settings(c.align, c.lineWidth, c.charSpacing, c.lineSpacing, c.charNum);
        // The whole text is drawn with the case's settings, then the pieces with the defaults; the
        // pictures must match exactly.
        const std::vector<uint32_t> whole = Picture([&] { font->Print(c.x, c.y, c.text); });
        settings(0, 0, 0, 0, -1);
        const std::vector<uint32_t> pieces = Picture([&] {
            for (const Piece& p : c.pieces) font->Print(p.x, p.y, p.text);
        });
        // Requires something drawn, so two blank screens cannot pass as equal.
        EXPECT_GT(LitPixels(whole), 20u) << c.what;
        EXPECT_TRUE(whole == pieces) << c.what;
    }
    font->Release();
}

TEST_F(FontTest, MeasuringTexts)
{
    orbFont* font = Font_Create("Arial", 16);
    // "a\nbbb" counts 4 characters: the widest line is 3 x 8 = 24, and two lines make 32. "中文"
    // with spacing 2 is 2 x (16 + 2) = 36. "a\nb" with line spacing 5 is 16 + 5 + 16 = 37 high.
    const struct {
        const char* text;
        int lineWidth, charSpacing, lineSpacing;
        int count;
        float width, height;
    } cases[] = {
        {"a\nbbb", 0, 0, 0, 4, 24, 32},
        {"中文", 0, 2, 0, 2, 36, 16},
        {"a\nb", 0, 0, 5, 2, 8, 37},
        {"abcdefgh", 40, 0, 0, 8, 48, 32},
        {"ab\xB0", 0, 0, 0, 3, 32, 16},  // a lone lead byte at the end is a
                                         // double-byte character
        {"\x80xy", 0, 0, 0, 3, 24, 16},  // 0x80 and 0xFF are characters of one byte, not lead bytes
        {"\xFF\xB0\xA1", 0, 0, 0, 2, 24, 16},
    };
    for (const auto& c : cases) {
        font->SetLineWidth(c.lineWidth);
        font->SetCharSpacing(c.charSpacing);
        font->SetLineSpacing(c.lineSpacing);
        float w = -1, h = -1;
        // The return value is the character count, and the two outputs receive width and height.
        EXPECT_EQ(font->GetTextSize(c.text, &w, &h), c.count) << c.text;
        EXPECT_FLOAT_EQ(w, c.width) << c.text;
        EXPECT_FLOAT_EQ(h, c.height) << c.text;
    }
    Frame([&] {
        // These lines are drawn, but nothing is checked on the resulting picture.
        font->Print(0, 0, "ab\xB0");     // the lone lead byte is read with a zero second byte
        font->Print(0, 20, "\x80\xFF");  // one-byte characters no face has a glyph for
    });
    float w = -1;
    EXPECT_EQ(font->GetTextSize("", &w, nullptr), 0);
    EXPECT_FLOAT_EQ(w, -1) << "outputs untouched";
    // With scale 2, GetFontSize(false) reports the scaled 32 and GetFontSize(true) the created 16.
    font->SetScale(2);
    EXPECT_FLOAT_EQ(font->GetFontSize(false), 32);
    EXPECT_FLOAT_EQ(font->GetFontSize(true), 16);
    font->Release();
}

TEST_F(FontTest, Utf8TextDrawsEveryCharacterAFaceHas)
{
    orbFont* font = Font_Create("Arial", 16);
    ASSERT_NE(font, nullptr);
    // The first picture is drawn before the UTF-8 state is set, with the text given as GBK bytes.
    const std::vector<uint32_t> fromGbk = Picture([&] { font->Print(10, 10, "中a"); });
    // After the switch, the UTF-8 bytes of the same two characters must give the identical
    // picture.
    System_SetState(ORB_UTF8, true);
    EXPECT_TRUE(Picture([&] { font->Print(10, 10, u8"中a"); }) == fromGbk) << "one character, one picture";

    // Characters GBK cannot hold take a full-width cell each and come from a face that has them: none
    // is the missing-glyph box a private-use character gets.
    const std::vector<uint32_t> missing = Picture([&] { font->Print(10, 10, u8"\uE000"); });
    const char* const characters[] = {u8"é", u8"😀", u8"한", u8"中"};
    // Each character alone must light pixels and must differ from the private-use character's
    // picture.
    for (const char* c : characters) {
        const std::vector<uint32_t> alone = Picture([&] { font->Print(10, 10, c); });
        EXPECT_GT(LitPixels(alone), 10u) << c;
        EXPECT_FALSE(alone == missing) << c;
    }
    const char* all = u8"é😀한中";
    const std::vector<uint32_t> whole = Picture([&] { font->Print(10, 10, all); });
    const std::vector<uint32_t> pieces = Picture([&] {
        // All four are full width, so piece i starts at 10 + 16 i.
        for (int i = 0; i < 4; ++i) font->Print(10.0f + 16.0f * float(i), 10, characters[i]);
    });
    EXPECT_TRUE(whole == pieces);
    float w = 0, h = 0;
    const char* measured = u8"é😀한中a";
    EXPECT_EQ(font->GetTextSize(measured, &w, &h), 5);
    // Four full-width characters at 16 and one 'a' at 8 give 72.
    EXPECT_FLOAT_EQ(w, 4 * 16 + 8);
    font->Release();
}

TEST_F(FontTest, ClippingShadowAndScale)
{
    orbFont* font = Font_Create("黑体", 24);
    ASSERT_NE(font, nullptr);
    const std::vector<uint32_t> plain = Picture([&] { font->Print(10, 10, "国国"); });
    // From x 10 to 34 spans exactly one 24-pixel character printed at x 10.
    const orbRect clip(10, 10, 34, 34);
    font->SetClipRect(&clip);
    const std::vector<uint32_t> clipped = Picture([&] { font->Print(10, 10, "国国"); });
    EXPECT_TRUE(clipped == Picture([&] { font->Print(10, 10, "国"); })) << "the second character is cut away";
    const orbRect empty(10, 10, 10.5f, 40);
    font->SetClipRect(&empty);
    EXPECT_EQ(LitPixels(Picture([&] { font->Print(10, 10, "国"); })), 0u)
        << "a clip narrower than a pixel draws nothing";
    const orbRect huge(-3e9f, -3e9f, 3e9f, 3e9f);  // sides beyond the int range
    font->SetClipRect(&huge);
    EXPECT_TRUE(Picture([&] { font->Print(10, 10, "国国"); }) == plain) << "a clip around everything cuts nothing";
    font->SetClipRect(nullptr);
    EXPECT_TRUE(Picture([&] { font->Print(10, 10, "国国"); }) == plain);

    font->SetShadowColor(0xFFFF0000);
    Frame([&] { font->Print(10, 10, "国"); });
    bool red = false;
    // A pixel counts as red when its red byte is above 0x80 and its green byte is below 0x20.
    for (uint32_t p : BackBuffer()) red |= (p >> 16 & 0xFF) > 0x80 && (p >> 8 & 0xFF) < 0x20;
    EXPECT_TRUE(red) << "the shadow shows beside the glyph";
    font->SetShadowColor(0);

    const size_t unscaled = LitPixels(Picture([&] { font->Print(10, 10, "国"); }));
    font->SetScale(2);
    // Doubling both sides gives about four times the area; requiring more than three times leaves
    // room for edge rounding.
    EXPECT_GT(LitPixels(Picture([&] { font->Print(10, 10, "国"); })), 3 * unscaled) << "twice as wide and high";
    font->Release();
}

TEST_F(FontTest, CachedTextWithShadowAndOutlineDrawsInTwoBatches)
{
    orbFont* font = Font_Create("Arial", 16, false, true);
    font->SetShadowColor(0xFF000000);
    font->SetBorderColor(0xFFFF0000);
    // The first frame caches every glyph, so the frames in the loop draw only from the cache.
    Frame([&] { font->Print(0, 0, "Hello world 123"); });  // fills the cache
    for (bool multi : {false, true}) {
        Device().Batch().SetMultiTexture(multi);
        Frame([&] { font->Print(0, 0, "Hello world 123"); });
        // Without multi-texturing the glyphs with their shadows take one draw and the outlines a
        // second; with it, both go in one.
        EXPECT_EQ(Device().LastFrameStats().drawCalls, multi ? 1u : 2u)
            << "cached glyphs and shadows share a page; outlines follow, in the same draw when batched across textures";
    }
    font->Release();
}

// Glyphs new to the cache are uploaded while earlier quads of the scene (and of the same page) are
// queued: the first frame must already show them, as every later one does.
TEST_F(FontTest, GlyphsCachedMidSceneDrawInTheirFirstFrame)
{
    orbFont* font = Font_Create("宋体", 12);
    orbTexture* skin = Texture_Create(32, 32);
    ASSERT_TRUE(font && skin);
    skin->FillColor(0xFF406080);
    orbSprite* patch = Sprite_Create(skin, 0, 0, 32, 32);
    orbSprite* background = Sprite_Create(nullptr, 0, 0, 160, 120);  // opaque white
    // Black text on the white background: the dark-pixel count below sees only text.
    font->SetColor(0xFF000000, -1);
    auto scene = [&] {
        background->Render(0, 0);
        patch->Render(60, 0);
        font->Print(2, 2, "label");
        patch->Render(60, 40);
        font->Print(2, 30, "edit");  // "e" is cached by now, "dit" is not
    };
    // The first frame uploads the glyphs; it must equal a later frame that finds them all cached.
    const std::vector<uint32_t> first = Picture(scene);
    const std::vector<uint32_t> later = Picture(scene);
    EXPECT_TRUE(first == later);
    // The patch colour 0x406080 masked by 0xC0C0C0 gives 0x404080, not zero, so only near-black
    // text pixels count as dark.
    const auto dark = [](uint32_t p) { return (p & 0xC0C0C0) == 0; };
    const auto darkPixels = std::count_if(first.begin(), first.end(), dark);
    EXPECT_GT(darkPixels, 20) << "the text shows";
    EXPECT_LT(darkPixels, 140) << "glyph strokes (about 70 pixels), not solid 6x12 cells";
    patch->Release();
    background->Release();
    skin->Release();
    font->Release();
}

class FontSnapshotTest : public ObjectsTest {
public:
    // Sets a 640 x 420 screen before initiation, since the fixture reads these states only then.
    void ConfigureBeforeInitiate() override
    {
        System_SetState(ORB_SCREEN_WIDTH, 640);
        System_SetState(ORB_SCREEN_HEIGHT, 420);
    }
};

TEST_F(FontSnapshotTest, ChineseAndLatinAtSizes12To48WithOutlineAndShadow)
{
    const std::string file = std::string(ORB_BINARY_DIR) + "/font_snapshot.png";
    std::vector<orbFont*> fonts;
    Frame(
        [&] {
            float y = 4;
            for (int size : {12, 16, 24, 32, 48}) {
                // Sizes below 24 use the first face and the rest the second; only 32 is bold, and
                // 24 and up are outlined.
                orbFont* font = Font_Create(size < 24 ? "宋体" : "黑体", unsigned(size), size == 32, size >= 24);
                ASSERT_NE(font, nullptr) << size;
                font->SetBorderColor(0xFFD02020);
                // Only the size-16 line gets a shadow.
                font->SetShadowColor(size == 16 ? 0xFF000000 : 0);
                font->SetColor(0xFFFFF0A0);
                font->Printf(4, y, "%d: 汉字显示 Hello, World! 中文", size);
                // Each line moves down by its size plus 10: y runs 4, 26, 52, 86, 128.
                y += float(size) + 10;
                fonts.push_back(font);
            }
            // The snapshot is taken inside the scene, before the fixture ends it.
            Graph_Snapshot(file.c_str(), ORB_IMAGE_PNG);
        },
        0xFF406080);
    // Only checks that a non-empty file was written; the picture itself is not compared.
    EXPECT_FALSE(ReadFileBytes(file).empty());
    for (orbFont* font : fonts) font->Release();
}

}  // namespace
}  // namespace orb::test
