// The lines a loader writes after its own failure line when the resource file system found the file in
// a pack but could not use it (a wrong or missing password, damaged data): without them such a file
// fails exactly like a missing one.
#pragma once

namespace orb {

/// Writes one log line per pack member the last load or size query of `name` found but could not use,
/// saying which pack, which member and why; nothing when that query found content or no such member.
void ReportPackMemberFaults(const char* name);

}  // namespace orb
