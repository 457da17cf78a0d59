// Log lines for pack members the resource file system found but could not use, one per member.
#include "filesystem/load_report.h"

#include "core/log.h"
#include "filesystem/file_system.h"

namespace orb {
namespace {

// The line for each fault; the pack's file name, then the member's. Null for no fault.
const DiagId<const char*, const char*>* FaultLine(ZipMemberFault fault)
{
    switch (fault) {
    case ZipMemberFault::WrongPassword: return &diag::PackMemberWrongPassword;
    case ZipMemberFault::WrongPasswordOrData: return &diag::PackMemberWrongPasswordOrData;
    case ZipMemberFault::PasswordMissing: return &diag::PackMemberPasswordMissing;
    case ZipMemberFault::PasswordNotNeeded: return &diag::PackMemberPasswordNotNeeded;
    case ZipMemberFault::Damaged: return &diag::PackMemberDamaged;
    case ZipMemberFault::None: break;
    }
    return nullptr;
}

}  // namespace

void ReportPackMemberFaults(const char* name)
{
    for (const CPackMemberFault& found : CFileSystem::Instance().GetMemberFaults(name)) {
        if (const auto* line = FaultLine(found.fault)) {
            CLog::Instance().Write(*line, found.pack.c_str(), found.member.c_str());
        }
    }
}

}  // namespace orb
