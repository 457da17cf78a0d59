// Fuzz target of the converter's workbook reader: any bytes as a .xls file image. A load must end
// in success or refusal without a crash, hang or runaway allocation; after a success every cell of
// the first rows is read and converted to text as the converter does.
#include <cstddef>
#include <cstdint>

#include "cell_text.h"
#include "workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tabulyx::CWorkbook book;
    if (!book.LoadFromMemory(data, size)) return 0;
    const tabulyx::CWorksheet* sheet = book.GetWorksheet(0);
    if (!sheet) __builtin_trap();
    tabulyx::CCellText text;
    const uint32_t rows = sheet->RowCount() < 512 ? sheet->RowCount() : 512;
    size_t total = 0;
    for (uint32_t r = 0; r < rows; ++r) {
        for (uint32_t c = 0; c < sheet->ColumnCount(); ++c) {
            const char* converted = text.Convert(sheet->GetCell(r, c));
            if (!converted) __builtin_trap();  // the reader only reports the five known kinds
            while (*converted) ++converted, ++total;
        }
    }
    return total == SIZE_MAX ? 1 : 0;
}
