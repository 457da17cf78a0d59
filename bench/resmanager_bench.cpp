// Resource manager costs against a plain map: GetTexture(name) + Release over 10 000 defined names,
// with the game holding every object (in use) and holding none (each get takes the object out of the
// cache, each release puts it back), against std::unordered_map<std::string, T*> find + count change;
// heap allocations per call; GarbageCollect with 10 000 cached entries of which none is due.
#include <benchmark/benchmark.h>

#include "support/ratio_reporter.h"

#include <orbanix/resmanager.h>
#include <orbanix/texture.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "resource/res_manager.h"

// Counts every heap allocation of the process. GCC cannot see that the replaced new and delete pair
// up through malloc and free, and warns at every inlined use.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long long> gAllocations{0};
void* operator new(std::size_t size)
{
    ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

constexpr int kNames = 10000;

/// A texture without a device: the manager only counts references.
class FakeTexture final : public orb::orbTexture {
public:
    unsigned* Lock(bool, int, int, int, int) override { return nullptr; }
    void Unlock() override {}
    int GetWidth(bool) override { return 1; }
    int GetHeight(bool) override { return 1; }
    void FillColor(unsigned) override {}
};

class FakeTextureRes final : public orb::orbResDefBase {
public:
    orb::orbRefCounter* Create(orb::orbResManager*) override { return new FakeTexture; }
    int GetType() override { return orb::ORB_RES_TEXTURE; }
};

std::vector<std::string> Names()
{
    std::vector<std::string> names;
    for (int i = 0; i < kNames; ++i) names.push_back("textures/level1/tile_" + std::to_string(i) + ".png");
    return names;
}

/// A manager with every name defined and made once; `hold` keeps one game reference to each.
struct Loaded {
    explicit Loaded(bool hold)
    {
        manager = static_cast<orb::orbResManagerImp*>(orb::ResManager_Create());
        for (const std::string& name : names)
            manager->InsertDefinition(name.c_str(), std::make_unique<FakeTextureRes>());
        for (const std::string& name : names) {
            orb::orbTexture* texture = manager->GetTexture(name.c_str());
            if (hold)
                held.push_back(texture);
            else
                texture->Release();
        }
    }
    ~Loaded()
    {
        for (orb::orbTexture* texture : held) texture->Release();
        manager->Release();
    }
    std::vector<std::string> names = Names();
    orb::orbResManagerImp* manager = nullptr;
    std::vector<orb::orbTexture*> held;
};

void RunManager(benchmark::State& state, bool hold)
{
    Loaded loaded(hold);
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = gAllocations;
        for (const std::string& name : loaded.names) {
            orb::orbTexture* texture = loaded.manager->GetTexture(name.c_str());
            benchmark::DoNotOptimize(texture);
            texture->Release();
        }
        allocations += gAllocations - before;
    }
    state.SetItemsProcessed(state.iterations() * kNames);
    state.counters["allocs_per_call"] = double(allocations) / double(state.iterations() * kNames);
}

void BM_ManagerGetReleaseInUse(benchmark::State& state)
{
    RunManager(state, true);
}
BENCHMARK(BM_ManagerGetReleaseInUse);

void BM_ManagerGetReleaseViaCache(benchmark::State& state)
{
    RunManager(state, false);
}
BENCHMARK(BM_ManagerGetReleaseViaCache);

struct Counted {
    int refCount = 1;
};

void BM_MapFindAndCount(benchmark::State& state)
{
    const std::vector<std::string> names = Names();
    std::vector<std::unique_ptr<Counted>> objects;
    std::unordered_map<std::string, Counted*> map;
    for (const std::string& name : names) {
        objects.push_back(std::make_unique<Counted>());
        map.emplace(name, objects.back().get());
    }
    for (auto _ : state) {
        for (const std::string& name : names) {
            auto found = map.find(name);
            Counted* object = found->second;
            ++object->refCount;
            benchmark::DoNotOptimize(object);
            --object->refCount;
        }
    }
    state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_MapFindAndCount);

void BM_GarbageCollectNoneDue(benchmark::State& state)
{
    Loaded loaded(false);
    loaded.manager->SetOverdueTime(1e6f);
    for (auto _ : state) loaded.manager->GarbageCollect();
    state.SetItemsProcessed(state.iterations());
    state.counters["cached"] = double(loaded.manager->CachedCount());
}
BENCHMARK(BM_GarbageCollectNoneDue);

class RatioReporter : public orb::bench::CRatioReporter {
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        Ratio("get+release in use", "BM_ManagerGetReleaseInUse", "map find+count", "BM_MapFindAndCount");
        Ratio("get+release via cache", "BM_ManagerGetReleaseViaCache", "map find+count", "BM_MapFindAndCount");
        if (const double* gc = NsPerItem("BM_GarbageCollectNoneDue")) {
            std::printf("GarbageCollect, 10000 cached, none due: %.1f ns\n", *gc);
        }
    }
};

}  // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    return orb::bench::RunBenchmarks(argc, argv, reporter);
}
