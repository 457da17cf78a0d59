// Crash writer: a forked child faults; the parent checks the dump folder, the report, the log copy,
// the application hook, the messages and the exit code 0.
#include <gtest/gtest.h>

#include <orbanix/log.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "core/crash_dump.h"
#include "core/log.h"
#include "support/deliberate_crash.h"
#include "support/message_box_recorder.h"

namespace orb {
namespace {

// Returns the entries of a folder without "." and "..". A folder that can't be opened gives an
// empty list.
std::vector<std::string> ListFolder(const std::string& path)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(path.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

void AppendToFile(const char* path, const char* text)
{
    // A file that can't be opened is skipped silently. The checks then see its content missing.
    if (FILE* f = std::fopen(path, "ab")) {
        std::fputs(text, f);
        std::fclose(f);
    }
}

void RecordBox(const char* text, const char* caption)
{
    // Records each message box as "caption|text" in the current folder, which is the child's test
    // folder.
    AppendToFile("boxes.txt", (std::string(caption) + "|" + text + "\n").c_str());
}

void RecordDump(const char* folder)
{
    // Writes the folder without a newline, so the test compares the exact string.
    AppendToFile("ondump.txt", folder);
}

enum class Fault { NullWrite, Abort };

class CrashDumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pid and test name keep each run's folder apart. The rm and mkdir below start it
        // empty.
        dir_ = ::testing::TempDir() + "orbanix_crash_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::string command = "rm -rf '" + dir_ + "' && mkdir -p '" + dir_ + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // Runs a child in the test folder that opens a log, installs the writer and faults; returns
    // the child's wait status.
    int CrashChild(Fault fault)
    {
        // The fault runs in a child so the test process survives it. The parent reads what the
        // writer left behind.
        pid_t child = fork();
        if (child == 0) {
            // Exit codes 3 and 4 mark a failed chdir and a fault that returned. Neither can pass
            // for the writer's exit code 0.
            if (chdir(dir_.c_str()) != 0) _exit(3);
            CLog::Instance().SetPath("game.log");
            CLog::Instance().Open();
            // The log must be open and written before the crash, so the dump's copy can be
            // compared with this one line.
            System_Log("before the crash");
            System_SetMessageBoxHandler(RecordBox);
            InstallCrashWriter(RecordDump);
            if (fault == Fault::NullWrite) {
                orb::test::WriteThroughNullPointer();
            } else {
                std::abort();
            }
            _exit(4);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    }

    std::string dir_;
};

TEST_F(CrashDumpTest, WritesReportAndLogCopyThenExitsWithZero)
{
    struct Case {
        Fault fault;
        const char* signalName;
    };
    for (const Case& c : {Case{Fault::NullWrite, "SIGSEGV"}, Case{Fault::Abort, "SIGABRT"}}) {
        // SetUp runs again for the second case to clear the first case's dump folder.
        SetUp();
        int status = CrashChild(c.fault);
        // A normal exit means the writer caught the signal and exited instead of the process dying
        // from it.
        ASSERT_TRUE(WIFEXITED(status)) << c.signalName;
        EXPECT_EQ(WEXITSTATUS(status), 0);

        std::vector<std::string> folders = ListFolder(dir_ + "/dump");
        ASSERT_EQ(folders.size(), 1u);
        // The dump folder is named by seconds since the epoch. It must lie within 60 s of now.
        long seconds = std::stol(folders[0]);
        EXPECT_LE(std::labs(seconds - static_cast<long>(std::time(nullptr))), 60);
        std::string folder = dir_ + "/dump/" + folders[0];
        std::string report = test::ReadFileBytes(folder + "/minidump.dmp");
        EXPECT_NE(report.find(c.signalName), std::string::npos) << report.substr(0, 200);
        EXPECT_NE(report.find("backtrace:"), std::string::npos);
        EXPECT_NE(report.find("maps:"), std::string::npos);
        EXPECT_EQ(test::ReadFileBytes(folder + "/game.log"), "before the crash\n");
        // The hook receives the dump folder relative to the working folder.
        EXPECT_EQ(test::ReadFileBytes(dir_ + "/ondump.txt"), "dump/" + folders[0]);
        EXPECT_EQ(test::ReadFileBytes(dir_ + "/boxes.txt"), "");
    }
}

TEST_F(CrashDumpTest, ExistingDumpFolderIsReportedByMessageBox)
{
    // Folders for the next seconds exist already, as after an earlier crash in the same second.
    ASSERT_EQ(mkdir((dir_ + "/dump").c_str(), 0755), 0);
    // Every name from one second back to 30 seconds ahead is taken, so the writer can create no
    // dump folder.
    long now = static_cast<long>(std::time(nullptr));
    for (long s = now - 1; s <= now + 30; ++s) mkdir((dir_ + "/dump/" + std::to_string(s)).c_str(), 0755);

    int status = CrashChild(Fault::NullWrite);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The failure shows up only as the recorded message box, and the dump hook is never called.
    EXPECT_EQ(test::ReadFileBytes(dir_ + "/boxes.txt"),
              "Orbanix Game Engine|应用程序遇到问题需要关闭! \n创建Dump目录失败!\n");
    EXPECT_EQ(test::ReadFileBytes(dir_ + "/ondump.txt"), "");
}

}  // namespace
}  // namespace orb
