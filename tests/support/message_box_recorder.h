// Test helper: records message boxes instead of showing them.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace orb::test {

/// Installs a recording handler for its lifetime and restores the default afterwards.
class MessageBoxRecorder {
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();

    /// (text, caption) pairs in the order shown, as GBK bytes.
    const std::vector<std::pair<std::string, std::string>>& Boxes() const;
    void Clear();
};

/// Reads a whole file as bytes; empty when it does not exist.
std::string ReadFileBytes(const std::string& path);

}  // namespace orb::test
