// Where the converter's time goes on a large workbook: each benchmark runs the whole conversion and
// times one phase of it (load, document build, save, release). The workbook is $TABULYX_BENCH_XLS,
// by default the mixed workbook run_bench.sh makes in the build folder.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "converter.h"
#include "workbook.h"

namespace {

// The four phases in the order one conversion runs them; each benchmark times exactly one of them.
enum class Phase { Load, Build, Save, Release };

std::string WorkbookPath()
{
    const char* env = std::getenv("TABULYX_BENCH_XLS");
    return env ? env : TABULYX_BENCH_DEFAULT_XLS;
}

// Every iteration runs the whole conversion, so each phase meets the state the earlier phases
// leave, but the timer runs only inside the phase equal to `timed`. Example: with `timed` == Save,
// only SaveToFile is counted.
void RunPhase(benchmark::State& state, Phase timed)
{
    const std::string xls = WorkbookPath();
    const std::string xml = xls + ".bench.xml";
    for (auto _ : state) {
        auto resume = [&](Phase p) {
            if (p == timed) state.ResumeTiming();
        };
        auto pause = [&](Phase p) {
            if (p == timed) state.PauseTiming();
        };
        // The timer is paused from the start of each iteration and resumed again at its end, so it
        // is running whenever the loop advances.
        state.PauseTiming();
        resume(Phase::Load);
        auto book = std::make_unique<tabulyx::CWorkbook>();
        if (!book->Load(xls.c_str())) {
            state.SkipWithError("cannot load the benchmark workbook");
            break;
        }
        pause(Phase::Load);
        resume(Phase::Build);
        orb::orbXmlDocument* document = orb::Xml_Create();
        tabulyx::FillDocument(xls.c_str(), *book->GetWorksheet(0), document->GetRootNode());
        pause(Phase::Build);
        resume(Phase::Save);
        document->SaveToFile(xml.c_str());
        pause(Phase::Save);
        resume(Phase::Release);
        document->Release();
        pause(Phase::Release);
        // The workbook is freed while the timer is paused, so no phase counts it; Release times
        // only the document.
        book.reset();
        state.ResumeTiming();
    }
    // Each iteration overwrites the same output file, which is removed once after the last
    // iteration.
    std::remove(xml.c_str());
}

void BM_Load(benchmark::State& state)
{
    RunPhase(state, Phase::Load);
}
void BM_BuildDocument(benchmark::State& state)
{
    RunPhase(state, Phase::Build);
}
void BM_SaveDocument(benchmark::State& state)
{
    RunPhase(state, Phase::Save);
}
void BM_ReleaseDocument(benchmark::State& state)
{
    RunPhase(state, Phase::Release);
}

// Five whole conversions per phase, reported in milliseconds.
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BuildDocument)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReleaseDocument)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
