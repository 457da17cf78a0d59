// The framework's console: shown and hidden by F10 (band pixels), commands typed and entered, the
// history recalled with Up and Down, the output trimmed to 15 lines and a byte cap, and Ctrl+V pasting
// the clipboard as one line.
#include "app/app_fixture.h"

#include <string>

#include "platform/clipboard.h"

namespace orb::test {
namespace {

using Events = std::vector<std::string>;

// The scripted application clears to 0xFF000000 and BackBufferRgb drops the alpha byte, so a frame
// without the band reads exactly this value.
constexpr uint32_t kBlack = 0x000000;

// The band's colour (0x800000FF at half alpha) over black, read at a point of the band that holds no text.
bool IsBand(uint32_t rgb)
{
    // Half of 0xFF blended over black is about 0x80 in blue with red and green at zero; the range
    // 0x7E to 0x81 allows for rounding in the blend.
    return (rgb & 0xFFFF00) == 0 && (rgb & 0xFF) >= 0x7E && (rgb & 0xFF) <= 0x81;
}

// The GBK rule, written out here so that the test does not borrow the engine's.
bool IsGbkLead(char c)
{
    // Bytes 0x81 to 0xFE start a two-byte character; 0xFF and anything below 0x81 stand alone as
    // one byte.
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x81 && b <= 0xFE;
}

uint32_t BandProbe()
{
    // Pixel x = 600, y = 100 of a 640-pixel-wide back buffer (row 100 times 640 plus 600), a spot
    // the band covers while its text does not reach it.
    return BackBufferRgb()[100 * 640 + 600];
}

TEST_F(AppTest, F10ShowsAndHidesTheConsoleAndDisablingHidesIt)
{
    ScriptedApp app;
    app.recordFrames = false;
    app.EnableConsole(true);
    std::vector<uint32_t> probes;
    std::vector<bool> shown;
    auto look = [&] {
        probes.push_back(BandProbe());
        shown.push_back(app.IsConsoleShow());
    };
    // A pushed key is seen two frames later and drawn the frame after that, so each look comes
    // four frames after its push: hidden at 2, shown at 7, hidden at 12, shown at 17, then hidden
    // at 19 and 24 once the console is disabled.
    app.steps = {
        {2, look},
        {3, [] { PushKey(SDL_SCANCODE_F10); }},
        {7, look},
        {8, [] { PushKey(SDL_SCANCODE_F10); }},
        {12, look},
        {13, [] { PushKey(SDL_SCANCODE_F10); }},
        {17,
         [&] {
             look();
             // Disabling while the console is shown must hide it, so the look at frame 19 expects
             // black.
             app.EnableConsole(false);
         }},
        {19, look},
        {20, [] { PushKey(SDL_SCANCODE_F10); }},  // the key no longer works
        {24, look},
    };
    app.lastFrame = 24;
    app.Start();
    ASSERT_EQ(probes.size(), 6u);
    const bool expectBand[] = {false, true, false, true, false, false};
    for (size_t i = 0; i < probes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(IsBand(probes[i]), expectBand[i]) << std::hex << probes[i];
        if (!expectBand[i]) {
            // Without the band the probe must be the plain clear colour, not merely a non-blue
            // shade.
            EXPECT_EQ(probes[i], kBlack);
        }
        EXPECT_EQ(shown[i], expectBand[i]);
    }
    EXPECT_FALSE(orbConsole::Instance().IsEnabled());
}

TEST_F(AppTest, TypedCommandReachesOnCommandAndTheOutput)
{
    ScriptedApp app;
    app.recordFrames = false;
    app.EnableConsole(true);
    std::string lineBeforeEnter, lineAfter;
    // With recordFrames false, the events hold only the life cycle and the command, so the command
    // must appear exactly once between initiate and release.
    app.steps = {
        {1, [] { PushKey(SDL_SCANCODE_F10); }},
        {5, [] { PushText("help"); }},
        {7,
         [&] {
             lineBeforeEnter = orbConsole::Instance().GetText();
             PushKey(SDL_SCANCODE_RETURN);
         }},
        {10, [&] { lineAfter = orbConsole::Instance().GetText(); }},
    };
    app.lastFrame = 10;
    app.Start();
    EXPECT_EQ(lineBeforeEnter, "help");
    EXPECT_EQ(app.events, (Events{"config", "initiate", "command help", "release"}));
    // After Enter the command line is empty, and the output holds the entered command followed by
    // a newline.
    EXPECT_EQ(lineAfter, "");
    EXPECT_EQ(orbConsole::Instance().output, "help\n");
}

// --- history --------------------------------------------------------------------------------------

TEST_F(AppTest, HistoryRecallWalksUpAndDown)
{
    orbConsole& console = orbConsole::Instance();
    console.SetEnabled(true);
    // Key -1 inserts its text; key 13 enters the line and returns true only when a command was
    // taken.
    auto enter = [&](const char* command) {
        console.Clear();
        console.OnKeyClick(-1, command);
        return console.OnKeyClick(13, "");
    };
    EXPECT_FALSE(console.OnKeyClick(13, "")) << "Enter on an empty line is no command";
    // Up and Down before any command change nothing.
    console.OnKeyClick(-1, "typed");
    console.OnKeyClick(38, "");
    EXPECT_STREQ(console.GetText(), "typed");
    ASSERT_TRUE(enter("one"));
    ASSERT_TRUE(enter("two"));
    ASSERT_TRUE(enter("three"));
    console.Clear();

    struct Step {
        int key;
        const char* line;
        int index;
    };
    // Key 38 moves toward older entries and 40 toward newer ones. Index 0 is the newest entry and
    // -1 means nothing is recalled, which shows an empty line.
    const Step steps[] = {
        {38, "three", 0}, {38, "two", 1},   {38, "one", 2}, {38, "one", 2},  // a fourth Up does nothing
        {40, "two", 1},   {40, "three", 0}, {40, "", -1},   {40, "", -1},    // past the newest: empty
        {38, "three", 0},
    };
    for (const Step& s : steps) {
        console.OnKeyClick(s.key, "");
        EXPECT_STREQ(console.GetText(), s.line) << "key " << s.key;
        EXPECT_EQ(console.historyIndex, s.index) << "key " << s.key;
        EXPECT_EQ(console.GetCurPos(), console.GetTextLength()) << "caret at the end";
    }
    EXPECT_EQ(console.output, "one\ntwo\nthree\n");
}

// Twenty commands are entered. history keeps fifteen (cmd20 at index 0 down to cmd6 at index 14),
// but historyCount stops at 14, so twenty Up presses stop at index 13, which holds cmd7.
TEST_F(AppTest, HistoryKeepsFifteenAndRecallsFourteen)
{
    orbConsole& console = orbConsole::Instance();
    for (int i = 1; i <= 20; ++i) {
        console.Clear();
        console.OnKeyClick(-1, ("cmd" + std::to_string(i)).c_str());
        ASSERT_TRUE(console.OnKeyClick(13, ""));
    }
    EXPECT_EQ(console.historyCount, 14);
    EXPECT_EQ(console.history[0], "cmd20");
    EXPECT_EQ(console.history[14], "cmd6");
    for (int i = 0; i < 20; ++i) console.OnKeyClick(38, "");
    EXPECT_STREQ(console.GetText(), "cmd7") << "the oldest entry Up reaches is the 14th";
}

// --- output ---------------------------------------------------------------------------------------

TEST_F(AppTest, OutputKeepsTheLastFifteenLines)
{
    ScriptedApp app;
    for (int i = 1; i <= 20; ++i) app.WriteConsoleLog(("line " + std::to_string(i)).c_str());
    app.WriteConsoleLog(nullptr);
    std::string expected = "\n";
    for (int i = 6; i <= 20; ++i) expected += "line " + std::to_string(i) + "\n";
    EXPECT_EQ(orbConsole::Instance().output, expected);
}

TEST_F(AppTest, OutputIsCappedAtACharacterBoundary)
{
    ScriptedApp app;
    struct Case {
        const char* name;
        std::string text;
    };
    // Each case is longer than kMaxOutputBytes, so "before" is pushed out and only the tail of the
    // huge line remains. The leading "a" or "ab" shifts where the cut falls relative to the
    // three-byte pattern.
    const Case cases[] = {
        {"one huge line of single bytes", std::string(1 << 20, 'x')},
        {"one huge line of two-byte characters", std::string("a") +
                                                     [] {
                                                         std::string s;
                                                         for (int i = 0; i < 300000; ++i) s += "\xB0\xA1";
                                                         return s;
                                                     }()},
        // 0xFF is a character of one byte: the cut must not take it as the lead of the next byte.
        {"one huge line of 0xFF and two-byte characters",
         [] {
             std::string s;
             for (int i = 0; i < 200000; ++i) s += "\xFF\xB0\xA1";
             return s;
         }()},
        {"the same one byte further on",
         [] {
             std::string s = "a";
             for (int i = 0; i < 200000; ++i) s += "\xFF\xB0\xA1";
             return s;
         }()},
        {"the same two bytes further on",
         [] {
             std::string s = "ab";
             for (int i = 0; i < 200000; ++i) s += "\xFF\xB0\xA1";
             return s;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        orbConsole::Instance().ResetForTests();
        app.WriteConsoleLog("before");
        app.WriteConsoleLog(c.text.c_str());
        const std::string& out = orbConsole::Instance().output;
        EXPECT_LE(out.size(), orbConsole::kMaxOutputBytes);
        // Moving the cut forward to a character start can cost one byte below the cap, never more.
        EXPECT_GE(out.size(), orbConsole::kMaxOutputBytes - 1);
        EXPECT_EQ(out.back(), '\n');
        // What is kept is the end of the line, starting on one of its characters.
        const std::string kept = out.substr(0, out.size() - 1);
        ASSERT_GE(c.text.size(), kept.size());
        const size_t from = c.text.size() - kept.size();
        EXPECT_EQ(c.text.compare(from, std::string::npos, kept), 0);
        size_t i = 0;
        while (i < from) i += IsGbkLead(c.text[i]) ? 2 : 1;
        EXPECT_EQ(i, from) << "the cut splits a character";
    }
}

// --- paste ----------------------------------------------------------------------------------------

TEST_F(AppTest, CtrlVPastesTheClipboardAsOneLine)
{
    struct Case {
        const char* clipboard;
        std::string line;
    };
    // Carriage returns, line feeds and tabs each become a single space, and a CR LF pair counts as
    // one break, as in "say\r\nhello" becoming "say hello".
    const Case cases[] = {
        {"dir", "dir"},
        {"say\r\nhello\nworld\r", "say hello world "},
        {"tab\there", "tab here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipboard);
        orbConsole::Instance().ResetForTests();
        ScriptedApp app;
        app.recordFrames = false;
        app.EnableConsole(true);
        std::string line;
        app.steps = {
            {1, [] { PushKey(SDL_SCANCODE_F10); }},
            {4,
             [&] {
                 platform::WriteClipboard(c.clipboard);
                 // Ctrl stays down while V is pressed and released, and is let go only at frame 8,
                 // after the paste has been seen.
                 PushKeyEvent(SDL_SCANCODE_LCTRL, true);
                 PushKey(SDL_SCANCODE_V);
             }},
            {8,
             [&] {
                 PushKeyEvent(SDL_SCANCODE_LCTRL, false);
                 line = orbConsole::Instance().GetText();
             }},
        };
        app.lastFrame = 8;
        app.Start();
        EXPECT_EQ(line, c.line);
    }
}

TEST_F(AppTest, PasteIsCutToTheCommandLineLength)
{
    // The 2001-byte flattened text is inserted in one call, and the command line takes only
    // kMaxCommandBytes of it.
    const std::string flat = orbConsole::FlattenPaste(std::string(2000, 'p') + "\n");
    orbConsole& console = orbConsole::Instance();
    console.OnKeyClick(-1, flat.c_str());
    EXPECT_EQ(console.GetTextLength(), orbConsole::kMaxCommandBytes);
}

}  // namespace
}  // namespace orb::test
