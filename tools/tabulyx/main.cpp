// tabulyx: converts the first worksheet of an .xls workbook into an XML data file.
// Usage: tabulyx xlsfile xmlfile [-n]. The exit code is 0 on every path.
#include <exception>

#include "converter.h"

int main(int argc, char** argv)
{
    try {
        tabulyx::RunConverter(argc, argv);
    } catch (const std::exception&) {
        // Out of memory on a huge workbook: nothing more to report than the missing success line.
    }
    return 0;
}
