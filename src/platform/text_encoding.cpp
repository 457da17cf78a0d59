// Character walks and conversions between GBK, UTF-8 and the API's encoding, on top of the GBK table
// (iconv/text_encoding_iconv.cpp builds it).
#include "platform/text_encoding.h"

namespace orb::platform {
namespace {

// UTF-8 continuation bytes have the bit form 10xxxxxx.
bool IsContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// The code point of a well-formed UTF-8 sequence of `n` bytes.
uint32_t Utf8CodePoint(const unsigned char* p, size_t n)
{
    if (n == 1) return p[0];
    // The lead keeps 7 - n payload bits. For example, C3 A9 gives (0x03 << 6) | 0x29 = U+00E9.
    uint32_t cp = p[0] & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) cp = cp << 6 | (p[k] & 0x3F);
    return cp;
}

Character DecodeUtf8(const unsigned char* p, size_t left)
{
    const size_t n = Utf8SequenceBytesFast(p, left);
    // A byte that starts no well-formed sequence is consumed alone as a raw single byte; for
    // example, 0xFF becomes 0xF00FF. An ASCII byte always has n = 1 and never reaches this line.
    if (n == 0) return {kRawBytes + p[0], 1};
    return {Utf8CodePoint(p, n), n};
}

Character DecodeGbk(const unsigned char* p, size_t left)
{
    const unsigned char lead = p[0];
    if (lead < 0x80) return {lead, 1};
    if (!IsGbkLeadByte(lead)) return {kRawBytes + lead, 1};
    // A lead byte at the end of the text, or before a zero byte, is consumed alone as a raw pair
    // with trail 0; for example, 0xB0 becomes 0xFB000.
    if (left < 2 || p[1] == 0) return {kRawBytes + (uint32_t(lead) << 8), 1};
    const uint32_t cp = GbkPairToCodePoint(lead, p[1]);
    // When the table returns 0, both bytes are kept as one raw pair and consumed together.
    return {cp ? cp : kRawBytes + (uint32_t(lead) << 8 | p[1]), 2};
}

// Appends `cp` as GBK: its pair, the bytes a private-use code point stands for, or '?'.
void AppendGbk(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (IsRawSingleByte(cp)) {
        out.push_back(char(cp - kRawBytes));
    } else if (IsRawBytePair(cp)) {
        out.push_back(char((cp - kRawBytes) >> 8));
        // Trail 0 marks a lone lead byte, so only the lead is written back, which restores the
        // single original byte.
        if ((cp & 0xFF) != 0) out.push_back(char(cp & 0xFF));
    } else if (const uint16_t pair = CodePointToGbkPair(cp)) {
        // CodePointToGbkPair puts the lead in the low byte, so the lead is written first.
        out.push_back(char(pair & 0xFF));
        out.push_back(char(pair >> 8));
    } else {
        out.push_back('?');
    }
}

// This is the shared encode loop. `decode` must report at least one byte so the loop always
// advances.
template <class Decode>
std::string GbkOf(std::string_view text, Decode decode)
{
    std::string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size();) {
        const Character c = decode(p + i, text.size() - i);
        AppendGbk(out, c.codePoint);
        i += c.bytes;
    }
    return out;
}

}  // namespace

// [SECTION] walking

size_t Utf8SequenceBytes(const unsigned char* p, size_t left)
{
    const unsigned char lead = p[0];
    if (lead < 0x80) return 1;
    // C0 and C1 would only encode overlong two-byte forms, and F5 and above would start code
    // points past U+10FFFF, so those leads get 0.
    const size_t n = lead >= 0xC2 && lead <= 0xDF   ? 2
                     : lead >= 0xE0 && lead <= 0xEF ? 3
                     : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                    : 0;
    // A truncated sequence is rejected here, before any continuation byte is read past `left`.
    if (n == 0 || left < n) return 0;
    for (size_t k = 1; k < n; ++k) {
        if (!IsContinuation(p[k])) return 0;
    }
    // Overlong three- and four-byte forms, surrogates and code points past U+10FFFF.
    if (lead == 0xE0 && p[1] < 0xA0) return 0;
    // For example, ED A0 80 would encode the surrogate U+D800.
    if (lead == 0xED && p[1] >= 0xA0) return 0;
    if (lead == 0xF0 && p[1] < 0x90) return 0;
    if (lead == 0xF4 && p[1] >= 0x90) return 0;
    return n;
}

Character DecodeCharacter(const char* p, size_t left)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(p);
    // The global API encoding is read on every call, so a change of encoding applies at once to
    // later decodes.
    return IsApiUtf8() ? DecodeUtf8(bytes, left) : DecodeGbk(bytes, left);
}

// [SECTION] conversions

void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | cp >> 6));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | cp >> 12));
        out.push_back(char(0x80 | (cp >> 6 & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        // Raw code points take this branch. For example, 0xF00FF becomes F3 B0 83 BF, which
        // Utf8SequenceBytes accepts, so the raw bytes survive a round trip.
        out.push_back(char(0xF0 | cp >> 18));
        out.push_back(char(0x80 | (cp >> 12 & 0x3F)));
        out.push_back(char(0x80 | (cp >> 6 & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

std::string GbkToUtf8(std::string_view gbk)
{
    std::string out;
    // The reserve is only an estimate of growth from two-byte GBK to three-byte UTF-8.
    out.reserve(gbk.size() * 3 / 2);
    const auto* p = reinterpret_cast<const unsigned char*>(gbk.data());
    for (size_t i = 0; i < gbk.size();) {
        // ASCII is copied directly, giving the same result DecodeGbk would without the call.
        if (p[i] < 0x80) {
            out.push_back(char(p[i++]));
            continue;
        }
        const Character c = DecodeGbk(p + i, gbk.size() - i);
        AppendUtf8(out, c.codePoint);
        i += c.bytes;
    }
    return out;
}

std::string Utf8ToGbk(std::string_view utf8)
{
    // Malformed UTF-8 bytes decode to raw single bytes, which AppendGbk writes back unchanged.
    return GbkOf(utf8, DecodeUtf8);
}

std::string ApiToUtf8(std::string_view text)
{
    // In UTF-8 mode the text is copied as it is and not checked for well-formed UTF-8.
    return IsApiUtf8() ? std::string(text) : GbkToUtf8(text);
}

std::string Utf8ToApi(std::string_view utf8)
{
    return IsApiUtf8() ? std::string(utf8) : Utf8ToGbk(utf8);
}

std::string GbkToApi(std::string_view gbk)
{
    return IsApiUtf8() ? GbkToUtf8(gbk) : std::string(gbk);
}

std::string ApiToGbk(std::string_view text)
{
    return IsApiUtf8() ? Utf8ToGbk(text) : std::string(text);
}

}  // namespace orb::platform
