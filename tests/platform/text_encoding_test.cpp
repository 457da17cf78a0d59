// Text encodings: GBK <-> UTF-8 round trips that keep every byte (undefined bytes included), the
// character walk in either API encoding, and the width rule fonts and widgets share.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/text_encoding.h"

namespace orb::platform {
namespace {

std::string Hex(const std::string& bytes)
{
    std::string out;
    char digits[4];
    for (unsigned char b : bytes) {
        std::snprintf(digits, sizeof digits, "%02X ", b);
        out += digits;
    }
    return out;
}

TEST(TextEncodingTest, GbkGoesToUtf8AndBackByteForByte)
{
    const struct {
        const char* what;
        std::string gbk;
        std::string utf8;  // empty: only the round trip is checked
    } cases[] = {
        {"ASCII and Chinese", "ab中文\\]", u8"ab中文\\]"},
        {"a trail byte with an ASCII value", "\x81\x5C", ""},  // a character whose second byte is '\'
        {"GBK's own symbols", "\xA1\xA4\xA8\xA6", u8"·é"},
        {"single bytes GBK leaves undefined", "a\x80z\xFF", ""},
        {"a lead byte with a trail byte GBK does not pair it with", "\x81\x20x", ""},
        {"a lead byte ending the text", "x\xB0", ""},
    };
    for (const auto& c : cases) {
        const std::string utf8 = GbkToUtf8(c.gbk);
        if (!c.utf8.empty()) {
            EXPECT_EQ(utf8, c.utf8) << c.what;
        }
        EXPECT_EQ(Hex(Utf8ToGbk(utf8)), Hex(c.gbk)) << c.what;
    }
    // Every two-byte sequence, defined or not, comes back as it was.
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x01; trail <= 0xFF; ++trail) {
            const std::string gbk = {char(lead), char(trail)};
            ASSERT_EQ(Hex(Utf8ToGbk(GbkToUtf8(gbk))), Hex(gbk));
        }
    }
}

TEST(TextEncodingTest, Utf8ToGbkMarksWhatGbkCannotHold)
{
    // (Literals GBK cannot hold stay outside the assertions, which quote their arguments in GBK.)
    const std::string lacking = u8"中😀한";
    EXPECT_EQ(Utf8ToGbk(lacking), "中??");
    EXPECT_EQ(Hex(Utf8ToGbk("a\xE4\xB8z")), Hex("a\xE4\xB8z")) << "malformed UTF-8 bytes are kept";
    const std::u16string wide = u"中\U0001F600";
    EXPECT_EQ(Utf16ToGbk(wide), "中?");
}

TEST(TextEncodingTest, WalksCharactersInTheApiEncoding)
{
    const struct {
        bool utf8;
        std::string text;
        std::vector<uint32_t> codePoints;
        std::vector<size_t> bytes;
    } cases[] = {
        {false, "a中\x80", {'a', 0x4E2D, kRawBytes + 0x80}, {1, 2, 1}},
        {false, "\x81\x20", {kRawBytes + 0x8120}, {2}},
        {false, "\xB0", {kRawBytes + 0xB000}, {1}},
        {true, u8"a中é😀", {'a', 0x4E2D, 0xE9, 0x1F600}, {1, 3, 2, 4}},
        {true,
         "\xE4\xB8"
         "a\xC0\xAF",
         {kRawBytes + 0xE4, kRawBytes + 0xB8, 'a', kRawBytes + 0xC0, kRawBytes + 0xAF},
         {1, 1, 1, 1, 1}},  // truncated and overlong sequences are stray bytes
        {true, "\xED\xA0\x80", {kRawBytes + 0xED, kRawBytes + 0xA0, kRawBytes + 0x80}, {1, 1, 1}},  // a surrogate
    };
    for (const auto& c : cases) {
        SetApiEncoding(c.utf8 ? TextEncoding::Utf8 : TextEncoding::Gbk);
        std::vector<uint32_t> codePoints;
        std::vector<size_t> bytes;
        for (size_t i = 0; i < c.text.size();) {
            const Character ch = DecodeCharacter(c.text.data() + i, c.text.size() - i);
            const CharacterSpan span = SpanAt(c.text.data() + i, c.text.size() - i);
            EXPECT_EQ(span.bytes, ch.bytes) << Hex(c.text);
            EXPECT_EQ(span.wide, IsWideCharacter(ch.codePoint)) << Hex(c.text);
            codePoints.push_back(ch.codePoint);
            bytes.push_back(ch.bytes);
            i += ch.bytes;
        }
        EXPECT_EQ(codePoints, c.codePoints) << Hex(c.text);
        EXPECT_EQ(bytes, c.bytes) << Hex(c.text);
    }
    SetApiEncoding(TextEncoding::Gbk);
}

TEST(TextEncodingTest, WideCharactersAreAllButAsciiAndStrayBytes)
{
    for (uint32_t cp : {uint32_t('A'), kRawBytes + 0x80, kRawBytes + 0xFF}) EXPECT_FALSE(IsWideCharacter(cp)) << cp;
    for (uint32_t cp : {0xE9u, 0x4E2Du, 0xD55Cu, 0x1F600u, kRawBytes + 0xB000}) EXPECT_TRUE(IsWideCharacter(cp)) << cp;
}

}  // namespace
}  // namespace orb::platform
