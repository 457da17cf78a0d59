// Reader for OLE2 compound files (the container of .xls workbooks): header, FAT with its DIFAT
// extension, directory, mini stream; 512- and 4096-byte sectors. Works on a file image in memory
// and refuses damaged files (cyclic chains, sizes past the end) instead of trusting them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tabulyx {

class CCompoundFile {
public:
    /// Parses the container held in `data` (which must outlive this object). False when `data` is
    /// not a well-formed compound file.
    bool Open(const uint8_t* data, size_t size);

    /// Copies the stream `name` (a direct child of the root storage, ASCII name compared without
    /// regard to case) into `out`. False when it is missing or its sector chain is damaged.
    bool ReadStream(std::u16string_view name, std::vector<uint8_t>& out) const;

private:
    struct DirEntry {
        std::u16string name;
        uint8_t type = 0;  // 1 storage, 2 stream, 5 root
        uint32_t left = 0, right = 0, child = 0;
        uint32_t start = 0;
        uint64_t size = 0;
    };

    bool ReadFat();
    bool ReadDirectory();
    bool ReadMiniFat();
    // Follows a chain of `table` from `start`, appending the sector numbers to `chain`. Fails on a
    // loop, an entry outside the table or a chain longer than `limit`.
    static bool FollowChain(const std::vector<uint32_t>& table, uint32_t start, size_t limit,
                            std::vector<uint32_t>& chain);
    const uint8_t* Sector(uint32_t index, size_t& available) const;
    // Appends the sector's 32-bit entries (a FAT or mini FAT sector) to `table`; false when the
    // sector is not wholly inside the file.
    bool AppendTableSector(uint32_t sector, std::vector<uint32_t>& table) const;
    bool CopyChain(const std::vector<uint32_t>& chain, uint64_t size, std::vector<uint8_t>& out) const;
    bool CopyMiniChain(const std::vector<uint32_t>& chain, uint64_t size, std::vector<uint8_t>& out) const;
    uint32_t FindChild(uint32_t storage, std::u16string_view name) const;

    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    uint32_t sectorShift_ = 9;
    uint32_t miniSectorShift_ = 6;
    uint32_t miniCutoff_ = 4096;
    size_t sectorCount_ = 0;  // sectors that start inside the file
    std::vector<uint32_t> fat_;
    std::vector<uint32_t> miniFat_;
    std::vector<DirEntry> dir_;
    std::vector<uint8_t> miniStream_;
};

}  // namespace tabulyx
