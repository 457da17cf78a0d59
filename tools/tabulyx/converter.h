// The tabulyx program: command line, the "-n" freshness check, and the conversion of the first
// worksheet into the engine's XML document (one "Row" per data row, one element per non-empty
// cell named after its column title). Messages go to standard output in GBK.
#pragma once

#include <orbanix/xml.h>

#include "workbook.h"

namespace tabulyx {

enum class FillResult { Done, BadCell, OutOfMemory };

/// Appends the rows of `sheet` to `root` as the converter does. BadCell when a cell cannot be
/// converted (the reason, naming `xlsFile`, is printed first); OutOfMemory when the document could
/// not grow (the engine returned no node).
FillResult FillDocument(const char* xlsFile, const CWorksheet& sheet, orb::orbXmlNode root);

/// Runs the program on its command line (`argv[0]` is the program path as invoked).
void RunConverter(int argc, char** argv);

}  // namespace tabulyx
