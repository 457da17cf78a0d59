// Cell text conversion. UTF-16 goes to GBK through iconv, one character at a time replaced by '?'
// when GBK cannot hold it (a surrogate pair is one character); pure ASCII skips iconv.
#include "cell_text.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <iterator>

namespace tabulyx {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// "%g" keeps 6 significant digits.
constexpr int kFloatDigits = 6;

// Ends the number std::to_chars wrote at the start of `buffer`. std::to_chars writes exactly what
// printf's "%d" and, with chars_format::general and a precision, "%g" write (inf and nan included),
// without parsing a format: on number-heavy sheets printf was the larger part of the conversion.
const char* Terminated(char* buffer, std::to_chars_result written)
{
    if (written.ec != std::errc()) return nullptr;  // cannot happen: the buffer holds any number
    *written.ptr = '\0';
    return buffer;
}

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

CCellText::CCellText() : toGbk_(iconv_open("GBK", "UTF-16LE")) {}

CCellText::~CCellText()
{
    if (toGbk_ != kNoConverter) iconv_close(toGbk_);
}

const char* CCellText::Convert(const Cell& cell)
{
    switch (cell.kind) {
    case CellKind::Empty: return "";
    case CellKind::Integer: return Terminated(number_, std::to_chars(number_, std::end(number_) - 1, cell.integer));
    case CellKind::Float:
        return Terminated(number_, std::to_chars(number_, std::end(number_) - 1, cell.number,
                                                 std::chars_format::general, kFloatDigits));
    case CellKind::NarrowString: return cell.narrow;
    case CellKind::WideString: return FromWide(cell.wide);
    }
    return nullptr;
}

const char* CCellText::FromWide(const char16_t* wide)
{
    size_t count = 0;
    bool ascii = true;
    for (; wide[count]; ++count) ascii = ascii && wide[count] < 0x80;
    // GBK needs at most two bytes per UTF-16 unit.
    if (wide_.size() < 2 * count + 2) wide_.resize(2 * count + 2);
    char* out = wide_.data();
    if (ascii || toGbk_ == kNoConverter) {
        for (size_t i = 0; i < count; ++i) out[i] = wide[i] < 0x80 ? static_cast<char>(wide[i]) : '?';
        out[count] = '\0';
        wide_.back() = '\0';
        return out;
    }
    // iconv works on bytes: the UTF-16 units are handed over as they are laid out in memory,
    // which is little-endian on every machine this program is built for.
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "UTF-16 units are converted as UTF-16LE");
    char* src = const_cast<char*>(reinterpret_cast<const char*>(wide));
    size_t srcLeft = count * 2;
    char* dst = out;
    size_t dstLeft = wide_.size() - 1;
    iconv(toGbk_, nullptr, nullptr, nullptr, nullptr);
    while (srcLeft > 0) {
        if (iconv(toGbk_, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) break;  // cannot happen: two bytes per unit always fit
        // A character GBK lacks, or a broken surrogate: one '?' for the whole character.
        const char16_t* unit = wide + (count - srcLeft / 2);
        size_t skip = IsHighSurrogate(unit[0]) && srcLeft >= 4 && IsLowSurrogate(unit[1]) ? 4 : 2;
        *dst++ = '?';
        --dstLeft;
        src += skip;
        srcLeft -= skip;
        iconv(toGbk_, nullptr, nullptr, nullptr, nullptr);
    }
    *dst = '\0';
    wide_.back() = '\0';
    return out;
}

}  // namespace tabulyx
