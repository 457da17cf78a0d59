// GUI teardown benchmark: deleting a window that holds N plain controls (the window unlinks each child,
// the manager forgets it and the lifetime scope remembers it as destroyed), against deleting the same
// N controls when they belong to no window (their destructors alone). The ratio stays flat as N grows
// when the teardown is linear; it would grow with N if each child cost a search over those before it.
// Prints the median CPU time of three rounds per N. No display is needed.
// Usage: teardown_bench [children...] (default 25000 50000 100000).
#include <orbanix/gui.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "gui/gui_manager.h"
#include "support/timing.h"

namespace {

using orb::bench::CpuSeconds;
using orb::bench::Median;

constexpr int kRounds = 3;

orb::orbGuiControl* NewControl(int id)
{
    return new orb::orbGuiControl(id, {float(id % 640), float(id % 480), 8, 8});
}

// Seconds to delete a window holding `children` controls; the window is a child of the root window.
double WindowTeardownSeconds(orb::orbGuiWindow* root, int children)
{
    auto* window = new orb::orbGuiWindow(1, {0, 0, 640, 480});
    root->AddCtrl(window, false);
    for (int i = 0; i < children; ++i) window->AddCtrl(NewControl(i + 2), false);
    const double start = CpuSeconds();
    delete window;
    return CpuSeconds() - start;
}

// Seconds to delete `children` controls that belong to no window.
double LooseTeardownSeconds(int children)
{
    std::vector<orb::orbGuiControl*> controls;
    controls.reserve(size_t(children));
    for (int i = 0; i < children; ++i) controls.push_back(NewControl(i + 2));
    const double start = CpuSeconds();
    for (orb::orbGuiControl* control : controls) delete control;
    return CpuSeconds() - start;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {25000, 50000, 100000};

    auto* root = new orb::orbGuiWindow(0, {0, 0, 640, 480});
    orb::orbGuiManagerImp::Instance().SetRootWnd(root);
    std::printf("delete a window holding N controls vs delete N controls of no window (median CPU of %d)\n", kRounds);
    std::printf("%8s %14s %14s %8s %14s\n", "N", "window s", "loose s", "ratio", "window ns/ctl");
    for (int n : sizes) {
        std::vector<double> window, loose;
        for (int round = 0; round < kRounds; ++round) {
            window.push_back(WindowTeardownSeconds(root, n));
            loose.push_back(LooseTeardownSeconds(n));
        }
        const double w = Median(window), l = Median(loose);
        std::printf("%8d %14.4f %14.4f %8.2f %14.1f\n", n, w, l, l > 0 ? w / l : 0.0, w * 1e9 / n);
    }
    orb::orbGuiManagerImp::Instance().Release();
    return 0;
}
