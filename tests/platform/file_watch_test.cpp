// File watchers: both kinds report a file rewritten in place and a file an editor saves by renaming a
// new file over it, report nothing for unchanged or unfollowed files, and stop after Remove.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "platform/file_watch.h"

namespace orb::platform {
namespace {

// Exercises both file watcher kinds through one parameterised fixture. SetUp writes two files in a
// per-process temporary folder and follows only one of them. Each test edits files, polls Collect
// for longer than two polling intervals and compares the distinct reported paths. WriteText
// truncates and rewrites a file, failing the test if it cannot open it. ReadFileStamp is checked
// on its own for existence, size and equality.
void WriteText(const std::string& path, const std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fputs(text.c_str(), file);
    std::fclose(file);
}

class FileWatchTest : public ::testing::TestWithParam<FileWatchKind> {
protected:
    void SetUp() override
    {
        // The process id keeps concurrent runs of the suite from sharing a folder.
        folder_ = ::testing::TempDir() + "orbanix_file_watch_" + std::to_string(getpid());
        ASSERT_EQ(std::system(("mkdir -p '" + folder_ + "'").c_str()), 0);
        // Paths are made absolute because they are compared as strings with the reported ones.
        followed_ = AbsoluteFilePath(folder_ + "/followed.txt");
        other_ = AbsoluteFilePath(folder_ + "/other.txt");
        WriteText(followed_, "one");
        WriteText(other_, "one");
        watch_ = CreateFileWatch(GetParam());
        ASSERT_TRUE(watch_->Add(followed_));
        ASSERT_TRUE(watch_->Add(followed_)) << "adding twice is harmless";
    }
    void TearDown() override { std::system(("rm -rf '" + folder_ + "'").c_str()); }

    /// Collects for a while (past the polling interval); the distinct paths reported.
    std::vector<std::string> CollectFor(std::chrono::milliseconds span)
    {
        std::vector<std::string> changed;
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            // Collect appends to the same vector on every call, so a path reported in several
            // polls appears more than once until the sort and unique below.
            watch_->Collect(&changed);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::sort(changed.begin(), changed.end());
        changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
        return changed;
    }
    // Two polling intervals plus 100 ms gives the polling watcher at least one full poll after the
    // change, even if the change lands just after a poll.
    static constexpr std::chrono::milliseconds kSpan{kPollIntervalMs * 2 + 100};

    std::string folder_, followed_, other_;
    std::unique_ptr<IFileWatch> watch_;
};

TEST_P(FileWatchTest, ReportsRewritesAndRenamesOfFollowedFilesOnly)
{
    using Edit = std::function<void(const std::string&)>;
    const std::pair<const char*, Edit> edits[] = {
        {"rewritten in place", [](const std::string& path) { WriteText(path, "two, longer"); }},
        {"saved by renaming a new file over it",
         [](const std::string& path) {
             WriteText(path + ".tmp", "three");
             ASSERT_EQ(std::rename((path + ".tmp").c_str(), path.c_str()), 0);
         }},
    };
    EXPECT_TRUE(CollectFor(kSpan).empty()) << "nothing changed yet";
    for (const auto& [what, edit] : edits) {
        SCOPED_TRACE(what);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a new modification time
        edit(followed_);
        // The unfollowed file changes at the same moment and must not appear in the result.
        edit(other_);
        EXPECT_EQ(CollectFor(kSpan), std::vector<std::string>{followed_});
        EXPECT_TRUE(CollectFor(kSpan).empty()) << "a change is reported once";
    }
    // After Remove, even a rewrite of the same file must produce nothing.
    watch_->Remove(followed_);
    WriteText(followed_, "four, after Remove");
    EXPECT_TRUE(CollectFor(kSpan).empty());
}

TEST(FileStampTest, ChangesWithSizeAndTimeAndTellsAMissingFile)
{
    const std::string path = ::testing::TempDir() + "orbanix_file_stamp_" + std::to_string(getpid());
    EXPECT_FALSE(ReadFileStamp(path).exists);
    WriteText(path, "a");
    const FileStamp first = ReadFileStamp(path);
    EXPECT_TRUE(first.exists);
    EXPECT_EQ(first.size, 1u);
    // Two reads of an unchanged file give equal stamps; rewriting it with two bytes changes the
    // size and so the stamp.
    EXPECT_EQ(ReadFileStamp(path), first);
    WriteText(path, "ab");
    EXPECT_NE(ReadFileStamp(path), first);
    std::remove(path.c_str());
}

// The name generator gives readable suffixes instead of the parameter index.
INSTANTIATE_TEST_SUITE_P(Kinds, FileWatchTest, ::testing::Values(FileWatchKind::Notify, FileWatchKind::Polling),
                         [](const auto& info) { return info.param == FileWatchKind::Notify ? "Inotify" : "Polling"; });

}  // namespace
}  // namespace orb::platform
