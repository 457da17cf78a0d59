// File watchers on Linux: inotify on the folders of the followed files (editors often save by
// writing a new file and renaming it over the old one, which a watch on the file itself would lose),
// and a polling watcher comparing size and modification time for systems without inotify.
#include "platform/file_watch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "platform/clock.h"

namespace orb::platform {

namespace {

// Folder part of a path: "a/b.txt" gives "a", "/b.txt" gives "/", and a bare "b.txt" gives ".", so
// inotify always gets a folder it can open.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A descriptor closed by the destructor.
class CFd {
public:
    explicit CFd(int fd) : fd_(fd) {}
    ~CFd()
    {
        if (fd_ >= 0) close(fd_);
    }
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

// ---- Polling ----
class CFileWatchPolling final : public IFileWatch {
public:
    // The stamp is taken now, so a file that already exists is not reported on the first poll.
    // emplace keeps an existing entry, so adding a path twice keeps its older stamp. A missing
    // file is accepted too.
    bool Add(const std::string& path) override
    {
        stamps_.emplace(path, ReadFileStamp(path));
        return true;
    }
    void Remove(const std::string& path) override { stamps_.erase(path); }
    void Collect(std::vector<std::string>* changed) override
    {
        const std::uint64_t now = TickCount64Ms(true);
        // With lastPollMs_ starting at 0, the first Collect polls as soon as the tick count
        // reaches kPollIntervalMs; later calls inside the interval return nothing.
        if (now - lastPollMs_ < kPollIntervalMs) return;
        lastPollMs_ = now;
        for (auto& [path, stamp] : stamps_) {
            const FileStamp current = ReadFileStamp(path);
            if (current == stamp) continue;
            stamp = current;
            changed->push_back(path);
        }
    }

private:
    std::unordered_map<std::string, FileStamp> stamps_;
    std::uint64_t lastPollMs_ = 0;
};

#ifndef __EMSCRIPTEN__  // the browser has no inotify: polling only
// ---- inotify ----
constexpr std::uint32_t kFolderEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_MODIFY | IN_ATTRIB;

class CFileWatchNotify final : public IFileWatch {
public:
    explicit CFileWatchNotify(int fd) : fd_(fd) {}

    // One watch per folder is shared by all followed files in it, and Folder::files counts them. A
    // repeated path returns early, so that count stays in step with Remove. If the watch fails,
    // nothing is recorded.
    bool Add(const std::string& path) override
    {
        if (files_.count(path)) return true;
        const std::string folder = FolderOf(path);
        auto found = folders_.find(folder);
        if (found == folders_.end()) {
            // IN_ONLYDIR makes the call fail when the folder is not a directory.
            const int wd = inotify_add_watch(fd_.Get(), folder.c_str(), kFolderEvents | IN_ONLYDIR);
            if (wd < 0) return false;
            found = folders_.emplace(folder, Folder{wd, 0}).first;
            folderByWd_[wd] = folder;
        }
        ++found->second.files;
        files_.insert(path);
        return true;
    }

    void Remove(const std::string& path) override
    {
        if (!files_.erase(path)) return;
        auto found = folders_.find(FolderOf(path));
        // The folder watch and both maps entries go only when its last followed file is removed.
        if (found == folders_.end() || --found->second.files > 0) return;
        inotify_rm_watch(fd_.Get(), found->second.wd);
        folderByWd_.erase(found->second.wd);
        folders_.erase(found);
    }

    void Collect(std::vector<std::string>* changed) override
    {
        // The alignment lets events be read in place from the buffer through the cast below.
        alignas(inotify_event) char buffer[16 * 1024];
        for (;;) {
            const ssize_t got = read(fd_.Get(), buffer, sizeof(buffer));
            // The descriptor is non-blocking, so this loop drains all queued events and then
            // returns.
            if (got <= 0) return;  // EAGAIN: nothing more (the descriptor does not block)
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                Note(*event, changed);
                // Each event is followed by len bytes of name, so the next event starts past both.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    struct Folder {
        int wd;
        int files;
    };

    void Note(const inotify_event& event, std::vector<std::string>* changed) const
    {
        // An overflow event names no folder, so every followed file is reported. Paths already in
        // `changed` may appear twice.
        if (event.mask & IN_Q_OVERFLOW) {  // events were lost: every file may have changed
            changed->insert(changed->end(), files_.begin(), files_.end());
            return;
        }
        auto folder = folderByWd_.find(event.wd);
        // An event without a name is about the folder itself, not a file in it.
        if (folder == folderByWd_.end() || event.len == 0) return;
        // The root folder is special-cased so the path does not start with "//".
        std::string path = folder->second == "/" ? "/" : folder->second + "/";
        path += event.name;
        if (files_.count(path)) changed->push_back(std::move(path));
    }

    CFd fd_;
    std::unordered_map<std::string, Folder> folders_;
    std::unordered_map<int, std::string> folderByWd_;
    std::unordered_set<std::string> files_;
};
#endif

}  // namespace

// Any stat failure yields the default stamp, with exists left false. Modification time is in
// nanoseconds: 2 s and 5 ns give 2000000005.
FileStamp ReadFileStamp(const std::string& path)
{
    FileStamp stamp;
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return stamp;
    stamp.exists = true;
    stamp.size = std::uint64_t(info.st_size);
    stamp.mtimeNs = std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return stamp;
}

// Only the folder is resolved, so the file need not exist and its own name is kept even if it is a
// link. If the folder cannot be resolved, the path is returned unchanged.
std::string AbsoluteFilePath(const std::string& path)
{
    char resolved[PATH_MAX];
    if (!realpath(FolderOf(path).c_str(), resolved)) return path;
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string folder = resolved;
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// If inotify_init1 fails, this falls back to polling. The descriptor must be non-blocking for
// Collect's read loop to end.
std::unique_ptr<IFileWatch> CreateFileWatch(FileWatchKind kind)
{
#ifndef __EMSCRIPTEN__
    if (kind == FileWatchKind::Notify) {
        const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd >= 0) return std::make_unique<CFileWatchNotify>(fd);
    }
#else
    (void)kind;
#endif
    return std::make_unique<CFileWatchPolling>();
}

}  // namespace orb::platform
