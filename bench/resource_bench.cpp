// Resource pack benchmark: loading members by name from a pack of 10 000 small deflated members,
// through the resource file system against raw minizip calls (name scan with unzLocateFile, and a
// read at a known position) measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include <unzip.h>
#include <zip.h>

#include "filesystem/file_system.h"

namespace {

constexpr int kMembers = 10000;

std::string MemberName(int i)
{
    return "sprites/unit_" + std::to_string(i) + "/Frame.PNG";
}

// Builds the pack once per process with minizip's writer.
const std::string& PackPath()
{
    static const std::string path = [] {
        const std::string file = "/tmp/orb_resource_bench.zip";
        zipFile zip = zipOpen64(file.c_str(), APPEND_STATUS_CREATE);
        for (int i = 0; i < kMembers; ++i) {
            std::string content;
            for (int k = 0; k < 8; ++k) content += "pixel data " + std::to_string(i * k) + ";";
            zipOpenNewFileInZip64(zip, MemberName(i).c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, 0);
            zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size()));
            zipCloseFileInZip(zip);
        }
        zipClose(zip, nullptr);
        return file;
    }();
    return path;
}

// Names in a scattered order so neither side profits from walking the directory in order.
std::vector<std::string> LookupNames()
{
    std::vector<std::string> names;
    for (int i = 0; i < kMembers; ++i) names.push_back(MemberName((i * 7919) % kMembers));
    return names;
}

void BM_LayerLoadByName(benchmark::State& state)
{
    orb::CFileSystem fileSystem;
    fileSystem.AttachPack(PackPath().c_str(), nullptr);
    const std::vector<std::string> names = LookupNames();
    size_t next = 0;
    for (auto _ : state) {
        unsigned long size = 0;
        void* data = fileSystem.Load(names[next].c_str(), &size);
        benchmark::DoNotOptimize(data);
        orb::CFileSystem::Free(data);
        next = (next + 1) % names.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LayerLoadByName);

// What a pack lookup costs with minizip's own name search: a scan of the central directory per call.
void BM_RawMinizipLocateAndRead(benchmark::State& state)
{
    unzFile archive = unzOpen64(PackPath().c_str());
    const std::vector<std::string> names = LookupNames();
    std::vector<char> buffer(4096);
    size_t next = 0;
    for (auto _ : state) {
        unz_file_info64 info;
        unzLocateFile(archive, names[next].c_str(), 0);
        unzOpenCurrentFile(archive);
        unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0);
        benchmark::DoNotOptimize(
            unzReadCurrentFile(archive, buffer.data(), static_cast<unsigned>(info.uncompressed_size)));
        unzCloseCurrentFile(archive);
        next = (next + 1) % names.size();
    }
    unzClose(archive);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawMinizipLocateAndRead);

// The floor: minizip reading a member whose directory position is already known.
void BM_RawMinizipReadAtKnownPosition(benchmark::State& state)
{
    unzFile archive = unzOpen64(PackPath().c_str());
    std::vector<unz64_file_pos> positions;
    for (int r = unzGoToFirstFile(archive); r == UNZ_OK; r = unzGoToNextFile(archive)) {
        unz64_file_pos position;
        unzGetFilePos64(archive, &position);
        positions.push_back(position);
    }
    std::vector<char> buffer(4096);
    size_t next = 0;
    for (auto _ : state) {
        unz_file_info64 info;
        unzGoToFilePos64(archive, &positions[(next * 7919) % positions.size()]);
        unzOpenCurrentFile(archive);
        unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0);
        benchmark::DoNotOptimize(
            unzReadCurrentFile(archive, buffer.data(), static_cast<unsigned>(info.uncompressed_size)));
        unzCloseCurrentFile(archive);
        next = (next + 1) % positions.size();
    }
    unzClose(archive);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawMinizipReadAtKnownPosition);

void BM_LayerAttachPack(benchmark::State& state)
{
    for (auto _ : state) {
        orb::CFileSystem fileSystem;
        benchmark::DoNotOptimize(fileSystem.AttachPack(PackPath().c_str(), nullptr));
    }
}
BENCHMARK(BM_LayerAttachPack)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
