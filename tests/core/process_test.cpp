// Process manager: the per-frame walk, successors, ownership and references, filters, and messages.
#include <gtest/gtest.h>

#include <orbanix/process.h>

#include <functional>
#include <string>
#include <vector>

namespace orb {
namespace {

using Journal = std::vector<std::string>;

// A process that writes what the manager does to it as "<name>.<event>" into a shared journal.
class RecordingProcess : public orbProcess {
public:
    RecordingProcess(const char* name, Journal* journal, int type = 0)
        : orbProcess(type), name_(name), journal_(journal)
    {
    }
    ~RecordingProcess() override { Note("deleted"); }

    void SetAttached(bool attached) override
    {
        Note(attached ? "attached" : "detached");
        orbProcess::SetAttached(attached);
    }
    void OnInitialize() override { Note("init"); }
    void OnUpdate(float) override
    {
        Note("update");
        if (onUpdate) onUpdate();
    }
    bool OnMessage(int msg, void*) override
    {
        Note("msg" + std::to_string(msg));
        if (onMessage) onMessage();
        return msg == consumes;
    }

    std::function<void()> onUpdate;
    std::function<void()> onMessage;
    int consumes = -100;

private:
    void Note(const std::string& event) { journal_->push_back(name_ + "." + event); }
    std::string name_;
    Journal* journal_;
};

class ProcessTest : public ::testing::Test {
protected:
    RecordingProcess* Make(const char* name, int type = 0) { return new RecordingProcess(name, &log_, type); }
    Journal Take()
    {
        Journal out;
        out.swap(log_);
        return out;
    }

    Journal log_;
    orbProcessManager procs_;
};

TEST_F(ProcessTest, UpdateInitialisesOnceAndSkipsPausedAndInactive)
{
    RecordingProcess* a = Make("A");
    RecordingProcess* b = Make("B");
    RecordingProcess* c = Make("C");
    b->SetPaused(true);
    c->SetActive(false);
    EXPECT_FALSE(procs_.HasProcesses());
    procs_.Attach(a);
    procs_.Attach(b);
    procs_.Attach(c);
    EXPECT_TRUE(procs_.HasProcesses());
    EXPECT_EQ(a->manager, &procs_);
    EXPECT_EQ(a->refCount, 2);
    Take();

    procs_.Update(0.1f);
    procs_.Update(0.1f);
    EXPECT_EQ(Take(), (Journal{"A.init", "A.update", "A.update"}));
    EXPECT_FALSE(b->initialised);  // a paused process keeps its place, uninitialised
    b->TogglePause();
    c->SetActive(true);
    procs_.Update(0.1f);
    EXPECT_EQ(Take(), (Journal{"A.update", "B.init", "B.update", "C.init", "C.update"}));
    EXPECT_EQ(procs_.GetProcessCount(-1), 3);
}

TEST_F(ProcessTest, DeadProcessIsReplacedBySuccessorInTheSameUpdate)
{
    RecordingProcess* a = Make("A");
    RecordingProcess* b = Make("B");
    RecordingProcess* after = Make("Z");
    a->SetNext(b);
    procs_.Attach(a);
    procs_.Attach(after);
    procs_.Update(0);
    Take();

    a->Kill();
    EXPECT_EQ(procs_.GetProcessCount(-1), 2);  // dead but not yet removed
    EXPECT_TRUE(procs_.IsProcessActive(0));    // dead with a successor counts as active
    procs_.Update(0);
    EXPECT_EQ(Take(), (Journal{"B.attached", "A.detached", "A.deleted", "Z.update", "B.init", "B.update"}));
    EXPECT_EQ(b->refCount, 2);  // its creation reference and the manager's
    EXPECT_EQ(b->manager, &procs_);
    EXPECT_EQ(procs_.GetProcessCount(-1), 2);

    b->Kill();  // no successor: simply removed and deleted (it now stands after Z)
    procs_.Update(0);
    EXPECT_EQ(Take(), (Journal{"Z.update", "B.detached", "B.deleted"}));
    procs_.ClearProcessList();
    EXPECT_EQ(Take(), (Journal{"Z.detached", "Z.deleted"}));
    EXPECT_FALSE(procs_.HasProcesses());
}

TEST_F(ProcessTest, SuccessorAttachedElsewhereMovesHere)
{
    orbProcessManager other;
    RecordingProcess* a = Make("A");
    RecordingProcess* b = Make("B");
    other.Attach(b);
    b->AddRef();  // keep a's successor reference separate from the one `other` consumes
    a->SetNext(b);
    procs_.Attach(a);
    a->Kill();
    Take();
    procs_.Update(0);
    EXPECT_EQ(Take(), (Journal{"B.detached", "B.attached", "A.detached", "A.deleted", "B.init", "B.update"}));
    EXPECT_EQ(b->manager, &procs_);
    EXPECT_FALSE(other.HasProcesses());
    EXPECT_EQ(b->refCount, 3);
    b->Release();
}

TEST_F(ProcessTest, AttachTakesOverFromAnotherManager)
{
    orbProcessManager other;
    RecordingProcess* a = Make("A");
    other.Attach(a);
    a->Release();  // only the manager holds it now
    procs_.Attach(a);
    EXPECT_EQ(Take(), (Journal{"A.attached", "A.detached", "A.attached"}));
    EXPECT_EQ(a->refCount, 1);
    EXPECT_EQ(a->manager, &procs_);
    EXPECT_EQ(other.GetProcessCount(-1), 0);
    procs_.Attach(a);  // again to the same manager: still one entry
    EXPECT_EQ(procs_.GetProcessCount(-1), 1);
    EXPECT_EQ(a->refCount, 1);
    a->AddRef();  // Clear releases two
    procs_.ClearProcessList();
    Take();
}

TEST_F(ProcessTest, FiltersByType)
{
    RecordingProcess* a = Make("A", 1);
    RecordingProcess* b = Make("B", 2);
    RecordingProcess* c = Make("C", 2);
    for (orbProcess* p : {static_cast<orbProcess*>(a), static_cast<orbProcess*>(b), static_cast<orbProcess*>(c)})
        procs_.Attach(p);
    EXPECT_EQ(procs_.GetProcessCount(2), 2);
    EXPECT_EQ(procs_.GetProcessCount(3), 0);
    EXPECT_TRUE(procs_.IsProcessActive(1));
    procs_.KillProcess(2);
    EXPECT_TRUE(b->IsDead());
    EXPECT_TRUE(c->IsDead());
    EXPECT_FALSE(a->IsDead());
    EXPECT_FALSE(procs_.IsProcessActive(2));
    EXPECT_EQ(procs_.GetProcessCount(2), 2);
    procs_.Update(0);
    EXPECT_EQ(procs_.GetProcessCount(2), 0);
    EXPECT_EQ(procs_.GetProcessCount(-1), 1);
}

TEST_F(ProcessTest, MessagesGoInOrderUntilConsumed)
{
    RecordingProcess* a = Make("A", 1);
    RecordingProcess* b = Make("B", 2);
    RecordingProcess* c = Make("C", 2);
    b->consumes = 7;
    procs_.Attach(a);
    procs_.Attach(b);
    procs_.Attach(c);
    Take();
    EXPECT_TRUE(procs_.SendMsg(7, nullptr, -1));
    EXPECT_EQ(Take(), (Journal{"A.msg7", "B.msg7"}));
    EXPECT_FALSE(procs_.SendMsg(5, nullptr, 2));
    EXPECT_EQ(Take(), (Journal{"B.msg5", "C.msg5"}));
    b->Kill();  // dead without successor: skipped by typed messages, still asked by untyped ones
    EXPECT_FALSE(procs_.SendMsg(7, nullptr, 2));
    EXPECT_EQ(Take(), (Journal{"C.msg7"}));
    EXPECT_TRUE(procs_.SendMsg(7, nullptr, -1));
    EXPECT_EQ(Take(), (Journal{"A.msg7", "B.msg7"}));

    // Posted messages wait for Update; one posted during delivery is delivered too.
    bool first = true;
    a->onMessage = [this, &first] {
        if (first) procs_.PostMsg(3, nullptr, 1);
        first = false;
    };
    procs_.PostMsg(1, nullptr, 1);
    procs_.PostMsg(2, nullptr, 2);
    EXPECT_TRUE(Take().empty());
    procs_.Update(0);
    EXPECT_EQ(Take(), (Journal{"A.msg1", "C.msg2", "A.msg3", "A.init", "A.update", "B.detached", "B.deleted", "C.init",
                               "C.update"}));
    procs_.Update(0);
    EXPECT_EQ(Take(), (Journal{"A.update", "C.update"}));
}

TEST_F(ProcessTest, CallbacksMayChangeTheListDuringTheWalk)
{
    RecordingProcess* a = Make("A");
    RecordingProcess* b = Make("B");
    RecordingProcess* spawned = Make("S");
    bool first = true;
    a->onUpdate = [this, spawned, &first] {
        if (!first) return;
        first = false;
        procs_.Attach(spawned);  // appended: visited in this walk
    };
    procs_.Attach(a);
    procs_.Attach(b);
    Take();
    procs_.Update(0);
    EXPECT_EQ(Take(), (Journal{"A.init", "A.update", "S.attached", "B.init", "B.update", "S.init", "S.update"}));

    b->onUpdate = [this] { procs_.ClearProcessList(); };  // B is dropped while its own update runs
    procs_.Update(0);
    Journal log = Take();
    EXPECT_EQ(log.back(), "B.deleted");  // only after its update returned
    EXPECT_FALSE(procs_.HasProcesses());
}

TEST_F(ProcessTest, DestroyingTheManagerReleasesItsProcesses)
{
    RecordingProcess* kept = Make("K");
    RecordingProcess* successor = Make("N");
    {
        orbProcessManager local;
        RecordingProcess* owned = Make("O");
        owned->SetNext(successor);  // never started: released with its predecessor
        local.Attach(owned);
        local.Attach(kept);
        kept->AddRef();  // the game keeps a reference of its own
        Take();
    }
    EXPECT_EQ(Take(), (Journal{"O.detached", "O.deleted", "N.deleted", "K.detached"}));
    EXPECT_EQ(kept->manager, nullptr);
    EXPECT_EQ(kept->refCount, 1);
    kept->Release();
}

}  // namespace
}  // namespace orb
