// orbConsole: the framework's console on top of the GUI edit box. The output is one string of lines;
// the history holds the entered commands newest first.
#include "app/console.h"

#include <orbanix/font.h>
#include <orbanix/graph.h>
#include <orbanix/input.h>
#include <orbanix/system.h>

#include "gui/gui_lifetime.h"
#include "gui/gui_manager.h"
#include "platform/clipboard.h"
#include "platform/text_encoding.h"

namespace orb {
namespace {

constexpr unsigned kBandColor = 0x800000FF;
constexpr unsigned kOutputColor = 0xFF80F080;
constexpr int kKeyEnter = 13, kKeyUp = 38, kKeyDown = 40;  // virtual-key codes
constexpr int kScanLeftCtrl = 29, kScanV = 47;             // keyboard scan codes

// The first character boundary at or after byte `at`, walking from the start by characters.
std::size_t CharBoundaryAtOrAfter(const std::string& text, std::size_t at)
{
    std::size_t i = 0;
    while (i < at && i < text.size()) i += platform::CharacterBytes(text.data() + i, text.size() - i);
    return i < text.size() ? i : text.size();
}

}  // namespace

orbConsole& orbConsole::Instance()
{
    // The GUI objects the control destructor reaches are made first, so that they are destroyed
    // after the console at process end.
    orbGuiManagerImp::Instance();
    CGuiLifetime::Instance();
    static orbConsole console;
    return console;
}

orbConsole::orbConsole() : orbGuiEditBox(0, orbGuiLayout{0, 200, 512, 20}), historyCount(0), historyIndex(0)
{
    SetMaxCharNum(kMaxCommandBytes);
}

void orbConsole::ResetForTests()
{
    output.clear();
    for (std::string& entry : history) entry.clear();
    historyCount = 0;
    historyIndex = 0;
    Clear();
    SetEnabled(true);
}

// --- output ---------------------------------------------------------------------------------------

void orbConsole::AddOutput(const char* text)
{
    if (!text) return;
    output += text;
    output += '\n';
    // With 16 or more breaks, keep from the 16th break from the end: 15 lines after one empty line.
    int breaks = 0;
    for (std::size_t i = output.size(); i-- > 0;) {
        if (output[i] == '\n' && ++breaks == kOutputLines + 1) {
            output.erase(0, i);
            break;
        }
    }
    if (output.size() > kMaxOutputBytes)
        output.erase(0, CharBoundaryAtOrAfter(output, output.size() - kMaxOutputBytes));
}

// --- command line ---------------------------------------------------------------------------------

void orbConsole::Recall(int index)
{
    SetText(history[index].c_str());
    SetCurPos(GetTextLength());
}

bool orbConsole::OnKeyClick(int key, const char* text)
{
    orbGuiEditBox::OnKeyClick(key, text);
    if (key == kKeyEnter && !IsEmpty()) {
        const std::string command = GetText();
        AddOutput(command.c_str());
        if (historyCount < kMaxRecall) ++historyCount;
        historyIndex = -1;
        if (!history[0].empty()) {
            for (int i = kHistorySize - 1; i > 0; --i) history[i] = history[i - 1];
        }
        history[0] = command;
        return true;
    }
    if (historyCount > 0) {
        if (key == kKeyUp && historyIndex < historyCount - 1) {
            ++historyIndex;
            Clear();
            Recall(historyIndex);
        } else if (key == kKeyDown) {
            Clear();
            if (historyIndex >= 0 && --historyIndex >= 0) Recall(historyIndex);
        }
    }
    return false;
}

std::string orbConsole::FlattenPaste(const std::string& text)
{
    std::string flat;
    flat.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // CR LF is one break
        // Control bytes never occur inside a two-byte GBK character (its second byte is 0x40 or more).
        flat += c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c);
    }
    return flat;
}

bool orbConsole::ReadInput(float delta)
{
    if (!IsEnabled()) return false;
    OnUpdate(delta);
    if (Input_IsKeyPress(kScanLeftCtrl) && Input_IsKeyDown(kScanV)) {
        std::string pasted;
        if (platform::ReadClipboard(pasted)) OnKeyClick(-1, FlattenPaste(pasted).c_str());
        return false;
    }
    const int key = Input_GetKey();
    if (key == -1) return false;
    return OnKeyClick(key, Input_GetChar());
}

// --- drawing --------------------------------------------------------------------------------------

void orbConsole::OnRender()
{
    orbFont* f = GetFont();
    if (!f) return;
    const float h = f->GetFontSize(false);
    const int screenWidth = System_GetState(ORB_SCREEN_WIDTH);
    Graph_RenderQuad(0, 0, float(screenWidth), 15 * h + 4, kBandColor, 0.5f);

    SetPos(0, 14 * h);
    orbGuiEditBox::OnRender();

    const unsigned savedColor = f->GetColor(0);
    const int savedLineWidth = f->GetLineWidth();
    f->SetLineWidth(screenWidth);
    f->SetColor(kOutputColor);
    float height = 0;
    f->GetTextSize(output.c_str(), nullptr, &height);
    f->Print(0, 15 * h - height, output.c_str());
    f->SetColor(savedColor);
    f->SetLineWidth(savedLineWidth);
}

}  // namespace orb
