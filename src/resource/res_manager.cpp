// Resource manager: lookup, sharing, caching and collection of named objects.
//
// Index: [clock] [trace lines] [construction] [getting] [release and cache] [collection]
//        [definitions and strings] [incremental loading] [custom resources] [export]
//
// Freeing an object may release other managed objects (a sprite its texture) and may even release the
// manager itself (a custom object holding it), so every bulk free first takes the doomed entries out of
// all maps and lists and frees them afterwards, and those passes hold a reference to the manager.
#include "resource/res_manager.h"

#include <orbanix/animation.h>
#include <orbanix/font.h>
#include <orbanix/image.h>
#include <orbanix/mesh.h>
#include <orbanix/music.h>
#include <orbanix/particle.h>
#include <orbanix/shader.h>
#include <orbanix/sound.h>
#include <orbanix/sprite.h>
#include <orbanix/texture.h>
#include <orbanix/xml.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "core/export_guard.h"
#include "core/log.h"
#include "filesystem/hot_reload.h"
#include "platform/available_memory.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "resource/res_definitions.h"

namespace orb {
namespace {

constexpr std::uint64_t kMiB = 1024u * 1024u;
constexpr std::uint64_t kLowMemoryMiB = 32;  // available MiB (whole) + 1 below this is low

// [trace lines] Formatted into a buffer of their own, never the shared FormatString buffer: the name
// being printed may live there. Without a handler not even the arguments are evaluated.
#define Trace(...)                                                  \
    do {                                                            \
        if (platform::CurrentDebugOutput()) TraceLine(__VA_ARGS__); \
    } while (0)

void TraceLine(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void TraceLine(const char* fmt, ...)
{
    platform::DebugOutputHandler output = platform::CurrentDebugOutput();
    char line[2048];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(line, sizeof(line), fmt, args);
    va_end(args);
    output(line);
}

/// Holds a reference to the manager while it frees objects that may release it.
class SelfHold {
public:
    explicit SelfHold(orbRefCounter* self) : self_(self) { self_->AddRef(); }
    ~SelfHold() { self_->Release(); }
    SelfHold(const SelfHold&) = delete;
    SelfHold& operator=(const SelfHold&) = delete;

private:
    orbRefCounter* self_;
};

/// After the creator's own failure line: which definition of which file failed, and its visible flaw.
void ReportFailedCreation(const std::string& name, const ResDefSource& source)
{
    if (source.file.empty()) return;  // a game's getter defined it: the creator's line names the file
    if (source.flaw) {
        CLog::Instance().Write(diag::CreateResourceFailedFlaw, name.c_str(), source.file.c_str(), source.line,
                               source.flaw);
    } else {
        CLog::Instance().Write(diag::CreateResourceFailed, name.c_str(), source.file.c_str(), source.line);
    }
}

}  // namespace

// [clock] The 32-bit tick count wraps after 49.7 days; expiry times must not jump back with it. Read
// coarse (kernel-tick resolution): every Release of a game's last reference stamps the time.
double orbResManagerImp::Now()
{
    return double(platform::TickCount64Ms(true)) / 1000.0;
}

// [construction]
orbResManagerImp::orbResManagerImp() : deleter_(this)
{
    CResManagerRegistry::Instance().Add(this);
}

orbResManagerImp::~orbResManagerImp()
{
    CResManagerRegistry::Instance().Remove(this);
    CHotReload::Instance().Forget(this);
    // Objects freed below may add and drop references to the dying manager: keep the count off zero.
    refCount = INT_MAX / 2;
    FreeEverything();
}

// [getting]
orbRefCounter* orbResManagerImp::GetRes(const char* name, int type)
{
    if (!name) return nullptr;
    auto found = entries_.find(std::string_view(name));
    if (found != entries_.end()) {
        orbResBufInfo* entry = &found->second;
        // The type is checked before a cached entry moves back to use: a refused request must leave it
        // collectable.
        if (entry->type != type) {
            CLog::Instance().Error(diag::ResourceTypeMismatch, name);
            ReportFailedReference(name);
            return nullptr;
        }
        if (entry->cached) MarkInUse(entry);
        entry->object->AddRef();
        lastHandedOut_ = entry;
        Trace("CreateRes:%s; RefCount:%d", name, entry->object->refCount);
        return entry->object;
    }
    if (type == ORB_RES_CUSTOM) return nullptr;
    auto defined = definitionIndex_.find(std::string_view(name));
    if (defined == definitionIndex_.end()) {
        CLog::Instance().Error(diag::ResourceNotDefined, name);
        ReportFailedReference(name);
        return nullptr;
    }
    const Definition& definition = definitions_[defined->second];
    if (definition.definition->GetType() != type) {
        CLog::Instance().Error(diag::ResourceTypeMismatch, name);
        ReportFailedReference(name);
        return nullptr;
    }
    // The caller's name may sit in a buffer the object's loader reuses.
    const std::string key(name);
    orbRefCounter* object = CreateFromDefinition(key, definition);
    if (!object) {
        ReportFailedReference(key.c_str());
        return nullptr;
    }
    if (entries_.count(key) || objects_.count(object)) {
        // Only a game's creation hook could have registered this name or object meanwhile: keep what
        // is registered and hand out nothing twice.
        object->Release();
        return nullptr;
    }
    AddEntry(object, key, type);
    Trace("GetRes->Create:%s;  RefCount:%d", key.c_str(), object->refCount);
    return object;
}

// The definition stays on the creation stack while its object is made, so that the objects it asks
// for can name it when they fail.
orbRefCounter* orbResManagerImp::CreateFromDefinition(const std::string& name, const Definition& definition)
{
    const ResDefSource source = definition.source;  // a game's hook may free the definitions meanwhile
    struct Pop {
        std::vector<Creation>& stack;
        ~Pop() { stack.pop_back(); }
    };
    creating_.push_back(Creation{name, source});
    orbRefCounter* object = nullptr;
    {
        Pop pop{creating_};
        object = definition.definition->Create(this);
    }
    if (!object) ReportFailedCreation(name, source);
    return object;
}

void orbResManagerImp::ReportFailedReference(const char* name) const
{
    if (creating_.empty() || creating_.back().source.file.empty()) return;
    const Creation& outer = creating_.back();
    CLog::Instance().Write(diag::ResourceReferenceFailed, outer.name.c_str(), name, outer.source.file.c_str(),
                           outer.source.line);
}

void orbResManagerImp::AddEntry(orbRefCounter* object, const std::string& name, int type)
{
    auto [slot, inserted] = entries_.emplace(std::string_view(name), orbResBufInfo{});
    (void)inserted;  // callers add only names without an entry
    // Re-key the node to the entry's own copy of the name.
    EntryMap::node_type node = entries_.extract(slot);
    orbResBufInfo& entry = node.mapped();
    entry.type = type;
    entry.object = object;
    entry.name = name;
    entry.serial = nextSerial_++;
    node.key() = std::string_view(entry.name);
    orbResBufInfo* raw = &entry;
    entries_.insert(std::move(node));
    Trace("orbResBufInfo:%s", raw->name.c_str());
    object->releaseHandler = &deleter_;
    objects_.emplace(object, raw);
    object->AddRef();  // the manager's own reference
}

orbTexture* orbResManagerImp::GetTexture(const char* name)
{
    return static_cast<orbTexture*>(GetRes(name, ORB_RES_TEXTURE));
}

orbTexture* orbResManagerImp::GetTexture(const char* name, const char* file, unsigned int colorKey)
{
    if (!name || !file) return nullptr;
    if (!IsDefined(name)) InsertDefinition(name, std::make_unique<FileTextureRes>(file, colorKey));
    return GetTexture(name);
}

orbMusic* orbResManagerImp::GetMusic(const char* name)
{
    return static_cast<orbMusic*>(GetRes(name, ORB_RES_MUSIC));
}

orbMusic* orbResManagerImp::GetMusic(const char* name, const char* file)
{
    if (!name || !file) return nullptr;
    if (!IsDefined(name)) InsertDefinition(name, std::make_unique<MusicRes>(file));
    return GetMusic(name);
}

orbSound* orbResManagerImp::GetSound(const char* name)
{
    return static_cast<orbSound*>(GetRes(name, ORB_RES_SOUND));
}

orbSound* orbResManagerImp::GetSound(const char* name, const char* file, bool stream)
{
    if (!name || !file) return nullptr;
    if (!IsDefined(name)) InsertDefinition(name, std::make_unique<SoundRes>(file, stream));
    return GetSound(name);
}

orbShader* orbResManagerImp::GetShader(const char* name)
{
    return static_cast<orbShader*>(GetRes(name, ORB_RES_SHADER));
}

orbSprite* orbResManagerImp::GetSprite(const char* name)
{
    return static_cast<orbSprite*>(GetRes(name, ORB_RES_SPRITE));
}

orbAnimation* orbResManagerImp::GetAnimation(const char* name)
{
    return static_cast<orbAnimation*>(GetRes(name, ORB_RES_ANIMATION));
}

orbFont* orbResManagerImp::GetFont(const char* name)
{
    return static_cast<orbFont*>(GetRes(name, ORB_RES_FONT));
}

orbFont* orbResManagerImp::GetFont(const char* name, const char* face, unsigned int size, bool bold, bool border)
{
    if (!name || !face) return nullptr;
    if (!IsDefined(name)) InsertDefinition(name, std::make_unique<FontRes>(face, size, bold, border));
    return GetFont(name);
}

orbParticle* orbResManagerImp::GetParticle(const char* name)
{
    return static_cast<orbParticle*>(GetRes(name, ORB_RES_PARTICLE));
}

orbMesh* orbResManagerImp::GetMesh(const char* name)
{
    return static_cast<orbMesh*>(GetRes(name, ORB_RES_MESH));
}

orbImage* orbResManagerImp::GetImage(const char* name)
{
    return static_cast<orbImage*>(GetRes(name, ORB_RES_IMAGE));
}

orbImage* orbResManagerImp::GetImage(const char* name, const char* file, unsigned int colorKey)
{
    if (!name || !file) return nullptr;
    if (!IsDefined(name)) InsertDefinition(name, std::make_unique<ImageRes>(file, colorKey));
    return GetImage(name);
}

// [release and cache]
void orbResManagerImp::HandleRelease(orbRefCounter* object)
{
    Trace("FreeRes RefCount:%d", object->refCount);
    if (object->refCount > 1) return;
    // A get followed by its release is the common pattern: the entry just handed out saves a lookup.
    orbResBufInfo* entry = lastHandedOut_;
    if (!entry || entry->object != object) {
        auto found = objects_.find(object);
        if (found == objects_.end()) return;
        entry = found->second;
    }
    const double now = Now();
    entry->expiry = now + double(overdueTime_);
    MarkCached(entry);
    Trace("FreeRes:%s;  RefCount:%d;  OverdueTime:%f", entry->name.c_str(), object->refCount, now);
}

// Cached entries are not kept in a list: a get and a release then cost no pointer chasing. The passes
// that look for them walk all entries, the timed one once per overdue time, the low-memory one only
// while memory is low.
void orbResManagerImp::MarkCached(orbResBufInfo* entry)
{
    if (!entry->cached) ++cachedCount_;
    entry->cached = true;
    entry->releaseSerial = nextReleaseSerial_++;  // released again while cached: it counts as newest
}

void orbResManagerImp::MarkInUse(orbResBufInfo* entry)
{
    entry->cached = false;
    --cachedCount_;
}

bool orbResManagerImp::IsCached(const char* name) const
{
    auto found = entries_.find(std::string_view(name));
    return found != entries_.end() && found->second.cached;
}

orbResManagerImp::EntryMap::node_type orbResManagerImp::Detach(orbResBufInfo* entry)
{
    if (entry == lastHandedOut_) lastHandedOut_ = nullptr;
    if (entry->cached) MarkInUse(entry);
    objects_.erase(entry->object);
    return entries_.extract(std::string_view(entry->name));
}

void orbResManagerImp::FreeEntry(EntryMap::node_type node)
{
    orbResBufInfo& entry = node.mapped();
    orbRefCounter* object = entry.object;
    Trace("~orbResBufInfo:%s  RefCount:%d", entry.name.c_str(), object->refCount);
    object->releaseHandler = nullptr;
    object->Release();
}

// [collection]
void orbResManagerImp::GarbageCollect()
{
    const double now = Now();
    std::vector<orbResBufInfo*> due;
    if (timedPassOn_ && now > nextCollectTime_) {
        for (auto& [name, entry] : entries_) {
            if (entry.cached && entry.expiry < now) due.push_back(&entry);
        }
        nextCollectTime_ = now + double(overdueTime_);
    }
    std::sort(due.begin(), due.end(),
              [](const orbResBufInfo* a, const orbResBufInfo* b) { return a->releaseSerial < b->releaseSerial; });
    std::vector<EntryMap::node_type> doomed;
    for (orbResBufInfo* entry : due) {
        Trace("GarbageCollect1:%s; Time:%f", entry->name.c_str(), now);
        doomed.push_back(Detach(entry));
    }
    // Low memory: the entry released longest ago goes first; one per frame, and never the last one.
    if (cachedCount_ >= 2 && platform::AvailableMemoryBytes() / kMiB + 1 < kLowMemoryMiB) {
        orbResBufInfo* oldest = nullptr;
        for (auto& [name, entry] : entries_) {
            if (entry.cached && (!oldest || entry.releaseSerial < oldest->releaseSerial)) oldest = &entry;
        }
        Trace("GarbageCollect2:%s", oldest->name.c_str());
        doomed.push_back(Detach(oldest));
    }
    if (doomed.empty()) return;
    SelfHold hold(this);
    for (auto& entry : doomed) FreeEntry(std::move(entry));
}

void orbResManagerImp::SetOverdueTime(float seconds)
{
    if (!(seconds >= 0)) return;  // negative or NaN
    overdueTime_ = seconds;
    nextCollectTime_ = Now() + double(seconds);
    timedPassOn_ = true;
}

void orbResManagerImp::FreeAllRes()
{
    SelfHold hold(this);
    FreeEverything();
}

void orbResManagerImp::FreeEverything()
{
    std::vector<EntryMap::node_type> doomed;
    doomed.reserve(entries_.size());
    while (!entries_.empty()) doomed.push_back(entries_.extract(entries_.begin()));
    std::sort(doomed.begin(), doomed.end(),
              [](const auto& a, const auto& b) { return a.mapped().serial < b.mapped().serial; });
    objects_.clear();
    lastHandedOut_ = nullptr;
    cachedCount_ = 0;
    definitionIndex_.clear();
    std::deque<Definition> definitions;
    definitions.swap(definitions_);
    strings_.clear();
    loading_ = false;
    loadCursor_ = 0;
    for (auto& node : doomed) FreeEntry(std::move(node));
}

// [definitions and strings]
void orbResManagerImp::InsertDefinition(const char* name, std::unique_ptr<orbResDefBase> definition, bool quiet,
                                        ResDefSource source)
{
    if (!name || !definition) return;
    if (IsDefined(name)) {
        if (!quiet) CLog::Instance().WriteVerbose(diag::DuplicateResourceIgnored, name);
    } else {
        definitions_.push_back(Definition{name, std::move(definition), std::move(source)});
        definitionIndex_.emplace(std::string_view(definitions_.back().name), definitions_.size() - 1);
    }
    if (!quiet) Trace("InsertResDef:%s", name);
}

void orbResManagerImp::SetString(const char* name, const char* value)
{
    strings_[name ? name : ""] = value ? value : "";
}

const char* orbResManagerImp::GetString(const char* name)
{
    if (!name) return nullptr;
    auto found = strings_.find(name);
    return found == strings_.end() ? nullptr : found->second.c_str();
}

bool orbResManagerImp::LoadResFile(const char* file)
{
    if (!file) return false;
    loading_ = false;
    orbXmlDocument* document = Xml_Create();
    if (!document) return false;
    if (!document->LoadFromFile(file)) {
        document->Release();
        return false;
    }
    orbXmlNode root = document->GetRootNode();
    for (orbXmlNode group = root.GetFirstChild(); group.IsValid(); group = group.GetNextNode()) {
        ReadResGroup(*this, group, file);
    }
    document->Release();
    CLog::Instance().WriteVerbose(diag::LoadResourceFileDone, file);
    WatchResFile(file);
    return true;
}

// [reloading]
void orbResManagerImp::WatchResFile(const char* file)
{
    if (!CHotReload::Instance().IsEnabled()) return;
    if (std::find(watchedFiles_.begin(), watchedFiles_.end(), file) != watchedFiles_.end()) return;
    watchedFiles_.emplace_back(file);
    const std::string name = file;
    CHotReload::Instance().Watch(this, file, ORB_RELOAD_RESFILE,
                                 [this, name](std::string* why) { return ReloadResFile(name, why); });
}

bool orbResManagerImp::ReloadResFile(const std::string& file, std::string* why)
{
    orbXmlDocument* document = Xml_Create();
    if (!document) return false;
    if (!document->LoadFromFile(file.c_str())) {
        document->Release();
        *why = DiagText(diag::WhyCannotReadOrParseFile);
        return false;
    }
    // The file is read into a manager of its own first, so that its definitions can then replace ours.
    auto* fresh = new orbResManagerImp;
    orbXmlNode root = document->GetRootNode();
    for (orbXmlNode group = root.GetFirstChild(); group.IsValid(); group = group.GetNextNode()) {
        ReadResGroup(*fresh, group, file.c_str());
    }
    document->Release();

    SelfHold hold(this);
    std::vector<EntryMap::node_type> doomed;
    for (Definition& definition : fresh->definitions_) {
        auto entry = entries_.find(std::string_view(definition.name));
        if (entry != entries_.end()) doomed.push_back(Detach(&entry->second));
        auto defined = definitionIndex_.find(std::string_view(definition.name));
        if (defined == definitionIndex_.end()) {
            definitions_.push_back(Definition{definition.name, std::move(definition.definition), definition.source});
            definitionIndex_.emplace(std::string_view(definitions_.back().name), definitions_.size() - 1);
            continue;
        }
        Definition& replaced = definitions_[defined->second];
        replaced.definition = std::move(definition.definition);
        replaced.source = definition.source;
    }
    for (auto& [name, value] : fresh->strings_) strings_[name] = value;
    fresh->Release();
    for (auto& node : doomed) FreeEntry(std::move(node));
    return true;
}

void orbResManagerImp::LoadAllRes()
{
    for (std::size_t i = 0; i < definitions_.size(); ++i) {
        const std::string name = definitions_[i].name;
        orbRefCounter* object = GetRes(name.c_str(), definitions_[i].definition->GetType());
        if (object) object->Release();
    }
}

// [incremental loading] The cursor is a position in file order, so definitions added between calls
// only lengthen the walk.
int orbResManagerImp::BeginLoadRes()
{
    loading_ = true;
    loadCursor_ = 0;
    return int(std::min<std::size_t>(definitions_.size(), INT_MAX));
}

bool orbResManagerImp::LoadNextRes()
{
    if (!loading_ || loadCursor_ >= definitions_.size()) return false;
    const std::string name = definitions_[loadCursor_].name;
    const int type = definitions_[loadCursor_].definition->GetType();
    ++loadCursor_;
    orbRefCounter* object = GetRes(name.c_str(), type);
    if (!object) return false;
    object->Release();
    return true;
}

// [custom resources]
void orbResManagerImp::AddCustomRes(const char* name, orbRefCounter* object)
{
    if (!name || !object) return;
    auto found = entries_.find(std::string_view(name));
    if (found != entries_.end()) {  // a cached entry stays cached: nobody took it
        CLog::Instance().Error(diag::CustomResourceExists, name);
        return;
    }
    // An object already handled by a manager (this one under another name, or another one) would
    // lose that manager's release handler and be freed twice.
    if (object->releaseHandler) {
        CLog::Instance().Error(diag::CustomResourceExists, name);
        return;
    }
    AddEntry(object, name, ORB_RES_CUSTOM);
    Trace("GetRes->AddCustomRes:%s;  RefCount:%d", name, object->refCount);
}

orbRefCounter* orbResManagerImp::GetCustomRes(const char* name)
{
    return GetRes(name, ORB_RES_CUSTOM);
}

// [export]
ORB_API orbResManager* ResManager_Create()
{
    return GuardExport("ResManager_Create", [&]() -> orbResManager* { return new orbResManagerImp(); });
}

}  // namespace orb
