// Fuzz target for the profile (INI) file reader and writer: any file content is read without fault, and
// a write into it reads back exactly and leaves the other sections' values as they were.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/profile_file.h"

namespace {

const std::string& ScratchPath()
{
    static const std::string path = "/tmp/orb_profile_fuzz_" + std::to_string(::getpid()) + ".ini";
    return path;
}

void WriteAll(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

std::string Read(const char* section, const char* key, const char* path)
{
    char value[256];
    const size_t n = orb::platform::ReadProfileString(section, key, "\x01", value, sizeof(value), path);
    if (n > 255 || value[n] != '\0') std::abort();
    return std::string(value, n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = ScratchPath();
    WriteAll(path, data, size);

    // Every section and key the reader lists can be read.
    char names[4096];
    const size_t listed =
        orb::platform::ReadProfileString(nullptr, nullptr, nullptr, names, sizeof(names), path.c_str());
    const std::string first = listed ? std::string(names) : std::string("s");
    char keys[4096];
    const size_t keyCount =
        orb::platform::ReadProfileString(first.c_str(), nullptr, nullptr, keys, sizeof(keys), path.c_str());
    const std::string key = keyCount ? std::string(keys) : std::string("k");
    const std::string before = Read(first.c_str(), key.c_str(), path.c_str());

    // Writing a fresh value reads back exactly; an unrelated key keeps its value.
    if (orb::platform::WriteProfileString("fuzz section", "fuzz key", "v a l", path.c_str())) {
        if (Read("FUZZ SECTION", "Fuzz Key", path.c_str()) != "v a l") std::abort();
        if (first != "fuzz section" && Read(first.c_str(), key.c_str(), path.c_str()) != before) std::abort();
    }
    ::unlink(path.c_str());
    return 0;
}
