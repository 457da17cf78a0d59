// Console reporter that keeps each benchmark's cost per item (from its items_per_second counter), so a
// benchmark program can print ratios against baselines measured in the same run once all have run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace orb::bench {

class CRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            auto rate = run.counters.find("items_per_second");
            if (run.aggregate_name.empty() && rate != run.counters.end() && rate->second.value > 0) {
                nsPerItem_[run.run_name.str()] = 1e9 / rate->second.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

protected:
    /// Nanoseconds per item of benchmark `name`, or null when it did not run.
    const double* NsPerItem(const std::string& name) const
    {
        auto found = nsPerItem_.find(name);
        return found == nsPerItem_.end() ? nullptr : &found->second;
    }
    /// Prints both costs and their ratio, when both benchmarks ran.
    void Ratio(const char* what, const std::string& name, const char* baseline, const std::string& baselineName) const
    {
        const double *a = NsPerItem(name), *b = NsPerItem(baselineName);
        if (!a || !b) return;
        std::printf("%s: %.1f ns, %s: %.1f ns, ratio %.2f\n", what, *a, baseline, *b, *a / *b);
    }

private:
    std::map<std::string, double> nsPerItem_;
};

/// Runs the benchmarks the command line selects, reporting through `reporter`.
inline int RunBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter& reporter)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace orb::bench
