// GBK <-> UTF-8 conversion at the platform edges (window titles, message boxes, typed text, glyph
// look-up). Inside the engine all text is GBK. Uses glibc iconv.
#pragma once

#include <string>
#include <string_view>

namespace orb::platform {

/// True for a byte that starts a GBK double-byte character (0x81..0xFE); the byte after it is part of
/// the same character even when its value is an ASCII one such as '\\' or ']'. 0x80 and 0xFF are
/// characters of one byte. The one rule for every subsystem that walks GBK text.
constexpr bool IsGbkLeadByte(unsigned char b)
{
    return b >= 0x81 && b <= 0xFE;
}
constexpr bool IsGbkLeadByte(char c)
{
    return IsGbkLeadByte(static_cast<unsigned char>(c));
}

/// GBK bytes to UTF-8. A byte sequence GBK does not define becomes '?'.
std::string GbkToUtf8(std::string_view gbk);

/// UTF-8 to GBK. A character GBK cannot hold (or malformed UTF-8) becomes '?'.
std::string Utf8ToGbk(std::string_view utf8);

/// UTF-16 code units to GBK; a character GBK cannot hold becomes '?'.
std::string Utf16ToGbk(std::u16string_view utf16);

}  // namespace orb::platform
