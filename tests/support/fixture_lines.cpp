// Test helper: line numbers of texts in fixture files.
#include "support/fixture_lines.h"

#include <algorithm>

#include "support/message_box_recorder.h"

namespace orb::test {

int LineOf(const std::string& path, const std::string& needle)
{
    const std::string text = ReadFileBytes(path);
    const size_t at = text.find(needle);
    if (at == std::string::npos) return 0;
    return 1 + int(std::count(text.begin(), text.begin() + long(at), '\n'));
}

}  // namespace orb::test
