// Definition files reloaded under ORB_HOT_RELOAD: an edited file replaces its definitions at the
// start of a later frame (an animation's frame count), objects already handed out keep working, and
// a file that no longer parses keeps the old definitions.
#include <gtest/gtest.h>

#include <orbanix/animation.h>
#include <orbanix/resmanager.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "objects/objects_fixture.h"
#include "resource/res_manager.h"

namespace orb {
namespace {

// Tests hot reload of definition files: the fixture turns on ORB_HOT_RELOAD, writes a file
// defining a texture and an animation with a given frame count, and creates a manager that each
// test loads it into. RunUntil installs FrameUntilDone as the frame function and runs the engine
// loop, so the test's condition is called once per frame. The conditions rewrite the file on the
// first frame and then poll the manager or the log until the reload shows. The loop also stops
// after ten seconds, so a reload that never comes fails the later checks instead of hanging.
std::function<bool()> gDone;
std::chrono::steady_clock::time_point gLoopStart;
// Returning true ends System_Start's loop; the ten seconds count from gLoopStart, which RunUntil
// sets just before starting.
bool FrameUntilDone()
{
    return gDone() || std::chrono::steady_clock::now() - gLoopStart > std::chrono::seconds(10);
}

class ResReloadTest : public test::ObjectsTest {
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        System_SetState(ORB_HOT_RELOAD, true);
        // The process id keeps test processes that run in parallel from writing the same file.
        file_ = ::testing::TempDir() + "orbanix_res_reload_" + std::to_string(getpid()) + ".xml";
        WriteDefinitions(2);
        manager_ = static_cast<orbResManagerImp*>(ResManager_Create());
    }
    void TearDown() override
    {
        manager_->Release();
        std::remove(file_.c_str());
        ObjectsTest::TearDown();
    }
    // tail replaces the closing tag, so passing "<Broken" leaves the root unclosed and the file no
    // longer parses.
    void WriteDefinitions(int frames, const char* tail = "</Root>\n")
    {
        std::FILE* file = std::fopen(file_.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fprintf(file,
                     "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<Root>\n"
                     "<Textures ResType=\"0\"><T ResName=\"quad\" FileName=\"%s/resdef/quad.png\"/></Textures>\n"
                     "<Animations ResType=\"5\"><A ResName=\"walk\" TexRes=\"quad\" TexW=\"2\" TexH=\"2\" "
                     "Frame=\"%d\" Fps=\"4\"/></Animations>\n%s",
                     ORB_FIXTURE_DIR, frames, tail);
        std::fclose(file);
    }
    void RunUntil(std::function<bool()> done)
    {
        gDone = std::move(done);
        gLoopStart = std::chrono::steady_clock::now();
        System_SetState(ORB_FRAMEFUNC, FrameUntilDone);
        ASSERT_TRUE(System_Start());
    }
    int FramesOfWalk()
    {
        orbAnimation* walk = manager_->GetAnimation("walk");
        // -1 marks a name the manager cannot resolve; the reference GetAnimation hands out is
        // released, so polling every frame holds nothing.
        const int frames = walk ? walk->GetFrameNum() : -1;
        if (walk) walk->Release();
        return frames;
    }

    std::string file_;
    orbResManagerImp* manager_ = nullptr;
};

TEST_F(ResReloadTest, EditedFileChangesAnAnimationsFrameCountAndHandedOutObjectsKeepWorking)
{
    ASSERT_TRUE(manager_->LoadResFile(file_.c_str()));
    orbAnimation* held = manager_->GetAnimation("walk");
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetFrameNum(), 2);

    bool written = false;
    RunUntil([&] {
        // The file is rewritten only on the first frame; later frames just poll until walk reports
        // 3 frames.
        if (!written) WriteDefinitions(3);
        written = true;
        return FramesOfWalk() == 3;
    });
    EXPECT_EQ(FramesOfWalk(), 3);
    EXPECT_NE(Log().find("重新载入资源定义文件[" + file_ + "]成功."), std::string::npos) << Log();
    EXPECT_EQ(held->GetFrameNum(), 2) << "an animation handed out before keeps its own definition";
    held->SetFrame(1);
    held->Render(0, 0);
    held->Release();
    // The file defines only quad and walk, so the reload leaves two definitions.
    EXPECT_EQ(manager_->DefinitionCount(), 2u);
}

TEST_F(ResReloadTest, FileThatNoLongerParsesKeepsTheOldDefinitions)
{
    ASSERT_TRUE(manager_->LoadResFile(file_.c_str()));
    const std::string failure = "重新载入资源定义文件[" + file_ + "]失败";
    bool written = false;
    RunUntil([&] {
        if (!written) WriteDefinitions(5, "<Broken");
        written = true;
        return Log().find(failure) != std::string::npos;
    });
    EXPECT_NE(Log().find(failure), std::string::npos) << Log();
    // The failed reload leaves walk with the 2 frames from the first load, not the 5 written.
    EXPECT_EQ(FramesOfWalk(), 2);
}

}  // namespace
}  // namespace orb
