// The resource manager: definitions by name in file order, entries for every object it made or was
// given (each either in use or cached, stamped with its release order), and the release handler that
// caches an entry when the game lets go of its object. Trace lines go to the platform's debug output.
#pragma once

#include <orbanix/resmanager.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "resource/res_manager_registry.h"

namespace orb {

/// How to make one named resource; owned by the manager.
class orbResDefBase {
public:
    virtual ~orbResDefBase() {}
    /// The new object with one reference, or null (the object's creator reports why).
    virtual orbRefCounter* Create(orbResManager* manager) = 0;
    virtual int GetType() { return -1; }
};

/// Where a definition was read, for the reports of failed creations; empty for definitions a game's
/// getter made.
struct ResDefSource {
    std::string file;            ///< the definition file as passed to LoadResFile
    int line = 0;                ///< the definition's line in it, from 1; 0 when unknown
    const char* flaw = nullptr;  ///< what is visibly wrong with the definition (GBK), or null
};

/// One object the manager holds a reference to.
struct orbResBufInfo {
    int type = 0;
    orbRefCounter* object = nullptr;
    double expiry = 0;  ///< seconds of the manager's clock; 0 until first cached
    std::string name;
    std::uint64_t serial = 0;  ///< creation order, for deterministic bulk frees
    bool cached = false;
    std::uint64_t releaseSerial = 0;  ///< when it was last cached, counted in releases
};

class orbResManagerImp final : public orbResManager, public IGarbageCollected {
public:
    orbResManagerImp();
    ~orbResManagerImp() override;

    bool LoadResFile(const char* file) override;
    void LoadAllRes() override;
    void FreeAllRes() override;
    int BeginLoadRes() override;
    bool LoadNextRes() override;
    void SetOverdueTime(float seconds) override;
    void GarbageCollect() override;

    orbTexture* GetTexture(const char* name) override;
    orbTexture* GetTexture(const char* name, const char* file, unsigned int colorKey) override;
    orbMusic* GetMusic(const char* name) override;
    orbMusic* GetMusic(const char* name, const char* file) override;
    orbSound* GetSound(const char* name) override;
    orbSound* GetSound(const char* name, const char* file, bool stream) override;
    orbSprite* GetSprite(const char* name) override;
    orbAnimation* GetAnimation(const char* name) override;
    orbFont* GetFont(const char* name) override;
    orbFont* GetFont(const char* name, const char* face, unsigned int size, bool bold, bool border) override;
    orbParticle* GetParticle(const char* name) override;
    orbMesh* GetMesh(const char* name) override;
    orbImage* GetImage(const char* name) override;
    orbImage* GetImage(const char* name, const char* file, unsigned int colorKey) override;
    orbShader* GetShader(const char* name) override;
    const char* GetString(const char* name) override;
    void AddCustomRes(const char* name, orbRefCounter* object) override;
    orbRefCounter* GetCustomRes(const char* name) override;

    // Used by the definition-file reader.
    /// Adds a definition unless `name` is defined: then the new one is dropped, with the verbose line
    /// unless `quiet`. The trace line follows unless `quiet`. `source` names where it was read.
    void InsertDefinition(const char* name, std::unique_ptr<orbResDefBase> definition, bool quiet = false,
                          ResDefSource source = {});
    bool IsDefined(std::string_view name) const { return definitionIndex_.count(name) != 0; }
    void SetString(const char* name, const char* value);
    /// Reads the definition file `file` again: its definitions replace those of the same names and the
    /// manager lets go of their objects (holders keep theirs; the next get makes a new one). False with
    /// the reason in `why` (GBK) when the file cannot be read; the definitions then stay.
    bool ReloadResFile(const std::string& file, std::string* why);

    // Introspection for tests and benchmarks.
    std::size_t DefinitionCount() const { return definitions_.size(); }
    std::size_t EntryCount() const { return objects_.size(); }
    std::size_t CachedCount() const { return cachedCount_; }
    bool IsCached(const char* name) const;

    /// Seconds of the platform tick clock, extended past its 32-bit millisecond wrap.
    static double Now();

private:
    class orbResDeleter final : public orbResReleaseHandler {
    public:
        explicit orbResDeleter(orbResManagerImp* manager) : manager_(manager) {}
        void HandleRelease(orbRefCounter* object) override { manager_->HandleRelease(object); }

    private:
        orbResManagerImp* manager_;
    };
    struct Definition {
        std::string name;
        std::unique_ptr<orbResDefBase> definition;
        ResDefSource source;
    };
    /// A definition whose object is being made; the objects it asks for are made inside it.
    struct Creation {
        std::string name;
        ResDefSource source;
    };

    orbRefCounter* GetRes(const char* name, int type);
    orbRefCounter* CreateFromDefinition(const std::string& name, const Definition& defined);
    /// After a failed request for `name` made while another definition is being made: the line that
    /// names the definition asking for it.
    void ReportFailedReference(const char* name) const;
    void HandleRelease(orbRefCounter* object);
    void AddEntry(orbRefCounter* object, const std::string& name, int type);
    void MarkCached(orbResBufInfo* entry);
    void MarkInUse(orbResBufInfo* entry);
    // Entries live in the nodes of the name map (the key views the entry's own name): a lookup
    // reaches the entry without another pointer. Detaching extracts the node.
    using EntryMap = std::unordered_map<std::string_view, orbResBufInfo>;
    /// Takes the entry out of both maps; the caller frees it.
    EntryMap::node_type Detach(orbResBufInfo* entry);
    void FreeEntry(EntryMap::node_type node);
    void FreeEverything();
    /// Under ORB_HOT_RELOAD: reloads `file` when it changes (once per file).
    void WatchResFile(const char* file);

    float overdueTime_ = 60.0f;
    bool timedPassOn_ = false;
    double nextCollectTime_ = 0;
    bool loading_ = false;
    std::size_t loadCursor_ = 0;
    std::deque<Definition> definitions_;  // file order; deque keeps the names' storage in place
    std::unordered_map<std::string_view, std::size_t> definitionIndex_;
    EntryMap entries_;                                            // in use and cached
    std::unordered_map<orbRefCounter*, orbResBufInfo*> objects_;  // the same entries by object
    std::unordered_map<std::string, std::string> strings_;
    std::vector<Creation> creating_;  // innermost last
    std::size_t cachedCount_ = 0;
    std::uint64_t nextReleaseSerial_ = 0;
    orbResBufInfo* lastHandedOut_ = nullptr;  // the entry of the last successful lookup, or null
    std::uint64_t nextSerial_ = 0;
    orbResDeleter deleter_;
    std::vector<std::string> watchedFiles_;
};

}  // namespace orb
