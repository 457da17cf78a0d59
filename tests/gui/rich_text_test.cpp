// Rich text: markup laid out as segments (position, width, kind, style) with a 16-pixel font, the
// control's picture registry and font handling, and what it draws: colours, underlines and inline
// pictures read back from the screen.
#include "objects/objects_fixture.h"

#include <orbanix/gui_richtext.h>

#include <string>
#include <vector>

#include "gui/gui_fixture.h"
#include "gui/rich_text.h"

namespace orb::test {
namespace {

/// One segment as a line of a table: kind, position, width, then the style that differs from the start
/// style and the text bytes.
std::string Describe(const CRichText& rt, const CRichSegment& s)
{
    // The buffer holds the longest formatted part, a position or a colour.
    char buf[160];
    // Any kind other than text or sprite prints as an animation.
    const char* kind = s.kind == ORB_RICH_SEG_TEXT ? "T" : s.kind == ORB_RICH_SEG_SPRITE ? "S" : "A";
    std::string out = kind;
    // Pictures carry their id straight after the letter, as in "S7".
    if (s.kind != ORB_RICH_SEG_TEXT) out += std::to_string(s.id);
    std::snprintf(buf, sizeof buf, " %d,%d w%d", s.x, s.y, s.width);
    out += buf;
    // White, the start colour, is omitted, and a zero border or shadow is omitted too. For
    // example, "#cFF00FF00ab" describes as "T 0,0 w16 cFF00FF00 'ab'".
    if (s.color != 0xFFFFFFFF) {
        std::snprintf(buf, sizeof buf, " c%08X", s.color);
        out += buf;
    }
    if (s.borderColor) {
        std::snprintf(buf, sizeof buf, " b%08X", s.borderColor);
        out += buf;
    }
    if (s.shadowColor) {
        std::snprintf(buf, sizeof buf, " d%08X", s.shadowColor);
        out += buf;
    }
    if (s.underline) out += " u";
    // The segment's bytes must match its stored length; pictures have none, so they get no quoted
    // text.
    const std::string text = rt.TextOf(s);
    EXPECT_EQ(text.size(), s.length);
    if (!text.empty()) out += " '" + text + "'";
    return out;
}

std::vector<std::string> Segments(orbGuiRichText& rt)
{
    std::vector<std::string> out;
    // Reads the layout's segment list directly from the control's richText member.
    for (const CRichSegment& s : rt.richText->segments) out.push_back(Describe(*rt.richText, s));
    return out;
}

/// A texture filled with one colour.
orbTexture* SolidTexture(int width, int height, uint32_t colour)
{
    orbTexture* texture = Texture_Create(width, height);
    // Rows are indexed by the texture's own width, which GetWidth reports and which may differ
    // from the requested width.
    unsigned* pixels = texture->Lock(false);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) pixels[y * texture->GetWidth(false) + x] = colour;
    }
    texture->Unlock();
    return texture;
}

// Each test gets a 16-pixel font, red and blue 64 x 64 textures, two red sprites and a blue
// animation. The GUI manager is released on both sides so no state crosses between tests.
class RichTextTest : public ObjectsTest {
public:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        orbGuiManagerImp::Instance().Release();
        SetGuiInput(&input);
        font = Font_Create("宋体", 16);
        ASSERT_NE(font, nullptr);
        red = SolidTexture(64, 64, 0xFFFF0000);
        blue = SolidTexture(64, 64, 0xFF0000FF);
        square32 = Sprite_Create(red, 0, 0, 32, 32);
        small = Sprite_Create(red, 0, 0, 8, 8);
        anim = Animation_Create(blue, 2, 10.0f, 20, 10);
        ASSERT_TRUE(square32 && small && anim);
    }
    void TearDown() override
    {
        orbGuiManagerImp::Instance().Release();
        SetGuiInput(nullptr);
        // The null checks cover a SetUp that an ASSERT stopped part way through.
        for (orbRefCounter* o : std::initializer_list<orbRefCounter*>{square32, small, anim, red, blue, font}) {
            if (o) o->Release();
        }
        ObjectsTest::TearDown();
    }

    ScriptedInput input;
    orbFont* font = nullptr;
    orbTexture* red = nullptr;
    orbTexture* blue = nullptr;
    orbSprite* square32 = nullptr;  ///< 32 x 32, taller than a line
    orbSprite* small = nullptr;     ///< 8 x 8
    orbAnimation* anim = nullptr;   ///< 20 x 10 frames
};

// --- layout -------------------------------------------------------------------------------------

struct LayoutCase {
    const char* name;
    // The wrap width passed to SetTextWidth; 0 means no wrapping.
    unsigned short wrap;
    const char* text;
    std::vector<std::string> segments;
    // The sizes the control reports. With wrapping on, the reported width is the wrap width (wrap
    // 5 reports 5); without it, the width is the widest line.
    int width, height;
};

TEST_F(RichTextTest, MarkupLaysOutIntoSegments)
{
    // Font of 16 pixels without spacing: line 16, half-width advance 8, full-width 16. Registered:
    // sprite 7 (32 x 32), sprite 0 and sprite 1 (8 x 8), animation 3 (20 x 10).
    const LayoutCase cases[] = {
        {"one run", 0, "abcde", {"T 0,0 w40 'abcde'"}, 40, 16},
        {"line break", 0, "ab#nc", {"T 0,0 w16 'ab'", "T 0,16 w8 'c'"}, 16, 32},
        {"empty text", 0, "", {}, 0, 0},
        {"trailing line break adds a line", 0, "ab#n", {"T 0,0 w16 'ab'"}, 16, 32},
        {"full-width characters", 0, "a中文", {"T 0,0 w40 'a中文'"}, 40, 16},
        {"wraps by character at the width", 40, "abcdefg", {"T 0,0 w40 'abcde'", "T 0,16 w16 'fg'"}, 40, 32},
        {"a character wider than the width takes a line of its own", 5, "ab", {"T 0,0 w8 'a'", "T 0,16 w8 'b'"}, 5, 32},
        {"width 1: one line per character",
         1,
         "abcdef",
         {"T 0,0 w8 'a'", "T 0,16 w8 'b'", "T 0,32 w8 'c'", "T 0,48 w8 'd'", "T 0,64 w8 'e'", "T 0,80 w8 'f'"},
         1,
         96},
        {"a picture wider than the width starts no empty line", 20, "#s7a", {"S7 0,0 w32", "T 0,32 w8 'a'"}, 20, 48},
        {"a full-width character wraps whole", 20, "ab中", {"T 0,0 w16 'ab'", "T 0,16 w16 '中'"}, 20, 32},
        {"#p1 centres in the wrap width", 100, "#p1abcd", {"T 34,0 w32 'abcd'"}, 100, 16},
        {"#p2 right within the widest line", 0, "#p2ab#nabcd", {"T 16,0 w16 'ab'", "T 0,16 w32 'abcd'"}, 32, 32},
        {"#p mid-line aligns its whole line and the following ones",
         100,
         "ab#p1cd#nef#n#p0gh",
         {"T 34,0 w16 'ab'", "T 50,0 w16 'cd'", "T 42,16 w16 'ef'", "T 0,32 w16 'gh'"},
         100,
         48},
        {"#p with another number leaves the alignment", 100, "#p2#p7ab", {"T 84,0 w16 'ab'"}, 100, 16},
        {"#p without digits is left", 100, "#p2#pab", {"T 0,0 w16 'ab'"}, 100, 16},
        {"underline toggles", 0, "#uab#ucd", {"T 0,0 w16 u 'ab'", "T 16,0 w16 'cd'"}, 32, 16},
        {"colours split the text",
         0,
         "#cFF00FF00ab#b11223344c#dAABBCCDDd",
         {"T 0,0 w16 cFF00FF00 'ab'", "T 16,0 w8 cFF00FF00 b11223344 'c'",
          "T 24,0 w8 cFF00FF00 b11223344 dAABBCCDD 'd'"},
         32,
         16},
        {"style lasts across lines",
         0,
         "#cFF00FF00#ua#nb",
         {"T 0,0 w8 cFF00FF00 u 'a'", "T 0,16 w8 cFF00FF00 u 'b'"},
         8,
         32},
        {"short colour is 0 and the stopping byte is text",
         0,
         "a#c12xy",
         {"T 0,0 w8 'a'", "T 8,0 w16 c00000000 'xy'"},
         24,
         16},
        {"colour digits in either case", 0, "#cff00Ff00a", {"T 0,0 w8 cFF00FF00 'a'"}, 8, 16},
        {"literal #", 0, "a##b", {"T 0,0 w24 'a#b'"}, 24, 16},
        {"unknown code dropped", 0, "a#xb", {"T 0,0 w16 'ab'"}, 16, 16},
        {"upper-case code dropped", 0, "a#Nb", {"T 0,0 w16 'ab'"}, 16, 16},
        {"sprite taller than the line", 0, "#s7x", {"S7 0,0 w32", "T 32,0 w8 'x'"}, 40, 32},
        {"two tall sprites on a line add up", 0, "#s7#s7", {"S7 0,0 w32", "S7 32,0 w32"}, 64, 48},
        {"a tall sprite moves the next line down", 0, "#s7#nb", {"S7 0,0 w32", "T 0,32 w8 'b'"}, 32, 48},
        {"unregistered sprite takes no room", 0, "#s9ab", {"T 0,0 w16 'ab'"}, 16, 16},
        {"sprite without digits is id 0", 0, "#sab", {"S0 0,0 w8", "T 8,0 w16 'ab'"}, 24, 16},
        {"animation set into the text", 0, "a#a3b", {"T 0,0 w8 'a'", "A3 8,0 w20", "T 28,0 w8 'b'"}, 36, 16},
        {"sprites and animations have their own ids", 0, "#a7#s3x", {"T 0,0 w8 'x'"}, 8, 16},
        {"a picture wraps to a new line", 40, "abc#s7", {"T 0,0 w24 'abc'", "S7 0,16 w32"}, 40, 48},
        {"underlined picture", 0, "#u#s1", {"S1 0,0 w8 u"}, 8, 16},
        {"centred picture line", 100, "#p1#s1", {"S1 46,0 w8"}, 100, 16},
    };
    // A single control is reused: every SetText replaces the previous layout. Alignment examples:
    // in "#p1abcd" the text is 32 wide, and (100 - 32) / 2 = 34. In "#p2ab#nabcd" the widest line
    // is 32, and 32 - 16 = 16. In "#p2#p7ab" the unknown 7 leaves right alignment, and 100 - 16 =
    // 84.
    orbGuiRichText rt(1, {0, 0, 200, 100});
    ASSERT_TRUE(rt.CopySprite(7, square32));
    ASSERT_TRUE(rt.CopySprite(0, small));
    ASSERT_TRUE(rt.CopySprite(1, small));
    ASSERT_TRUE(rt.CopyAnimation(3, anim));
    rt.CopyFont(font);
    for (const LayoutCase& k : cases) {
        SCOPED_TRACE(k.name);
        // The width is set before the text, and each SetText lays out against it.
        rt.SetTextWidth(k.wrap);
        rt.SetText(k.text);
        EXPECT_EQ(Segments(rt), k.segments);
        EXPECT_EQ(rt.GetTextWidth(), k.width);
        EXPECT_EQ(rt.GetTextHeigth(), k.height);
        // GetText returns the markup exactly as it was given, with codes and all.
        EXPECT_STREQ(rt.GetText(), k.text);
    }
}

TEST_F(RichTextTest, CodesAtTheEndOfTheTextStopThere)
{
    // Each text ends inside a code or a character; the walk ends at the terminator without reading on.
    const LayoutCase cases[] = {
        {"# as the last byte", 0, "ab#", {"T 0,0 w16 'ab'"}, 16, 16},
        {"colour code cut short", 0, "ab#cFF00", {"T 0,0 w16 'ab'"}, 16, 16},
        {"colour code without digits", 0, "ab#d", {"T 0,0 w16 'ab'"}, 16, 16},
        {"alignment without digits", 0, "ab#p", {"T 0,0 w16 'ab'"}, 16, 16},
        {"picture code without digits (no id 0 here)", 0, "ab#s", {"T 0,0 w16 'ab'"}, 16, 16},
        {"lone lead byte: one full-width character", 0, "a\xD6", {"T 0,0 w24 'a\xD6'"}, 24, 16},
        {"a lead byte takes the # of a code as its second byte", 0, "\xD6#n", {"T 0,0 w24 '\xD6#n'"}, 24, 16},
        {"a line break alone makes two lines", 0, "#n", {}, 0, 32},
        // 0x80 and 0xFF are not GBK lead bytes: each is a half-width character and the # after it
        // starts a code.
        {"0x80 and 0xFF are one-byte characters", 0, "\x80#n\xFF", {"T 0,0 w8 '\x80'", "T 0,16 w8 '\xFF'"}, 8, 32},
    };
    orbGuiRichText rt(1, {0, 0, 200, 100});
    rt.CopyFont(font);
    for (const LayoutCase& k : cases) {
        SCOPED_TRACE(k.name);
        // The text sits at the end of a heap buffer that ends right after its terminator, led by
        // dropped codes so that no copy of it fits a string's inline buffer (AddressSanitizer sees
        // any read past the end).
        const std::string text = std::string("#x#x#x#x#x#x#x#x") + k.text;
        std::vector<char> exact(text.c_str(), text.c_str() + text.size() + 1);
        // The eight dropped "#x" codes add no segments, so the expected layouts are the ones the
        // bare text would give. The lone lead byte counts as one full-width character: 8 + 16 =
        // 24.
        rt.SetText(exact.data());
        EXPECT_EQ(Segments(rt), k.segments);
        EXPECT_EQ(rt.GetTextWidth(), k.width);
        EXPECT_EQ(rt.GetTextHeigth(), k.height);
    }
}

// An unparsed alignment number leaves the line on the left, while the #p2 in the second case stays
// in force because the huge number is unknown; the right-aligned line is 100 - 16 = 84.
TEST_F(RichTextTest, HugeNumbersNameNothing)
{
    // A number does not wrap round: 4294967297 is not 1, 65543 is not 7 (ids are 16 bits).
    const LayoutCase cases[] = {
        {"alignment", 100, "#p4294967297ab", {"T 0,0 w16 'ab'"}, 100, 16},
        {"alignment past 64 bits", 100, "#p2#p99999999999999999999999ab", {"T 84,0 w16 'ab'"}, 100, 16},
        {"sprite id past 16 bits", 0, "#s65543x", {"T 0,0 w8 'x'"}, 8, 16},
        {"sprite id past 32 bits", 0, "#s4294967303x", {"T 0,0 w8 'x'"}, 8, 16},
    };
    orbGuiRichText rt(1, {0, 0, 200, 100});
    // Sprite 7 is registered, so an id that wrapped round to 7 would show up as a segment.
    ASSERT_TRUE(rt.CopySprite(7, small));
    rt.CopyFont(font);
    for (const LayoutCase& k : cases) {
        SCOPED_TRACE(k.name);
        rt.SetTextWidth(k.wrap);
        rt.SetText(k.text);
        EXPECT_EQ(Segments(rt), k.segments);
    }
}

TEST_F(RichTextTest, ReportedSizesSaturateAt16Bits)
{
    // 5 000 line breaks make 5 001 lines of 16 pixels (80 016); 10 000 characters make a line 80 000
    // wide. The layout keeps the full sizes; the control reports the largest 16-bit size.
    struct Case {
        const char* name;
        std::string text;
        int fullWidth, fullHeight;
        unsigned short width, height;
    };
    std::string breaks;
    for (int i = 0; i < 5000; ++i) breaks += "#n";
    // Each half-width character is 8 pixels, so 8191 characters make 65528, which still fits under
    // 65535.
    const Case cases[] = {
        {"tall", breaks, 0, 80016, 0, 65535},
        {"wide", std::string(10000, 'a'), 80000, 16, 65535, 16},
        {"just fits", std::string(8191, 'a'), 65528, 16, 65528, 16},
    };
    orbGuiRichText rt(1, {0, 0, 200, 100});
    rt.CopyFont(font);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        rt.SetText(k.text.c_str());
        // The layout's own fields hold the full sizes; only the control's getters clamp them.
        EXPECT_EQ(rt.richText->maxWidth, k.fullWidth);
        EXPECT_EQ(rt.richText->textHeight, k.fullHeight);
        EXPECT_EQ(rt.GetTextWidth(), k.width);
        EXPECT_EQ(rt.GetTextHeigth(), k.height);
    }
}

TEST_F(RichTextTest, FontSpacingAndLineSpacingEnterTheLayout)
{
    // Spacing 2 and line spacing 4: half-width advance 2 + 8, full-width 2 + 16, line 20.
    orbFont* spaced = font->Clone();
    // With these spacings, "a中" measures (2 + 8) + (2 + 16) = 28 and "b" measures 10; two lines of
    // 20 give 40.
    spaced->SetCharSpacing(2);
    spaced->SetLineSpacing(4);
    spaced->SetAlign(ORB_TEXT_CENTER);
    orbGuiRichText rt(1, {0, 0, 200, 100});
    rt.CopyFont(spaced);
    // The font is released straight after the copy, and the layout still works, which shows the
    // control keeps its own clone.
    spaced->Release();
    EXPECT_EQ(rt.GetFont()->GetAlign(), ORB_TEXT_LEFT) << "the clone is aligned left";
    rt.SetText("a中#nb");
    EXPECT_EQ(Segments(rt), (std::vector<std::string>{"T 0,0 w28 'a中'", "T 0,20 w10 'b'"}));
    EXPECT_EQ(rt.GetTextWidth(), 28);
    EXPECT_EQ(rt.GetTextHeigth(), 40);
}

// --- control ------------------------------------------------------------------------------------

TEST_F(RichTextTest, TextNeedsAFontAndNullChangesNothing)
{
    orbGuiRichText rt(1, {0, 0, 200, 100});
    EXPECT_EQ(rt.GetType(), ORB_GUI_RICHTEXT);
    EXPECT_TRUE(rt.IsStatic());
    EXPECT_EQ(rt.GetFont(), nullptr);
    rt.SetText("abc");
    EXPECT_STREQ(rt.GetText(), "") << "nothing is stored before the first font";
    EXPECT_TRUE(rt.richText->segments.empty());

    rt.CopyFont(font);
    EXPECT_NE(rt.GetFont(), font) << "the control keeps its own clone";
    rt.SetText("abc");
    // A null text changes nothing, and the stored "abc" stays 3 x 8 = 24 wide.
    rt.SetText(nullptr);
    EXPECT_STREQ(rt.GetText(), "abc");
    EXPECT_EQ(rt.GetTextWidth(), 24);
    // The stored text is passed back in; SetText must read it before replacing it.
    rt.SetText(rt.GetText());  // its own stored text
    EXPECT_STREQ(rt.GetText(), "abc");
    EXPECT_EQ(rt.GetTextWidth(), 24);

    // At width 16, "abc" wraps into "ab" and "c", which gives two lines of 16.
    rt.SetTextWidth(16);
    EXPECT_EQ(rt.GetTextHeigth(), 32) << "a new width lays the stored text out again";
    rt.SetTextWidth(0);

    rt.CopyFont(rt.GetFont());  // its own clone: cloned before the old one goes
    ASSERT_NE(rt.GetFont(), nullptr);
    EXPECT_EQ(rt.GetTextWidth(), 24);

    // Removing the font leaves the last layout in place, as the segment count shows.
    rt.CopyFont(nullptr);
    EXPECT_EQ(rt.GetFont(), nullptr);
    EXPECT_EQ(rt.richText->segments.size(), 1u) << "the layout stays";
    rt.SetText("abcdef");
    EXPECT_STREQ(rt.GetText(), "abc") << "ignored without a font";

    // With a 32-pixel font, "abc" is 3 x 16 = 48 wide and one line of 32 high.
    orbFont* big = Font_Create("宋体", 32);
    ASSERT_NE(big, nullptr);
    rt.CopyFont(big);
    big->Release();
    EXPECT_EQ(rt.GetTextWidth(), 48) << "a new font lays the text out again";
    EXPECT_EQ(rt.GetTextHeigth(), 32);
}

TEST_F(RichTextTest, PicturesRegisterOncePerIdAndLayoutsDoNotFollowThem)
{
    orbGuiRichText rt(1, {0, 0, 200, 100});
    rt.CopyFont(font);
    // Null pictures are refused for both kinds.
    EXPECT_FALSE(rt.CopySprite(4, nullptr));
    EXPECT_FALSE(rt.CopyAnimation(4, nullptr));
    EXPECT_TRUE(rt.CopySprite(4, small));
    EXPECT_FALSE(rt.CopySprite(4, square32)) << "the id is taken";
    EXPECT_TRUE(rt.CopyAnimation(4, anim)) << "animations have their own ids";
    rt.SetText("#s4");
    EXPECT_EQ(rt.GetTextWidth(), 8) << "the first sprite stayed";

    // Sprite 9 is not yet registered here, so it takes no room and "ab" starts at 0.
    rt.SetText("#s9ab");
    ASSERT_TRUE(rt.CopySprite(9, small));
    EXPECT_EQ(Segments(rt), (std::vector<std::string>{"T 0,0 w16 'ab'"})) << "registering does not lay out";
    // Only laying out again picks up the picture registered after the text was set.
    rt.SetText(rt.GetText());
    EXPECT_EQ(Segments(rt), (std::vector<std::string>{"S9 0,0 w8", "T 8,0 w16 'ab'"}));
    // Removing a sprite leaves the layout untouched until the next SetText.
    rt.RemoveSprite(9);
    EXPECT_EQ(Segments(rt), (std::vector<std::string>{"S9 0,0 w8", "T 8,0 w16 'ab'"})) << "the room stays";
    rt.RemoveSprite(9);  // no longer registered
    rt.RemoveAnimation(77);
    EXPECT_TRUE(rt.CopySprite(9, square32)) << "the id is free again";
}

TEST_F(RichTextTest, PicturesAndFontAreClonesTheControlOwns)
{
    // The control is made on the heap so it can be deleted while its copy is still in use.
    auto* rt = new orbGuiRichText(1, {0, 0, 200, 100});
    rt->CopyFont(font);
    ASSERT_TRUE(rt->CopySprite(1, small));
    ASSERT_TRUE(rt->CopyAnimation(2, anim));
    // The registry holds clones, so its pointers differ from the caller's.
    EXPECT_NE(rt->richText->sprites.at(1), small);
    EXPECT_NE(rt->richText->animations.at(2), anim);
    rt->SetText("x#s1#a2");

    // The copy constructor clones the layout, the font and the pictures, so nothing is shared with
    // the source.
    orbGuiRichText copy(*rt);
    EXPECT_NE(copy.richText, rt->richText);
    EXPECT_NE(copy.GetFont(), rt->GetFont());
    EXPECT_NE(copy.richText->sprites.at(1), rt->richText->sprites.at(1));
    delete rt;  // the copy keeps working on its own clones
    // "x" is 8 wide, the sprite sits at 8 and is 8 wide, and the animation starts at 16.
    EXPECT_EQ(Segments(copy), (std::vector<std::string>{"T 0,0 w8 'x'", "S1 8,0 w8", "A2 16,0 w20"}));
    copy.SetText("#a2#s1");
    // The animation's 20 plus the sprite's 8 gives 28.
    EXPECT_EQ(copy.GetTextWidth(), 28);

    orbGuiRichText assigned(5, {0, 0, 10, 10});
    // Assignment clones the font too, as the inequality below shows.
    assigned = copy;
    EXPECT_EQ(assigned.GetTextWidth(), 28);
    EXPECT_NE(assigned.GetFont(), copy.GetFont());
}

TEST_F(RichTextTest, UpdateKeepsEveryAnimationPlaying)
{
    // No font or text is needed: OnUpdate starts every registered animation, whether the text uses
    // it or not.
    orbGuiRichText rt(1, {0, 0, 200, 100});
    ASSERT_TRUE(rt.CopyAnimation(2, anim));
    ASSERT_TRUE(rt.CopyAnimation(5, anim));
    orbAnimation* used = rt.richText->animations.at(2);
    orbAnimation* unused = rt.richText->animations.at(5);
    EXPECT_FALSE(used->IsPlaying());
    rt.OnUpdate(0.0f);
    EXPECT_TRUE(used->IsPlaying());
    EXPECT_TRUE(unused->IsPlaying()) << "animations the text does not use run too";
    // After 0.15 seconds the used animation has reached frame 1.
    rt.OnUpdate(0.15f);
    EXPECT_EQ(used->GetFrame(), 1);
    used->Stop();
    rt.OnUpdate(0.0f);
    EXPECT_TRUE(used->IsPlaying()) << "a stopped animation starts again";
    // Only the control's clones were played, never the caller's animation.
    EXPECT_FALSE(anim->IsPlaying()) << "the caller's animation is untouched";
}

// --- drawing ------------------------------------------------------------------------------------

// Reads pixels back: a suite of its own, run where there is a display and GL.
using RichTextDrawingTest = RichTextTest;

TEST_F(RichTextDrawingTest, DrawsColouredTextUnderlinesAndPictures)
{
    // At (10, 20): "ab" green underlined, the 8 x 8 red sprite, "cd" blue, the 20 x 10 blue animation.
    orbGuiRichText rt(1, {10, 20, 140, 60});
    ASSERT_TRUE(rt.CopySprite(1, small));
    ASSERT_TRUE(rt.CopyAnimation(2, anim));
    rt.CopyFont(font);
    rt.SetText("#cFF00FF00#uab#u#s1#cFF0000FFcd#a2");
    Frame([&] { rt.OnRender(); });

    // The underline: one font size below the top, as long as "ab" (x 10 .. 26), and nowhere else.
    EXPECT_GE(CountColour(10, 35, 16, 3, 0x00FF00), 15) << "underline under ab";
    EXPECT_EQ(CountColour(27, 34, 60, 5, 0x00FF00), 0) << "nothing underlined after ab";
    EXPECT_GT(CountNear(10, 20, 16, 14, 0x00FF00), 0) << "ab in green";
    // The value 64 is 8 x 8, every pixel of the sprite's room.
    EXPECT_EQ(CountColour(26, 20, 8, 8, 0xFF0000), 64) << "the sprite fills its room at the line's top";
    EXPECT_GT(CountNear(34, 20, 16, 16, 0x0000FF), 0) << "cd in blue";
    // The value 200 is 20 x 10, every pixel of the animation.
    EXPECT_EQ(CountColour(50, 20, 20, 10, 0x0000FF), 200) << "the animation after cd";

    // A removed sprite leaves its room empty: cd and the animation stay where they were.
    rt.RemoveSprite(1);
    Frame([&] { rt.OnRender(); });
    EXPECT_EQ(CountColour(26, 20, 8, 8, 0x000000), 64);
    EXPECT_GT(CountNear(34, 20, 16, 16, 0x0000FF), 0);
    EXPECT_EQ(CountColour(50, 20, 20, 10, 0x0000FF), 200);

    // Without a font nothing is drawn.
    rt.CopyFont(nullptr);
    Frame([&] { rt.OnRender(); });
    // The whole screen stays black.
    EXPECT_EQ(CountColour(0, 0, kScreenWidth, kScreenHeight, 0x000000), kScreenWidth * kScreenHeight);
}

TEST_F(RichTextDrawingTest, DrawsInItsWindowWithOutlineAndShadow)
{
    // The window is on the stack and owns rt, which was added to it.
    orbGuiWindow root(0, {0, 0, 160, 120});
    auto* rt = new orbGuiRichText(1, {0, 0, 100, 40});
    ASSERT_TRUE(root.AddCtrl(rt, false));
    // The root is at 0, 0, so screen position (30, 40) is where the text is drawn.
    rt->SetPos(30, 40);
    orbFont* outlined = Font_Create("宋体", 16, false, true);
    ASSERT_NE(outlined, nullptr);
    rt->CopyFont(outlined);
    outlined->Release();
    // The adjacent literals join into one markup: a red shadow, a blue border, then one full-width
    // glyph.
    rt->SetText(
        "#d"
        "FFFF0000"
        "#b"
        "FF0000FF"
        "田");
    Frame([&] { root.OnRender(); });
    EXPECT_GT(CountNear(30, 40, 18, 18, 0xFFFFFF), 0) << "the glyph";
    EXPECT_GT(CountNear(30, 40, 18, 18, 0x0000FF), 0) << "its outline";
    // The shadow is looked for one pixel right of and below the glyph's area.
    EXPECT_GT(CountNear(31, 41, 18, 18, 0xFF0000), 0) << "its shadow";
    // The columns 0 to 29 stay black.
    EXPECT_EQ(CountColour(0, 0, 30, 120, 0x000000), 30 * 120) << "nothing left of the control";
}

}  // namespace
}  // namespace orb::test
