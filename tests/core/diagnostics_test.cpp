// The diagnostics table: every row complete in both languages, both texts formatting exactly the
// row's declared arguments (what makes a format taken from the table at run time safe), and the
// language switch choosing the text.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "core/diagnostics.h"

namespace orb {
namespace {

// The argument kinds a printf format consumes, in DiagEntry's letters; "?" plus the conversion for
// anything a row may not use (%n, a '*' width, a length a row's types do not have, ...).
std::string ConversionKinds(const char* format)
{
    std::string kinds;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p && std::strchr("-+ #0", *p)) ++p;
        while (*p && std::strchr("0123456789.", *p)) ++p;
        std::string length;
        while (*p == 'l' || *p == 'h' || *p == 'z' || *p == 'j' || *p == 't' || *p == 'L') length += *p++;
        const char conversion = *p;
        if (!conversion) return kinds + "?end";
        if (length.empty() && conversion == 's') {
            kinds += 's';
        } else if (length.empty() && std::strchr("dixXc", conversion)) {
            kinds += 'i';
        } else if (length == "l" && std::strchr("di", conversion)) {
            kinds += 'l';
        } else if (length == "ll" && std::strchr("uxX", conversion)) {
            kinds += 'L';
        } else if (length.empty() && std::strchr("fge", conversion)) {
            kinds += 'f';
        } else {
            return kinds + "?" + length + conversion;
        }
    }
    return kinds;
}

bool IsAscii(const char* text)
{
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p >= 0x80) return false;
    }
    return true;
}

TEST(DiagnosticsTable, EveryRowHasBothLanguagesWithTheDeclaredConversions)
{
    ASSERT_GT(DiagTableSize(), 0u);
    std::set<std::string> names;
    for (std::size_t i = 0; i < DiagTableSize(); ++i) {
        const DiagEntry& row = DiagTable()[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(static_cast<std::size_t>(row.index), i) << "rows stand in the order of their ids";
        EXPECT_TRUE(names.insert(row.name).second) << "a second row of this name";
        EXPECT_STRNE(row.chinese, "");
        EXPECT_STRNE(row.english, "");
        EXPECT_TRUE(IsAscii(row.english)) << row.english;
        EXPECT_EQ(ConversionKinds(row.chinese), row.argKinds) << "Chinese text against the row's arguments";
        EXPECT_EQ(ConversionKinds(row.english), row.argKinds) << "English text against the row's arguments";
    }
}

TEST(DiagnosticsTable, FindsConversionsAFormatWouldMisread)
{
    // The walk above is only as good as this reading of a format.
    const struct {
        const char* format;
        const char* kinds;
    } cases[] = {
        {"100%% [%s] %d", "si"}, {"%.1f %5d %-3s", "fis"}, {"%ld.%ld %lluM", "llL"}, {"[%s]%n", "s?n"}, {"%*d", "?*"},
        {"%lu", "?lu"},          {"%zd", "?zd"},           {"at the end %", "?end"}, {"%hd", "?hd"},
    };
    for (const auto& c : cases) EXPECT_EQ(ConversionKinds(c.format), c.kinds) << c.format;
}

TEST(DiagnosticsLanguage, ChineseByDefaultEnglishOnRequest)
{
    ASSERT_FALSE(IsEnglishDiagnostics());
    char line[128];
    FormatDiag(line, sizeof(line), diag::LoadTextureFailed, "nope.png");
    EXPECT_STREQ(line, "载入纹理文件[nope.png]失败.");

    SetEnglishDiagnostics(true);
    FormatDiag(line, sizeof(line), diag::LoadTextureFailed, "nope.png");
    EXPECT_STREQ(line, "Failed to load texture file [nope.png].");
    EXPECT_STREQ(DiagText(diag::WarningCaption), "Warning!");
    SetEnglishDiagnostics(false);
    EXPECT_STREQ(DiagText(diag::WarningCaption), "警告！");
}

}  // namespace
}  // namespace orb
