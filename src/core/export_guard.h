// The guard every exported entry point runs its body in: no exception crosses the library boundary.
// When the body throws (memory ran out, a container or library threw), the failure is reported and
// the export returns its failure value (null, false, 0: the value-initialised result).
//     orbFont* Font_Create(...) {
//         return GuardExport([&] { return CreateFont(...); },
//                            [&] { CLog::Instance().Error("创建字体[%s,%d,%s,%s]失败.", ...); });
//     }
//     void Graph_Clear(unsigned color) { GuardExport("Graph_Clear", [&] { ... }); }
#pragma once

#include <type_traits>
#include <utility>

namespace orb {

/// Writes the log line of an export that failed by an exception and has no failure line of its own:
/// "[name]调用失败." (a plain log line; no message box, since draws and queries run every frame).
void ReportExportFailure(const char* exportName) noexcept;

/// Runs `body()`; when it throws, calls `report()` (which may itself throw: that is swallowed) and
/// returns the value-initialised result.
template <typename Body, typename Report>
auto GuardExport(Body&& body, Report&& report) noexcept -> decltype(body())
{
    using Result = decltype(body());
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        try {
            std::forward<Report>(report)();
        } catch (...) {
        }
        if constexpr (!std::is_void_v<Result>) return Result{};
    }
}

/// The same for an export without a failure line of its own: the report names the export.
template <typename Body>
auto GuardExport(const char* exportName, Body&& body) noexcept -> decltype(body())
{
    return GuardExport(std::forward<Body>(body), [exportName] { ReportExportFailure(exportName); });
}

}  // namespace orb
