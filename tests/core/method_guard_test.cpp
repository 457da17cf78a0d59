// Methods of exported classes that allocate keep the library boundary: when an allocation fails
// inside one, no exception reaches the game; the method returns its failure value, writes the line
// "[<method>]调用失败." and leaves the object as it was. This executable replaces the global
// operator new with one that can be armed to fail its next allocation.
#include <gtest/gtest.h>

#include <orbanix/fsm.h>
#include <orbanix/gui_widgets.h>
#include <orbanix/process.h>
#include <orbanix/renderobj.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <string>

#include "core/log.h"

namespace {

// Allocations that succeed before the failing one; -1: none fails.
std::atomic<long> gAllocationsBeforeFailure{-1};

// True when the armed allocation is this one.
bool TakeArmedFailure()
{
    long left = gAllocationsBeforeFailure.load();
    while (left >= 0 && !gAllocationsBeforeFailure.compare_exchange_weak(left, left - 1)) {
    }
    return left == 0;
}

using NewFunction = void* (*)(std::size_t);

// The operator new this one stands in front of (the C++ library's, or a sanitizer's): every block
// still comes from it, so the matching delete needs no replacing.
NewFunction NextNew(const char* symbol)
{
    return reinterpret_cast<NewFunction>(dlsym(RTLD_NEXT, symbol));
}

}  // namespace

void* operator new(std::size_t size)
{
    if (TakeArmedFailure()) throw std::bad_alloc();
    static const NewFunction next = NextNew("_Znwm");
    return next(size);
}
// The array form too: a sanitizer's runtime supplies its own, which would not reach the one above.
void* operator new[](std::size_t size)
{
    if (TakeArmedFailure()) throw std::bad_alloc();
    static const NewFunction next = NextNew("_Znam");
    return next(size);
}

namespace orb::test {
namespace {

// A text no string keeps inline, so that copying it allocates.
const char* const kLongText = "a text long enough to need a heap block of its own";

class MethodGuardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = ::testing::TempDir() + "orbanix_method_guard_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
        std::remove(path_.c_str());
        CLog::Instance().SetPath(path_.c_str());
        CLog::Instance().Open();
    }
    void TearDown() override
    {
        gAllocationsBeforeFailure = -1;
        CLog::Instance().Close();
        std::remove(path_.c_str());
    }
    static void FailNextAllocation() { gAllocationsBeforeFailure = 0; }
    std::string Log()
    {
        CLog::Instance().Close();
        std::ifstream in(path_, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        CLog::Instance().Open();
        return text;
    }

    std::string path_;
};

class IdleProcess : public orbProcess {
public:
    void OnUpdate(float) override {}
};

struct GuardCase {
    const char* method;
    // Arms the failure, calls the method and says whether its result and the object are as before.
    std::function<bool()> failsCleanly;
};

TEST_F(MethodGuardTest, AllocationFailureIsAResultAndALogLine)
{
    orbGuiListBox list(1, {0, 0, 100, 100});
    orbGuiEditBox edit(2, {0, 0, 100, 20});
    orbGuiText text(3, {0, 0, 100, 20});
    orbGuiButton button(4, {0, 0, 100, 20});
    orbFsmManager fsm;
    orbProcessManager processes;
    orbRenderObj parent;
    auto* child = new orbRenderObj();  // the parent deletes its children
    list.AddItem("first");
    edit.SetText("ab");
    edit.caretPos = 2;
    text.SetText("old");
    button.SetText("old");
    const GuardCase cases[] = {
        {"orbGuiListBox::AddItem",
         [&] {
             FailNextAllocation();
             return list.AddItem(kLongText) == -1 && list.GetNumItems() == 1;
         }},
        {"orbGuiEditBox::SetText",
         [&] {
             FailNextAllocation();
             edit.SetText(kLongText);
             return std::string(edit.GetText()) == "ab";
         }},
        {"orbGuiEditBox::OnKeyClick",
         [&] {
             FailNextAllocation();
             const bool handled = edit.OnKeyClick('C', "c");
             return !handled && std::string(edit.GetText()) == "ab" && edit.GetCurPos() == 2;
         }},
        {"orbGuiText::SetText",
         [&] {
             FailNextAllocation();
             text.SetText(kLongText);
             return std::string(text.GetText()) == "old";
         }},
        {"orbGuiButton::SetText",
         [&] {
             FailNextAllocation();
             button.SetText(kLongText);
             return std::string(button.GetText()) == "old";
         }},
        {"orbFsmManager::AddState",
         [&] {
             orbFsmState* state = new orbFsmState();
             FailNextAllocation();
             const bool added = fsm.AddState(kLongText, state);
             const bool clean = !added && !fsm.GetState(kLongText) && state->manager == nullptr;
             delete state;
             return clean;
         }},
        {"orbProcessManager::Attach",
         [&] {
             auto* process = new IdleProcess();
             FailNextAllocation();
             processes.Attach(process);
             const bool clean = !processes.HasProcesses() && !process->IsAttached() && process->refCount == 1;
             process->Release();
             return clean;
         }},
        {"orbRenderObj::AddChild",
         [&] {
             FailNextAllocation();
             parent.AddChild(child);
             return parent.GetChildNum() == 0 && !parent.GetChild(0);
         }},
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.method);
        bool clean = false;
        EXPECT_NO_THROW(clean = c.failsCleanly());
        gAllocationsBeforeFailure = -1;
        EXPECT_TRUE(clean) << "the result or the object changed";
        EXPECT_NE(Log().find(std::string("[") + c.method + "]调用失败."), std::string::npos);
    }
    // Each object still works once memory is there again.
    EXPECT_EQ(list.AddItem(kLongText), 1);
    edit.SetText("xyz");
    EXPECT_STREQ(edit.GetText(), "xyz");
    parent.AddChild(child);
    EXPECT_EQ(parent.GetChild(0), child);
}

}  // namespace
}  // namespace orb::test
