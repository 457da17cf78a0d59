// The log line of an export that failed by an exception (see export_guard.h).
#include "core/export_guard.h"

#include "core/log.h"

namespace orb {

void ReportExportFailure(const char* exportName) noexcept
{
    try {
        CLog::Instance().Write(diag::ExportFailed, exportName ? exportName : "");
    } catch (...) {
    }
}

}  // namespace orb
