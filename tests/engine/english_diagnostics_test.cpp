// ORB_ENGLISH_DIAGNOSTICS: the start-up report, failure lines and failure boxes in English. The
// Chinese defaults are what the rest of the suite checks.
#include <gtest/gtest.h>

#include <orbanix/system.h>
#include <orbanix/texture.h>

#include <string>

#include "support/message_box_recorder.h"

namespace orb {
namespace {

class EnglishDiagnosticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Engine_Create(37));
        ASSERT_FALSE(System_GetState(ORB_ENGLISH_DIAGNOSTICS));
        System_SetState(ORB_ENGLISH_DIAGNOSTICS, true);
        System_SetState(ORB_LOGFILE, path_.c_str());
    }
    void TearDown() override
    {
        Engine_Release();
        System_SetState(ORB_ENGLISH_DIAGNOSTICS, false);  // the state outlives the engine
    }

    const std::string path_ = ::testing::TempDir() + "orbanix_english_diagnostics.log";
    test::MessageBoxRecorder boxes_;
};

bool IsAscii(const std::string& text)
{
    for (unsigned char c : text) {
        if (c >= 0x80) return false;
    }
    return true;
}

TEST_F(EnglishDiagnosticsTest, LogIsEnglishFromStartUpToRelease)
{
    EXPECT_TRUE(System_GetState(ORB_ENGLISH_DIAGNOSTICS));
    ASSERT_TRUE(System_Initiate());
    EXPECT_EQ(Texture_Load("nope.png"), nullptr);
    Engine_Release();

    const std::string log = test::ReadFileBytes(path_);
    EXPECT_EQ(log.rfind("Orbanix Game Engine 3.7\nCopyright: ", 0), 0u) << log;
    EXPECT_NE(log.find("\nInitiating Orbanix Game Engine.\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\nDisplay mode: 640x480x32 (windowed)\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\nError:Failed to load texture file [nope.png].\n"), std::string::npos) << log;
    EXPECT_EQ(log.substr(log.size() - std::string("\n\nEngine released.\n").size()), "\n\nEngine released.\n");
    EXPECT_TRUE(IsAscii(log)) << log;
}

TEST_F(EnglishDiagnosticsTest, FailureBoxesAreEnglish)
{
    ASSERT_TRUE(System_Initiate());
    boxes_.Clear();  // a machine without sound has had its audio failure box
    EXPECT_EQ(Texture_Load("nope.png"), nullptr);
    EXPECT_FALSE(Engine_Create(36));  // a box of its own, not a log line
    ASSERT_EQ(boxes_.Boxes().size(), 2u);
    EXPECT_EQ(boxes_.Boxes()[0].first, "Failed to load texture file [nope.png].");
    EXPECT_EQ(boxes_.Boxes()[0].second, "Error!");
    EXPECT_EQ(boxes_.Boxes()[1].first,
              "Wrong Orbanix engine version.\nThis engine's version: 37\nVersion asked for: 36");
}

}  // namespace
}  // namespace orb
