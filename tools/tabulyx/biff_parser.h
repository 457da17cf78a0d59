// BIFF8 record parser of the workbook reader: walks the workbook globals (BOF, BOUNDSHEET, SST
// with its CONTINUE records, EOF) and then the cell records of the first worksheet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "workbook.h"

namespace tabulyx {

class CBiffParser {
public:
    /// Fills `sheet` from the workbook stream `stream`. False when the stream is not a BIFF8
    /// workbook, is encrypted, holds no worksheet, or has a record that lies about its contents.
    static bool Parse(const std::vector<uint8_t>& stream, CWorksheet& sheet);

private:
    explicit CBiffParser(CWorksheet& sheet) : sheet_(sheet) {}
    bool ParseSheet(const std::vector<uint8_t>& stream, size_t offset);
    // Handles one record of the worksheet; `d` is its body of `size` bytes.
    bool OnRecord(uint16_t id, const uint8_t* d, size_t size);
    // The Add functions take a cell record body (row, column first) and store one cell.
    bool Add(const uint8_t* d, CellKind kind, int32_t integer = 0, double number = 0.0);
    bool AddString(const uint8_t* d, uint32_t index);
    bool AddRk(const uint8_t* d, uint32_t column, uint32_t rk);
    bool AddAt(uint32_t row, uint32_t column, CellKind kind, int32_t integer = 0, double number = 0.0);

    CWorksheet& sheet_;
    uint32_t dimensionRows_ = 0;
    uint32_t dimensionColumns_ = 0;
    uint32_t usedRows_ = 0;
    uint32_t usedColumns_ = 0;
};

}  // namespace tabulyx
