// Log writer: silence before Open, the three kinds of line, truncation, System_Log's single expansion.
#include <gtest/gtest.h>

#include <orbanix/log.h>

#include <string>

#include "core/log.h"
#include "platform/message_box.h"
#include "support/message_box_recorder.h"
#include "support/utf8_mode.h"

namespace orb {
namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ctest runs tests in parallel processes: each test gets its own file.
        path_ = ::testing::TempDir() + "orbanix_log_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
        CLog::Instance().SetPath(path_.c_str());
        CLog::Instance().SetVerbose(true);
        CLog::Instance().Open();
    }
    std::string Contents() const { return test::ReadFileBytes(path_); }

    std::string path_;
    test::MessageBoxRecorder boxes_;
};

TEST_F(LogTest, WritesPlainVerboseAndErrorLines)
{
    CLog& log = CLog::Instance();
    log.Write("plain %d", 1);
    log.WriteVerbose("verbose %s", "on");
    log.SetVerbose(false);
    log.WriteVerbose("verbose off");
    log.Error("载入XML文件[%s]失败.", "a.xml");
    EXPECT_EQ(Contents(), "plain 1\nverbose on\nError:载入XML文件[a.xml]失败.\n");
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].first, "载入XML文件[a.xml]失败.");
    EXPECT_EQ(boxes_.Boxes()[0].second, "Error!");
}

TEST_F(LogTest, SystemLogDoesNotExpandPercentTwice)
{
    System_Log("%s", "100%d done");
    System_Log(nullptr);
    EXPECT_EQ(Contents(), "100%d done\n");
}

TEST_F(LogTest, CutsLongTextAt4095Characters)
{
    std::string longText(5000, 'x');
    CLog::Instance().Write("%s", longText.c_str());
    EXPECT_EQ(Contents(), std::string(4095, 'x') + "\n");
}

TEST_F(LogTest, Utf8ModeWritesUtf8LinesWithTheGamesNamesKept)
{
    test::Utf8Mode utf8;
    CLog::Instance().Error("载入XML文件[%s]失败.", u8"界面/é😀.xml");  // an engine line naming a game's file
    System_Log(u8"%s 完成", u8"任务");                                // a game's own line
    const std::string failure = u8"载入XML文件[界面/é😀.xml]失败.";
    EXPECT_EQ(Contents(), u8"Error:" + failure + "\n" + u8"任务 完成\n");
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].first, failure) << "the message-box handler receives UTF-8";
    platform::ShowMessageBox("应用程序遇到问题需要关闭!", "警告！");  // a failure box of the engine's own
    ASSERT_EQ(boxes_.Boxes().size(), 2u);
    EXPECT_EQ(boxes_.Boxes()[1].first, u8"应用程序遇到问题需要关闭!");
    EXPECT_EQ(boxes_.Boxes()[1].second, u8"警告！");
}

TEST(FormatStringTest, KeepsAtMost2047Characters)
{
    std::string longText(3000, 'y');
    EXPECT_EQ(std::string(FormatString("%s", longText.c_str())).size(), 2047u);
    EXPECT_STREQ(FormatString("%s_%d_%d%d", "宋体", 12, 0, 1), "宋体_12_01");
}

}  // namespace
}  // namespace orb
