// Text encodings. Every text crossing the API is in one encoding, GBK (the default) or UTF-8 (the
// ORB_UTF8 state); the engine keeps texts the game hands it in that encoding and walks them one
// character (Unicode code point) at a time through the functions below, so fonts, the glyph cache and
// the widgets never apply byte rules of their own. GBK decoding is a table look-up; byte sequences no
// character set defines map to private-use code points and come back as the same bytes, so a text that
// goes through a conversion and back is unchanged. The platform edges (SDL, fontconfig, FFmpeg) take UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orb::platform {

// [SECTION] the API's encoding

enum class TextEncoding { Gbk, Utf8 };

namespace detail {
inline TextEncoding& ApiEncodingSlot()
{
    static TextEncoding encoding = TextEncoding::Gbk;
    return encoding;
}
}  // namespace detail

/// Chooses the encoding of texts crossing the API (set by the engine's ORB_UTF8 state).
inline void SetApiEncoding(TextEncoding encoding)
{
    detail::ApiEncodingSlot() = encoding;
}
inline bool IsApiUtf8()
{
    return detail::ApiEncodingSlot() == TextEncoding::Utf8;
}

// [SECTION] code points

/// Bytes no character set defines keep their value in plane 15's private-use area: a single byte b
/// (0x80..0xFF) is kRawBytes + b; a GBK lead byte with a trail byte GBK does not pair it with is
/// kRawBytes + (lead << 8 | trail), trail 0 for a lead byte ending the text.
constexpr uint32_t kRawBytes = 0xF0000;
constexpr bool IsRawSingleByte(uint32_t cp)
{
    return cp >= kRawBytes + 0x80 && cp <= kRawBytes + 0xFF;
}
constexpr bool IsRawBytePair(uint32_t cp)
{
    return cp >= kRawBytes + 0x8100 && cp <= kRawBytes + 0xFEFF;
}

/// A full-width character: every character but ASCII and single stray bytes (GBK's rule, where a
/// two-byte character is drawn twice as wide as a one-byte one, carried over to all of Unicode).
constexpr bool IsWideCharacter(uint32_t cp)
{
    return cp >= 0x80 && !IsRawSingleByte(cp);
}

/// True for a byte that starts a GBK double-byte character (0x81..0xFE); the byte after it is part of
/// the same character even when its value is an ASCII one such as '\\' or ']'. 0x80 and 0xFF are
/// characters of one byte. The one rule for every walk over GBK text.
constexpr bool IsGbkLeadByte(unsigned char b)
{
    return b >= 0x81 && b <= 0xFE;
}
constexpr bool IsGbkLeadByte(char c)
{
    return IsGbkLeadByte(static_cast<unsigned char>(c));
}

// [SECTION] walking text in the API's encoding

/// Bytes of the well-formed UTF-8 sequence at `p` (at most `left`), or 0 when `p` does not start one
/// (a stray continuation byte, an overlong form, a surrogate, a truncated sequence, a zero byte inside).
size_t Utf8SequenceBytes(const unsigned char* p, size_t left);

/// Utf8SequenceBytes with the common two- and three-byte sequences (Latin, Chinese) checked inline:
/// leads that need no check beyond their continuation bytes.
inline size_t Utf8SequenceBytesFast(const unsigned char* p, size_t left)
{
    const unsigned char lead = p[0];
    if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED) {
        return left >= 3 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80 ? 3 : 0;
    }
    if (lead >= 0xC2 && lead <= 0xDF) return left >= 2 && (p[1] & 0xC0) == 0x80 ? 2 : 0;
    return Utf8SequenceBytes(p, left);
}

/// One character of a text: its code point and its length in bytes (at least 1).
struct Character {
    uint32_t codePoint;
    size_t bytes;
};

/// The character at `p` in the API's encoding, `left` bytes remaining (a zero byte ends the text: a
/// lead byte before it is a character of its own).
Character DecodeCharacter(const char* p, size_t left);

/// Bytes of the character at `p` in the API's encoding, and whether it is full width, without decoding
/// it (the layout walks): the same answers as DecodeCharacter and IsWideCharacter.
struct CharacterSpan {
    size_t bytes;
    bool wide;
};
inline CharacterSpan SpanAt(const char* p, size_t left)
{
    const auto lead = static_cast<unsigned char>(*p);
    if (lead < 0x80) return {1, false};
    if (!IsApiUtf8()) return {IsGbkLeadByte(lead) && left > 1 && p[1] != 0 ? 2u : 1u, IsGbkLeadByte(lead)};
    const size_t n = Utf8SequenceBytesFast(reinterpret_cast<const unsigned char*>(p), left);
    return n ? CharacterSpan{n, true} : CharacterSpan{1, false};
}
inline size_t CharacterBytes(const char* p, size_t left)
{
    return SpanAt(p, left).bytes;
}

// [SECTION] conversions

/// GBK bytes to UTF-8; undefined bytes become their private-use code points.
std::string GbkToUtf8(std::string_view gbk);
/// UTF-8 to GBK: a character GBK cannot hold becomes '?'; a private-use code point of undefined
/// bytes and a malformed byte come back as the bytes themselves.
std::string Utf8ToGbk(std::string_view utf8);
/// UTF-16 code units to GBK; a character GBK cannot hold becomes '?'.
std::string Utf16ToGbk(std::u16string_view utf16);

/// A text in the API's encoding to UTF-8 (the platform edges), and back.
std::string ApiToUtf8(std::string_view text);
std::string Utf8ToApi(std::string_view utf8);
/// GBK (the engine's own messages, data files written in GBK) to the API's encoding.
std::string GbkToApi(std::string_view gbk);
/// A text in the API's encoding to GBK (files the engine writes in GBK).
std::string ApiToGbk(std::string_view text);

/// Appends `cp` as UTF-8.
void AppendUtf8(std::string& out, uint32_t cp);

// [SECTION] the GBK table (built once from the system's converter)

/// The code point of the GBK pair (lead 0x81..0xFE, trail), or 0 when GBK does not define it.
uint32_t GbkPairToCodePoint(unsigned char lead, unsigned char trail);
/// The GBK pair (lead in the low byte, trail in the high byte) of `cp`, or 0 when GBK lacks it.
uint16_t CodePointToGbkPair(uint32_t cp);

}  // namespace orb::platform
