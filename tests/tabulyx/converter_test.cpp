// The tabulyx program, run as a child process: the saved XML of fixture workbooks byte for byte,
// its edge cases, the "-n" freshness check, every message and exit code, and the three engine
// symbols it imports.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <utime.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/text_encoding.h"
#include "tabulyx_support.h"

#ifdef TABULYX_EXE

namespace tabulyx {
namespace {

using test::Fixture;

// Captures what the child wrote to standard output; exitCode stays -1 when popen fails or the
// child did not exit normally, for example when it was killed by a signal.
struct RunResult {
    std::string out;
    int exitCode = -1;
};

// Wraps a path in single quotes so the shell passes paths with spaces or shell characters as one
// argument.
std::string Quote(const std::string& s)
{
    return "'" + s + "'";
}

// popen runs the line through the shell and reads only the child's standard output, up to end of
// file. Standard error is not captured, so messages checked by the tests must go to stdout.
RunResult RunCommand(const std::string& commandLine)
{
    RunResult result;
    FILE* pipe = popen(commandLine.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
    // pclose waits for the child and returns its wait status, not yet an exit code.
    int status = pclose(pipe);
    // WEXITSTATUS is only meaningful after a normal exit, so any other ending keeps -1, which no
    // test expects.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Builds "exe xls xml [extra]". extra is added unquoted so a flag such as -n stays a separate
// word. An empty extra adds nothing, giving exactly two arguments.
RunResult Convert(const std::string& xls, const std::string& xml, const std::string& extra = "")
{
    return RunCommand(Quote(TABULYX_EXE) + " " + Quote(xls) + " " + Quote(xml) + (extra.empty() ? "" : " " + extra));
}

// Keeps the bytes as they are, with no line-end translation, so the CR LF ends of the saved XML
// compare exactly.
std::string ReadText(const std::string& path)
{
    std::vector<uint8_t> bytes = test::ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Joins lines with the saved form's CR LF line ends.
std::string Lines(std::initializer_list<std::string> lines)
{
    // Every line gets CR LF, the last one too: Lines({"a", "b"}) gives "a\r\nb\r\n".
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// The declared encoding is gb2312 while the content is the GBK bytes the converter writes.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"gb2312\" ?>";
// Output for a sheet that yields no data rows: the root closes itself on one line.
const std::string kEmptyRoot = Lines({kDeclaration, "<Root />"});

// [SECTION] Saved XML

TEST(Converter, BasicWorkbookIsWrittenByteForByte)
{
    // Rows are indented four spaces and their cells eight. Tags come from the title row. &lt;,
    // &amp; and &quot; are escaped in cell text.
    const std::string expected =
        Lines({kDeclaration, "<Root>", "    <Row>", "        <Name>Alice</Name>", "        <Age>30</Age>",
               "        <Score>3.5</Score>", "        <Note>a&lt;b &amp; &quot;c&quot;</Note>",
               "        <Flag>1</Flag>", "        <Big>1.23457e+09</Big>", "    </Row>", "    <Row>",
               "        <Name>caf\xE9</Name>", "        <Age>-7</Age>", "        <Score>1.25</Score>",
               // 中文 in GBK; Thai and an emoji are not in GBK: one '?' each.
               "        <Note>\xD6\xD0\xCE\xC4?"
               "?</Note>",
               "        <Flag>0</Flag>", "        <Big>1.23457e+06</Big>", "    </Row>",
               // The row of formatted blanks is gone; the formula and error cells give nothing.
               "    <Row>", "        <Score>1e-07</Score>", "    </Row>", "    <Row>", "        <Score>-2.5</Score>",
               "    </Row>", "</Root>"});
    const std::string dir = test::ScratchDir();
    // The same records stored in three file layouts must give identical bytes.
    for (const char* name : {"basic.xls", "basic_4096.xls", "basic_mini.xls"}) {
        SCOPED_TRACE(name);
        // One out.xml is overwritten on each pass, so a stale file from an earlier layout could
        // only pass if the bytes were identical anyway.
        const std::string xml = dir + "/out.xml";
        RunResult r = Convert(Fixture(name), xml);
        // The success line repeats both paths exactly as they were passed.
        EXPECT_EQ(r.out, "xls文件转换成功:" + Fixture(name) + "->" + xml + "\n");
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(ReadText(xml), expected);
    }
}

TEST(Converter, EdgeCaseWorkbooks)
{
    struct Case {
        const char* file;
        std::string expected;
    };
    // A title row alone and a single column both give an empty root. Numeric titles become tag
    // names written the way numbers are formatted.
    const Case cases[] = {
        {"title_only.xls", kEmptyRoot},
        {"one_column.xls", kEmptyRoot},
        {"numeric_title.xls", Lines({kDeclaration, "<Root>", "    <Row>", "        <2010>a</2010>",
                                     "        <2011.5>b</2011.5>", "    </Row>", "</Root>"})},
        // The cell below the empty title is left out.
        {"empty_title.xls", Lines({kDeclaration, "<Root>", "    <Row>", "        <A>v0</A>", "        <C>v2</C>",
                                   "    </Row>", "</Root>"})},
    };
    const std::string dir = test::ScratchDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case writes its own file, so one case cannot read another's output.
        const std::string xml = dir + "/" + c.file + ".xml";
        EXPECT_EQ(Convert(Fixture(c.file), xml).exitCode, 0);
        EXPECT_EQ(ReadText(xml), c.expected);
    }
}

TEST(Converter, GnumericWorkbookIsWrittenByteForByte)
{
    // Formula cells (number, string and error results) and literal errors give nothing.
    std::string note;
    // 9000 capitals cycling A to Z, to check that a long string is written whole.
    for (int i = 0; i < 9000; ++i) note.push_back(static_cast<char>('A' + i % 26));
    const std::string expected = Lines({kDeclaration,
                                        "<Root>",
                                        "    <Row>",
                                        "        <Name>Widget</Name>",
                                        "        <Qty>3</Qty>",
                                        "        <Ok>1</Ok>",
                                        "        <Ratio>0.1</Ratio>",
                                        "        <Note>a&amp;b</Note>",
                                        "    </Row>",
                                        "    <Row>",
                                        "        <Name>\xD6\xD0\xCE\xC4</Name>",
                                        "        <Qty>1.23457e+11</Qty>",
                                        "        <Ok>0</Ok>",
                                        "        <Ratio>-1.5</Ratio>",
                                        "        <Note>" + note + "</Note>",
                                        "    </Row>",
                                        "    <Row>",
                                        "        <Ratio>2.5e-09</Ratio>",
                                        "    </Row>",
                                        "</Root>"});
    const std::string xml = test::ScratchDir() + "/gnumeric.xml";
    EXPECT_EQ(Convert(Fixture("gnumeric.xls"), xml).exitCode, 0);
    EXPECT_EQ(ReadText(xml), expected);
}

// The result of Convert is not checked here; only the saved bytes are.
TEST(Converter, LongSharedStringsAreWrittenWhole)
{
    const std::string dir = test::ScratchDir();
    const std::string xml = dir + "/long.xml";
    Convert(Fixture("long_strings.xls"), xml);
    std::string letters;
    // 'a' + i % 26 repeats the alphabet: 9000 letters start "abc…zab".
    for (int i = 0; i < 9000; ++i) letters.push_back(static_cast<char>('a' + i % 26));
    std::u16string wide;
    // 6000 CJK characters cycling through 500 code points from 0x4E00. The expected GBK comes from
    // Utf16ToGbk rather than a literal.
    for (int i = 0; i < 6000; ++i) wide.push_back(static_cast<char16_t>(0x4E00 + i % 500));
    std::string rich = letters.substr(0, 7000);
    // The rich string is the first 7000 letters followed by "r0r1…r1999".
    for (int i = 0; i < 2000; ++i) rich += "r" + std::to_string(i);
    const std::string expected =
        Lines({kDeclaration, "<Root>", "    <Row>", "        <Key>narrow</Key>", "        <Text>" + letters + "</Text>",
               "    </Row>", "    <Row>", "        <Key>wide</Key>",
               "        <Text>" + orb::platform::Utf16ToGbk(wide) + "</Text>", "    </Row>", "    <Row>",
               "        <Key>rich</Key>", "        <Text>" + rich + "</Text>", "    </Row>", "    <Row>",
               "        <Key>after</Key>", "        <Text>tail</Text>", "    </Row>", "</Root>"});
    EXPECT_EQ(ReadText(xml), expected);
}

TEST(Converter, WorkbookOverSevenMegabytes)
{
    // The path of the generated big workbook, empty when generating it failed.
    const std::string& big = test::BigWorkbook();
    ASSERT_FALSE(big.empty());
    const std::string xml = test::ScratchDir() + "/big.xml";
    Convert(big, xml);
    const std::string text = ReadText(xml);
    size_t rows = 0;
    // Searching again from at + 1 counts every "<Row>" once, without overlaps.
    for (size_t at = text.find("<Row>"); at != std::string::npos; at = text.find("<Row>", at + 1)) ++rows;
    // The sheet has 40000 rows; the title row gives tags, not a row, so 39999 rows remain.
    EXPECT_EQ(rows, 39999u);
    // Row 39999: the integer, the RK float scaled by 100, the NUMBER r/7 with 6 digits, the text.
    const std::string last =
        Lines({"    <Row>", "        <col0>279993</col0>", "        <col1>39999.2</col1>",
               "        <col2>5714.14</col2>", "        <col3>t39999_3abcdefghijklmnopqrstuvwxyzabcd</col3>"});
    // For row 39999: col0 is 39999 * 7 = 279993. col1 is 39999.25 cut to six significant digits by
    // %g, which gives 39999.2. col2 is 39999 / 7 = 5714.142857…, written as 5714.14. The block is
    // matched as a substring.
    EXPECT_NE(text.find(last), std::string::npos);

    // The whole file against an independent reader: xlrd writing the same XML (the benchmark peer).
    const std::string peerXml = xml + ".xlrd";
    // The interpreter path is left unquoted so it may carry its own arguments; the script and file
    // paths are quoted.
    const std::string peer = std::string(TABULYX_PYTHON) + " " + Quote(TABULYX_BENCH_DIR "/xlrd_to_xml.py") + " " +
                             Quote(big) + " " + Quote(peerXml);
    // Without the peer's output there is nothing to compare, so the test stops here.
    ASSERT_EQ(RunCommand(peer).exitCode, 0) << "xlrd_to_xml.py failed (python3-xlrd missing?)";
    // EXPECT_TRUE on == avoids gtest printing two multi-megabyte strings when they differ.
    EXPECT_TRUE(ReadText(peerXml) == text) << "tabulyx and the xlrd peer differ";
}

// [SECTION] Command line and messages

TEST(Converter, WrongArgumentCountPrintsUsage)
{
    // The usage text follows the program path exactly as it was invoked.
    const std::string dir = test::ScratchDir();
    const std::string usageTail =
        " xlsfile xmlfile [-n]\n"
        "xlsfile:要转换的xls文件名\n"
        "xmlfile:转换后的xml文件名\n"
        "-n:可选参数，如果加上这个参数，当xls文件有修改时才转换\n";
    const std::string xls = Quote(Fixture("basic.xls"));
    // Zero, one and four arguments are all wrong counts: only two, or three with a flag, are
    // accepted.
    for (const std::string& args : {std::string(), xls, xls + " " + Quote(dir + "/a.xml") + " -n extra"}) {
        SCOPED_TRACE(args);
        RunResult r = RunCommand(Quote(TABULYX_EXE) + " " + args);
        EXPECT_EQ(r.out, "usage:" + std::string(TABULYX_EXE) + usageTail);
        // Wrong usage still exits with 0, like every outcome checked in this file.
        EXPECT_EQ(r.exitCode, 0);
    }
    // Printing the usage must not create the output file.
    EXPECT_FALSE(std::filesystem::exists(dir + "/a.xml"));
}

TEST(Converter, UnreadableWorkbookIsReported)
{
    const std::string dir = test::ScratchDir();
    const std::string notXls = dir + "/text.xls";
    // A five-byte text file with an .xls name: it exists but cannot be loaded.
    test::WriteBytes(notXls, {'h', 'e', 'l', 'l', 'o'});
    for (const std::string& xls : {dir + "/missing.xls", notXls}) {
        RunResult r = Convert(xls, dir + "/out.xml");
        EXPECT_EQ(r.out, "载入xls文件失败:" + xls + "\n");
        EXPECT_EQ(r.exitCode, 0);
        // A failed load writes no XML at all.
        EXPECT_FALSE(std::filesystem::exists(dir + "/out.xml"));
    }
}

TEST(Converter, UnwritableXmlIsReportedAsFailure)
{
    const std::string xml = test::ScratchDir() + "/no/such/folder/out.xml";
    RunResult r = Convert(Fixture("basic.xls"), xml);
    // Only the failure line may appear: a success line printed before the write would fail this
    // check.
    EXPECT_EQ(r.out, "保存xml文件失败:" + xml + "\n") << "no success line for a file that was not written";
    EXPECT_EQ(r.exitCode, 0);
}

void SetTime(const std::string& path, time_t seconds)
{
    // Sets the access time and the modification time to the same value.
    utimbuf times{seconds, seconds};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
}

TEST(Converter, FreshnessFlagSkipsOnlyWhenTheXmlIsNewer)
{
    struct Case {
        const char* what;
        const char* flag;
        int xmlAge;  // seconds the XML file is older than the workbook; 0 equal; no file below -1000
        bool converts;
    };
    // The case with a third argument other than -n shows that only -n turns on the check.
    const Case cases[] = {
        {"xml newer", "-n", -10, false},
        {"equal times", "-n", 0, true},
        {"xml older", "-n", 10, true},
        {"xml missing", "-n", -1001, true},
        {"other third argument", "-N", -10, true},
    };
    const std::string dir = test::ScratchDir();
    const std::string xls = dir + "/book.xls";
    test::WriteBytes(xls, test::ReadBytes(Fixture("title_only.xls")));
    // A fixed time, so the differences between the XML and the workbook are exact seconds.
    const time_t base = 1700000000;
    SetTime(xls, base);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string xml = dir + "/out.xml";
        // Removed before each case so that the "xml missing" case really has no file and no
        // earlier output carries over.
        std::filesystem::remove(xml);
        if (c.xmlAge > -1000) {
            test::WriteBytes(xml, {'o', 'l', 'd'});
            // The XML is set to base - xmlAge: an xmlAge of -10 puts it 10 seconds after the
            // workbook, which is the only case that is skipped. Equal times still convert.
            SetTime(xml, base - c.xmlAge);
        }
        RunResult r = Convert(xls, xml, c.flag);
        EXPECT_EQ(r.exitCode, 0);
        if (c.converts) {
            EXPECT_EQ(r.out, "xls文件转换成功:" + xls + "->" + xml + "\n");
            // The copied workbook has only a title row, so a conversion writes the empty root.
            EXPECT_EQ(ReadText(xml), kEmptyRoot);
        } else {
            EXPECT_EQ(r.out, "跳过未修改的xls文件:" + xls + "\n");
            // A skipped run leaves the old file's bytes untouched.
            EXPECT_EQ(ReadText(xml), "old");
        }
    }
    // With -n, a missing workbook gets its own not-found message instead of the load-failure line.
    RunResult r = Convert(dir + "/missing.xls", dir + "/out.xml", "-n");
    EXPECT_EQ(r.out, "xls文件未找到:" + dir + "/missing.xls\n");
    EXPECT_EQ(r.exitCode, 0);
}

// [SECTION] Engine interface

TEST(Converter, ImportsExactlyThreeEngineSymbols)
{
    // Parses nm output into a set of demangled names, one per line.
    auto symbols = [](const std::string& command) {
        std::set<std::string> names;
        std::string out = RunCommand(command).out;
        size_t start = 0;
        for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
            std::string line = out.substr(start, end - start);
            // Takes the text after the last space before the first '('. This drops any prefix
            // while keeping the spaces inside a parameter list. With no '(' the search covers the
            // whole line, and with no space the whole line is kept.
            size_t space = line.find_last_of(' ', line.find('('));
            names.insert(line.substr(space == std::string::npos ? 0 : space + 1));
        }
        return names;
    };
    // cut -c20- drops the first 19 columns, the address and symbol type that nm prints before each
    // name on a 64-bit build.
    std::set<std::string> engine = symbols("nm -D --defined-only -C " + Quote(TABULYX_ENGINE) + " | cut -c20-");
    std::set<std::string> imported;
    // The intersection of the converter's undefined symbols with the engine's defined ones is what
    // the converter imports from the engine.
    for (const std::string& s : symbols("nm -D --undefined-only -C " + Quote(TABULYX_EXE) + " | cut -c20-")) {
        if (engine.count(s)) imported.insert(s);
    }
    // Any new engine call the converter starts to use, or any dropped one, fails this test.
    EXPECT_EQ(imported, (std::set<std::string>{"orb::Xml_Create()", "orb::orbXmlNode::DeleteChild(orb::orbXmlNode)",
                                               "orb::orbXmlNode::InsertEndChild(char const*, bool)"}));
}

}  // namespace
}  // namespace tabulyx

#endif  // TABULYX_EXE
