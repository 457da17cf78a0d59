// CHotReload: under the ORB_HOT_RELOAD state, follows the plain files resources were loaded from and
// reloads a changed one at the start of a frame, on the engine thread, once the file has stopped
// changing for kSettleMs (editors save in steps). Loaders register what to do on a change; objects
// forget their registrations when they go. With the state off nothing is registered or watched.
#pragma once

#include <orbanix/system.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/file_watch.h"

namespace orb {

class CHotReload {
public:
    /// Time a changed file's size and modification time must stay the same before it is read.
    static constexpr std::uint32_t kSettleMs = 150;

    /// Reloads a resource from its file; false with the reason in `why` (GBK) keeps the old one.
    using ReloadFunc = std::function<bool(std::string* why)>;

    static CHotReload& Instance();

    /// Starts or stops watching; stopping forgets every registration and closes the watcher.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return enabled_; }
    /// Use a polling watcher instead of inotify from the next SetEnabled(true) (tests).
    void SetWatchKind(platform::FileWatchKind kind) { watchKind_ = kind; }
    void SetHandler(orbReloadFunc handler) { handler_ = handler; }

    /// Follows the file the resource name `name` resolves to (a plain file, or the pack whose member
    /// gives it: a changed pack is attached again before its members reload), on behalf of `owner`;
    /// does nothing when disabled or when the name resolves to nothing.
    void Watch(const void* owner, const char* name, ORB_RELOAD_KIND kind, ReloadFunc reload);
    /// Forgets every registration of `owner`.
    void Forget(const void* owner);
    /// Start of a frame: collects changes and reloads the files that have become stable.
    void Update();

    std::size_t WatchedFileCount() const { return files_.size(); }

private:
    struct Registration {
        std::uint64_t id;
        const void* owner;
        std::string name;
        ORB_RELOAD_KIND kind;
        std::string path;  // absolute
        std::string pack;  // the pack as attached when the content comes from one
        ReloadFunc reload;
    };
    struct Pending {
        platform::FileStamp stamp;
        std::uint64_t stableSinceMs;
    };
    CHotReload() = default;
    void ReloadFile(const std::string& path);
    void Reload(std::uint64_t id);
    void Unwatch(const std::string& path);

    bool enabled_ = false;
    platform::FileWatchKind watchKind_ = platform::FileWatchKind::Notify;
    orbReloadFunc handler_ = nullptr;
    std::unique_ptr<platform::IFileWatch> watch_;
    std::vector<Registration> registrations_;
    std::unordered_map<std::string, int> files_;  // path -> registrations following it
    std::unordered_map<std::string, Pending> pending_;
    std::vector<std::string> changed_;  // reused each frame
    std::uint64_t nextId_ = 1;
};

}  // namespace orb
