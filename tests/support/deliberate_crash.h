#pragma once

namespace orb::test {

// Writes through a null pointer: a real segmentation fault for crash-handling tests, also under
// UBSan, which would otherwise stop the program at the store before the signal is raised.
[[noreturn]] void WriteThroughNullPointer();

}  // namespace orb::test
