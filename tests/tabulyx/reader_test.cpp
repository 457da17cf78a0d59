// Workbook reader: cell kinds and values of the first worksheet from xlwt workbooks in every
// compound-file layout, strings split across records, large files with DIFAT sectors, and damaged
// files that must be refused.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "tabulyx_support.h"
#include "workbook.h"

namespace tabulyx {
namespace {

using test::Fixture;
using test::ReadBytes;

// [SECTION] Cell kinds

struct ExpectedCell {
    // Rows and columns count from 0; row 0 is the title row.
    uint32_t row, column;
    CellKind kind;
    // One double holds both the integer and the float expectations; integers are cast back before
    // comparing.
    double value;          // Integer and Float
    const char* narrow;    // NarrowString
    const char16_t* wide;  // WideString
};

// Empty stands for formatted blanks, missing records, formulas and error values alike, so the
// reader gives all of them the same kind.
const ExpectedCell kBasicCells[] = {
    {0, 0, CellKind::NarrowString, 0, "Name", nullptr},
    {1, 0, CellKind::NarrowString, 0, "Alice", nullptr},
    {1, 1, CellKind::Integer, 30, nullptr, nullptr},  // RK integer
    {1, 2, CellKind::Float, 3.5, nullptr, nullptr},   // RK integer scaled by 100
    {1, 3, CellKind::NarrowString, 0, "a<b & \"c\"", nullptr},
    {1, 4, CellKind::Integer, 1, nullptr, nullptr},         // boolean true
    {1, 5, CellKind::Float, 1234567890, nullptr, nullptr},  // NUMBER: too large for an RK integer
    {2, 0, CellKind::NarrowString, 0, "caf\xE9", nullptr},  // 8-bit bytes unchanged
    {2, 1, CellKind::Integer, -7, nullptr, nullptr},
    {2, 2, CellKind::Float, 1.25, nullptr, nullptr},
    {2, 3, CellKind::WideString, 0, nullptr, u"中文ก😀"},
    {2, 4, CellKind::Integer, 0, nullptr, nullptr},  // boolean false
    {2, 5, CellKind::Float, 1234567.5, nullptr, nullptr},
    {3, 0, CellKind::Empty, 0, nullptr, nullptr},  // formatted blank (MULBLANK)
    {3, 5, CellKind::Empty, 0, nullptr, nullptr},
    {4, 0, CellKind::Empty, 0, nullptr, nullptr},  // no record at all
    {4, 2, CellKind::Float, 1e-7, nullptr, nullptr},
    {5, 0, CellKind::Empty, 0, nullptr, nullptr},  // formula
    {5, 1, CellKind::Empty, 0, nullptr, nullptr},  // error value
    {5, 2, CellKind::Float, -2.5, nullptr, nullptr},
    {5, 3, CellKind::Empty, 0, nullptr, nullptr},  // BLANK
};

// Checks each cell through GetCell and through GetRow, so the two access paths must agree.
void ExpectCell(const CWorksheet& sheet, const ExpectedCell& e)
{
    SCOPED_TRACE("cell (" + std::to_string(e.row) + "," + std::to_string(e.column) + ")");
    // The cell alone and as part of its whole row.
    std::vector<Cell> row;
    sheet.GetRow(e.row, row);
    // GetRow always fills exactly ColumnCount cells, empty ones included.
    ASSERT_EQ(row.size(), sheet.ColumnCount());
    for (const Cell& cell : {sheet.GetCell(e.row, e.column), row[e.column]}) {
        // Kinds are compared as ints so a mismatch prints a number. ASSERT returns from ExpectCell
        // only, and the test goes on with the next cell.
        ASSERT_EQ(static_cast<int>(cell.kind), static_cast<int>(e.kind));
        switch (e.kind) {
        case CellKind::Integer: EXPECT_EQ(cell.integer, static_cast<int32_t>(e.value)); break;
        // Exact equality: the reader must give the same double as the literal, with no rounding on
        // the way.
        case CellKind::Float: EXPECT_EQ(cell.number, e.value); break;
        case CellKind::NarrowString: EXPECT_STREQ(cell.narrow, e.narrow); break;
        case CellKind::WideString: EXPECT_EQ(std::u16string(cell.wide), std::u16string(e.wide)); break;
        case CellKind::Empty: break;
        }
    }
}

class BasicWorkbook : public ::testing::TestWithParam<const char*> {};

TEST_P(BasicWorkbook, FirstWorksheetCellsHaveTheirExactKinds)
{
    CWorkbook book;
    ASSERT_TRUE(book.Load(Fixture(GetParam()).c_str()));
    const CWorksheet* sheet = book.GetWorksheet(0);
    ASSERT_NE(sheet, nullptr);
    // The fixture has a single worksheet, so index 1 must give null rather than a sheet.
    EXPECT_EQ(book.GetWorksheet(1), nullptr);
    // Six rows, 0 to 5, and six columns, 0 to 5, from the table above.
    EXPECT_EQ(sheet->RowCount(), 6u);
    EXPECT_EQ(sheet->ColumnCount(), 6u);
    for (const ExpectedCell& e : kBasicCells) ExpectCell(*sheet, e);
}

// The same BIFF records in 512- and 4096-byte sector files, in regular sectors and in the mini stream.
INSTANTIATE_TEST_SUITE_P(Layouts, BasicWorkbook,
                         ::testing::Values("basic.xls", "basic_4096.xls", "basic_mini.xls", "basic_4096_mini.xls"));

TEST(Reader, UsedRangeCountsCellsOfEveryKind)
{
    struct Case {
        const char* file;
        uint32_t rows, columns;
    };
    // Dimensions must count cells of every kind: title_only gives 1 row by 2 columns.
    for (const Case& c : {Case{"title_only.xls", 1, 2}, Case{"one_column.xls", 4, 1}, Case{"numeric_title.xls", 2, 2},
                          Case{"empty_title.xls", 2, 3}}) {
        SCOPED_TRACE(c.file);
        CWorkbook book;
        ASSERT_TRUE(book.Load(Fixture(c.file).c_str()));
        EXPECT_EQ(book.GetWorksheet(0)->RowCount(), c.rows);
        EXPECT_EQ(book.GetWorksheet(0)->ColumnCount(), c.columns);
    }
}

// [SECTION] Strings across CONTINUE records

std::string Letters(size_t count)
{
    // Letters(3) is "abc", and Letters(28) wraps around to end in "zab".
    std::string s;
    for (size_t i = 0; i < count; ++i) s.push_back(static_cast<char>('a' + i % 26));
    return s;
}

TEST(Reader, SharedStringsSplitAcrossRecordsAreJoined)
{
    CWorkbook book;
    ASSERT_TRUE(book.Load(Fixture("long_strings.xls").c_str()));
    const CWorksheet& sheet = *book.GetWorksheet(0);

    // The values sit in column 1, rows 1 to 4, with their keys in column 0.
    Cell narrow = sheet.GetCell(1, 1);
    ASSERT_EQ(narrow.kind, CellKind::NarrowString);
    EXPECT_EQ(std::string(narrow.narrow), Letters(9000));

    std::u16string wideExpected;
    for (size_t i = 0; i < 6000; ++i) wideExpected.push_back(static_cast<char16_t>(0x4E00 + i % 500));
    Cell wide = sheet.GetCell(2, 1);
    ASSERT_EQ(wide.kind, CellKind::WideString);
    EXPECT_EQ(std::u16string(wide.wide), wideExpected);

    // Rich text: the characters of every run, the run table (which crosses a split) skipped.
    std::string richExpected = Letters(7000);
    for (int i = 0; i < 2000; ++i) richExpected += "r" + std::to_string(i);
    Cell rich = sheet.GetCell(3, 1);
    ASSERT_EQ(rich.kind, CellKind::NarrowString);
    EXPECT_EQ(std::string(rich.narrow), richExpected);

    // A plain string after the split ones shows that reading went on at the right record.
    Cell after = sheet.GetCell(4, 1);
    ASSERT_EQ(after.kind, CellKind::NarrowString);
    EXPECT_STREQ(after.narrow, "tail");
}

// [SECTION] Large files

TEST(Reader, WorkbookOverSevenMegabytesUsesDifatSectors)
{
    const std::string& path = test::BigWorkbook();
    ASSERT_FALSE(path.empty()) << "make_big.py failed (python3-xlwt missing?)";
    std::vector<uint8_t> image = ReadBytes(path);
    // Offset 72 of the compound-file header holds the DIFAT sector count; only its low byte is
    // checked for being nonzero.
    ASSERT_GT(image[72], 0) << "the generated file should need DIFAT sectors";
    CWorkbook book;
    ASSERT_TRUE(book.Load(path.c_str()));
    const CWorksheet& sheet = *book.GetWorksheet(0);
    // 40000 rows including the title row, and 8 columns.
    EXPECT_EQ(sheet.RowCount(), 40000u);
    EXPECT_EQ(sheet.ColumnCount(), 8u);
    // make_big.py: columns by c % 4 hold r*7+c, r+0.25, r/7 and "t<r>_<c>..." text.
    for (uint32_t r : {1u, 20000u, 39999u}) {
        // Column c holds kind c % 4: column 4 is r*7+4, so 279997 for r = 39999. Column 5 is r +
        // 0.25, column 6 is r / 7, and column 7 is text.
        EXPECT_EQ(sheet.GetCell(r, 4).integer, static_cast<int32_t>(r * 7 + 4));
        EXPECT_EQ(sheet.GetCell(r, 5).number, r + 0.25);
        EXPECT_EQ(sheet.GetCell(r, 6).number, r / 7.0);
        EXPECT_EQ(std::string(sheet.GetCell(r, 7).narrow),
                  "t" + std::to_string(r) + "_7abcdefghijklmnopqrstuvwxyzabcd");
    }
}

// [SECTION] Damaged files

uint32_t U32At(const std::vector<uint8_t>& b, size_t at)
{
    uint32_t v;
    // Reads four bytes in host order, for the little-endian fields of the file image.
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    // Writes in place into the image copy being damaged.
    std::memcpy(b.data() + at, &v, 4);
}
void PutU16(std::vector<uint8_t>& b, size_t at, uint16_t v)
{
    std::memcpy(b.data() + at, &v, 2);
}

// File offset of the body of the `nth` record with `id` in basic.xls's Workbook stream.
size_t RecordBody(const std::vector<uint8_t>& image, uint16_t id, int nth = 0)
{
    // Offset 116 of a directory entry is its starting sector.
    uint32_t start = U32At(image, test::DirEntryOffset(image, "Workbook") + 116);
    // Maps a stream offset to a file offset by following the stream's sector chain.
    auto byte = [&](size_t off) { return image[test::FileOffsetInStream(image, start, off)]; };
    // Only the first 4096 bytes of the stream are scanned, which covers the records these tests
    // look for.
    for (size_t pos = 0; pos + 4 <= 4096;) {
        // Each record starts with a little-endian 2-byte id and a 2-byte body length.
        uint16_t recId = static_cast<uint16_t>(byte(pos) | byte(pos + 1) << 8);
        size_t len = byte(pos + 2) | byte(pos + 3) << 8;
        // nth counts down only on matching ids: nth 0 returns the first match and nth 1 the
        // second.
        if (recId == id && nth-- == 0) return test::FileOffsetInStream(image, start, pos + 4);
        pos += 4 + len;
    }
    // Returns 0 after the failure, so a mutation would then write at the start of the file.
    ADD_FAILURE() << "record not found";
    return 0;
}

TEST(Reader, CellsOutsideTheRecordedRangeWidenIt)
{
    // basic.xls records 6 rows and 6 columns; shrink the record to 2 x 2.
    std::vector<uint8_t> image = ReadBytes(Fixture("basic.xls"));
    // The dimensions record's body; its recorded end row and end column are overwritten below.
    const size_t dimensions = RecordBody(image, 0x0200);
    PutU32(image, dimensions + 4, 2);   // last row + 1
    PutU16(image, dimensions + 10, 2);  // last column + 1
    CWorkbook book;
    ASSERT_TRUE(book.LoadFromMemory(image.data(), image.size()));
    // The cells in row 5 and column 5 still widen the range back to 6 by 6.
    EXPECT_EQ(book.GetWorksheet(0)->RowCount(), 6u);
    EXPECT_EQ(book.GetWorksheet(0)->ColumnCount(), 6u);
}

TEST(Reader, DamagedFilesAreRefused)
{
    using Mutation = std::function<void(std::vector<uint8_t>&)>;
    struct Case {
        const char* what;
        Mutation mutate;
    };
    // Each mutation damages a fresh copy of basic.xls. Offsets of -2 and -4 from a record body
    // reach the length and id fields of its 4-byte header.
    const Case cases[] = {
        {"empty file", [](auto& b) { b.clear(); }},
        {"not a compound file", [](auto& b) { b[0] = 'P'; }},
        {"truncated in the middle", [](auto& b) { b.resize(b.size() / 2); }},
        {"truncated inside the header", [](auto& b) { b.resize(300); }},
        {"workbook chain loops on itself",
         [](auto& b) {
             uint32_t start = U32At(b, test::DirEntryOffset(b, "Workbook") + 116);
             // Points the FAT entry of sector start+1 back to start, so a chain passing through it
             // never ends.
             PutU32(b, test::FatEntryOffset(b, start + 1), start);
         }},
        {"directory chain loops",
         [](auto& b) {
             // Header offset 48 holds the first directory sector; its FAT entry is made to point
             // to itself.
             uint32_t d = U32At(b, 48);
             PutU32(b, test::FatEntryOffset(b, d), d);
         }},
        {"FAT sector number past the end", [](auto& b) { PutU32(b, 76, 0x00FFFFFF); }},
        {"FAT sector count past the file", [](auto& b) { PutU32(b, 44, 5000); }},
        {"stream size past the end", [](auto& b) { PutU32(b, test::DirEntryOffset(b, "Workbook") + 120, 0x7FFFFFF0); }},
        {"no Workbook stream", [](auto& b) { b[test::DirEntryOffset(b, "Workbook")] = 'X'; }},
        {"record longer than the stream", [](auto& b) { PutU16(b, RecordBody(b, 0x0809) - 2, 0xFFFF); }},
        {"sheet BOF offset past the stream", [](auto& b) { PutU32(b, RecordBody(b, 0x0085), 0x00FFFFFF); }},
        {"string index past the table", [](auto& b) { PutU32(b, RecordBody(b, 0x00FD) + 6, 999999); }},
        {"row count past the sheet limit", [](auto& b) { PutU32(b, RecordBody(b, 0x0200) + 4, 0xFFFFFFFF); }},
        {"column past the sheet limit", [](auto& b) { PutU16(b, RecordBody(b, 0x00FD) + 2, 300); }},
        {"shared string longer than its records", [](auto& b) { PutU16(b, RecordBody(b, 0x00FC) + 8, 0xFFFF); }},
        {"encrypted", [](auto& b) { PutU16(b, RecordBody(b, 0x0042) - 4, 0x002F); }},
        {"BIFF5 workbook", [](auto& b) { PutU16(b, RecordBody(b, 0x0809), 0x0500); }},
    };
    const std::vector<uint8_t> good = ReadBytes(Fixture("basic.xls"));
    ASSERT_FALSE(good.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy per case, so damage never accumulates.
        std::vector<uint8_t> image = good;
        c.mutate(image);
        CWorkbook book;
        EXPECT_FALSE(book.LoadFromMemory(image.data(), image.size()));
        // A refused load exposes no worksheet at all.
        EXPECT_EQ(book.GetWorksheet(0), nullptr);
    }
    CWorkbook book;
    // The unmodified image loads, so each refusal above comes from its mutation and not from the
    // base file.
    EXPECT_TRUE(book.LoadFromMemory(good.data(), good.size()));
    EXPECT_FALSE(book.Load("/nonexistent/missing.xls"));
}

}  // namespace
}  // namespace tabulyx
