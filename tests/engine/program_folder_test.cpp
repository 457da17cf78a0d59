// System_GetProgramFolder: the folder of the running program's file, whatever the working folder.
#include <gtest/gtest.h>

#include <orbanix/system.h>

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace orb {
namespace {

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat sa {};
    struct stat sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// The engine needs not be created; the answer holds the test program itself and does not follow a
// change of the working folder.
TEST(ProgramFolderTest, NamesTheFolderHoldingTheRunningProgram)
{
    const char* before = System_GetProgramFolder();
    ASSERT_NE(before, nullptr);
    const std::string folder = before;
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/') << folder;
    EXPECT_EQ(folder.back(), '/') << folder;
    EXPECT_TRUE(SameFile(folder + program_invocation_short_name, "/proc/self/exe")) << folder;

    char working[4096];
    ASSERT_NE(::getcwd(working, sizeof working), nullptr);
    ASSERT_EQ(::chdir("/"), 0);
    const std::string after = System_GetProgramFolder();
    ASSERT_EQ(::chdir(working), 0);
    EXPECT_EQ(after, folder);
}

}  // namespace
}  // namespace orb
