// The table of diagnostics (rows in diagnostics.def) and the language they are given in.
#include "core/diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/text_encoding.h"

namespace orb {
namespace {

// The argument kind letter of each type a row may take (see DiagEntry); other types do not compile.
template <typename T>
struct ArgKind;
template <>
struct ArgKind<const char*> {
    static constexpr char letter = 's';
};
template <>
struct ArgKind<int> {
    static constexpr char letter = 'i';
};
template <>
struct ArgKind<long> {
    static constexpr char letter = 'l';
};
template <>
struct ArgKind<unsigned long long> {
    static constexpr char letter = 'L';
};
template <>
struct ArgKind<double> {
    static constexpr char letter = 'f';
};

template <typename... Args>
constexpr char kArgKinds[] = {ArgKind<Args>::letter..., '\0'};

#define ORB_DIAG_EXPAND(...) __VA_ARGS__
#define ORB_DIAG(name, args, chinese, english) \
    {DiagIndex::name, #name, kArgKinds<ORB_DIAG_EXPAND args>, chinese, english},
constexpr DiagEntry kTable[] = {
#include "core/diagnostics.def"
};
#undef ORB_DIAG
#undef ORB_DIAG_EXPAND

bool gEnglish = false;

// The Chinese rows in UTF-8 for games that take text as UTF-8: converted once, on first need.
const std::vector<std::string>& Utf8ChineseRows()
{
    static const std::vector<std::string> rows = [] {
        std::vector<std::string> converted;
        converted.reserve(sizeof(kTable) / sizeof(kTable[0]));
        for (const DiagEntry& entry : kTable) converted.push_back(platform::GbkToUtf8(entry.chinese));
        return converted;
    }();
    return rows;
}

}  // namespace

const DiagEntry* DiagTable()
{
    return kTable;
}

std::size_t DiagTableSize()
{
    return sizeof(kTable) / sizeof(kTable[0]);
}

void SetEnglishDiagnostics(bool english)
{
    gEnglish = english;
}

bool IsEnglishDiagnostics()
{
    return gEnglish;
}

void PrepareDiagnostics()
{
    if (platform::IsApiUtf8()) Utf8ChineseRows();
}

const char* DiagFormat(DiagIndex index)
{
    const DiagEntry& entry = kTable[static_cast<int>(index)];
    if (gEnglish) return entry.english;  // ASCII: the same bytes in either encoding
    if (!platform::IsApiUtf8()) return entry.chinese;
    return Utf8ChineseRows()[static_cast<std::size_t>(index)].c_str();
}

void FormatDiagRow(char* out, std::size_t size, int index, ...)
{
    va_list args;
    va_start(args, index);
    // The format is a row of the table: its conversions match the row's argument types (table test).
    std::vsnprintf(out, size, DiagFormat(static_cast<DiagIndex>(index)), args);
    va_end(args);
}

}  // namespace orb
