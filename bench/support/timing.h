// Timing helpers shared by the hand-timed benchmarks: the process's CPU time and the median of runs.
#pragma once

#include <algorithm>
#include <ctime>
#include <vector>

namespace orb::bench {

/// CPU seconds used by the whole process (every thread, user and system).
inline double CpuSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

/// The middle value (the upper one of an even count); 0 for no values.
inline double Median(std::vector<double> values)
{
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace orb::bench
