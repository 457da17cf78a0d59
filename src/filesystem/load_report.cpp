// Log lines for pack members the resource file system found but could not use, one per member.
#include "filesystem/load_report.h"

#include "core/log.h"
#include "filesystem/file_system.h"

namespace orb {
namespace {

// The line for each fault; the pack's file name, then the member's.
const char* FaultLine(ZipMemberFault fault)
{
    switch (fault) {
    case ZipMemberFault::WrongPassword: return "资源包[%s]中的文件[%s]无法解密，密码错误.";
    case ZipMemberFault::WrongPasswordOrData: return "资源包[%s]中的文件[%s]无法解密，密码错误或数据损坏.";
    case ZipMemberFault::PasswordMissing: return "资源包[%s]中的文件[%s]已加密，但载入资源包时没有给出密码.";
    case ZipMemberFault::PasswordNotNeeded: return "资源包[%s]中的文件[%s]没有加密，但载入资源包时给出了密码.";
    case ZipMemberFault::Damaged: return "资源包[%s]中的文件[%s]已损坏.";
    case ZipMemberFault::None: break;
    }
    return nullptr;
}

}  // namespace

void ReportPackMemberFaults(const char* name)
{
    for (const CPackMemberFault& found : CFileSystem::Instance().GetMemberFaults(name)) {
        if (const char* line = FaultLine(found.fault)) {
            CLog::Instance().Write(line, found.pack.c_str(), found.member.c_str());
        }
    }
}

}  // namespace orb
