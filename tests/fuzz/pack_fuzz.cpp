// Fuzz target: attaches arbitrary bytes as a ZIP pack (without and with a password) and looks up
// every member the archive lists plus a few fixed names through the resource file system.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>
#include <unzip.h>

#include "filesystem/file_system.h"

namespace {

// Builds the list of names to look up: the four fixed names always come first, followed by the
// members minizip lists, up to 64 names in all. A file that minizip cannot open yields only the
// fixed four, so the file system is still probed with them.
std::vector<std::string> MemberNames(const char* path)
{
    std::vector<std::string> names = {"a.png", "A.PNG", "data\\b.png", "empty.bin"};
    unzFile archive = unzOpen64(path);
    if (!archive) return names;
    for (int r = unzGoToFirstFile(archive); r == UNZ_OK && names.size() < 64; r = unzGoToNextFile(archive)) {
        char name[300] = {};
        // The buffer starts zeroed and is passed one byte short, so a name that fills it stays
        // terminated. A failing info read ends the listing and keeps the names gathered so far.
        if (unzGetCurrentFileInfo64(archive, nullptr, name, sizeof(name) - 1, nullptr, 0, nullptr, 0) != UNZ_OK) break;
        names.emplace_back(name);
    }
    unzClose(archive);
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The process id in the name gives each fuzzing process running side by side its own scratch
    // file.
    const std::string path = "/tmp/orb_pack_fuzz_" + std::to_string(::getpid()) + ".zip";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    const std::vector<std::string> names = MemberNames(path.c_str());
    // Each pass uses a fresh file system, so the unprotected and the password run do not share
    // state. A pack that AttachPack refuses skips only that pass.
    for (const char* password : {static_cast<const char*>(nullptr), "secret"}) {
        orb::CFileSystem fileSystem;
        if (!fileSystem.AttachPack(path.c_str(), password)) continue;
        for (const std::string& name : names) {
            fileSystem.IsExist(name.c_str());
            const unsigned long expected = fileSystem.GetSize(name.c_str());
            unsigned long loaded = 0;
            void* content = fileSystem.Load(name.c_str(), &loaded);
            // LoadTo is exercised only when Load produced bytes, and its target is exactly that
            // many bytes long.
            if (content && loaded) {
                std::vector<char> target(loaded);
                fileSystem.LoadTo(name.c_str(), target.data());
            }
            orb::CFileSystem::Free(content);
            (void)expected;
        }
    }
    ::unlink(path.c_str());
    return 0;
}
