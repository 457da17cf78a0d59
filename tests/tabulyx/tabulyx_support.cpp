// Test helpers of the tabulyx tests.
#include "tabulyx_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include <gtest/gtest.h>

namespace tabulyx::test {
namespace {

// Reads four bytes at `at` as a little-endian unsigned value; for example, bytes 01 02 00 00 give
// 513.
uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// The 512-byte header comes first, so sector N starts one sector later. Sector 0 is at 512 and
// sector 3 is at 2048.
size_t SectorOffset(uint32_t sector)
{
    return (static_cast<size_t>(sector) + 1) * 512;
}

// Follows one link of the sector chain by reading this sector's FAT entry.
uint32_t NextSector(const std::vector<uint8_t>& image, uint32_t sector)
{
    return U32(image, FatEntryOffset(image, sector));
}

}  // namespace

std::string Fixture(const std::string& name)
{
    return std::string(TABULYX_FIXTURES) + "/" + name;
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened leaves the stream failed, so the range is empty and so is the
    // result.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string ScratchDir()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
        // Parameterized test names contain '/', which would otherwise make nested folders.
        if (c == '/') c = '_';
    }
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tabulyx_test_" + name);
    // Clears whatever an earlier run of the same test left behind.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

const std::string& BigWorkbook()
{
    // Never destroyed, so the exit handler that removes the file can still read the path.
    static const std::string* path = [] {
        // One file per process: CTest runs tests in parallel processes.
        auto* out = new std::string(
            (std::filesystem::temp_directory_path() / ("tabulyx_test_big_" + std::to_string(getpid()) + ".xls"))
                .string());
        std::string command =
            std::string(TABULYX_PYTHON) + " " + TABULYX_FIXTURES + "/make_big.py " + *out + " 40000 8";
        // On failure the path is cleared, so callers see an empty string and can skip.
        if (std::system(command.c_str()) != 0) {
            out->clear();
        } else {
            // Registered only when the file exists. The handler's call finds the static already
            // built, so it does not run the script again.
            std::atexit([] { std::filesystem::remove(BigWorkbook()); });
        }
        return out;
    }();
    return *path;
}

size_t FatEntryOffset(const std::vector<uint8_t>& image, uint32_t sector)
{
    // Header offset 76 holds the first FAT sector. Each entry takes 4 bytes, so only sectors below
    // 128 fit in that sector. With the FAT at sector 5, sector 10 gives 6*512 + 40 = 3112.
    return SectorOffset(U32(image, 76)) + 4 * static_cast<size_t>(sector);
}

size_t FileOffsetInStream(const std::vector<uint8_t>& image, uint32_t start, size_t streamOffset)
{
    uint32_t sector = start;
    // Takes one link per whole sector skipped. A stream offset of 1300 takes two links and then
    // adds 276.
    for (size_t skip = streamOffset / 512; skip > 0; --skip) sector = NextSector(image, sector);
    return SectorOffset(sector) + streamOffset % 512;
}

size_t DirEntryOffset(const std::vector<uint8_t>& image, const std::string& name)
{
    // Header offset 48 holds the first directory sector. Values of 0xFFFFFFF0 and above end the
    // chain.
    for (uint32_t sector = U32(image, 48); sector < 0xFFFFFFF0u; sector = NextSector(image, sector)) {
        for (size_t entry = 0; entry < 4; ++entry) {
            size_t at = SectorOffset(sector) + entry * 128;
            std::string entryName;
            // Names are UTF-16LE, so only each low byte is kept, for up to 32 characters and up to
            // the first zero.
            for (size_t i = 0; i < 32 && image[at + 2 * i]; ++i)
                entryName.push_back(static_cast<char>(image[at + 2 * i]));
            if (entryName == name) return at;
        }
    }
    // The failure is recorded without stopping the test, and the caller gets offset 0.
    ADD_FAILURE() << "no directory entry " << name;
    return 0;
}

}  // namespace tabulyx::test
