// Helpers shared by the tabulyx tests: fixture paths, scratch files, a large workbook made once
// per run with xlwt, and small views into a compound file for the damaged-file cases.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tabulyx::test {

/// Path of a fixture workbook under tests/fixtures/xls.
std::string Fixture(const std::string& name);

/// Whole file as bytes (empty when missing).
std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

/// A fresh scratch folder for this test (removed and recreated), ending without a slash.
std::string ScratchDir();

/// Path of a workbook over 7 MB (40 000 rows x 8 columns from make_big.py), made on first use.
/// Empty when it could not be made.
const std::string& BigWorkbook();

/// File offset of byte `streamOffset` of the stream that starts at sector `start` of a
/// 512-byte-sector compound file (follows the FAT; fixtures need no DIFAT).
size_t FileOffsetInStream(const std::vector<uint8_t>& image, uint32_t start, size_t streamOffset);

/// File offset of the directory entry named `name` (ASCII) in a 512-byte-sector compound file.
size_t DirEntryOffset(const std::vector<uint8_t>& image, const std::string& name);

/// File offset of a FAT entry for `sector` (first FAT sector only).
size_t FatEntryOffset(const std::vector<uint8_t>& image, uint32_t sector);

}  // namespace tabulyx::test
