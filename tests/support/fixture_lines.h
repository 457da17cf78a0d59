// Test helper: where a text sits in a fixture file, for checking the line numbers in log reports.
#pragma once

#include <string>

namespace orb::test {

/// The line (from 1) of the first occurrence of `needle` in the file `path`, counting LF line ends
/// (CR LF counts once); 0 when the file lacks it.
int LineOf(const std::string& path, const std::string& needle);

}  // namespace orb::test
