// Render-object tree costs per node against a flat loop over the same virtual hooks: 10 000 nodes as
// one flat level and as 100 x 100, one Update plus one Render per frame, with a stable order and with
// z-orders that flip every frame so that every list is sorted again.
#include <benchmark/benchmark.h>

#include "support/ratio_reporter.h"

#include <orbanix/renderobj.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

int gFrame = 0;

class Trivial final : public orb::orbRenderObj {
public:
    explicit Trivial(int index, bool flipping) : index_(index), flipping_(flipping) {}
    void OnUpdate(float delta) override { sum_ += delta; }
    void OnRender(int param) override { sum_ += float(param); }
    int GetZOrder() override { return flipping_ && (gFrame & 1) ? -index_ : index_; }
    float sum_ = 0;

private:
    int index_;
    bool flipping_;
};

/// A root with `groups` children of `perGroup` children each (groups 1: a flat level of perGroup).
std::unique_ptr<orb::orbRenderObj> Tree(int groups, int perGroup, bool flipping)
{
    auto root = std::make_unique<orb::orbRenderObj>();
    for (int g = 0; g < groups; ++g) {
        orb::orbRenderObj* parent = root.get();
        if (groups > 1) {
            parent = new Trivial(g, flipping);
            root->AddChild(parent);
        }
        for (int i = 0; i < perGroup; ++i) parent->AddChild(new Trivial(i, flipping));
    }
    return root;
}

void RunTree(benchmark::State& state, int groups, int perGroup, bool flipping)
{
    auto root = Tree(groups, perGroup, flipping);
    const int nodes = groups > 1 ? groups * (perGroup + 1) : perGroup;
    for (auto _ : state) {
        ++gFrame;
        root->Update(0.016f);
        root->Render(1);
    }
    state.SetItemsProcessed(state.iterations() * nodes);
}

void BM_TreeFlatStable(benchmark::State& state)
{
    RunTree(state, 1, 10000, false);
}
BENCHMARK(BM_TreeFlatStable);
void BM_Tree100x100Stable(benchmark::State& state)
{
    RunTree(state, 100, 100, false);
}
BENCHMARK(BM_Tree100x100Stable);
void BM_TreeFlatResorted(benchmark::State& state)
{
    RunTree(state, 1, 10000, true);
}
BENCHMARK(BM_TreeFlatResorted);
void BM_Tree100x100Resorted(benchmark::State& state)
{
    RunTree(state, 100, 100, true);
}
BENCHMARK(BM_Tree100x100Resorted);

/// The same hooks called from a flat array: OnUpdate, IsValid, IsVisible and OnRender per node.
void BM_FlatLoop(benchmark::State& state)
{
    std::vector<std::unique_ptr<orb::orbRenderObj>> owned;
    std::vector<orb::orbRenderObj*> nodes;
    for (int i = 0; i < 10000; ++i) {
        owned.push_back(std::make_unique<Trivial>(i, false));
        nodes.push_back(owned.back().get());
    }
    for (auto _ : state) {
        for (orb::orbRenderObj* node : nodes) {
            if (node->IsValid()) node->OnUpdate(0.016f);
        }
        for (orb::orbRenderObj* node : nodes) {
            if (node->IsVisible()) node->OnRender(1);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FlatLoop);

class RatioReporter : public orb::bench::CRatioReporter {
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const char* name :
             {"BM_TreeFlatStable", "BM_Tree100x100Stable", "BM_TreeFlatResorted", "BM_Tree100x100Resorted"}) {
            Ratio(name, name, "flat loop", "BM_FlatLoop");
        }
    }
};

}  // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    return orb::bench::RunBenchmarks(argc, argv, reporter);
}
