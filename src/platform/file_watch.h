// File watching for reloading resources while a game runs: a watcher told which plain files to follow
// reports, when asked, the ones that may have changed since the last call. Linux watches the files'
// folders with inotify and falls back to comparing size and modification time where inotify is not
// available. Nothing here blocks; callers decide when a reported file is stable enough to read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orb::platform {

/// What identifies a version of a file's content cheaply: its size and modification time.
struct FileStamp {
    bool exists = false;
    std::uint64_t size = 0;
    std::int64_t mtimeNs = 0;
    bool operator==(const FileStamp& other) const
    {
        return exists == other.exists && size == other.size && mtimeNs == other.mtimeNs;
    }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

/// The stamp of the file at `path` now (`exists` false when it cannot be found).
FileStamp ReadFileStamp(const std::string& path);

/// The absolute form of `path` with its folder's symbolic links resolved; `path` itself when the
/// folder does not exist.
std::string AbsoluteFilePath(const std::string& path);

class IFileWatch {
public:
    virtual ~IFileWatch() = default;
    /// Follows the file at the absolute `path` (see AbsoluteFilePath); adding a path twice is harmless.
    virtual bool Add(const std::string& path) = 0;
    /// Stops following `path`.
    virtual void Remove(const std::string& path) = 0;
    /// Appends the followed paths that may have changed since the last call (a path may repeat).
    virtual void Collect(std::vector<std::string>* changed) = 0;
};

enum class FileWatchKind {
    Notify,   ///< inotify, falling back to polling when it cannot be opened
    Polling,  ///< size and modification time compared at most every kPollIntervalMs
};

/// Interval between two comparisons of the polling watcher.
constexpr std::uint32_t kPollIntervalMs = 250;

/// A new watcher of the kind asked for; never null.
std::unique_ptr<IFileWatch> CreateFileWatch(FileWatchKind kind = FileWatchKind::Notify);

}  // namespace orb::platform

// Ownership: the caller owns the watcher; destroying it closes every descriptor it opened. Sketch:
//     auto watch = platform::CreateFileWatch();
//     watch->Add(platform::AbsoluteFilePath("data/hero.png"));
//     std::vector<std::string> changed;
//     watch->Collect(&changed);   // once per frame
