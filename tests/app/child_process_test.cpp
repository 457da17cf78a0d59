// Runs of the application in a child process (this test program started again with a scenario in
// its environment): a crash after EnableMiniDump reaches OnMiniDump with the dump folder, and a
// console font that cannot be made ends Start with the engine released.
#include "app/app_fixture.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include <orbanix/log.h>

#include "engine/engine.h"
#include "support/deliberate_crash.h"

extern char** environ;

namespace orb::test {
namespace {

constexpr const char* kScenarioVariable = "ORB_APP_TEST_SCENARIO";

void Append(const char* file, const std::string& text)
{
    std::ofstream(file, std::ios::app) << text;
}

class ChildApp : public ScriptedApp {
public:
    // Called inside the crash signal handler: async-signal-safe calls only (no stdio, no allocation).
    void OnMiniDump(const char* folder) override
    {
        const int fd = open("ondump.txt", O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd < 0) return;
        const ssize_t written = write(fd, folder, std::strlen(folder));
        (void)written;
        close(fd);
    }
};

// --- the child's side ---------------------------------------------------------------------------

void RecordBox(const char* text, const char* caption)
{
    Append("boxes.txt", std::string(caption) + "|" + text + "\n");
}

[[noreturn]] void RunScenario(const std::string& scenario)
{
    System_SetMessageBoxHandler(RecordBox);  // nobody could click a box away
    ChildApp app;
    app.recordFrames = false;
    if (scenario == "crash") {
        app.EnableMiniDump();
        app.steps[2] = [] { orb::test::WriteThroughNullPointer(); };
        app.Start();
        std::_Exit(4);  // not reached: the crash writer ends the process
    }
    // "fontless": fontconfig knows no fonts, so the console font cannot be made.
    app.Start();
    std::string events;
    for (const std::string& e : app.events) events += e + ";";
    Append("result.txt", events + (CEngine::Instance().IsCreated() ? "created" : "released"));
    std::_Exit(0);
}

// Started as the child, this program runs its scenario instead of the tests.
const bool gIsChild = [] {
    const char* scenario = std::getenv(kScenarioVariable);
    if (scenario) RunScenario(scenario);
    return false;
}();

// --- the parent's side --------------------------------------------------------------------------

class ChildProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = ::testing::TempDir() + "orbanix_app_child_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_EQ(std::system(("rm -rf '" + dir_ + "' && mkdir -p '" + dir_ + "'").c_str()), 0);
    }

    // Runs this program in the test folder with `scenario` and extra environment entries; returns the wait status.
    int RunChild(const std::string& scenario, std::vector<std::string> extraEnv = {})
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.push_back(*e);
        env.push_back(std::string(kScenarioVariable) + "=" + scenario);
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        char exe[] = "/proc/self/exe";
        char* argv[] = {exe, nullptr};

        char here[4096];
        if (!getcwd(here, sizeof here)) return -1;
        EXPECT_EQ(chdir(dir_.c_str()), 0);  // the child inherits the folder it writes into
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, exe, nullptr, nullptr, argv, envp.data());
        EXPECT_EQ(chdir(here), 0);
        if (spawned != 0) return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }

    std::string Read(const std::string& name) { return ReadFileBytes(dir_ + "/" + name); }

    std::string dir_;
};

TEST_F(ChildProcessTest, CrashReachesOnMiniDumpWithTheDumpFolder)
{
    const int status = RunChild("crash");
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string folder = Read("ondump.txt");
    ASSERT_EQ(folder.rfind("dump/", 0), 0u) << folder;
    EXPECT_NE(Read(folder + "/minidump.dmp").find("SIGSEGV"), std::string::npos);
}

TEST_F(ChildProcessTest, MissingConsoleFontReleasesTheEngine)
{
    std::ofstream(dir_ + "/empty-fonts.conf") << "<?xml version=\"1.0\"?><fontconfig></fontconfig>\n";
    const int status = RunChild("fontless", {"FONTCONFIG_FILE=" + dir_ + "/empty-fonts.conf"});
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Read("result.txt"), "config;release;released");
    EXPECT_NE(ReadFileBytes(::testing::TempDir() + "orbanix_app_test.log").find("创建字体失败!"), std::string::npos);
}

}  // namespace
}  // namespace orb::test
