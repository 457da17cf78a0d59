// Resource manager registry: the frame loop runs every live manager's collection in creation order,
// before the frame function; managers leaving during a collection are skipped.
#include <gtest/gtest.h>

#include <orbanix/system.h>

#include <string>
#include <vector>

#include "resource/res_manager_registry.h"
#include "support/message_box_recorder.h"

namespace orb {
namespace {

std::vector<std::string> gTrace;

class TracingManager final : public IGarbageCollected {
public:
    explicit TracingManager(std::string name) : name_(std::move(name)) {}
    void GarbageCollect() override
    {
        gTrace.push_back(name_);
        if (removeOnCollect) CResManagerRegistry::Instance().Remove(removeOnCollect);
    }
    IGarbageCollected* removeOnCollect = nullptr;

private:
    std::string name_;
};

bool TraceFrame()
{
    gTrace.push_back("frame");
    return gTrace.size() >= 8;
}

TEST(ResManagerRegistryTest, CollectsInCreationOrderBeforeEachFrame)
{
    test::MessageBoxRecorder boxes;
    TracingManager first("first"), second("second"), third("third");
    CResManagerRegistry& registry = CResManagerRegistry::Instance();
    registry.Add(&first);
    registry.Add(&second);
    registry.Add(&third);
    registry.Add(&first);  // already there: keeps its place
    registry.Remove(&third);

    gTrace.clear();
    ASSERT_TRUE(Engine_Create(37));
    System_SetState(ORB_LOGFILE, (::testing::TempDir() + "orbanix_registry_test.log").c_str());
    System_SetState(ORB_FRAMEFUNC, TraceFrame);
    ASSERT_TRUE(System_Initiate());
    EXPECT_TRUE(System_Start());
    Engine_Release();
    EXPECT_EQ(gTrace, (std::vector<std::string>{"first", "second", "frame", "first", "second", "frame", "first",
                                                "second", "frame"}));
    gTrace.clear();
    first.removeOnCollect = &second;  // a manager that goes away during the walk is not called
    registry.CollectAll();
    EXPECT_EQ(gTrace, std::vector<std::string>{"first"});
    registry.Remove(&first);
    registry.CollectAll();
    EXPECT_EQ(gTrace, std::vector<std::string>{"first"});
}

}  // namespace
}  // namespace orb
