// Edit box and list box: GBK and UTF-8 editing at the caret, limits, caret blink and drawing; list selection,
// scrolling, keys, clicks, contexts and rows; typing Chinese through a text event with no key press.
#include "objects/objects_fixture.h"

#include <orbanix/gui_widgets.h>
#include <orbanix/input.h>
#include <orbanix/wintypes.h>

#include <SDL.h>

#include "gui/gui_fixture.h"
#include "input/input.h"
#include "platform/clipboard.h"
#include "platform/window.h"

namespace orb::test {
namespace {

// Each test gets a size-16 font and scripted input installed for the GUI. GUI state is released
// before and after each test.
class TextWidgetsTest : public ObjectsTest {
public:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        orbGuiManagerImp::Instance().Release();
        SetGuiInput(&input);
        font = Font_Create("宋体", 16);
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override
    {
        orbGuiManagerImp::Instance().Release();
        SetGuiInput(nullptr);
        // The font can be null if the assertion in SetUp failed.
        if (font) font->Release();
        ObjectsTest::TearDown();
    }
    ScriptedInput input;
    orbFont* font = nullptr;
};

// --- edit box: editing --------------------------------------------------------------------------

struct EditCase {
    const char* name;
    const char* text;
    unsigned maxChars;
    // This byte offset is written straight into caretPos.
    unsigned caret;
    // The value -1 means paste, as in the case "paste with key -1". It inserts the typed text like
    // any other key.
    int key;
    // This is the text handed to OnKeyClick with the key.
    const char* typed;
    const char* expectText;
    // This is the expected caret position, as a byte offset.
    unsigned expectCaret;
};

TEST_F(TextWidgetsTest, EditBoxKeysEditAtTheCaretByCharacters)
{
    // In GBK, 中 takes two bytes, so "a中" is three bytes. For example, backspace at caret 3 removes
    // bytes 1..2 and leaves "a" with the caret at 1. With a limit of 5, "abc" plus 中 is exactly 5
    // bytes, so 文 is dropped.
    const EditCase cases[] = {
        {"typed letter", "ab", 100, 2, 'C', "c", "abc", 3},
        {"backspace after a two-byte character", "a中", 100, 3, VK_BACK, "", "a", 1},
        {"left over a two-byte character", "a中", 100, 3, VK_LEFT, "", "a中", 1},
        {"right over a two-byte character", "中a", 100, 0, VK_RIGHT, "", "中a", 2},
        {"delete a two-byte character", "中a", 100, 0, VK_DELETE, "", "a", 0},
        {"delete a lone lead byte at the end", "a\x81", 100, 1, VK_DELETE, "", "a", 1},
        {"right over a lone lead byte moves by one", "a\x81", 100, 1, VK_RIGHT, "", "a\x81", 2},
        // 0x80 and 0xFF are not GBK lead bytes: each is a character of one byte.
        {"backspace after 0xFF removes one byte", "\x80\xFF", 100, 2, VK_BACK, "", "\x80", 1},
        {"right over 0x80 moves by one", "\x80xy", 100, 0, VK_RIGHT, "", "\x80xy", 1},
        {"delete 0xFF keeps the character after it", "\xFF中", 100, 0, VK_DELETE, "", "中", 0},
        {"backspace at the start", "ab", 100, 0, VK_BACK, "", "ab", 0},
        {"delete at the end", "ab", 100, 2, VK_DELETE, "", "ab", 2},
        {"only whole characters fit", "abc", 5, 3, 0xE5, "中文", "abc中", 5},
        {"nothing fits", "abcde", 5, 5, 'X', "x", "abcde", 5},
        {"insert in the middle", "ad", 100, 1, 0xE5, "bc", "abcd", 3},
        {"paste with key -1", "", 100, 0, -1, "中文", "中文", 4},
        {"caret inside a character snaps back first", "中", 100, 1, 0xE5, "a", "a中", 1},
    };
    for (const EditCase& k : cases) {
        SCOPED_TRACE(k.name);
        orbGuiEditBox edit(1, {0, 0, 100, 20});
        edit.SetMaxCharNum(k.maxChars);
        edit.SetText(k.text);
        // Setting caretPos directly bypasses SetCurPos, which snaps and clamps the caret (see
        // EditBoxTextCaretAndLimits).
        edit.caretPos = k.caret;  // placed by hand, as a game could
        // OnKeyClick returns false in every one of these cases, including those that change the
        // text.
        EXPECT_FALSE(edit.OnKeyClick(k.key, k.typed));
        EXPECT_STREQ(edit.GetText(), k.expectText);
        EXPECT_EQ(edit.GetCurPos(), k.expectCaret);
        // The length is counted in bytes, not in characters.
        EXPECT_EQ(edit.GetTextLength(), std::strlen(k.expectText));
    }
}

TEST_F(TextWidgetsTest, Utf8EditBoxEditsWholeCharactersOfAnyLength)
{
    System_SetState(ORB_UTF8, true);
    // In UTF-8 mode, 中 is 3 bytes and 😀 is 4, so "中😀" is 7 bytes. Backspace at 7 removes the 4
    // bytes of the emoji and leaves the caret at 3. With a limit of 6, "ab" plus 中 makes 5 bytes,
    // and adding 文 would make 8.
    const EditCase cases[] = {
        {"backspace after a three-byte character", u8"a中", 100, 4, VK_BACK, "", "a", 1},
        {"backspace after an emoji", u8"中😀", 100, 7, VK_BACK, "", u8"中", 3},
        {"backspace after an accented letter", u8"éa", 100, 2, VK_BACK, "", "a", 0},
        {"left over an emoji", u8"a😀", 100, 5, VK_LEFT, "", u8"a😀", 1},
        {"right over a three-byte character", u8"中a", 100, 0, VK_RIGHT, "", u8"中a", 3},
        {"delete a Hangul syllable", u8"한a", 100, 0, VK_DELETE, "", "a", 0},
        {"a stray byte is a character of one byte", "a\xE4", 100, 2, VK_BACK, "", "a", 1},
        {"only whole characters fit", "ab", 6, 2, 0xE5, u8"中文", u8"ab中", 5},
        {"caret inside a character snaps back first", u8"😀", 100, 2, 0xE5, "a", u8"a😀", 1},
    };
    for (const EditCase& k : cases) {
        SCOPED_TRACE(k.name);
        orbGuiEditBox edit(1, {0, 0, 100, 20});
        edit.SetMaxCharNum(k.maxChars);
        edit.SetText(k.text);
        edit.caretPos = k.caret;
        EXPECT_FALSE(edit.OnKeyClick(k.key, k.typed));
        EXPECT_STREQ(edit.GetText(), k.expectText);
        EXPECT_EQ(edit.GetCurPos(), k.expectCaret);
    }
}

TEST_F(TextWidgetsTest, EditBoxTextCaretAndLimits)
{
    orbGuiEditBox edit(1, {0, 0, 100, 20});
    edit.SetText("hello");
    // SetText leaves the caret before the last character, so for "hello" the offset is 4.
    EXPECT_EQ(edit.GetCurPos(), 4u) << "before the final o";
    edit.SetCurPos(edit.GetTextLength());
    EXPECT_EQ(edit.GetCurPos(), 5u);
    edit.SetCurPos(99);
    // An offset past the end is not clamped to the end. It ends up before the last character
    // again, at 4.
    EXPECT_EQ(edit.GetCurPos(), 4u);
    edit.SetText("ab中");
    EXPECT_EQ(edit.GetCurPos(), 2u) << "before the last character, not inside it";
    edit.SetCurPos(3);
    EXPECT_EQ(edit.GetCurPos(), 2u);
    edit.SetMaxCharNum(3);
    // Keeping 中 would need 4 bytes, which is over the limit of 3, so "ab" remains and the caret
    // moves back to 1.
    EXPECT_STREQ(edit.GetText(), "ab") << "the cut never splits a character";
    EXPECT_EQ(edit.GetCurPos(), 1u);
    edit.SetText(nullptr);
    EXPECT_TRUE(edit.IsEmpty());
    EXPECT_STREQ(edit.GetText(), "");
    EXPECT_EQ(edit.GetCurPos(), 0u);
    edit.SetText("x");
    edit.Clear();
    EXPECT_TRUE(edit.IsEmpty());
    edit.SetText("abc");
    // Passing the box's own buffer must leave the text unchanged.
    edit.SetText(edit.GetText());  // its own text
    EXPECT_STREQ(edit.GetText(), "abc");
    EXPECT_TRUE(edit.OnMouseLButton(true));
    EXPECT_TRUE(edit.OnMouseLButton(false));
}

// --- edit box: drawing --------------------------------------------------------------------------

TEST_F(TextWidgetsTest, EditBoxCaretBlinksInTheSecondHalfOfEachSecond)
{
    orbGuiEditBox edit(1, {10, 10, 120, 20});
    edit.SetFont(font);
    edit.SetCurColor(0xFFFF00FF);
    edit.SetText("ab");
    edit.SetCurPos(2);
    // The caret sits after 2 characters, each taking half of (16 + spacing), past the left edge at
    // 10 and one more pixel. With zero spacing this gives 10 + 1 + 16 = 27.
    const int caretX = 10 + 1 + int((16 + font->GetCharSpacing()) * 2 * 0.5f);
    auto caretShown = [&] {
        Frame([&] { edit.OnRender(); });
        // The check looks for the caret colour in a strip 3 pixels wide around caretX, over the
        // full height of the box.
        return CountColour(caretX - 1, 10, 3, 20, 0xFFFF00FF) > 0;
    };
    EXPECT_FALSE(caretShown()) << "not focused";
    edit.OnFocus(true);
    EXPECT_FALSE(caretShown()) << "the first half second after the focus";
    edit.OnUpdate(0.1f);
    EXPECT_TRUE(caretShown());
    // This update passes the second's end. The caret is still drawn on this frame, then caretTime
    // is reset to zero, so the next frame hides it.
    edit.OnUpdate(0.5f);  // 1.1: drawn, then the clock restarts
    EXPECT_TRUE(caretShown());
    EXPECT_FLOAT_EQ(edit.caretTime, 0);
    EXPECT_FALSE(caretShown());
    // After a key press the caret stays hidden until the next update.
    edit.OnKeyClick('X', "");
    EXPECT_FALSE(caretShown()) << "a key restarts the visible half";
    edit.OnUpdate(0.01f);
    EXPECT_TRUE(caretShown());
    edit.OnFocus(false);
    EXPECT_FALSE(caretShown());
}

TEST_F(TextWidgetsTest, EditBoxDrawsItsTextAndKeepsTheFontAlignment)
{
    orbGuiEditBox edit(1, {10, 10, 120, 20});
    edit.SetFont(font);
    edit.SetTextColor(0xFF00FF00);
    font->SetAlign(ORB_TEXT_RIGHT);
    Frame([&] { edit.OnRender(); });
    // With no text, nothing is drawn in the text colour anywhere on the screen.
    EXPECT_EQ(CountColour(0, 0, kScreenWidth, kScreenHeight, 0xFF00FF00), 0);
    edit.SetText("中文");
    Frame([&] { edit.OnRender(); });
    EXPECT_GT(CountNear(10, 10, 34, 20, 0xFF00FF00), 10);
    // Two 16-pixel characters starting at x 10 end before x 44, even though the font is set to
    // right alignment.
    EXPECT_EQ(CountColour(44, 0, kScreenWidth - 44, kScreenHeight, 0xFF00FF00), 0) << "two 16-pixel characters";
    // Drawing the box leaves the font's alignment as the test set it.
    EXPECT_EQ(font->GetAlign(), ORB_TEXT_RIGHT);
}

// --- list box -----------------------------------------------------------------------------------

TEST_F(TextWidgetsTest, ListBoxRowsWheelAndKeys)
{
    EventLog log;
    auto* wnd = new RecWnd(log, "wnd", {0, 0, 160, 120});
    auto* list = new orbGuiListBox(1, {0, 0, 100, 100});
    wnd->AddCtrl(list, false);
    list->SetFont(font);
    // 100 pixels of height divided by 16-pixel rows gives 6 rows.
    EXPECT_EQ(list->GetNumRows(), 6);
    for (int i = 0; i < 10; ++i) list->AddItem("item");
    // With 10 items and 6 rows, the top item can go no further than 10 - 6 = 4, however far the
    // wheel turns.
    EXPECT_TRUE(list->OnMouseWheel(-10));
    EXPECT_EQ(list->GetTopItem(), 4);
    list->OnMouseWheel(20);
    EXPECT_EQ(list->GetTopItem(), 0);

    list->SetSelectedItem(5);
    EXPECT_TRUE(list->OnKeyClick(VK_DOWN, ""));
    EXPECT_EQ(list->GetSelectedItem(), 6);
    // Rows show items 0..5, so selecting item 6 scrolls the top to 1.
    EXPECT_EQ(list->GetTopItem(), 1) << "scrolled to keep the selection in view";
    list->SetSelectedItem(1);
    EXPECT_TRUE(list->OnKeyClick(VK_UP, ""));
    EXPECT_EQ(list->GetTopItem(), 0);
    EXPECT_FALSE(list->OnKeyClick(VK_UP, "")) << "at the first item";
    list->SetSelectedItem(9);
    EXPECT_FALSE(list->OnKeyClick(VK_DOWN, "")) << "at the last item";
    EXPECT_TRUE(list->OnKeyClick(VK_RETURN, ""));
    EXPECT_FALSE(list->OnKeyClick('A', "a"));
    // Only two code-10 notices reach the window over all the calls above.
    EXPECT_EQ(log, (EventLog{"wnd: child 10 ?", "wnd: child 10 ?"}));

    list->SetTopItem(5);
    // The top item 5 is beyond 10 - 6 = 4, so it is refused and the earlier value 0 stays.
    EXPECT_EQ(list->GetTopItem(), 0) << "past count - rows: ignored";
    list->SetTopItem(4);
    EXPECT_EQ(list->GetTopItem(), 4);
    list->SetTopItem(-1);
    EXPECT_EQ(list->GetTopItem(), 4);
    delete wnd;
}

TEST_F(TextWidgetsTest, ListBoxClicksSelectRows)
{
    EventLog log;
    auto* wnd = new RecWnd(log, "wnd", {0, 0, 160, 120});
    auto* list = new orbGuiListBox(1, {0, 20, 100, 100});
    wnd->AddCtrl(list, false);
    list->SetFont(font);
    for (int i = 0; i < 5; ++i) list->AddItem("x");
    list->topItem = 1;          // SetTopItem refuses it: 5 items fit in the 6 rows
    // y = 55 is 35 pixels into the list, which is row 35/16 = 2. With topItem 1 that row shows
    // item 1 + 2 = 3.
    input.y = 20 + 16 * 2 + 3;  // third row: item 3
    EXPECT_TRUE(list->OnMouseLButton(true));
    EXPECT_EQ(list->GetSelectedItem(), 3);
    // Clicking the selected item again still returns true but sends no second notice.
    EXPECT_TRUE(list->OnMouseLButton(true)) << "the selected item again";
    EXPECT_FALSE(list->OnMouseLButton(false));
    EXPECT_EQ(log.size(), 1u) << "one SELCHANGE";
    // y = 85 is row 4, which would be item 5, one past the last item, so the click is refused and
    // the selection stays.
    input.y = 20 + 16 * 4 + 1;  // below the last item
    EXPECT_FALSE(list->OnMouseLButton(true));
    EXPECT_EQ(list->GetSelectedItem(), 3);
    delete wnd;
}

TEST_F(TextWidgetsTest, ListBoxItemsContextsAndDeletion)
{
    orbGuiListBox list(1, {0, 0, 100, 100});
    EXPECT_EQ(list.AddItem("a"), 0);
    // A null item is still added, and its text reads back as "".
    EXPECT_EQ(list.AddItem(nullptr), 1);
    EXPECT_EQ(list.AddItem("c"), 2);
    int data = 0;
    EXPECT_TRUE(list.SetContext(2, &data));
    EXPECT_FALSE(list.SetContext(3, &data));
    EXPECT_EQ(list.GetContext(2), &data);
    EXPECT_EQ(list.GetContext(-1), nullptr);
    EXPECT_STREQ(list.GetItemText(1), "");
    EXPECT_EQ(list.GetItemText(3), nullptr);
    list.SetSelectedItem(7);
    // Selecting an index past the end picks the last item instead.
    EXPECT_EQ(list.GetSelectedItem(), 2);
    EXPECT_TRUE(list.DeleteItem(2));
    // Deleting the selected last item moves the selection to the new last item.
    EXPECT_EQ(list.GetSelectedItem(), 1) << "the new last item";
    EXPECT_FALSE(list.DeleteItem(2));
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(list.GetSelectedItem(), -1);
    list.SetSelectedItem(0);
    EXPECT_EQ(list.GetSelectedItem(), -1) << "nothing on an empty list";

    orbGuiListBox copy(list);
    list.AddItem("only in the original");
    // The copy keeps its own items, so adding to the original leaves the copy empty.
    EXPECT_EQ(copy.GetNumItems(), 0);
}

TEST_F(TextWidgetsTest, ListBoxWithoutUsableRowsIgnoresInput)
{
    orbGuiListBox list(1, {0, 0, 100, 100});
    for (int i = 0; i < 3; ++i) list.AddItem("x");
    list.SetSelectedItem(1);
    input.y = 50;
    // Without a font there are no rows, so clicks, the wheel and keys are all refused and nothing
    // changes.
    EXPECT_EQ(list.GetNumRows(), 0);
    EXPECT_FALSE(list.OnMouseLButton(true));
    EXPECT_FALSE(list.OnMouseWheel(-1));
    EXPECT_FALSE(list.OnKeyClick(VK_DOWN, ""));
    EXPECT_EQ(list.GetSelectedItem(), 1);
    EXPECT_EQ(list.GetTopItem(), 0);
    orbFont* tiny = Font_Create("宋体", 1);
    // Font_Create may fail for size 1, in which case this part is skipped.
    if (tiny) {
        tiny->SetScale(0.5f);
        list.SetFont(tiny);
        EXPECT_EQ(list.GetNumRows(), 0) << "a row under one pixel";
        EXPECT_FALSE(list.OnMouseLButton(true));
        list.SetFont(nullptr);
        tiny->Release();
    }
}

TEST_F(TextWidgetsTest, ListBoxDrawsVisibleRowsOverTheSelectionBar)
{
    orbGuiListBox list(1, {10, 10, 100, 100});
    list.SetFont(font);
    list.SetBGColor(0xFF0000FF);
    list.SetItemColor(0xFFFFFFFF);
    list.SetHighLightColor(0xFFFFFF00);
    for (int i = 0; i < 5; ++i) list.AddItem("中");
    list.SetTopItem(3);
    EXPECT_EQ(list.GetTopItem(), 0) << "5 items, 6 rows: no scrolling";
    // SetTopItem refused 3, so the field is set directly to test drawing with the items scrolled.
    list.topItem = 3;  // as the tree of a game could leave it
    list.SetSelectedItem(4);
    Frame([&] { list.OnRender(); });
    // Row 0 shows item 3 in the item colour, row 1 item 4 on the bar in the highlight colour.
    EXPECT_GT(CountNear(10, 10, 100, 16, 0xFFFFFFFF), 10);
    // The pixel at x 100, in the middle of row 1 (y = 10 + 16 + 8), has RGB 0x0000FF, the colour
    // part of the value passed to SetBGColor.
    EXPECT_EQ(Rgb(Pixel(100, 10 + 16 + 8)), 0x0000FFu) << "the bar spans the list's width";
    EXPECT_GT(CountNear(10, 26, 100, 16, 0xFFFFFF00), 10);
    // Rows 2..5 (y 42..110) contain neither the item colour nor the background colour.
    EXPECT_EQ(CountColour(10, 42, 100, 68, 0xFFFFFFFF) + CountColour(10, 42, 100, 68, 0xFF0000FF), 0)
        << "rows past the items stay empty";
}

// --- typing through the platform layer ----------------------------------------------------------

// A focused edit box on the engine's own input (not the scripted one).
orbGuiEditBox* FocusedEditBoxOnEngineInput()
{
    // Clearing the scripted input makes the GUI read the engine's own input state.
    SetGuiInput(nullptr);
    auto* root = new orbGuiWindow(0, {0, 0, 160, 120});
    auto* edit = new orbGuiEditBox(1, {10, 10, 100, 20});
    root->AddCtrl(edit, false);
    GUI_GetGuiManager()->SetRootWnd(root);
    // The focus is set after the root is installed, so the manager sends keys to the edit box.
    edit->SetFocus();
    return edit;
}

// Committed text as an input method sends it (UTF-8, no key-down before it), pumped into the engine.
void TypeCommittedText(const char* utf8)
{
    HWND window = System_GetState(ORB_HWND);
    // The event is zero-filled, so any field not set below is zero.
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The window ID ties the event to the engine's window.
    e.text.windowID = SDL_GetWindowID(window);
    // The text is cut to fit the event's fixed text buffer.
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    SDL_PushEvent(&e);
    platform::PumpWindowMessages(window);
}

TEST_F(TextWidgetsTest, ChineseTypedByAnInputMethodReachesTheFocusedEditBox)
{
    orbGuiEditBox* edit = FocusedEditBoxOnEngineInput();
    TypeCommittedText(u8"中文");
    // No key was pressed, yet committed text makes the input report VK_PROCESSKEY as the key.
    EXPECT_EQ(Input_GetKey(), VK_PROCESSKEY);
    GUI_GetGuiManager()->Update(0.016f);
    EXPECT_STREQ(edit->GetText(), "中文");
    // In GBK mode, 中文 is stored as 4 bytes, and the caret ends after them.
    EXPECT_EQ(edit->GetCurPos(), 4u);
    // This moves the input on to the next frame, so the second text is not joined to the first.
    CInput::Instance().Update();

    TypeCommittedText(u8"a😀b");
    GUI_GetGuiManager()->Update(0.016f);
    // The emoji has no GBK form, so it is replaced by a single '?' between a and b.
    EXPECT_STREQ(edit->GetText(), "中文a?b") << "one '?' for a character GBK lacks";
    CInput::Instance().Update();
}

TEST_F(TextWidgetsTest, Utf8TypedTextReachesTheEditBoxWholeAndBackspaceTakesWholeCharacters)
{
    System_SetState(ORB_UTF8, true);
    orbGuiEditBox* edit = FocusedEditBoxOnEngineInput();
    const std::string typed = u8"中é😀한";
    TypeCommittedText(typed.c_str());
    EXPECT_EQ(Input_GetChar(), typed);
    GUI_GetGuiManager()->Update(0.016f);
    EXPECT_EQ(edit->GetText(), typed);
    // In UTF-8 mode the bytes are kept as typed: 3 + 2 + 4 + 3 = 12.
    EXPECT_EQ(edit->GetCurPos(), 12u);
    CInput::Instance().Update();
    // Each backspace removes one whole character from the end: 한 (3 bytes), then 😀 (4), é (2) and
    // 中 (3).
    for (const char* left : {u8"中é😀", u8"中é", u8"中", ""}) {
        edit->OnKeyClick(VK_BACK, "");
        EXPECT_STREQ(edit->GetText(), left);
    }
}

TEST_F(TextWidgetsTest, Utf8ClipboardKeepsCharactersGbkLacks)
{
    System_SetState(ORB_UTF8, true);
    const std::string pasted = u8"粘贴 😀";
    // In UTF-8 mode the clipboard returns the emoji unchanged, even though GBK has no form for it.
    ASSERT_TRUE(platform::WriteClipboard(pasted.c_str()));
    std::string text;
    ASSERT_TRUE(platform::ReadClipboard(text));
    EXPECT_EQ(text, pasted);
}

TEST_F(TextWidgetsTest, ClipboardReadsBackAsGbk)
{
    // Without UTF-8 mode, the text written in this file's encoding must read back byte for byte.
    ASSERT_TRUE(platform::WriteClipboard("粘贴 text"));
    std::string text;
    ASSERT_TRUE(platform::ReadClipboard(text));
    EXPECT_EQ(text, "粘贴 text");
}

}  // namespace
}  // namespace orb::test
