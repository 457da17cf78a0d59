// State machine: deferred switches and their notification order, going back, removal, and refusals.
#include <gtest/gtest.h>

#include <orbanix/fsm.h>

#include <functional>
#include <string>
#include <vector>

namespace orb {
namespace {

using Journal = std::vector<std::string>;

// A state that writes every notification as "<name>.<event>" into a shared journal.
class RecordingState : public orbFsmState {
public:
    RecordingState(const char* name, Journal* journal) : name_(name), journal_(journal) {}
    void OnInit() override { Note("init"); }
    void OnRemove() override { Note("remove"); }
    void OnEnter() override
    {
        Note("enter");
        if (onEnter) onEnter();
    }
    void OnLeave() override { Note("leave"); }
    void OnUpdate(float delta) override { Note("update" + std::to_string(static_cast<int>(delta))); }
    void OnRender() override { Note("render"); }

    std::function<void()> onEnter;

private:
    void Note(const std::string& event) { journal_->push_back(name_ + "." + event); }
    std::string name_;
    Journal* journal_;
};

class FsmTest : public ::testing::Test {
protected:
    FsmTest() : a_("A", &log_), b_("B", &log_), c_("C", &log_)
    {
        EXPECT_TRUE(fsm_.AddState("a", &a_));
        EXPECT_TRUE(fsm_.AddState("b", &b_));
        EXPECT_TRUE(fsm_.AddState("c", &c_));
    }
    Journal Take()
    {
        Journal out;
        out.swap(log_);
        return out;
    }

    Journal log_;
    RecordingState a_, b_, c_;
    orbFsmManager fsm_;
};

TEST_F(FsmTest, SwitchTakesEffectAtNextUpdate)
{
    EXPECT_EQ(fsm_.GetCurrentState(), nullptr);
    fsm_.Update(1);
    fsm_.Render();
    EXPECT_TRUE(Take().empty());

    ASSERT_TRUE(fsm_.ChangeCurrentState("a"));
    EXPECT_EQ(fsm_.GetCurrentState(), nullptr);  // still the old (no) state
    fsm_.Update(1);
    fsm_.Render();
    EXPECT_EQ(Take(), (Journal{"A.init", "A.enter", "A.update1", "A.render"}));
    EXPECT_EQ(fsm_.GetCurrentState(), &a_);
    EXPECT_TRUE(a_.initialised);

    EXPECT_FALSE(fsm_.ChangeCurrentState("a"));
    ASSERT_TRUE(fsm_.ChangeCurrentState("b"));
    EXPECT_EQ(fsm_.GetCurrentState(), &a_);
    fsm_.Render();  // the old state is still shown
    fsm_.Update(2);
    EXPECT_EQ(Take(), (Journal{"A.render", "B.init", "A.leave", "B.enter", "B.update2"}));
}

TEST_F(FsmTest, ReturnLastStateGoesBackWithoutSecondInit)
{
    EXPECT_FALSE(fsm_.ReturnLastState());
    fsm_.ChangeCurrentState("a");
    fsm_.Update(0);
    fsm_.ChangeCurrentState("b");
    fsm_.Update(0);
    Take();
    ASSERT_TRUE(fsm_.ReturnLastState());
    EXPECT_EQ(fsm_.GetCurrentState(), &b_);
    fsm_.Update(3);
    EXPECT_EQ(Take(), (Journal{"B.leave", "A.enter", "A.update3"}));
    ASSERT_TRUE(fsm_.ReturnLastState());  // and forth again
    fsm_.Update(0);
    EXPECT_EQ(Take(), (Journal{"A.leave", "B.enter", "B.update0"}));
}

TEST_F(FsmTest, SwitchAskedDuringEnterIsKeptForNextUpdate)
{
    a_.onEnter = [this] { fsm_.ChangeCurrentState("c"); };
    fsm_.ChangeCurrentState("a");
    fsm_.Update(0);
    EXPECT_EQ(Take(), (Journal{"A.init", "A.enter", "C.update0"}));
    fsm_.Update(0);
    EXPECT_EQ(Take(), (Journal{"C.init", "A.leave", "C.enter", "C.update0"}));
}

// Several requests before one Update: only the state really shown is left, and only a state that
// becomes current is initialised and entered.
TEST_F(FsmTest, RequestsBeforeUpdateOnlyNotifyShownStates)
{
    fsm_.ChangeCurrentState("a");
    fsm_.Update(0);
    Take();
    struct Case {
        std::function<void()> requests;
        orbFsmState* shownAfter;
        Journal journal;
    };
    const Case cases[] = {
        {[this] {
             fsm_.ChangeCurrentState("b");
             fsm_.ChangeCurrentState("c");
         },
         &c_,
         {"A.render", "C.init", "A.leave", "C.enter", "C.update0"}},
        {[this] {
             fsm_.ChangeCurrentState("a");
             fsm_.ReturnLastState();
         },
         &c_,  // back to C: no switch at all
         {"C.render", "C.update0"}},
        {[this] {
             fsm_.ChangeCurrentState("b");
             fsm_.DelState("b");
             fsm_.AddState("b", &b_);
         },
         nullptr,
         {"B.remove", "C.render", "C.leave"}},  // the pending state never entered: no OnLeave for it
    };
    for (const Case& c : cases) {
        c.requests();
        fsm_.Render();
        fsm_.Update(0);
        EXPECT_EQ(Take(), c.journal);
        EXPECT_EQ(fsm_.GetCurrentState(), c.shownAfter);
    }
    fsm_.ChangeCurrentState("a");
    fsm_.Update(0);
    fsm_.ChangeCurrentState("b");
    Take();
    fsm_.DelAllState();  // the shown state leaves, the pending one does not
    EXPECT_EQ(Take(), (Journal{"A.leave", "A.remove", "B.remove", "C.remove"}));
}

TEST_F(FsmTest, AddStateRefusals)
{
    orbFsmManager other;
    RecordingState d("D", &log_);
    EXPECT_FALSE(fsm_.AddState("a", &d));  // name taken
    EXPECT_FALSE(fsm_.AddState("x", nullptr));
    EXPECT_FALSE(fsm_.AddState(nullptr, &d));
    EXPECT_FALSE(other.AddState("a", &a_));     // belongs to another manager
    EXPECT_FALSE(fsm_.AddState("again", &a_));  // or to this one
    EXPECT_TRUE(fsm_.AddState("A", &d));        // names are case-sensitive
    EXPECT_EQ(d.manager, &fsm_);
    EXPECT_EQ(fsm_.GetState("A"), &d);
    EXPECT_EQ(fsm_.GetState("missing"), nullptr);
    EXPECT_FALSE(fsm_.ChangeCurrentState("missing"));
    EXPECT_FALSE(fsm_.ChangeCurrentState(nullptr));
    fsm_.DelState("A");
}

TEST_F(FsmTest, DelStateOfCurrentLeavesNoCurrentState)
{
    fsm_.ChangeCurrentState("a");
    fsm_.Update(0);
    fsm_.ChangeCurrentState("b");
    fsm_.Update(0);
    Take();
    fsm_.DelState("b");
    EXPECT_EQ(Take(), (Journal{"B.leave", "B.remove"}));
    EXPECT_EQ(b_.manager, nullptr);
    EXPECT_EQ(fsm_.GetState("b"), nullptr);
    EXPECT_EQ(fsm_.GetCurrentState(), nullptr);
    fsm_.Update(0);
    fsm_.Render();
    EXPECT_TRUE(Take().empty());
    fsm_.DelState("a");  // the previous state: removed without OnLeave
    EXPECT_EQ(Take(), (Journal{"A.remove"}));
    EXPECT_FALSE(fsm_.ReturnLastState());
    fsm_.DelState("unknown");
    EXPECT_TRUE(fsm_.AddState("b", &b_));  // a removed state may be added again
    fsm_.ChangeCurrentState("b");
    fsm_.Update(0);
    EXPECT_EQ(Take(), (Journal{"B.enter", "B.update0"}));  // initialised once in its life
}

TEST_F(FsmTest, DelAllStateLeavesCurrentThenRemovesInNameOrder)
{
    fsm_.ChangeCurrentState("b");
    fsm_.Update(0);
    Take();
    fsm_.DelAllState();
    EXPECT_EQ(Take(), (Journal{"B.leave", "A.remove", "B.remove", "C.remove"}));
    EXPECT_EQ(fsm_.GetCurrentState(), nullptr);
    EXPECT_EQ(fsm_.GetState("a"), nullptr);
    for (orbFsmState* s : {&a_, &b_, &c_}) EXPECT_EQ(s->manager, nullptr);
}

}  // namespace
}  // namespace orb
