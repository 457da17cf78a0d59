/*
 * Raises a real segmentation fault for crash tests by storing through a null pointer.
 */
#include "support/deliberate_crash.h"

#include <cstdlib>

namespace orb::test {

__attribute__((no_sanitize("undefined"))) void WriteThroughNullPointer()
{
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
    std::abort();  // not reached
}

}  // namespace orb::test
