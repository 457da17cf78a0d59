// BIFF8 records of the workbook globals and of the first worksheet. Every record is bounds-checked
// against the stream and every length against its record; a lie makes the whole load fail.
//
// Index: [SECTION] Record walk  [SECTION] Shared strings  [SECTION] Globals  [SECTION] Cells
#include "biff_parser.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "byte_order.h"

namespace tabulyx {
namespace {

enum RecordId : uint16_t {
    kFormula = 0x0006,
    kEof = 0x000A,
    kFilePass = 0x002F,
    kContinue = 0x003C,
    kBoundSheet = 0x0085,
    kMulRk = 0x00BD,
    kMulBlank = 0x00BE,
    kRString = 0x00D6,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kDimensions = 0x0200,
    kBlank = 0x0201,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kRk = 0x027E,
    kBof = 0x0809,
};

constexpr uint16_t kBiff8 = 0x0600;
constexpr uint16_t kGlobalsType = 0x0005;
constexpr uint16_t kWorksheetType = 0x0010;
constexpr uint8_t kSheetKindWorksheet = 0;
constexpr uint32_t kMaxRows = 65536;
constexpr uint32_t kMaxColumns = 256;

// [SECTION] Record walk

struct Record {
    uint16_t id = 0;
    const uint8_t* data = nullptr;
    size_t size = 0;
};

class RecordReader {
public:
    RecordReader(const std::vector<uint8_t>& stream, size_t offset) : stream_(stream), pos_(offset) {}

    bool AtEnd() const { return pos_ >= stream_.size(); }
    uint16_t PeekId() const { return Left() >= 2 ? LoadU16(stream_.data() + pos_) : 0; }

    // Reads the next record; false when its header or body runs past the end of the stream.
    bool Next(Record& record)
    {
        if (Left() < 4) return false;
        const uint8_t* p = stream_.data() + pos_;
        record.id = LoadU16(p);
        record.size = LoadU16(p + 2);
        if (Left() - 4 < record.size) return false;
        record.data = p + 4;
        pos_ += 4 + record.size;
        return true;
    }

private:
    // Bytes after the read position; 0 when a sheet offset taken from the file lies past the end.
    size_t Left() const { return AtEnd() ? 0 : stream_.size() - pos_; }

    const std::vector<uint8_t>& stream_;
    size_t pos_;
};

// A record body followed by its CONTINUE records, read as one sequence of bytes. Characters of a
// string split across two parts are preceded in the later part by a new option byte.
class ContinuedReader {
public:
    void AddPart(const uint8_t* data, size_t size) { parts_.push_back({data, size}); }

    bool AtEnd()
    {
        SkipEmptyParts();
        return part_ >= parts_.size();
    }

    bool ReadBytes(uint8_t* out, size_t count)
    {
        while (count > 0) {
            SkipEmptyParts();
            if (part_ >= parts_.size()) return false;
            size_t take = std::min(count, Left());
            std::copy_n(parts_[part_].first + pos_, take, out);
            out += take;
            pos_ += take;
            count -= take;
        }
        return true;
    }

    bool Skip(size_t count)
    {
        while (count > 0) {
            SkipEmptyParts();
            if (part_ >= parts_.size()) return false;
            size_t take = std::min(count, Left());
            pos_ += take;
            count -= take;
        }
        return true;
    }

    // Reads `count` characters of a string whose option byte said `wide`, into `strings`.
    bool ReadCharacters(size_t count, bool wide, CStringTable& strings)
    {
        while (count > 0) {
            if (Left() == 0) {
                // The characters go on in the next part, which starts with a fresh option byte.
                if (++part_ >= parts_.size() || parts_[part_].second == 0) return false;
                pos_ = 0;
                wide = (parts_[part_].first[pos_++] & 0x01) != 0;
            }
            size_t unit = wide ? 2 : 1;
            size_t take = std::min(count, Left() / unit);
            if (take == 0) return false;  // half a UTF-16 character before the split
            const uint8_t* p = parts_[part_].first + pos_;
            if (wide) {
                strings.Append16(p, take);
            } else {
                strings.Append8(p, take);
            }
            pos_ += take * unit;
            count -= take;
        }
        return true;
    }

private:
    size_t Left() const { return part_ < parts_.size() ? parts_[part_].second - pos_ : 0; }
    void SkipEmptyParts()
    {
        while (part_ < parts_.size() && pos_ >= parts_[part_].second) {
            ++part_;
            pos_ = 0;
        }
    }

    std::vector<std::pair<const uint8_t*, size_t>> parts_;
    size_t part_ = 0;
    size_t pos_ = 0;
};

// [SECTION] Shared strings

// Reads one string of the shared-string table: character count, option byte, optional rich-text
// run count and phonetic size, the characters, then the runs and phonetic data, which are skipped.
bool ReadSharedString(ContinuedReader& in, CStringTable& strings)
{
    uint8_t header[3];
    if (!in.ReadBytes(header, 3)) return false;
    size_t count = LoadU16(header);
    uint8_t options = header[2];
    size_t runs = 0;
    size_t phoneticBytes = 0;
    if (options & 0x08) {
        uint8_t b[2];
        if (!in.ReadBytes(b, 2)) return false;
        runs = LoadU16(b);
    }
    if (options & 0x04) {
        uint8_t b[4];
        if (!in.ReadBytes(b, 4)) return false;
        phoneticBytes = LoadU32(b);
    }
    strings.Begin();
    if (!in.ReadCharacters(count, (options & 0x01) != 0, strings)) return false;
    strings.End();
    return in.Skip(runs * 4) && in.Skip(phoneticBytes);
}

bool ReadSharedStrings(ContinuedReader& in, CStringTable& strings)
{
    uint8_t header[8];
    if (!in.ReadBytes(header, 8)) return false;
    uint32_t unique = LoadU32(header + 4);
    // The count is only a claim: strings are read while data remains, and a cell naming a string
    // that is not there fails the load.
    for (uint32_t i = 0; i < unique && !in.AtEnd(); ++i) {
        if (!ReadSharedString(in, strings)) return false;
    }
    return true;
}

// [SECTION] Globals

bool IsBof(const Record& r, uint16_t type)
{
    return r.id == kBof && r.size >= 4 && LoadU16(r.data) == kBiff8 && LoadU16(r.data + 2) == type;
}

// Walks the globals up to their EOF: collects the shared strings and the stream offset of the
// first worksheet in workbook order.
bool ParseGlobals(const std::vector<uint8_t>& stream, CStringTable& strings, size_t& sheetOffset)
{
    RecordReader reader(stream, 0);
    Record r;
    if (!reader.Next(r) || !IsBof(r, kGlobalsType)) return false;
    bool haveSheet = false;
    bool haveStrings = false;
    while (reader.Next(r)) {
        switch (r.id) {
        case kEof: return haveSheet;
        case kFilePass: return false;  // encrypted workbook
        case kBoundSheet:
            if (r.size < 6) return false;
            if (!haveSheet && r.data[5] == kSheetKindWorksheet) {
                sheetOffset = LoadU32(r.data);
                haveSheet = true;
            }
            break;
        case kSst: {
            if (haveStrings) break;
            haveStrings = true;
            ContinuedReader in;
            in.AddPart(r.data, r.size);
            while (reader.PeekId() == kContinue && reader.Next(r)) in.AddPart(r.data, r.size);
            if (!ReadSharedStrings(in, strings)) return false;
            break;
        }
        default: break;
        }
    }
    return false;  // no EOF: truncated or lying
}

}  // namespace

// [SECTION] Cells

bool CBiffParser::Parse(const std::vector<uint8_t>& stream, CWorksheet& sheet)
{
    sheet = CWorksheet();
    size_t sheetOffset = 0;
    if (!ParseGlobals(stream, sheet.strings_, sheetOffset)) return false;
    CBiffParser parser(sheet);
    if (!parser.ParseSheet(stream, sheetOffset)) return false;
    sheet.Finish();
    return true;
}

bool CBiffParser::ParseSheet(const std::vector<uint8_t>& stream, size_t offset)
{
    RecordReader reader(stream, offset);
    Record r;
    if (!reader.Next(r) || !IsBof(r, kWorksheetType)) return false;
    // Embedded charts bring BOF/EOF pairs of their own; only records at depth 1 are the sheet's.
    int depth = 1;
    while (reader.Next(r)) {
        if (r.id == kBof) {
            ++depth;
        } else if (r.id == kEof) {
            if (--depth > 0) continue;
            sheet_.rows_ = std::max(dimensionRows_, usedRows_);
            sheet_.columns_ = std::max(dimensionColumns_, usedColumns_);
            return true;
        } else if (depth == 1 && !OnRecord(r.id, r.data, r.size)) {
            return false;
        }
    }
    return false;  // no EOF: truncated or lying
}

bool CBiffParser::OnRecord(uint16_t id, const uint8_t* d, size_t size)
{
    switch (id) {
    case kDimensions:
        if (size >= 14) {
            dimensionRows_ = LoadU32(d + 4);
            dimensionColumns_ = LoadU16(d + 10);
        } else if (size >= 10) {
            dimensionRows_ = LoadU16(d + 2);
            dimensionColumns_ = LoadU16(d + 6);
        } else {
            return false;
        }
        return dimensionRows_ <= kMaxRows && dimensionColumns_ <= kMaxColumns;
    case kNumber: return size >= 14 && Add(d, CellKind::Float, 0, LoadF64(d + 6));
    case kRk: return size >= 10 && AddRk(d, LoadU16(d + 2), LoadU32(d + 6));
    case kMulRk: {
        if (size < 6 || (size - 6) % 6 != 0) return false;
        size_t count = (size - 6) / 6;
        uint32_t first = LoadU16(d + 2);
        if (LoadU16(d + size - 2) != first + count - 1) return false;
        for (size_t i = 0; i < count; ++i) {
            if (!AddRk(d, static_cast<uint32_t>(first + i), LoadU32(d + 4 + 6 * i + 2))) return false;
        }
        return true;
    }
    case kBoolErr:
        if (size < 8) return false;
        if (d[7] != 0) return Add(d, CellKind::Empty);  // error value
        return Add(d, CellKind::Integer, d[6] != 0 ? 1 : 0);
    case kLabelSst: {
        if (size < 10) return false;
        uint32_t index = LoadU32(d + 6);
        return index < sheet_.strings_.Count() && AddString(d, index);
    }
    case kLabel:
    case kRString: {
        if (size < 9) return false;
        size_t count = LoadU16(d + 6);
        bool wide = (d[8] & 0x01) != 0;
        if ((size - 9) / (wide ? 2 : 1) < count) return false;
        CStringTable& strings = sheet_.strings_;
        strings.Begin();
        if (wide) {
            strings.Append16(d + 9, count);
        } else {
            strings.Append8(d + 9, count);
        }
        return AddString(d, strings.End());
    }
    case kFormula: return size >= 20 && Add(d, CellKind::Empty);
    case kBlank: return size >= 6 && Add(d, CellKind::Empty);
    case kMulBlank: {
        if (size < 6 || (size - 6) % 2 != 0) return false;
        size_t count = (size - 6) / 2;
        uint32_t first = LoadU16(d + 2);
        if (LoadU16(d + size - 2) != first + count - 1) return false;
        for (size_t i = 0; i < count; ++i) {
            if (!AddAt(LoadU16(d), static_cast<uint32_t>(first + i), CellKind::Empty)) return false;
        }
        return true;
    }
    default: return true;  // formats, row records, the formula's cached STRING, drawings: no cell value
    }
}

bool CBiffParser::Add(const uint8_t* d, CellKind kind, int32_t integer, double number)
{
    return AddAt(LoadU16(d), LoadU16(d + 2), kind, integer, number);
}

bool CBiffParser::AddString(const uint8_t* d, uint32_t index)
{
    if (!AddAt(LoadU16(d), LoadU16(d + 2), CellKind::Empty)) return false;
    CWorksheet::StoredCell& cell = sheet_.cells_.back();
    cell.kind = sheet_.strings_.IsWide(index) ? CellKind::WideString : CellKind::NarrowString;
    cell.string = index;
    return true;
}

// An RK value is a 30-bit integer or the top 30 bits of a double, optionally scaled by 100.
bool CBiffParser::AddRk(const uint8_t* d, uint32_t column, uint32_t rk)
{
    bool scaled = (rk & 0x01) != 0;
    bool isInteger = (rk & 0x02) != 0;
    double value;
    if (isInteger) {
        int32_t integer = static_cast<int32_t>(rk) >> 2;  // arithmetic shift keeps the sign
        if (!scaled) return AddAt(LoadU16(d), column, CellKind::Integer, integer);
        value = integer;
    } else {
        uint64_t bits = static_cast<uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return AddAt(LoadU16(d), column, CellKind::Float, 0, scaled ? value / 100.0 : value);
}

bool CBiffParser::AddAt(uint32_t row, uint32_t column, CellKind kind, int32_t integer, double number)
{
    if (column >= kMaxColumns) return false;  // BIFF8 sheets have 256 columns
    CWorksheet::StoredCell cell;
    cell.key = CWorksheet::StoredCell::KeyOf(row, column);
    cell.kind = kind;
    if (kind == CellKind::Float) {
        cell.number = number;
    } else {
        cell.integer = integer;
    }
    sheet_.cells_.push_back(cell);
    usedRows_ = std::max(usedRows_, row + 1);
    usedColumns_ = std::max(usedColumns_, column + 1);
    return true;
}

}  // namespace tabulyx
