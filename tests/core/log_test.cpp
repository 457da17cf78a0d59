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

// The singleton log is pointed at a per-test file, with verbose lines turned on, and opened before
// the body runs.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ctest runs tests in parallel processes: each test gets its own file.
        path_ = ::testing::TempDir() + "orbanix_log_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
        // The path is set before Open, so Open creates this test's file.
        CLog::Instance().SetPath(path_.c_str());
        CLog::Instance().SetVerbose(true);
        CLog::Instance().Open();
    }
    std::string Contents() const { return test::ReadFileBytes(path_); }

    std::string path_;
    // Records each message box raised during the test as a text and caption pair.
    test::MessageBoxRecorder boxes_;
};

TEST_F(LogTest, WritesPlainVerboseAndErrorLines)
{
    CLog& log = CLog::Instance();
    // Write always prints and WriteVerbose only while verbose is on. Error adds "Error:" to the
    // file line and raises a box with caption "Error!". The box text has no prefix.
    log.Write(diag::AudioBits, 16);
    log.WriteVerbose(diag::LoadTextureDone, "on.png");
    log.SetVerbose(false);
    log.WriteVerbose(diag::LoadTextureDone, "off.png");
    log.Error(diag::LoadXmlFailed, "a.xml");
    EXPECT_EQ(Contents(), "音频位速:16\n载入纹理文件[on.png]成功.\nError:载入XML文件[a.xml]失败.\n");
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].first, "载入XML文件[a.xml]失败.");
    EXPECT_EQ(boxes_.Boxes()[0].second, "Error!");
}

TEST_F(LogTest, SystemLogDoesNotExpandPercentTwice)
{
    // The "%d" inside the argument is printed literally, so the text is formatted only once. A
    // null format writes nothing.
    System_Log("%s", "100%d done");
    System_Log(nullptr);
    EXPECT_EQ(Contents(), "100%d done\n");
}

TEST_F(LogTest, CutsLongTextAt4095Characters)
{
    std::string longText(5000, 'x');
    // 5000 characters are written as 4095 plus the newline.
    System_Log("%s", longText.c_str());
    EXPECT_EQ(Contents(), std::string(4095, 'x') + "\n");
}

TEST_F(LogTest, Utf8ModeWritesUtf8LinesWithTheGamesNamesKept)
{
    // UTF-8 mode lasts while this object is in scope.
    test::Utf8Mode utf8;
    CLog::Instance().Error(diag::LoadXmlFailed, u8"界面/é😀.xml");  // an engine line naming a game's file
    System_Log(u8"%s 完成", u8"任务");                             // a game's own line
    const std::string failure = u8"载入XML文件[界面/é😀.xml]失败.";
    EXPECT_EQ(Contents(), u8"Error:" + failure + "\n" + u8"任务 完成\n");
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].first, failure) << "the message-box handler receives UTF-8";
    // The engine's own diagnostic texts also reach the handler as UTF-8.
    platform::ShowMessageBox(DiagText(diag::ApplicationTwice), DiagText(diag::WarningCaption));  // the engine's own
    ASSERT_EQ(boxes_.Boxes().size(), 2u);
    EXPECT_EQ(boxes_.Boxes()[1].first, u8"orbApplication被重复实例化！");
    EXPECT_EQ(boxes_.Boxes()[1].second, u8"警告！");
}

TEST(FormatStringTest, KeepsAtMost2047Characters)
{
    std::string longText(3000, 'y');
    // 3000 characters come back as 2047.
    EXPECT_EQ(std::string(FormatString("%s", longText.c_str())).size(), 2047u);
    EXPECT_STREQ(FormatString("%s_%d_%d%d", "宋体", 12, 0, 1), "宋体_12_01");
}

}  // namespace
}  // namespace orb
