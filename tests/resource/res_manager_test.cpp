// Resource manager: sharing and reference counts, the cache and its timed and low-memory collection,
// custom objects, bulk frees that cascade, a manager released by its own objects, trace lines and the
// error reports.
#include <gtest/gtest.h>

#include <orbanix/log.h>
#include <orbanix/resmanager.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/log.h"
#include "graphics/graphics_fixture.h"
#include "platform/available_memory.h"
#include "platform/clock.h"
#include "resource/res_manager.h"

namespace orb {
namespace {

// ---------------------------------------------------------------------------------------------------
// Test doubles: a clock and a memory source the test sets, trace-line capture, counted objects.

class TestClock final : public platform::IClock {
public:
    std::uint32_t NowMs() override { return nowMs; }
    void SleepMs(std::uint32_t ms) override { nowMs += ms; }
    void SetSeconds(double seconds) { nowMs = std::uint32_t(std::llround(seconds * 1000.0)); }
    std::uint32_t nowMs = 0;
};

class TestMemory final : public platform::IAvailableMemory {
public:
    std::uint64_t AvailableBytes() override { return bytes; }
    std::uint64_t bytes = std::uint64_t(8) << 30;
};

std::vector<std::string> gTrace;
void CaptureTrace(const char* line)
{
    gTrace.emplace_back(line);
}

/// A game object that counts how many of its kind are alive and may hold another reference-counted
/// object (released when it dies).
class Probe final : public orbRefCounter {
public:
    explicit Probe(orbRefCounter* held = nullptr) : held_(held)
    {
        ++alive;
        if (held_) held_->AddRef();
    }
    ~Probe() override
    {
        --alive;
        if (held_) held_->Release();
    }
    static int alive;

private:
    orbRefCounter* held_;
};
int Probe::alive = 0;

class ResManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetClock(&clock_);
        platform::SetAvailableMemory(&memory_);
        clock_.SetSeconds(100);
        gTrace.clear();
        Probe::alive = 0;
        manager_ = static_cast<orbResManagerImp*>(ResManager_Create());
        ASSERT_NE(manager_, nullptr);
    }
    void TearDown() override
    {
        if (manager_) manager_->Release();
        System_SetDebugOutputHandler(nullptr);
        platform::SetAvailableMemory(nullptr);
        platform::SetClock(nullptr);
        EXPECT_EQ(Probe::alive, 0) << "objects leaked";
    }
    /// A new custom object registered under `name`; the game keeps its own reference.
    Probe* AddProbe(const char* name, orbRefCounter* held = nullptr)
    {
        Probe* probe = new Probe(held);
        manager_->AddCustomRes(name, probe);
        return probe;
    }

    TestClock clock_;
    TestMemory memory_;
    orbResManagerImp* manager_ = nullptr;
};

// ---------------------------------------------------------------------------------------------------
// Sharing and the cache

TEST_F(ResManagerTest, SharesOneObjectAndCachesItAfterTheLastRelease)
{
    Probe* probe = AddProbe("hero");
    EXPECT_EQ(probe->refCount, 2);  // the game's and the manager's
    EXPECT_EQ(manager_->GetCustomRes("hero"), probe);
    EXPECT_EQ(probe->refCount, 3);
    probe->Release();
    probe->Release();
    EXPECT_TRUE(manager_->IsCached("hero"));
    EXPECT_EQ(Probe::alive, 1);
    EXPECT_EQ(manager_->GetCustomRes("hero"), probe) << "a cached object comes back without being made anew";
    EXPECT_FALSE(manager_->IsCached("hero"));
    EXPECT_EQ(probe->refCount, 2);
    probe->Release();
    EXPECT_EQ(manager_->GetCustomRes("nobody"), nullptr);
    EXPECT_EQ(manager_->GetCustomRes(nullptr), nullptr);
}

TEST_F(ResManagerTest, TimedCollectionFreesOnlyAfterExpiryAndTheNextPass)
{
    manager_->SetOverdueTime(2);  // at 100: the next pass is due after 102
    clock_.SetSeconds(101);
    Probe* probe = AddProbe("a");
    probe->Release();  // cached at 101, expires at 103
    struct Step {
        double now;
        bool alive;
    };
    const Step steps[] = {
        {102.5, true},  // the pass runs (past 102) but the entry has not expired; next pass after 104.5
        {103.5, true},  // expired, but no pass before 104.5
        {104.5, true},  // not strictly later than the next pass time
        {104.501, false},
    };
    for (const Step& step : steps) {
        clock_.SetSeconds(step.now);
        manager_->GarbageCollect();
        EXPECT_EQ(Probe::alive == 1, step.alive) << "at " << step.now;
    }
    EXPECT_EQ(manager_->GetCustomRes("a"), nullptr) << "a freed custom object is gone";
}

TEST_F(ResManagerTest, WithoutOverdueTimeOnlyLowMemoryFreesCachedObjects)
{
    AddProbe("a")->Release();
    AddProbe("b")->Release();
    clock_.SetSeconds(100 + 24 * 3600);
    manager_->GarbageCollect();
    EXPECT_EQ(Probe::alive, 2);
    for (float invalid : {-1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        manager_->SetOverdueTime(invalid);
        clock_.SetSeconds(clock_.nowMs / 1000.0 + 3600);
        manager_->GarbageCollect();
        EXPECT_EQ(Probe::alive, 2) << "SetOverdueTime(" << invalid << ") is ignored";
    }
}

TEST_F(ResManagerTest, TimedCollectionSurvivesTheMillisecondWrap)
{
    clock_.nowMs = 0xFFFFFFFFu - 5000;  // 5 s before the 32-bit tick count wraps
    manager_->SetOverdueTime(2);
    AddProbe("a")->Release();
    clock_.nowMs = 3000;  // 8 s later, after the wrap
    manager_->GarbageCollect();
    EXPECT_EQ(Probe::alive, 0);
}

TEST_F(ResManagerTest, LowMemoryFreesTheOldestReleaseOnePerFrameUntilOneIsLeft)
{
    Probe* first = AddProbe("first");
    Probe* second = AddProbe("second");
    Probe* third = AddProbe("third");
    second->Release();
    third->Release();
    first->Release();                   // release order: second, third, first
    memory_.bytes = 31u * 1024 * 1024;  // exactly 31 MiB: not low
    platform::SetAvailableMemory(&memory_);
    manager_->GarbageCollect();
    EXPECT_EQ(Probe::alive, 3);

    memory_.bytes = 31u * 1024 * 1024 - 1;
    platform::SetAvailableMemory(&memory_);
    System_SetDebugOutputHandler(CaptureTrace);
    for (int frame = 0; frame < 3; ++frame) manager_->GarbageCollect();
    System_SetDebugOutputHandler(nullptr);
    EXPECT_EQ(Probe::alive, 1);
    EXPECT_TRUE(manager_->IsCached("first")) << "the last release stays";
    std::vector<std::string> collected;
    for (const std::string& line : gTrace) {
        if (line.rfind("GarbageCollect2:", 0) == 0) collected.push_back(line);
    }
    EXPECT_EQ(collected, (std::vector<std::string>{"GarbageCollect2:second", "GarbageCollect2:third"}));
}

TEST_F(ResManagerTest, MemoryIsSampledAtMostEveryHalfSecond)
{
    memory_.bytes = 1;
    platform::SetAvailableMemory(&memory_);
    EXPECT_EQ(platform::AvailableMemoryBytes(), 1u);
    memory_.bytes = 2;
    clock_.nowMs += 499;
    EXPECT_EQ(platform::AvailableMemoryBytes(), 1u);
    clock_.nowMs += 1;
    EXPECT_EQ(platform::AvailableMemoryBytes(), 2u);
}

// ---------------------------------------------------------------------------------------------------
// Bulk frees and lifetimes

TEST_F(ResManagerTest, FreeAllResLeavesHeldObjectsToTheGame)
{
    Probe* held = AddProbe("held");
    AddProbe("cached")->Release();
    manager_->FreeAllRes();
    EXPECT_EQ(Probe::alive, 1);
    EXPECT_EQ(held->releaseHandler, nullptr);
    EXPECT_EQ(held->refCount, 1);
    EXPECT_EQ(manager_->EntryCount(), 0u);
    held->Release();
    EXPECT_EQ(Probe::alive, 0);
}

TEST_F(ResManagerTest, FreeingAnObjectThatReleasesAnotherManagedObject)
{
    // "child" is held only by "parent" (and the manager): freeing the parent caches the child while the
    // collection is still at work; the child must be collected later, not lost or freed twice.
    Probe* child = AddProbe("child");
    Probe* parent = AddProbe("parent", child);
    child->Release();
    manager_->SetOverdueTime(1);
    parent->Release();
    clock_.SetSeconds(102);
    manager_->GarbageCollect();
    EXPECT_EQ(Probe::alive, 1);
    EXPECT_TRUE(manager_->IsCached("child"));
    clock_.SetSeconds(104);
    manager_->GarbageCollect();
    EXPECT_EQ(Probe::alive, 0);

    // Both due in one pass, and both in one FreeAllRes, in either release order.
    for (bool childFirst : {true, false}) {
        Probe* c = AddProbe("c");
        Probe* p = AddProbe("p", c);
        if (childFirst) c->Release();
        p->Release();
        if (!childFirst) c->Release();
        manager_->FreeAllRes();
        EXPECT_EQ(Probe::alive, 0) << "child first: " << childFirst;
    }
}

TEST_F(ResManagerTest, ManagerReleasedByItsOwnObjectDuringCollection)
{
    // The custom object holds the last reference to the manager.
    Probe* owner = AddProbe("owner", manager_);
    manager_->SetOverdueTime(0);
    owner->Release();
    orbResManagerImp* manager = manager_;
    manager_ = nullptr;
    manager->Release();  // the owner's reference keeps it alive
    clock_.SetSeconds(101);
    manager->GarbageCollect();  // frees the owner, which releases the manager
    EXPECT_EQ(Probe::alive, 0);
}

TEST_F(ResManagerTest, ManagerReleasedByItsOwnObjectDuringFreeAllAndDestruction)
{
    Probe* owner = AddProbe("owner", manager_);
    owner->Release();
    orbResManagerImp* manager = manager_;
    manager_ = nullptr;
    manager->Release();
    manager->FreeAllRes();
    EXPECT_EQ(Probe::alive, 0);

    // A manager destroyed by the game while an object holding it is cached.
    orbResManager* other = ResManager_Create();
    Probe* holder = new Probe(other);
    other->AddCustomRes("holder", holder);
    holder->Release();
    other->Release();  // the cached holder still holds it
    other->FreeAllRes();
    EXPECT_EQ(Probe::alive, 0);
}

// ---------------------------------------------------------------------------------------------------
// Custom objects

TEST_F(ResManagerTest, CustomObjectsOfAnotherManagerOrNameAreRefused)
{
    Probe* probe = AddProbe("x");
    orbResManager* other = ResManager_Create();
    other->AddCustomRes("y", probe);
    EXPECT_EQ(other->GetCustomRes("y"), nullptr);
    manager_->AddCustomRes("alias", probe);
    EXPECT_EQ(manager_->GetCustomRes("alias"), nullptr);
    Probe* second = new Probe;
    manager_->AddCustomRes("x", second);
    EXPECT_EQ(second->releaseHandler, nullptr);
    second->Release();
    EXPECT_EQ(probe->refCount, 2);
    other->Release();
    probe->Release();
    EXPECT_TRUE(manager_->IsCached("x"));
}

// ---------------------------------------------------------------------------------------------------
// Trace lines

TEST_F(ResManagerTest, TraceLinesAreExactAndInOrder)
{
    System_SetDebugOutputHandler(CaptureTrace);
    manager_->SetOverdueTime(1.5f);
    Probe* probe = new Probe;
    const char* name = FormatString("%s", "hero");  // the shared buffer must survive the trace lines
    manager_->AddCustomRes(name, probe);
    EXPECT_EQ(manager_->GetCustomRes(name), probe);
    probe->Release();
    clock_.SetSeconds(100.25);
    probe->Release();
    clock_.SetSeconds(102);
    manager_->GarbageCollect();
    EXPECT_EQ(gTrace, (std::vector<std::string>{
                          "orbResBufInfo:hero",
                          "GetRes->AddCustomRes:hero;  RefCount:2",
                          "CreateRes:hero; RefCount:3",
                          "FreeRes RefCount:2",
                          "FreeRes RefCount:1",
                          "FreeRes:hero;  RefCount:1;  OverdueTime:100.250000",
                          "GarbageCollect1:hero; Time:102.000000",
                          "~orbResBufInfo:hero  RefCount:1",
                      }));
    EXPECT_EQ(Probe::alive, 0);
}

// ---------------------------------------------------------------------------------------------------
// Error reports (the log is open only in an initiated engine)

class ResManagerReportTest : public test::GraphicsTest {
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        manager_ = static_cast<orbResManagerImp*>(ResManager_Create());
    }
    void TearDown() override
    {
        manager_->Release();
        GraphicsTest::TearDown();
    }
    orbResManagerImp* manager_ = nullptr;
};

TEST_F(ResManagerReportTest, ErrorsGoToLogAndMessageBox)
{
    Probe* probe = new Probe;
    manager_->AddCustomRes("custom", probe);
    probe->Release();  // cached
    Probe* refused = new Probe;
    struct Case {
        const char* what;
        std::function<void*()> call;
        const char* line;
    };
    const Case cases[] = {
        {"undefined name", [&]() -> void* { return manager_->GetSprite("ghost"); }, "资源[ghost]不存在."},
        {"custom name asked as a texture", [&]() -> void* { return manager_->GetTexture("custom"); },
         "[custom]的资源类型与返回类型不一致."},
        {"name taken",
         [&]() -> void* {
             manager_->AddCustomRes("custom", refused);
             return nullptr;
         },
         "添加自定义资源失败，资源[custom]已存在"},
    };
    for (const Case& c : cases) {
        boxes_.Clear();
        EXPECT_EQ(c.call(), nullptr) << c.what;
        ASSERT_EQ(boxes_.Boxes().size(), 1u) << c.what;
        EXPECT_EQ(boxes_.Boxes()[0].first, c.line) << c.what;
        EXPECT_EQ(boxes_.Boxes()[0].second, "Error!");
        EXPECT_NE(Log().find(std::string("Error:") + c.line + "\n"), std::string::npos) << c.what;
    }
    EXPECT_TRUE(manager_->IsCached("custom")) << "a refused request leaves the entry collectable";
    boxes_.Clear();
    EXPECT_EQ(manager_->GetCustomRes("ghost"), nullptr);
    EXPECT_TRUE(boxes_.Boxes().empty()) << "an unknown custom name is silent";
    refused->Release();
}

}  // namespace
}  // namespace orb
