// Reloading resources whose plain files change: registrations by owner, the per-frame collection of
// changes, the wait for a stable file, the reload with its log line and the game's reload handler.
#include "filesystem/hot_reload.h"

#include <algorithm>

#include "core/export_guard.h"
#include "core/log.h"
#include "filesystem/file_system.h"
#include "platform/clock.h"
#include "platform/plain_file.h"

namespace orb {

namespace {

const char* KindName(ORB_RELOAD_KIND kind)
{
    // Any value that is not listed falls through to the generic resource text below.
    switch (kind) {
    case ORB_RELOAD_TEXTURE: return DiagText(diag::KindTexture);
    case ORB_RELOAD_RESFILE: return DiagText(diag::KindResourceFile);
    case ORB_RELOAD_SHADER: return DiagText(diag::KindShader);
    case ORB_RELOAD_SOUND: return DiagText(diag::KindSound);
    case ORB_RELOAD_MUSIC: return DiagText(diag::KindMusic);
    case ORB_RELOAD_GUIFILE: return DiagText(diag::KindGuiFile);
    }
    return DiagText(diag::KindResource);
}

}  // namespace

CHotReload& CHotReload::Instance()
{
    static CHotReload reload;
    return reload;
}

// ---- Registrations ----
void CHotReload::SetEnabled(bool enabled)
{
    // Setting the same value keeps everything; a real change drops all registrations, counts and
    // pending changes.
    if (enabled == enabled_) return;
    enabled_ = enabled;
    registrations_.clear();
    files_.clear();
    pending_.clear();
    // The watch exists only while enabled, and Watch and Update test enabled_ before they use it.
    watch_ = enabled ? platform::CreateFileWatch(watchKind_) : nullptr;
}

void CHotReload::Watch(const void* owner, const char* name, ORB_RELOAD_KIND kind, ReloadFunc reload)
{
    if (!enabled_ || !name) return;
    CFileSystem::Source source = CFileSystem::Instance().SourceOf(name);
    if (source.plainFile.empty() && source.pack.empty()) return;
    // A pack member is followed through its pack file, so a change to the pack reloads every
    // resource loaded from it.
    std::string path = platform::AbsoluteFilePath(source.plainFile.empty() ? platform::ToNativePath(source.pack.c_str())
                                                                           : source.plainFile);
    // The count per path is created as 0 here. The operating-system watch is added only for the
    // first registration, and a failed add erases the 0 entry again.
    int& following = files_[path];
    if (following == 0 && !watch_->Add(path)) {
        files_.erase(path);
        CLog::Instance().Write(diag::WatchFileFailed, name);
        return;
    }
    ++following;
    registrations_.push_back(
        {nextId_++, owner, name, kind, std::move(path), std::move(source.pack), std::move(reload)});
}

void CHotReload::Forget(const void* owner)
{
    if (registrations_.empty()) return;
    // The registrations that remain keep their order; the owner's move to the end, and each
    // releases one count on its path before they are erased.
    auto kept = std::stable_partition(registrations_.begin(), registrations_.end(),
                                      [owner](const Registration& r) { return r.owner != owner; });
    for (auto it = kept; it != registrations_.end(); ++it) Unwatch(it->path);
    registrations_.erase(kept, registrations_.end());
}

void CHotReload::Unwatch(const std::string& path)
{
    auto found = files_.find(path);
    // Only the last registration of a path removes its watch and any pending change to it.
    if (found == files_.end() || --found->second > 0) return;
    files_.erase(found);
    pending_.erase(path);
    if (watch_) watch_->Remove(path);
}

// ---- Per frame ----
void CHotReload::Update()
{
    if (!enabled_) return;
    changed_.clear();
    watch_->Collect(&changed_);
    if (changed_.empty() && pending_.empty()) return;

    const std::uint64_t now = platform::TickCount64Ms();
    for (const std::string& path : changed_) {
        // A change on a path no longer followed is ignored; otherwise it restarts the wait with
        // the stamp read now.
        if (files_.count(path)) pending_[path] = {platform::ReadFileStamp(path), now};
    }
    std::vector<std::string> stable;
    for (auto& [path, pending] : pending_) {
        const platform::FileStamp stamp = platform::ReadFileStamp(path);
        if (stamp != pending.stamp || !stamp.exists) {  // still being written, or renamed away for now
            pending = {stamp, now};
        } else if (now - pending.stableSinceMs >= kSettleMs) {
            stable.push_back(path);
        }
    }
    // Reloads run after the scan, because a reload may Forget resources, and that erases entries
    // from pending_.
    for (const std::string& path : stable) {
        pending_.erase(path);
        ReloadFile(path);
    }
}

void CHotReload::ReloadFile(const std::string& path)
{
    // A reload may register or forget resources (a definition file's textures): work from the ids.
    std::vector<std::uint64_t> ids;
    std::string pack;
    for (const Registration& r : registrations_) {
        if (r.path != path) continue;
        ids.push_back(r.id);
        if (!r.pack.empty()) pack = r.pack;
    }
    // The pack is reopened once, before any of its members reload; if that fails, none of them
    // reloads.
    if (!pack.empty() && !CFileSystem::Instance().ReattachPack(pack)) {
        CLog::Instance().Write(diag::ReloadPackFailed, pack.c_str());
        return;
    }
    if (!pack.empty()) CLog::Instance().Write(diag::ReloadPackDone, pack.c_str());
    for (std::uint64_t id : ids) Reload(id);
}

void CHotReload::Reload(std::uint64_t id)
{
    auto found =
        std::find_if(registrations_.begin(), registrations_.end(), [id](const Registration& r) { return r.id == id; });
    // An earlier reload of the same file may have forgotten this id.
    if (found == registrations_.end()) return;
    const std::string name = found->name;
    const ORB_RELOAD_KIND kind = found->kind;
    const ReloadFunc reload = found->reload;  // the registration may go during the call
    std::string why;
    // The callback fills `why` for the failure log line; the game's handler hears only of
    // successful reloads.
    if (!reload(&why)) {
        CLog::Instance().Write(diag::ReloadFailed, KindName(kind), name.c_str(), why.c_str());
        return;
    }
    CLog::Instance().Write(diag::ReloadDone, KindName(kind), name.c_str());
    if (handler_) handler_(name.c_str(), kind);
}

// ---- Exports ----
ORB_API void System_SetReloadHandler(orbReloadFunc handler)
{
    GuardExport("System_SetReloadHandler", [&] { CHotReload::Instance().SetHandler(handler); });
}

}  // namespace orb
