// System information parsers: kernel release numbers and the processor name.
#include <gtest/gtest.h>

#include "platform/system_info.h"

namespace orb::platform {
namespace {

// Checks ParseKernelRelease and ParseProcessorName on fixed strings, plus sanity checks of the
// live OS version. Kernel releases keep their first three leading numbers, and missing or
// non-numeric parts become 0. The processor name is the first model name value with leading spaces
// dropped; it is empty when absent and cut to 79 characters.
TEST(SystemInfoTest, ParsesKernelRelease)
{
    struct Case {
        const char* release;
        long major, minor, patch;
    };
    const Case cases[] = {
        {"6.1.0-13-amd64", 6, 1, 0},
        {"5.15.153.1-microsoft-standard-WSL2", 5, 15, 153},
        {"4.19", 4, 19, 0},
        {"", 0, 0, 0},
        {"abc", 0, 0, 0},
        {"3.10.0.1160.el7", 3, 10, 0},
    };
    for (const Case& c : cases) {
        OsVersion v = ParseKernelRelease(c.release);
        EXPECT_EQ(v.major, c.major) << c.release;
        EXPECT_EQ(v.minor, c.minor) << c.release;
        EXPECT_EQ(v.patch, c.patch) << c.release;
    }
    EXPECT_GT(GetOsVersion().major, 0);
}

TEST(SystemInfoTest, ParsesProcessorName)
{
    struct Case {
        std::string cpuinfo;
        std::string name;
    };
    const Case cases[] = {
        {"processor\t: 0\nmodel name\t:   Intel(R) Xeon(R) CPU @ 2.20GHz\nflags\t: fpu\n",
         "Intel(R) Xeon(R) CPU @ 2.20GHz"},
        {"model name\t: first\nmodel name\t: second\n", "first"},
        {"processor\t: 0\nBogoMIPS\t: 50.00\n", ""},
        {"model name\t: " + std::string(100, 'x') + "\n", std::string(79, 'x')},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseProcessorName(c.cpuinfo), c.name);
    MemoryStatus memory = GetMemoryStatus();
    EXPECT_GT(memory.totalBytes, 0u);
    // Whatever the machine, available memory is expected not to exceed the total.
    EXPECT_LE(memory.availableBytes, memory.totalBytes);
}

}  // namespace
}  // namespace orb::platform
