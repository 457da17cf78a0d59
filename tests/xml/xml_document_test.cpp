// XML documents: the saved form (declaration, CR LF, indentation, escaping), the default root,
// loading from memory and through the resource file system with the log reports, and the symbols
// the converter imports from the shared library.
#include <gtest/gtest.h>

#include <orbanix/resource.h>
#include <orbanix/xml.h>

#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

#include "core/log.h"
#include "support/message_box_recorder.h"
#include "support/utf8_mode.h"

namespace orb {
namespace {

// Documents are given back through their own Release method rather than delete, so DocumentPtr
// carries this deleter and every document a test creates is released when its pointer leaves
// scope, including when an ASSERT ends the test early.
struct DocumentReleaser {
    void operator()(orbXmlDocument* document) const { document->Release(); }
};
using DocumentPtr = std::unique_ptr<orbXmlDocument, DocumentReleaser>;

// Wraps the document Xml_Create returns so that its lifetime is tied to the scope of the test that
// asked for it.
DocumentPtr NewDocument()
{
    return DocumentPtr(Xml_Create());
}

// A file name of the running test's own (CTest runs tests in parallel processes).
std::string TempPath(const char* name)
{
    // current_test_info is non-null only while a test runs, so TempPath may be called from test
    // bodies and fixture SetUp but not from static initialisation.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // For the name "orb_xml_saved.xml" in XmlDocumentTest.SaveToUnwritablePlaceFails the result is
    // the temporary directory followed by
    // "orb_XmlDocumentTest_SaveToUnwritablePlaceFails_orb_xml_saved.xml", so two tests never share
    // a file even when they pass the same name.
    return ::testing::TempDir() + "orb_" + test->test_suite_name() + "_" + test->name() + "_" + name;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps the bytes exactly as given, so CR LF line ends and byte order marks in the
    // test inputs reach the disk untouched.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // A fatal assertion inside a helper returns only from the helper; the calling test goes on
    // with the path it expected to be written.
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// Saves `document` and returns the file's bytes.
std::string SavedBytes(orbXmlDocument& document)
{
    // Every call within one test resolves to the same file, so each save overwrites the previous
    // one and a test that saves twice compares each result before saving again.
    const std::string path = TempPath("orb_xml_saved.xml");
    // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in functions
    // returning void; a failed save is reported and whatever the file then holds is still returned
    // for comparison.
    EXPECT_TRUE(document.SaveToFile(path.c_str()));
    return test::ReadFileBytes(path);
}

// The prefix of the saved form of a document made by Xml_Create; documents loaded from text
// without a declaration are saved without one, as the comment and byte order mark tests expect.
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"gb2312\" ?>\r\n";

// [SECTION] root node and saved form

TEST(XmlDocumentTest, NewDocumentSavesDeclarationAndEmptyRootWithCrLf)
{
    DocumentPtr document = NewDocument();
    // A new document already has a root element named "Root", which its saved form shows as an
    // empty element.
    orbXmlNode root = document->GetRootNode();
    ASSERT_TRUE(root.IsValid());
    EXPECT_STREQ(root.GetName(), "Root");
    EXPECT_EQ(document->GetRootNode().GetNode(), root.GetNode()) << "a second call must return the same root";
    // An element without children is written self-closed with a space before "/>", and every line,
    // the declaration included, ends in CR LF.
    EXPECT_EQ(SavedBytes(*document), std::string(kDeclaration) + "<Root />\r\n");
}

TEST(XmlDocumentTest, SavedFormIndentsFourSpacesAndEscapesTextAndAttributes)
{
    DocumentPtr document = NewDocument();
    orbXmlNode root = document->GetRootNode();
    // The second argument chooses the kind of node: false adds an element named by the text, true
    // adds a text node holding it, as the T element's "a<b" content shows.
    orbXmlNode item = root.InsertEndChild("Item", false);
    // A value containing a double quote is written between single quotes, and the quote is escaped
    // as &quot; all the same.
    item.SetString("name", "a\"b");
    item.SetInt("n", 1);
    root.InsertEndChild("T", false).InsertEndChild("a<b", true);
    // The control byte 0x01 becomes the reference &#x01;, the characters & ' > become entities,
    // while the hexadecimal reference "&#x41;" already in the value is written unchanged.
    root.InsertEndChild("C", false).SetString("v", "x\x01y&z'>&#x41;");
    root.InsertEndChild("N", false).InsertEndChild("Leaf", false);
    // Non-ASCII element and attribute names and values are written as they are, with no escaping.
    root.InsertEndChild("测试", false).SetString("名", "中文");
    // Each nesting level adds four spaces; an element with child elements gets its own opening and
    // closing lines, while one holding only text keeps it on a single line.
    EXPECT_EQ(SavedBytes(*document), std::string(kDeclaration) +
                                         "<Root>\r\n"
                                         "    <Item name='a&quot;b' n=\"1\" />\r\n"
                                         "    <T>a&lt;b</T>\r\n"
                                         "    <C v=\"x&#x01;y&amp;z&apos;&gt;&#x41;\" />\r\n"
                                         "    <N>\r\n"
                                         "        <Leaf />\r\n"
                                         "    </N>\r\n"
                                         "    <测试 名=\"中文\" />\r\n"
                                         "</Root>\r\n");

    // Every value reads back; the character reference written by the author reads as its character.
    DocumentPtr reloaded = NewDocument();
    // Saving again rewrites the same file with the same bytes, which are then parsed into a second
    // document.
    ASSERT_TRUE(reloaded->LoadFromMemory(SavedBytes(*document).c_str()));
    orbXmlNode again = reloaded->GetRootNode();
    EXPECT_STREQ(again.GetFirstChild("Item").GetString("name", ""), "a\"b");
    EXPECT_STREQ(again.GetFirstChild("T").GetFirstChild(nullptr).GetName(), "a<b");
    // The reference that went out unchanged comes back as the character it names, so the value
    // read differs from the one set: "&#x41;" is returned as "A".
    EXPECT_STREQ(again.GetFirstChild("C").GetString("v", ""), "x\x01y&z'>A");
}

TEST(XmlDocumentTest, CompleteHexCharacterReferencesAreSavedUnchanged)
{
    struct Case {
        const char* value;
        const char* saved;
    };
    // Only a lowercase "&#x", at least one hexadecimal digit and a closing semicolon form a
    // reference that is kept; otherwise the ampersand becomes &amp; and the rest is escaped as
    // plain text, so "&#x4<1;" stops being a reference at '<' and is written as "&amp;#x4&lt;1;".
    const Case cases[] = {
        {"&#x20AC;", "&#x20AC;"},
        {"a&#x41;&#x0a;b", "a&#x41;&#x0a;b"},
        {"&#x41", "&amp;#x41"},                // no semicolon: the ampersand is escaped
        {"&#x;", "&amp;#x;"},                  // no digits
        {"&#x4<1;", "&amp;#x4&lt;1;"},         // not a reference: nothing unescaped slips through
        {"&#65;&amp;", "&amp;#65;&amp;amp;"},  // only the hexadecimal form is kept
        {"&#X41;", "&amp;#X41;"},
    };
    for (const Case& c : cases) {
        // A fresh document per case, so the expected output always holds exactly one T element
        // under the default root.
        DocumentPtr document = NewDocument();
        document->GetRootNode().InsertEndChild("T", false).InsertEndChild(c.value, true);
        EXPECT_EQ(SavedBytes(*document),
                  std::string(kDeclaration) + "<Root>\r\n    <T>" + c.saved + "</T>\r\n</Root>\r\n")
            << c.value;
    }
}

TEST(XmlDocumentTest, SavedFormKeepsCommentsAndMixedContent)
{
    DocumentPtr document = NewDocument();
    // The loaded text replaces the default root and has no declaration, so none is written back.
    ASSERT_TRUE(document->LoadFromMemory("<!--top--><r><!--c-->x<e/></r>"));
    // Comments are kept both before the root and inside it; the text "x" stays on the line of the
    // comment before it, and the element after it starts a new indented line.
    EXPECT_EQ(SavedBytes(*document), "<!--top-->\r\n<r>\r\n    <!--c-->x\r\n    <e />\r\n</r>\r\n");
}

TEST(XmlDocumentTest, ByteOrderMarkIsWrittenBackOnlyForTheContentThatHadIt)
{
    DocumentPtr document = NewDocument();
    // The three-byte UTF-8 byte order mark at the start of the loaded text is written back at the
    // start of the file.
    ASSERT_TRUE(document->LoadFromMemory("\xEF\xBB\xBF<a/>"));
    EXPECT_EQ(SavedBytes(*document), "\xEF\xBB\xBF<a />\r\n");
    // Loading other text into the same document drops the mark again, so it never carries over to
    // content that lacked it.
    ASSERT_TRUE(document->LoadFromMemory("<b/>"));
    EXPECT_EQ(SavedBytes(*document), "<b />\r\n");
}

TEST(XmlDocumentTest, SaveToUnwritablePlaceFails)
{
    DocumentPtr document = NewDocument();
    // The root is requested first so the document has content to write, leaving the destination as
    // the cause of the failures below: a folder that does not exist, and no file name at all.
    document->GetRootNode();
    EXPECT_FALSE(document->SaveToFile(TempPath("no_such_folder/x.xml").c_str()));
    EXPECT_FALSE(document->SaveToFile(nullptr));
}

// [SECTION] parsing

TEST(XmlDocumentTest, RootIsFirstElementAfterLeadingComment)
{
    DocumentPtr document = NewDocument();
    // The XML declaration and the comment before the first element are passed over, so the root is
    // the Res element and not a default "Root".
    ASSERT_TRUE(document->LoadFromMemory("<?xml version=\"1.0\"?><!-- c --><Res><a/></Res>"));
    EXPECT_STREQ(document->GetRootNode().GetName(), "Res");
}

// A document of `depth` nested elements <e>...</e>, with an attribute holding '>' and a comment
// holding an unclosed tag on the way, which must not count.
std::string Nested(int depth)
{
    std::string text;
    // For Nested(3) the text is "<e><e a=\"x>y\"><!-- <f> --><e></e></e></e>": the second
    // element's attribute holds '>' and a comment with "<f>" follows it, and neither may change
    // the counted depth of 3.
    for (int i = 0; i < depth; ++i) text += i == 1 ? "<e a=\"x>y\"><!-- <f> -->" : "<e>";
    for (int i = 0; i < depth; ++i) text += "</e>";
    return text;
}

TEST(XmlDocumentTest, NestingDepthIsLimited)
{
    DocumentPtr document = NewDocument();
    // The limit is 1000 nested elements: a depth of exactly 1000 loads and one more level is
    // refused.
    EXPECT_TRUE(document->LoadFromMemory(Nested(1000).c_str()));
    EXPECT_FALSE(document->LoadFromMemory(Nested(1001).c_str()));
    // Deep enough to exhaust the stack of a recursive parser: refused, no crash, nothing kept.
    EXPECT_FALSE(document->LoadFromMemory(Nested(100000).c_str()));
    // After the refused loads the document holds nothing and saves zero bytes, so the 1000-deep
    // content loaded first was dropped as well.
    EXPECT_EQ(SavedBytes(*document), "");
}

TEST(XmlDocumentTest, ParseErrorLeavesDocumentEmpty)
{
    DocumentPtr document = NewDocument();
    // Content is loaded first so each check shows that a failing load also discards what was there
    // before.
    ASSERT_TRUE(document->LoadFromMemory("<Old/>"));
    // A mismatched end tag, an empty text, text ending in a stray '<', and an attribute quote that
    // is never closed.
    for (const char* bad : {"<a><b></a>", "", "no markup <", "<a x=\"1></a>"}) {
        EXPECT_FALSE(document->LoadFromMemory(bad)) << bad;
        EXPECT_EQ(SavedBytes(*document), "") << "content left after failing to parse: " << bad;
    }
    // A null text pointer is refused like any other bad input.
    EXPECT_FALSE(document->LoadFromMemory(nullptr));
}

// [SECTION] loading files and log reports

class XmlFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The logger is a shared instance, so each test points it at its own file, and the path is
        // set before Open so that the file opened is this test's.
        logPath_ = TempPath("orb_xml_test.log");
        CLog::Instance().SetPath(logPath_.c_str());
        CLog::Instance().SetVerbose(true);
        CLog::Instance().Open();
    }
    // Reads the whole log each time; tests compare either the full text or only what follows a
    // size taken before the step.
    std::string Log() const { return test::ReadFileBytes(logPath_); }

    std::string logPath_;
    // Records message boxes; each entry pairs the message text (first) with a second string that
    // the checks compare to "Error!".
    test::MessageBoxRecorder boxes_;
};

TEST_F(XmlFileTest, LoadsThroughResourceFileSystemAndReportsSuccess)
{
    const std::string path = TempPath("orb_xml_good.xml");
    WriteFile(path, "<Items><Item id=\"3\"/></Items>");
    DocumentPtr document = NewDocument();
    ASSERT_TRUE(document->LoadFromFile(path.c_str()));
    EXPECT_EQ(document->GetRootNode().GetFirstChild(nullptr).GetInt("id", 0), 3);
    // A successful load writes one log line without the "Error:" prefix and shows no message box.
    EXPECT_EQ(Log(), "载入XML文件[" + path + "]成功.\n");
    EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(XmlFileTest, AUtf8GameReadsAndWritesGbkFilesConvertedAndUtf8FilesAsTheyAre)
{
    // While utf8 is in scope, strings set on and read from nodes are UTF-8 whatever the file's own
    // encoding, as the read of "星之旅" in each case expects.
    test::Utf8Mode utf8;
    const struct {
        const char* what;
        std::string file;   // bytes on disk
        std::string saved;  // bytes written back after the name is set to 名字😀
    } cases[] = {
        {"GBK, declared", std::string(kDeclaration) + "<Item name=\"星之旅\" />\r\n",
         std::string(kDeclaration) + "<Item name=\"名字?\" />\r\n"},
        {"GBK, undeclared", "<Item name=\"星之旅\" />\r\n", "<Item name=\"名字?\" />\r\n"},
        {"UTF-8, declared", u8"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<Item name=\"星之旅\" />\r\n",
         u8"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<Item name=\"名字\U0001F600\" />\r\n"},
    };
    // The emoji has no GBK form, so both GBK files get '?' in its place when saved, while the
    // UTF-8 file keeps it; each file also keeps its declaration or lack of one.
    const std::string emojiName = u8"名字\U0001F600";
    for (const auto& c : cases) {
        const std::string path = TempPath("orb_xml_encoding.xml");
        WriteFile(path, c.file);
        DocumentPtr document = NewDocument();
        ASSERT_TRUE(document->LoadFromFile(path.c_str())) << c.what;
        // The file's only element is the root, so the attribute is read from the root itself.
        orbXmlNode item = document->GetRootNode();
        EXPECT_STREQ(item.GetString("name", ""), u8"星之旅") << c.what;
        item.SetString("name", emojiName.c_str());
        EXPECT_EQ(SavedBytes(*document), c.saved) << c.what;
    }
}

TEST_F(XmlFileTest, ReportsMissingMalformedAndTooDeepFiles)
{
    const std::string malformed = TempPath("orb_xml_bad.xml");
    WriteFile(malformed, "<a><b></a>");
    const std::string deep = TempPath("orb_xml_deep.xml");
    WriteFile(deep, Nested(40000));
    const std::string missing = TempPath("orb_xml_missing.xml");
    // Removing the file first makes sure it is missing even if an earlier run left one behind.
    std::remove(missing.c_str());

    DocumentPtr document = NewDocument();
    EXPECT_FALSE(document->LoadFromFile(missing.c_str()));
    EXPECT_FALSE(document->LoadFromFile(malformed.c_str()));
    // Nested(40000) fails at the 1001st level: the first 1000 elements take 3 + 23 + 998 × 3 =
    // 3020 characters (the second one is 23 long), so the refused element starts at column 3021.
    EXPECT_FALSE(document->LoadFromFile(deep.c_str()));
    const std::string missingText = "载入XML文件[" + missing + "]失败.";
    const std::string malformedText = "解析XML文件[" + malformed + "]失败.";
    const std::string deepText = "解析XML文件[" + deep + "]失败.";
    // Each parse failure is followed by the line that says where and why.
    EXPECT_EQ(Log(), "Error:" + missingText + "\nError:" + malformedText + "\nXML文件[" + malformed +
                         "]第1行第7列: 结束标签有误.\nError:" + deepText + "\nXML文件[" + deep +
                         "]第1行第3021列: 元素嵌套超过1000层.\n");
    // One box per failed load, three in all; the lines giving place and reason add none.
    ASSERT_EQ(boxes_.Boxes().size(), 3u);
    EXPECT_EQ(boxes_.Boxes()[0].first, missingText);
    EXPECT_EQ(boxes_.Boxes()[1].first, malformedText);
    EXPECT_EQ(boxes_.Boxes()[1].second, "Error!");
}

TEST_F(XmlFileTest, ParseFailuresAreFollowedByTheirLineColumnAndReason)
{
    struct Case {
        const char* what;
        std::string text;
        const char* where;  // what follows "XML文件[file]" on the extra line
    };
    const Case cases[] = {
        {"attribute without value, CR LF lines",
         "<?xml version=\"1.0\"?>\r\n<Root>\r\n    <T a=\"1\" b/>\r\n</Root>\r\n", "第3行第15列: 属性读取错误."},
        // TinyXML gives no place here: the node it parsed last stands in for it.
        {"comment never closed", "<Root>\n<!-- open\n</Root>\n", "第2行第1列: 元素内容读取错误."},
        {"end tag of another element", "<Root>\n  <a>\n    <b></a>\n</Root>", "第3行第8列: 结束标签有误."},
        {"text alone", "just text", ": 文档为空."},
        {"too deep after two lines", "<!-- head -->\n\n" + Nested(1001), "第3行第3021列: 元素嵌套超过1000层."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = TempPath("orb_xml_case.xml");
        WriteFile(path, c.text);
        // The log size before this load, so only the lines this case adds are compared.
        const size_t logged = Log().size();
        DocumentPtr document = NewDocument();
        EXPECT_FALSE(document->LoadFromFile(path.c_str()));
        // Every failure writes the "Error:" line followed by one line with the file, the place and
        // the reason; text without any element gives only the reason, with no line or column.
        EXPECT_EQ(Log().substr(logged),
                  "Error:解析XML文件[" + path + "]失败.\nXML文件[" + path + "]" + std::string(c.where) + "\n");
    }
    EXPECT_EQ(boxes_.Boxes().size(), std::size(cases)) << "the extra line shows no message box";
}

TEST_F(XmlFileTest, APackMemberThatCannotBeDecryptedIsNamedAfterTheLoadFailure)
{
    const std::string pack = ORB_FIXTURE_DIR "/resource/secret_deflated.zip";
    // The pack is attached with a password that does not open its member.
    ASSERT_TRUE(Resource_AttachPack(pack.c_str(), "wrong"));
    DocumentPtr document = NewDocument();
    EXPECT_FALSE(document->LoadFromFile("a.png"));
    // Detached right after the load and before the checks, so the pack does not stay attached for
    // later tests.
    Resource_RemovePack(pack.c_str());
    // No parse line follows: the second line names the pack and the member that could not be
    // decrypted instead.
    EXPECT_EQ(Log(), "Error:载入XML文件[a.png]失败.\n资源包[" + pack + "]中的文件[a.png]无法解密，密码错误.\n");
}

// [SECTION] shared-library surface

TEST(XmlExportsTest, ConverterImportsAreExportedUnderTheirNames)
{
    // nm -D lists the library's dynamic symbols, --defined-only drops the ones it imports, and -C
    // demangles C++ names so they can be searched in their source form.
    const std::string command = "nm -D --defined-only -C " ORB_BINARY_DIR "/liborbanix.so";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string symbols;
    char chunk[4096];
    // Reads nm's whole output in chunks until fread returns 0.
    for (size_t got; (got = std::fread(chunk, 1, sizeof(chunk), pipe)) > 0;) symbols.append(chunk, got);
    // pclose returns nm's exit status; anything but 0 means the listing is incomplete and the
    // search below would mean nothing.
    ASSERT_EQ(::pclose(pipe), 0) << command;
    for (const char* name : {" orb::Xml_Create()\n", " orb::orbXmlNode::InsertEndChild(char const*, bool)\n",
                             " orb::orbXmlNode::DeleteChild(orb::orbXmlNode)\n"}) {
        // nm marks a global symbol defined in the text section with "T", so " T" before the
        // demangled signature and the trailing newline require exactly that exported function.
        EXPECT_NE(symbols.find(std::string(" T") + name), std::string::npos) << "not exported:" << name;
    }
}

}  // namespace
}  // namespace orb
