// CFileSystem: the process-wide resource file system. Resolves a name against the attached packs and
// the search paths (the bare name first, then each path + name; per candidate every pack in attach
// order, then the plain file) and loads whole files. Silent: it keeps why pack members it found could
// not be used, for the loaders' reports. One thread at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "filesystem/zip_pack.h"

namespace orb {

/// A pack member that a lookup found but could not use.
struct CPackMemberFault {
    std::string pack;    ///< the pack's file name as attached
    std::string member;  ///< the name looked up in the pack (a search path may lead it)
    ZipMemberFault fault;
};

class CFileSystem {
public:
    /// The process-wide file system behind the Resource_ exports and the engine's loaders.
    static CFileSystem& Instance();
    /// An independent file system with no packs and no paths (the engine uses only Instance()).
    CFileSystem() = default;

    /// New buffer of size + 1 bytes ending in 0, or null (size 0) when nothing non-empty was found.
    void* Load(const char* name, unsigned long* size);
    /// Copies the content into `buffer`; the number of bytes copied, 0 when nothing was found.
    unsigned long LoadTo(const char* name, void* buffer);
    unsigned long GetSize(const char* name);
    bool IsExist(const char* name);
    /// Where a load of `name` takes its content from: the operating-system path of a plain file, or
    /// the pack (its name as attached) whose member gives it; both empty when nothing does.
    struct Source {
        std::string plainFile;
        std::string pack;
    };
    Source SourceOf(const char* name);
    /// Opens the first pack attached as `pack` again after its file changed, in its place in the
    /// lookup order; false (the old one kept) when it cannot be opened.
    bool ReattachPack(const std::string& pack);
    /// Releases a buffer from Load; null is ignored.
    static void Free(void* data);

    bool AttachPack(const char* pack, const char* password);
    /// Removes the first pack attached under exactly `pack`, or every pack for null.
    void RemovePack(const char* pack);
    void AddPath(const char* path);

    /// The members that the last Load, LoadTo or GetSize found in packs but could not use, in lookup
    /// order; empty when that call was for another name or found content.
    std::vector<CPackMemberFault> GetMemberFaults(const char* name) const;

    const std::vector<std::string>& GetPaths() const { return paths_; }
    size_t GetPackCount() const { return packs_.size(); }

private:
    // Tries each source in lookup order until `tryPack(pack, candidate)` or `tryFile(candidate)`
    // succeeds; true when one did.
    template <typename TryPack, typename TryFile>
    bool Lookup(const char* name, TryPack tryPack, TryFile tryFile);
    // Reads the first source with content, in lookup order, into the buffer `takeBuffer(size)` gives
    // (null skips the source); `dropBuffer(buffer)` gives back one whose read failed. The size read,
    // 0 when nothing was.
    template <typename TakeBuffer, typename DropBuffer>
    unsigned long ReadFirst(const char* name, TakeBuffer takeBuffer, DropBuffer dropBuffer);

    // Starts the record of unusable members for a lookup of `name`.
    void BeginFaults(const char* name);
    // Notes why `pack` could not give `candidate`, when it holds the member.
    void NoteFault(const CZipPack& pack, const char* candidate);
    // Opens `candidate` in `pack`, noting the member's fault when it cannot be opened.
    bool OpenMemberNotingFault(CZipPack& pack, const char* candidate, unsigned long* size);

    std::vector<std::string> paths_;
    std::vector<std::unique_ptr<CZipPack>> packs_;
    std::string faultName_;
    std::vector<CPackMemberFault> faults_;
};

}  // namespace orb
