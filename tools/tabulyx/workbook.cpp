// Workbook loading (file image -> compound file -> "Workbook" stream -> BIFF8 cells) and cell
// look-up of the first worksheet.
#include "workbook.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "biff_parser.h"
#include "compound_file.h"

namespace tabulyx {
namespace {

// A compound file of version 3 cannot exceed 2 GB; larger files are not workbooks we can read.
constexpr long kMaxFileBytes = 0x7FFFFFFF;

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

// Reads the file by seeking to its end for the size, then back to the start. It returns false when
// opening, seeking or telling fails, when the size exceeds kMaxFileBytes, or on a short read. An
// empty file gives an empty vector and true.
bool ReadWholeFile(const char* path, std::vector<uint8_t>& out)
{
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path, "rb"));
    if (!file) return false;
    if (std::fseek(file.get(), 0, SEEK_END) != 0) return false;
    long size = std::ftell(file.get());
    if (size < 0 || size > kMaxFileBytes || std::fseek(file.get(), 0, SEEK_SET) != 0) return false;
    out.resize(static_cast<size_t>(size));
    return std::fread(out.data(), 1, out.size(), file.get()) == out.size();
}

}  // namespace

// Needs Finish to have built rowStart_. It binary-searches only the row's slice of the sorted
// cells. A position outside the used range or without a record gives a default Cell, whose kind is
// Empty.
Cell CWorksheet::GetCell(uint32_t row, uint32_t column) const
{
    Cell cell;
    if (row >= rows_ || column >= columns_) return cell;
    auto first = cells_.begin() + rowStart_[row];
    auto last = cells_.begin() + rowStart_[row + 1];
    const uint32_t key = StoredCell::KeyOf(row, column);
    auto it = std::lower_bound(first, last, key, [](const StoredCell& c, uint32_t k) { return c.key < k; });
    if (it == last || it->key != key) return cell;
    return ToCell(*it);
}

// Every column starts as an Empty cell. The row's stored cells then overwrite their own columns,
// so gaps stay empty.
void CWorksheet::GetRow(uint32_t row, std::vector<Cell>& cells) const
{
    cells.assign(columns_, Cell());
    if (row >= rows_) return;
    for (uint32_t i = rowStart_[row]; i < rowStart_[row + 1]; ++i) {
        cells[cells_[i].Column()] = ToCell(cells_[i]);
    }
}

// A string cell stores a pool index; it becomes a pointer into strings_ only here.
Cell CWorksheet::ToCell(const StoredCell& stored) const
{
    Cell cell;
    cell.kind = stored.kind;
    switch (stored.kind) {
    case CellKind::Integer: cell.integer = stored.integer; break;
    case CellKind::Float: cell.number = stored.number; break;
    case CellKind::NarrowString: cell.narrow = strings_.Narrow(stored.string); break;
    case CellKind::WideString: cell.wide = strings_.Wide(stored.string); break;
    case CellKind::Empty: break;
    }
    return cell;
}

// stable_sort keeps equal keys in record order. The loop below then keeps an element only when the
// next key differs, i.e. the last of each run: keys 5,5,7 keep indexes 1 and 2.
void CWorksheet::Finish()
{
    auto byKey = [](const StoredCell& a, const StoredCell& b) { return a.key < b.key; };
    if (!std::is_sorted(cells_.begin(), cells_.end(), byKey)) {
        std::stable_sort(cells_.begin(), cells_.end(), byKey);
    }
    // A position written twice keeps its last record.
    size_t kept = 0;
    for (size_t i = 0; i < cells_.size(); ++i) {
        if (i + 1 < cells_.size() && cells_[i + 1].key == cells_[i].key) continue;
        cells_[kept++] = cells_[i];
    }
    cells_.resize(kept);
    cells_.shrink_to_fit();
    strings_.ShrinkToFit();
    // rowStart_[r] is the first cell whose row is r or later. Cells in rows 0,0,2 with rows_ = 3
    // give 0,2,2,3.
    rowStart_.assign(static_cast<size_t>(rows_) + 1, 0);
    size_t index = 0;
    for (uint32_t row = 0; row <= rows_; ++row) {
        while (index < cells_.size() && cells_[index].Row() < row) ++index;
        rowStart_[row] = static_cast<uint32_t>(index);
    }
}

bool CWorkbook::LoadFromMemory(const uint8_t* data, size_t size)
{
    // Cleared first, so after any failure GetWorksheet returns null.
    loaded_ = false;
    std::vector<uint8_t> stream;
    {
        // The scope destroys the container before the cells are parsed.
        CCompoundFile container;
        if (!container.Open(data, size) || !container.ReadStream(u"Workbook", stream)) return false;
    }
    loaded_ = CBiffParser::Parse(stream, sheet_);
    return loaded_;
}

bool CWorkbook::Load(const char* path)
{
    loaded_ = false;
    std::vector<uint8_t> stream;
    {
        std::vector<uint8_t> image;
        CCompoundFile container;
        if (!ReadWholeFile(path, image) || !container.Open(image.data(), image.size()) ||
            !container.ReadStream(u"Workbook", stream)) {
            return false;
        }
    }  // the file image is freed before the cells are built
    loaded_ = CBiffParser::Parse(stream, sheet_);
    return loaded_;
}

}  // namespace tabulyx
