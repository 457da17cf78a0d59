// Resource lookup over packs, search paths and plain files, with the success test of each operation:
// loading and sizing skip empty and unreadable sources, the existence test only needs the name.
#include "filesystem/file_system.h"

#include <cstring>
#include <new>

#include "platform/plain_file.h"

namespace orb {
namespace {

// Sizes are 32-bit in the resource interface: a larger file cannot be described, so it is not loaded
// (its size would otherwise be cut to the low 32 bits and a truncated buffer returned).
constexpr unsigned long long kMaxResourceBytes = 0xFFFFFFFFull;

// The size of a plain file the resource file system can hand out; 0 (not found) for empty files and
// for files too large to describe.
unsigned long LoadableSize(const platform::CPlainFile& file)
{
    // The test runs on the full 64-bit size, so a file beyond the limit maps to 0 instead of a
    // wrapped value; an empty file also gives 0, and every caller treats 0 as not found.
    const unsigned long long size = file.GetSize();
    return size <= kMaxResourceBytes ? static_cast<unsigned long>(size) : 0;
}

char* AllocateTerminated(unsigned long size)
{
    // One byte more than the content holds the terminating 0 for Load's callers; nothrow makes a
    // failed allocation return null, which ReadFirst treats as a source to skip.
    char* buffer = new (std::nothrow) char[size + 1];
    if (buffer) buffer[size] = '\0';
    return buffer;
}

}  // namespace

CFileSystem& CFileSystem::Instance()
{
    static CFileSystem fileSystem;
    return fileSystem;
}

template <typename TryPack, typename TryFile>
bool CFileSystem::Lookup(const char* name, TryPack tryPack, TryFile tryFile)
{
    if (!name) return false;
    std::string candidate = name;
    // Round 0 tries the bare name, and round k tries paths_[k-1] + name. With paths "a/" and "b/",
    // the candidates are "x", "a/x" and "b/x", and each is tried in every pack before the plain
    // file. The loop stops after the round for the last path.
    for (size_t path = 0;; ++path) {
        for (const std::unique_ptr<CZipPack>& pack : packs_) {
            if (tryPack(*pack, candidate.c_str())) return true;
        }
        if (tryFile(candidate.c_str())) return true;
        if (path == paths_.size()) return false;
        // The path is put before the original name, not before the previous candidate; AddPath has
        // already ended it with a separator.
        candidate = paths_[path] + name;
    }
}

bool CFileSystem::OpenMemberNotingFault(CZipPack& pack, const char* candidate, unsigned long* size)
{
    // NoteFault records only a fault other than None, so a pack that just lacks the member leaves
    // no entry.
    if (pack.OpenMember(candidate, size)) return true;
    NoteFault(pack, candidate);
    return false;
}

template <typename TakeBuffer, typename DropBuffer>
unsigned long CFileSystem::ReadFirst(const char* name, TakeBuffer takeBuffer, DropBuffer dropBuffer)
{
    unsigned long copied = 0;
    // The record is reset before any pack is tried, so GetMemberFaults reports only this call.
    BeginFaults(name);
    auto fromPack = [&](CZipPack& pack, const char* candidate) {
        unsigned long memberSize = 0;
        if (!OpenMemberNotingFault(pack, candidate, &memberSize)) return false;
        // An empty member asks for no buffer and is skipped, so later packs and paths can still
        // supply content.
        void* buffer = memberSize ? takeBuffer(memberSize) : nullptr;
        if (!buffer) {
            // The member was opened but will not be read, so it is closed before the lookup moves
            // on.
            pack.CloseMember();
            return false;
        }
        if (!pack.ReadMember(buffer, memberSize)) {
            NoteFault(pack, candidate);
            // For Load this frees the buffer just allocated; for LoadTo it does nothing, because
            // the caller owns the buffer.
            dropBuffer(buffer);
            return false;
        }
        copied = memberSize;
        return true;
    };
    auto fromFile = [&](const char* candidate) {
        platform::CPlainFile file;
        if (!file.Open(candidate)) return false;
        const unsigned long fileSize = LoadableSize(file);
        void* buffer = fileSize ? takeBuffer(fileSize) : nullptr;
        if (!buffer) return false;
        if (!file.Read(buffer, fileSize)) {
            dropBuffer(buffer);
            return false;
        }
        copied = fileSize;
        return true;
    };
    // The record is kept only when every source failed; a successful read empties it, so a good
    // load reports no faults.
    if (Lookup(name, fromPack, fromFile)) faults_.clear();
    return copied;
}

void* CFileSystem::Load(const char* name, unsigned long* size)
{
    char* result = nullptr;
    // Each new buffer is stored in `result`, and a failed read frees it and nulls it again. At
    // most one allocation is alive, and a total failure returns null.
    const unsigned long loaded = ReadFirst(
        name, [&](unsigned long bytes) { return result = AllocateTerminated(bytes); },
        [&](void*) {
            delete[] result;
            result = nullptr;
        });
    // `size` may be null; when no non-empty source was read, `loaded` is 0.
    if (size) *size = loaded;
    return result;
}

CFileSystem::Source CFileSystem::SourceOf(const char* name)
{
    Source found;
    auto fromPack = [&](CZipPack& pack, const char* candidate) {
        unsigned long memberSize = 0;
        // This probe notes no faults; it only tells where a load would read from, so it skips
        // empty members as ReadFirst does.
        if (!pack.OpenMember(candidate, &memberSize)) return false;
        pack.CloseMember();
        if (memberSize == 0) return false;
        found.pack = pack.GetFileName();
        return true;
    };
    auto fromFile = [&](const char* candidate) {
        platform::CPlainFile file;
        if (!file.Open(candidate) || LoadableSize(file) == 0) return false;
        // This is the matching candidate, which may start with a search path, in the operating
        // system's form.
        found.plainFile = platform::ToNativePath(candidate);
        return true;
    };
    Lookup(name, fromPack, fromFile);
    return found;
}

unsigned long CFileSystem::LoadTo(const char* name, void* buffer)
{
    // A null buffer returns before BeginFaults, so the fault record of the previous call is left
    // as it was.
    if (!buffer) return 0;
    // The same caller buffer is offered to each source and never freed; it must hold the size that
    // GetSize reports for the name.
    return ReadFirst(
        name, [buffer](unsigned long) { return buffer; }, [](void*) {});
}

unsigned long CFileSystem::GetSize(const char* name)
{
    unsigned long found = 0;
    BeginFaults(name);
    auto fromPack = [&](CZipPack& pack, const char* candidate) {
        unsigned long memberSize = 0;
        if (!OpenMemberNotingFault(pack, candidate, &memberSize)) return false;
        pack.CloseMember();
        found = memberSize;
        // A zero size returns false, which lets the lookup continue to later packs and paths; if
        // none has content, `found` ends at 0.
        return memberSize != 0;
    };
    auto fromFile = [&](const char* candidate) {
        platform::CPlainFile file;
        if (!file.Open(candidate)) return false;
        found = LoadableSize(file);
        return found != 0;
    };
    if (Lookup(name, fromPack, fromFile)) faults_.clear();
    return found;
}

bool CFileSystem::IsExist(const char* name)
{
    // The name alone counts here: an empty member or an empty or oversize plain file exists,
    // although Load and GetSize skip it.
    auto inPack = [](CZipPack& pack, const char* candidate) { return pack.HasMember(candidate); };
    auto asFile = [](const char* candidate) {
        platform::CPlainFile file;
        return file.Open(candidate);
    };
    return Lookup(name, inPack, asFile);
}

void CFileSystem::BeginFaults(const char* name)
{
    faultName_ = name ? name : "";
    faults_.clear();
}

void CFileSystem::NoteFault(const CZipPack& pack, const char* candidate)
{
    const ZipMemberFault fault = pack.GetLastFault();
    if (fault != ZipMemberFault::None) faults_.push_back(CPackMemberFault{pack.GetFileName(), candidate, fault});
}

std::vector<CPackMemberFault> CFileSystem::GetMemberFaults(const char* name) const
{
    // Only the name of the last BeginFaults matches; a null name was stored as empty, and a null
    // query is rejected.
    if (!name || faultName_ != name) return {};
    return faults_;
}

void CFileSystem::Free(void* data)
{
    // This pairs with the new[] in AllocateTerminated; deleting null does nothing.
    delete[] static_cast<char*>(data);
}

bool CFileSystem::AttachPack(const char* pack, const char* password)
{
    std::unique_ptr<CZipPack> opened = CZipPack::Open(pack, password);
    if (!opened) return false;
    // The new pack is appended, so for each candidate it is tried after every pack attached
    // earlier.
    packs_.push_back(std::move(opened));
    return true;
}

void CFileSystem::RemovePack(const char* pack)
{
    if (!pack) {
        packs_.clear();
        return;
    }
    for (auto it = packs_.begin(); it != packs_.end(); ++it) {
        // At most 512 characters are compared, and only the first pack that matches is removed.
        if (std::strncmp((*it)->GetFileName(), pack, 512) == 0) {
            packs_.erase(it);
            return;
        }
    }
}

bool CFileSystem::ReattachPack(const std::string& pack)
{
    for (std::unique_ptr<CZipPack>& attached : packs_) {
        if (pack != attached->GetFileName()) continue;
        std::unique_ptr<CZipPack> reopened = attached->Reopen();
        if (!reopened) return false;
        // The reopened pack takes the old one's slot, so its place in the lookup order stays the
        // same.
        attached = std::move(reopened);
        return true;
    }
    return false;
}

void CFileSystem::AddPath(const char* path)
{
    if (!path) return;
    std::string stored = path;
    // An empty path stays empty: its candidates equal the bare name, which changes nothing.
    if (!stored.empty() && !platform::EndsWithPathSeparator(stored)) stored += '/';
    paths_.push_back(std::move(stored));
}

}  // namespace orb
