// Launcher: the file name reaches xdg-open as one argument and no shell ever interprets it.
#include <gtest/gtest.h>

#include <orbanix/system.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/launcher.h"
#include "support/message_box_recorder.h"

namespace orb::platform {
namespace {

// Tests Launch and System_Launch by putting a fake xdg-open first on PATH, inside a per-process
// folder. The fake writes its argument count and then each argument on its own line to args.txt.
// PATH is saved in SetUp and restored in TearDown so the changed search path does not leak into
// later tests. Names with spaces, shell syntax, a leading dash or an ampersand must arrive as
// exactly one unchanged argument.
class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = ::testing::TempDir() + "orbanix_launcher_" + std::to_string(getpid());
        ASSERT_EQ(std::system(("rm -rf '" + dir_ + "' && mkdir -p '" + dir_ + "'").c_str()), 0);
        savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    }
    void TearDown() override { setenv("PATH", savedPath_.c_str(), 1); }

    // Puts a fake xdg-open first on PATH that records its argument count and arguments.
    void InstallFakeOpener()
    {
        std::string script = dir_ + "/xdg-open";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << dir_ << "/args.txt\"\n";
        chmod(script.c_str(), 0755);
        setenv("PATH", (dir_ + ":" + savedPath_).c_str(), 1);
    }

    std::string dir_;
    std::string savedPath_;
};

TEST_F(LauncherTest, PassesTheNameAsOneArgumentWithoutAShell)
{
    InstallFakeOpener();
    const std::string names[] = {"plain.txt", "a b; touch '" + dir_ + "/pwned' $(id) `id` | cat > x", "-h",
                                 "http://example.com/?a=1&b=2"};
    for (const std::string& name : names) {
        pid_t child = Launch(name.c_str());
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The waitpid above means the child has finished writing the file; one argument N gives
        // the text 1, then N, each on its own line.
        EXPECT_EQ(test::ReadFileBytes(dir_ + "/args.txt"), "1\n" + name + "\n");
    }
    // Had a shell parsed the second name, its touch command would have created this file.
    EXPECT_NE(access((dir_ + "/pwned").c_str(), F_OK), 0);
}

TEST_F(LauncherTest, FailsWithoutAnOpenerOrAName)
{
    setenv("PATH", dir_.c_str(), 1);  // an empty folder: no xdg-open anywhere
    EXPECT_EQ(Launch("file.txt"), -1);
    EXPECT_FALSE(System_Launch("file.txt"));
    EXPECT_EQ(Launch(nullptr), -1);
    EXPECT_FALSE(System_Launch(nullptr));
}

}  // namespace
}  // namespace orb::platform
