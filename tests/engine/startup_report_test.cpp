// Start-up report: the lines System_Initiate writes, in order and in GBK; the log file choice.
#include <gtest/gtest.h>

#include <orbanix/system.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/message_box_recorder.h"

namespace orb {
namespace {

// Splits the text at each '\n' with getline, which drops the separators and yields no extra entry
// after a trailing newline, so "a\n\nb\n" gives {"a", "", "b"}; this is how the report's blank
// lines become "" entries and why the final count check can demand the exact number.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // Comparing prefix.size() characters from position 0 clamps to the text's length, so a text
    // shorter than the prefix compares unequal and gives false instead of throwing.
    return text.compare(0, prefix.size(), prefix) == 0;
}

// "a.b.c" or "y-m-d h:m:s" shapes: digits separated by the given separators, nothing else.
bool MatchesNumbers(const std::string& text, const std::string& separators)
{
    // pos walks the text once; the loop runs separators.size() + 1 times, each pass taking one
    // non-empty run of digits and, on all but the last pass, exactly the expected separator after
    // it.
    std::size_t pos = 0;
    for (std::size_t i = 0; i <= separators.size(); ++i) {
        std::size_t start = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
        if (pos == start) return false;
        if (i < separators.size()) {
            if (pos >= text.size() || text[pos] != separators[i]) return false;
            ++pos;
        }
    }
    // Anything left after the last digit run fails the match, so "1.2.3" passes with ".." while
    // "1.2.3-x" and "1.2" do not.
    return pos == text.size();
}

// Each test gets a freshly created engine that is released afterwards; boxes_ collects the message
// boxes raised during the test, and Boxes()[i].first holds a box's text.
class StartupReportTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Engine_Create(37)); }
    void TearDown() override { Engine_Release(); }
    test::MessageBoxRecorder boxes_;
};

TEST_F(StartupReportTest, LinesInOrder)
{
    std::string path = ::testing::TempDir() + "orbanix_report_test.log";
    // The log path has to be set before System_Initiate, because that call writes the report
    // checked below.
    System_SetState(ORB_LOGFILE, path.c_str());
    ASSERT_TRUE(System_Initiate());
    std::vector<std::string> lines = SplitLines(test::ReadFileBytes(path));
    // Ten lines are required before any indexing, so a short or missing log fails here rather than
    // reading past the vector.
    ASSERT_GE(lines.size(), 10u);
    std::size_t i = 0;
    EXPECT_EQ(lines[i++], "Orbanix Game Engine 3.7");
    EXPECT_TRUE(StartsWith(lines[i++], "版权声明: "));
    EXPECT_TRUE(StartsWith(lines[i++], "主页地址: "));
    EXPECT_TRUE(StartsWith(lines[i++], "电子邮箱: "));
    const std::string created = "创建时间: ";
    ASSERT_TRUE(StartsWith(lines[i], created)) << lines[i];
    // The creation time must be six digit runs shaped like "1-2-3 4:5:6", with no other
    // characters.
    EXPECT_TRUE(MatchesNumbers(lines[i++].substr(created.size()), "-- ::"));
    const std::string os = "操作系统: Linux ";
    ASSERT_TRUE(StartsWith(lines[i], os)) << lines[i];
    // The kernel version after "Linux " must be exactly three dot-separated numbers, such as
    // "6.1.0"; any suffix after the third number fails the match.
    EXPECT_TRUE(MatchesNumbers(lines[i++].substr(os.size()), ".."));
    // The CPU line is optional, so i only advances when that line is present.
    if (StartsWith(lines[i], "CPU信息: ")) {
        EXPECT_NE(lines[i][std::string("CPU信息: ").size()], ' ');  // leading blanks removed
        ++i;
    }
    ASSERT_TRUE(StartsWith(lines[i], "物理内存: ")) << lines[i];
    EXPECT_NE(lines[i++].find("M, 剩余:"), std::string::npos);
    // A blank line separates the machine description from the initialisation lines.
    EXPECT_EQ(lines[i++], "");
    EXPECT_EQ(lines[i++], "开始初始化 Orbanix Game Engine.");
    EXPECT_TRUE(StartsWith(lines[i++], "视频设备:"));
    EXPECT_TRUE(StartsWith(lines[i++], "最大纹理尺寸:"));
    EXPECT_EQ(lines[i++], "显示模式:640x480x32(窗口)");
    EXPECT_EQ(lines[i++], "初始化视频设备成功.");
    EXPECT_TRUE(StartsWith(lines[i++], "音频设备:"));
    EXPECT_EQ(lines[i++], "音频位速:16");
    EXPECT_EQ(lines[i++], "音频频率:44100");
    // A machine without a sound device reports the failure and goes on without sound.
    EXPECT_TRUE(lines[i] == "初始化音频设备成功." || lines[i] == "Error:初始化DSound失败.") << lines[i];
    ++i;
    EXPECT_EQ(lines[i++], "Orbanix Game Engine 初始化完毕.");
    EXPECT_EQ(lines[i++], "");
    // Nothing may follow the final blank line.
    EXPECT_EQ(i, lines.size());
}

TEST_F(StartupReportTest, EmptyLogPathWritesNothingButErrorsStillShow)
{
    System_SetState(ORB_LOGFILE, "");
    ASSERT_TRUE(System_Initiate());
    EXPECT_FALSE(System_Start());  // no frame function
    // Exactly one box appears, the missing-frame-function error, even though no log file was
    // written.
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].first, "ORB_FRAMEFUNC 函数未指定.");
}

}  // namespace
}  // namespace orb
