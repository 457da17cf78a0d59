// Cell text: the converter's rendering of each cell kind (decimal integers, "%g" floats, 8-bit
// bytes unchanged, UTF-16 to GBK with '?' per character GBK lacks) and refusal of unknown kinds.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "cell_text.h"

namespace tabulyx {
namespace {

Cell Integer(int32_t v)
{
    Cell c;
    c.kind = CellKind::Integer;
    c.integer = v;
    return c;
}

Cell Float(double v)
{
    Cell c;
    c.kind = CellKind::Float;
    c.number = v;
    return c;
}

Cell Wide(const char16_t* s)
{
    Cell c;
    c.kind = CellKind::WideString;
    c.wide = s;
    return c;
}

TEST(CellText, NumbersAsAStandardStreamWritesThem)
{
    struct Case {
        Cell cell;
        const char* text;
    };
    const Case cases[] = {
        {Integer(30), "30"},   {Integer(-7), "-7"},      {Integer(INT_MIN), "-2147483648"}, {Float(3.5), "3.5"},
        {Float(100), "100"},   {Float(0.125), "0.125"},  {Float(1234567), "1.23457e+06"},   {Float(1e-7), "1e-07"},
        {Float(-2.5), "-2.5"}, {Float(1e100), "1e+100"}, {Float(0.1 + 0.2), "0.3"},         {Float(123456), "123456"},
    };
    // Rounding at the sixth digit, where exponents start, extremes, and values no sheet should hold.
    const Case edges[] = {
        {Float(999999.5), "1e+06"},
        {Float(2.5e-5), "2.5e-05"},
        {Float(0.0001), "0.0001"},
        {Float(1.0000005), "1"},
        {Float(-0.0), "-0"},
        {Float(5e-324), "4.94066e-324"},
        {Float(1.79769e308), "1.79769e+308"},
        {Integer(INT_MAX), "2147483647"},
        {Float(HUGE_VAL), "inf"},
        {Float(-HUGE_VAL), "-inf"},
        {Float(std::nan("")), "nan"},
    };
    CCellText text;
    for (const Case& c : cases) EXPECT_STREQ(text.Convert(c.cell), c.text);
    for (const Case& c : edges) EXPECT_STREQ(text.Convert(c.cell), c.text);
}

TEST(CellText, StringsKeepOrConvertTheirBytes)
{
    CCellText text;
    Cell narrow;
    narrow.kind = CellKind::NarrowString;
    narrow.narrow = "caf\xE9 <&>";
    EXPECT_STREQ(text.Convert(narrow), "caf\xE9 <&>");
    EXPECT_STREQ(text.Convert(Cell()), "");

    struct Case {
        const char16_t* wide;
        const char* gbk;
    };
    const Case cases[] = {
        {u"", ""},
        {u"plain ascii", "plain ascii"},
        {u"中文", "\xD6\xD0\xCE\xC4"},
        {u"€", "\x80"},
        {u"aก b", "a? b"},     // Thai is not in GBK
        {u"x😀y", "x?y"},       // a surrogate pair is one character
        {u"x\xD800y", "x?y"},  // a lone surrogate
        {u"中\xDC00", "\xD6\xD0?"},
    };
    for (const Case& c : cases) EXPECT_EQ(std::string(text.Convert(Wide(c.wide))), c.gbk);

    // The buffer grows for a long string and still ends each shorter string correctly afterwards.
    std::u16string longWide(5000, u'文');
    EXPECT_EQ(std::string(text.Convert(Wide(longWide.c_str()))).size(), 10000u);
    EXPECT_STREQ(text.Convert(Wide(u"中")), "\xD6\xD0");
}

TEST(CellText, UnknownKindIsRefused)
{
    Cell odd;
    odd.kind = static_cast<CellKind>(42);
    CCellText text;
    EXPECT_EQ(text.Convert(odd), nullptr);
}

}  // namespace
}  // namespace tabulyx
