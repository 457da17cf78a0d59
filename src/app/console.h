// The framework's drop-down console: an edit box (the command line) under an output area, with a
// history of entered commands recalled by Up and Down. One per process, made on first use; it keeps
// its output and history across application runs. Depends on the GUI edit box, fonts and input.
#pragma once

#include <orbanix/gui_widgets.h>

#include <string>

namespace orb {

class orbConsole : public orbGuiEditBox {
public:
    static constexpr int kHistorySize = 15;  // entries kept
    static constexpr int kMaxRecall = 14;    // entries Up can reach
    static constexpr int kOutputLines = 15;  // lines the output keeps
    static constexpr unsigned kMaxCommandBytes = 512;
    // One huge text must not make the output (kept and measured every frame) grow without bound.
    static constexpr std::size_t kMaxOutputBytes = 8192;

    static orbConsole& Instance();

    /// The band, the command line at its bottom and the output above it, in the font's current size.
    void OnRender() override;
    /// Edits the command line; Enter with a non-empty line records the command and returns true;
    /// Up and Down recall the history.
    bool OnKeyClick(int key, const char* text) override;

    /// Reads the frame's input into the command line (nothing while the line is disabled): Ctrl+V
    /// pastes the clipboard, otherwise the frame's key and typed text. True when a command was entered.
    bool ReadInput(float delta);
    /// Appends `text` and a line break to the output, then trims it to the last 15 lines and to
    /// kMaxOutputBytes.
    void AddOutput(const char* text);
    /// The output and the history emptied, the recall position back to its start.
    void ResetForTests();

    std::string output;
    std::string history[kHistorySize];  ///< newest first
    int historyCount;                   ///< entries Up can reach, at most kMaxRecall
    int historyIndex;                   ///< recall position; -1 after a command

    /// A pasted text made fit for one command line: every line break (CR LF, CR or LF) and other
    /// control character becomes one space.
    static std::string FlattenPaste(const std::string& text);

private:
    orbConsole();
    void Recall(int index);
};

}  // namespace orb
