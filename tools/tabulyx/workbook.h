// The converter's workbook reader: loads an Excel 97-2003 workbook (.xls: a compound file whose
// "Workbook" stream holds BIFF8 records) and gives the cells of its first worksheet with their
// exact kind, as the converter needs them (integer RK vs floating point, 8-bit vs UTF-16 text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "string_table.h"

namespace tabulyx {

/// The five kinds of cell the reader reports.
enum class CellKind : uint8_t {
    Empty,         // no value record, blank, formula and error cells
    Integer,       // RK integers (not scaled by 100) and booleans (0 or 1)
    Float,         // NUMBER records and every other RK value
    NarrowString,  // text stored in the compressed 8-bit form
    WideString,    // text stored as UTF-16
};

/// One cell's value; the string pointers stay valid as long as the workbook.
struct Cell {
    CellKind kind = CellKind::Empty;
    int32_t integer = 0;
    double number = 0.0;
    const char* narrow = nullptr;    // zero-terminated
    const char16_t* wide = nullptr;  // zero-terminated
};

/// The cells of one worksheet.
class CWorksheet {
public:
    /// Rows of the used range: the sheet's recorded last row + 1, widened by any cell outside it.
    uint32_t RowCount() const { return rows_; }
    /// Columns of the used range, in the same way.
    uint32_t ColumnCount() const { return columns_; }
    /// The cell at (row, column); a position without a cell record is an empty cell.
    Cell GetCell(uint32_t row, uint32_t column) const;
    /// The cells of `row`, one per column of the used range, into `cells` (resized); the same as
    /// GetCell for each column, without a search per cell.
    void GetRow(uint32_t row, std::vector<Cell>& cells) const;

private:
    friend class CBiffParser;
    struct StoredCell {
        static uint32_t KeyOf(uint32_t row, uint32_t column) { return row << 8 | column; }
        uint32_t Row() const { return key >> 8; }
        uint32_t Column() const { return key & 0xFF; }

        uint32_t key;  // KeyOf(row, column): sorting by key sorts by row, then column
        CellKind kind;
        union {
            int32_t integer;
            double number;
            uint32_t string;
        };
    };
    Cell ToCell(const StoredCell& stored) const;
    // Sorts the cells by position (the last record wins for a position given twice) and indexes
    // the rows.
    void Finish();

    uint32_t rows_ = 0;
    uint32_t columns_ = 0;
    std::vector<StoredCell> cells_;
    std::vector<uint32_t> rowStart_;  // cells_ index of each row's first cell, plus an end entry
    CStringTable strings_;
};

/// A loaded workbook; only its first worksheet is kept.
class CWorkbook {
public:
    /// Loads the workbook file `path`. False when it cannot be read, is not a BIFF8 workbook, is
    /// encrypted, has no worksheet, or is damaged.
    bool Load(const char* path);
    /// The same from a file image in memory.
    bool LoadFromMemory(const uint8_t* data, size_t size);
    /// The worksheet `index` in workbook order; only index 0 (the first worksheet) is available.
    const CWorksheet* GetWorksheet(size_t index) const { return index == 0 && loaded_ ? &sheet_ : nullptr; }

private:
    CWorksheet sheet_;
    bool loaded_ = false;
};

}  // namespace tabulyx
