// Text of one worksheet cell as the converter writes it: integers in decimal, floating-point
// values like printf "%g" (6 significant digits), 8-bit strings unchanged, UTF-16 strings in GBK
// (code page 936; a character GBK lacks becomes '?').
#pragma once

#include <iconv.h>

#include <cstddef>
#include <vector>

#include "workbook.h"

namespace tabulyx {

class CCellText {
public:
    CCellText();
    ~CCellText();
    CCellText(const CCellText&) = delete;
    CCellText& operator=(const CCellText&) = delete;

    /// Converts `cell`; the text stays valid until the next call. Null for a kind the converter
    /// does not know.
    const char* Convert(const Cell& cell);

private:
    const char* FromWide(const char16_t* wide);

    char number_[32];
    std::vector<char> wide_;  // enlarged to twice the characters plus two bytes when too small
    iconv_t toGbk_;
};

}  // namespace tabulyx
