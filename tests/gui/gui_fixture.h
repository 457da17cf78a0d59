// Shared pieces of the GUI tests: a scripted frame input, recording controls and windows that log
// every event they receive (and can be told how to answer or what to do inside a handler), and a
// fixture that resets the manager around each test.
#pragma once

#include <orbanix/gui.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/gui_input.h"
#include "gui/gui_manager.h"

namespace orb::test {

/// Frame input set by the test: position, wheel, button edges and held state, key and typed text.
struct ScriptedInput : CGuiInput {
    float x = 0, y = 0;
    int wheel = 0;
    bool wentDown[3] = {};
    bool held[3] = {};
    int key = -1;
    std::string chars;
    bool fetched = false;

    float MouseX() override { return x; }
    float MouseY() override { return y; }
    int Wheel() override { return wheel; }
    bool IsMouseDown(int b) override { return wentDown[b]; }
    bool IsMousePress(int b) override { return held[b]; }
    int Key() override { return key; }
    const char* FetchChars() override
    {
        fetched = true;
        return chars.c_str();
    }
    /// Clears the frame's transient input, as the input object does after each frame.
    void EndFrame()
    {
        wheel = 0;
        wentDown[0] = wentDown[1] = wentDown[2] = false;
        key = -1;
        chars.clear();
        fetched = false;
    }
};

using EventLog = std::vector<std::string>;

/// What a recording control answers and does; each hook runs inside the handler of the same name.
struct Behaviour {
    bool lbutton = false, rbutton = false, move = false, wheel = false, key = false, message = false;
    std::function<void()> onUpdate, onLButton, onMove, onFocus, onKey;
};

template <class Base>
class Recording : public Base {
public:
    Recording(EventLog& log, std::string name, const orbGuiLayout& layout)
        : Base(0, layout), log_(&log), name_(std::move(name))
    {
    }
    Behaviour does;
    const std::string& Name() const { return name_; }

    void OnUpdate(float dt) override
    {
        Note("update");
        if (does.onUpdate) does.onUpdate();
        else Base::OnUpdate(dt);
    }
    void OnRender() override
    {
        Note("render");
        Base::OnRender();
    }
    void OnFocus(bool f) override
    {
        Note(f ? "focus" : "unfocus");
        if (does.onFocus) does.onFocus();
    }
    void OnDrag(float dx, float dy) override { Note("drag " + Num(dx) + "," + Num(dy)); }
    void OnMouseOver(bool over) override
    {
        Note(over ? "over" : "out");
        Base::OnMouseOver(over);
    }
    bool OnMouseMove(float x, float y) override
    {
        Note("move " + Num(x) + "," + Num(y));
        if (does.onMove) {
            const bool answer = does.move;
            does.onMove();  // may delete this control
            return answer;
        }
        return Base::OnMouseMove(x, y) || does.move;
    }
    bool OnMouseLButton(bool down) override
    {
        Note(down ? "ldown" : "lup");
        if (does.onLButton) {
            const bool answer = does.lbutton;
            does.onLButton();  // may delete this control
            return answer;
        }
        return Base::OnMouseLButton(down) || does.lbutton;
    }
    bool OnMouseRButton(bool down) override
    {
        Note(down ? "rdown" : "rup");
        return Base::OnMouseRButton(down) || does.rbutton;
    }
    bool OnMouseWheel(int delta) override
    {
        Note("wheel " + std::to_string(delta));
        return Base::OnMouseWheel(delta) || does.wheel;
    }
    bool OnKeyClick(int key, const char* text) override
    {
        Note("key " + std::to_string(key) + (text ? std::string(" '") + text + "'" : std::string(" null")));
        if (does.onKey) {
            const bool answer = does.key;
            does.onKey();  // may delete this control
            return answer;
        }
        return Base::OnKeyClick(key, text) || does.key;
    }
    bool OnMessage(orbGuiControl*, int msg, void*) override
    {
        Note("message " + std::to_string(msg));
        return does.message;
    }

protected:
    void Note(const std::string& what) { log_->push_back(name_ + ": " + what); }
    static std::string Num(float v) { return std::to_string(static_cast<int>(v)); }
    EventLog* log_;
    std::string name_;
};

using RecCtrl = Recording<orbGuiControl>;

/// A recording window that also logs its own handlers and child messages.
class RecWnd : public Recording<orbGuiWindow> {
public:
    using Recording<orbGuiWindow>::Recording;
    bool wndLButton = false, wndKey = false;
    std::function<void(CHILD_MESSAGE_TYPE, orbGuiControl*)> onChildMsg;

    bool OnWndMouseLButton(bool down) override
    {
        Note(down ? "wnd ldown" : "wnd lup");
        return wndLButton;
    }
    bool OnWndKeyClick(int key, const char*) override
    {
        Note("wnd key " + std::to_string(key));
        return wndKey;
    }
    void OnChildMsg(CHILD_MESSAGE_TYPE msg, orbGuiControl* child) override
    {
        std::string who = "?";
        if (auto* c = dynamic_cast<RecCtrl*>(child)) who = c->Name();
        if (auto* w = dynamic_cast<RecWnd*>(child)) who = w->Name();
        Note("child " + std::to_string(msg) + " " + who);
        if (onChildMsg) onChildMsg(msg, child);
    }
};

class GuiTest : public ::testing::Test {
public:
    void SetUp() override
    {
        orbGuiManagerImp::Instance().Release();
        SetGuiInput(&input);
    }
    void TearDown() override
    {
        orbGuiManagerImp::Instance().Release();
        SetGuiInput(nullptr);
    }
    orbGuiManager* Manager() { return GUI_GetGuiManager(); }
    /// One frame: Update, then the transient input is cleared.
    void Frame(float dt = 0.016f)
    {
        Manager()->Update(dt);
        input.EndFrame();
    }
    void MoveTo(float x, float y)
    {
        input.x = x;
        input.y = y;
        Frame();
    }
    void Press(int button = 0)
    {
        input.wentDown[button] = input.held[button] = true;
        Frame();
    }
    void Release(int button = 0)
    {
        input.held[button] = false;
        Frame();
    }
    /// Log entries that contain `filter` (all when empty).
    std::vector<std::string> Events(const std::string& filter = "") const
    {
        std::vector<std::string> out;
        for (const auto& e : log) {
            if (filter.empty() || e.find(filter) != std::string::npos) out.push_back(e);
        }
        return out;
    }

    ScriptedInput input;
    EventLog log;
};

}  // namespace orb::test
