// XML node handles: navigation over visible nodes, insertion and deep copies, deletion, names,
// and the typed attribute getters and setters with their stream semantics.
#include <gtest/gtest.h>

#include <orbanix/xml.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>

#include <tinyxml.h>

namespace orb {
namespace {

// Same deleter as in the document tests: each document is released through Release when its
// pointer leaves scope.
struct DocumentReleaser {
    void operator()(orbXmlDocument* document) const { document->Release(); }
};
using DocumentPtr = std::unique_ptr<orbXmlDocument, DocumentReleaser>;

// A text that fails to parse is reported with the text itself, and the document is still returned
// so the test goes on with whatever it holds.
DocumentPtr Parse(const char* text)
{
    DocumentPtr document(Xml_Create());
    EXPECT_TRUE(document->LoadFromMemory(text)) << text;
    return document;
}

std::string Id(const orbXmlNode& node)
{
    // Gives "invalid" for an empty handle and "?" for a node without an id, so every navigation
    // result can be compared as a plain string.
    return node.IsValid() ? node.GetString("id", "?") : "invalid";
}

// Handles hold a single pointer, so tests copy them freely and compare nodes through GetNode().
static_assert(sizeof(orbXmlNode) == sizeof(void*), "orbXmlNode is passed by value as one pointer");

// [SECTION] navigation

TEST(XmlNodeNavigationTest, WalksOverVisibleNodesOnly)
{
    // Two comments sit among the elements: one before the first element and one, "x", between b
    // and c.
    DocumentPtr document = Parse("<r><!--c--><a id=\"1\"/><b id=\"2\"/><!--x--><c id=\"3\"/><a id=\"4\"/></r>");
    const orbXmlNode root = document->GetRootNode();
    // a1 and b2 are named after their id values and serve as starting points for the sibling
    // walks.
    const orbXmlNode a1 = root.GetFirstChild(nullptr);
    const orbXmlNode b2 = root.GetFirstChild("b");
    struct Case {
        const char* what;
        std::function<orbXmlNode()> walk;
        const char* id;
    };
    // A name that matches a comment is still a starting point: GetFirstChild("x") finds the
    // comment "x" and moves forward to the next visible node, c with id 3, and GetLastChild("x")
    // moves backward from it to b with id 2.
    const Case cases[] = {
        {"first child skips a leading comment", [&] { return root.GetFirstChild(nullptr); }, "1"},
        {"first child by name", [&] { return root.GetFirstChild("b"); }, "2"},
        {"first child by missing name", [&] { return root.GetFirstChild("zz"); }, "invalid"},
        {"named comment start walks on to the next visible node", [&] { return root.GetFirstChild("x"); }, "3"},
        {"last child", [&] { return root.GetLastChild(nullptr); }, "4"},
        {"last child by name", [&] { return root.GetLastChild("b"); }, "2"},
        {"named comment start walks backwards", [&] { return root.GetLastChild("x"); }, "2"},
        {"next sibling skips a comment", [&] { return b2.GetNextNode(nullptr); }, "3"},
        {"next sibling by name", [&] { return a1.GetNextNode("a"); }, "4"},
        {"previous sibling", [&] { return b2.GetPreviousNode(nullptr); }, "1"},
        {"previous of first visible is only a comment", [&] { return a1.GetPreviousNode(nullptr); }, "invalid"},
        {"previous by name", [&] { return root.GetLastChild(nullptr).GetPreviousNode("a"); }, "1"},
        {"names compare case-sensitively", [&] { return root.GetFirstChild("B"); }, "invalid"},
        {"invalid handle", [&] { return orbXmlNode().GetFirstChild(nullptr); }, "invalid"},
    };
    // Each walk runs only here, after every handle above has been set.
    for (const Case& c : cases) EXPECT_EQ(Id(c.walk()), c.id) << c.what;
}

TEST(XmlNodeNavigationTest, TextNodesAreVisibleAndNamedByTheirText)
{
    DocumentPtr document = Parse("<r><!--c-->hello<e/></r>");
    // The comment is passed over, so the text node "hello" is the first visible child.
    orbXmlNode text = document->GetRootNode().GetFirstChild(nullptr);
    EXPECT_STREQ(text.GetName(), "hello");
    // Text nodes carry no attributes: setting one changes nothing and every getter returns its
    // default.
    text.SetString("id", "1");
    EXPECT_STREQ(text.GetString("id", "def"), "def");
    EXPECT_EQ(text.GetInt("id", 9), 9);
    // SetName on a text node replaces its text.
    text.SetName("bye");
    EXPECT_STREQ(text.GetName(), "bye");
    EXPECT_STREQ(text.GetNextNode(nullptr).GetName(), "e");
}

// [SECTION] insertion, copies and deletion

TEST(XmlNodeEditTest, InsertsBeforeAndAfterOnlyAroundOwnChildren)
{
    DocumentPtr document(Xml_Create());
    orbXmlNode root = document->GetRootNode();
    orbXmlNode middle = root.InsertEndChild("m", false);
    // The new node is placed next to the given child of this node; "last" goes in as a text node.
    root.InsertBeforeChild(middle, "first", false);
    root.InsertAfterChild(middle, "last", true);
    EXPECT_STREQ(root.GetFirstChild(nullptr).GetName(), "first");
    EXPECT_STREQ(root.GetLastChild(nullptr).GetName(), "last");

    // stranger is a child of middle, not of root, so root refuses to insert around it.
    orbXmlNode stranger = middle.InsertEndChild("deep", false);
    // Each of these returns an invalid handle: reference not a direct child, invalid reference,
    // null name, invalid parent.
    EXPECT_FALSE(root.InsertBeforeChild(stranger, "x", false).IsValid());
    EXPECT_FALSE(root.InsertAfterChild(orbXmlNode(), "x", false).IsValid());
    EXPECT_FALSE(root.InsertEndChild(nullptr, false).IsValid());
    EXPECT_FALSE(orbXmlNode().InsertEndChild("x", false).IsValid());
    // GetNode() exposes the underlying TinyXML node, whose GetDocument() is the document node
    // itself; that node is refused as a child.
    EXPECT_FALSE(root.InsertEndChild(orbXmlNode(document->GetRootNode().GetNode()->GetDocument())).IsValid())
        << "a whole document cannot be inserted";
}

TEST(XmlNodeEditTest, InsertedNodesAreDeepCopiesAcrossDocuments)
{
    DocumentPtr source = Parse("<src><item id=\"1\"><sub v=\"2\"/></item></src>");
    DocumentPtr target(Xml_Create());
    orbXmlNode original = source->GetRootNode().GetFirstChild(nullptr);
    orbXmlNode targetRoot = target->GetRootNode();
    // Inserting an existing node adds a deep copy of it with all its children; the same original
    // is inserted three times around the first copy.
    orbXmlNode copy = targetRoot.InsertEndChild(original);
    orbXmlNode before = targetRoot.InsertBeforeChild(copy, original);
    orbXmlNode after = targetRoot.InsertAfterChild(copy, original);
    ASSERT_TRUE(copy.IsValid() && before.IsValid() && after.IsValid());
    EXPECT_NE(copy.GetNode(), original.GetNode());

    // Changing the original after copying shows the copies share nothing with it.
    original.SetString("id", "changed");
    original.GetFirstChild(nullptr).SetInt("v", 5);
    source.reset();  // the copies must not depend on the source document
    for (orbXmlNode node : {before, copy, after}) {
        EXPECT_STREQ(node.GetString("id", ""), "1");
        EXPECT_EQ(node.GetFirstChild("sub").GetInt("v", 0), 2);
    }
    // before lands in front of copy and after behind it, giving before, copy, after as the target
    // root's children.
    EXPECT_EQ(targetRoot.GetFirstChild(nullptr).GetNode(), before.GetNode());
    EXPECT_EQ(targetRoot.GetLastChild(nullptr).GetNode(), after.GetNode());
}

TEST(XmlNodeEditTest, DeletesOnlyOwnChildrenAndClearKeepsAttributes)
{
    DocumentPtr document = Parse("<r k=\"v\"><a><x/></a><b/></r>");
    orbXmlNode root = document->GetRootNode();
    orbXmlNode a = root.GetFirstChild("a");
    orbXmlNode grandchild = a.GetFirstChild(nullptr);

    root.DeleteChild(grandchild);  // a child of another parent: nothing happens
    root.DeleteChild(orbXmlNode());
    EXPECT_TRUE(a.GetFirstChild("x").IsValid());

    // Deleting a direct child removes it with its own children, leaving b first.
    root.DeleteChild(a);
    EXPECT_STREQ(root.GetFirstChild(nullptr).GetName(), "b");

    // Clear removes every child but leaves the node's own attributes in place.
    root.Clear();
    EXPECT_FALSE(root.GetFirstChild(nullptr).IsValid());
    EXPECT_STREQ(root.GetString("k", nullptr), "v");
}

// [SECTION] attributes

TEST(XmlNodeAttributeTest, StringsAreCreatedInOrderReplacedAndDeleted)
{
    DocumentPtr document(Xml_Create());
    orbXmlNode node = document->GetRootNode();
    node.SetString("b", "1");
    node.SetString("a", "2");
    // Setting "b" again replaces its value rather than adding a second attribute.
    node.SetString("b", "3");
    EXPECT_STREQ(node.GetString("b", nullptr), "3");
    // A missing attribute returns the default exactly, even nullptr.
    EXPECT_EQ(node.GetString("missing", nullptr), nullptr);
    node.DeleteAttribute("b");
    // Deleting an attribute that does not exist does nothing.
    node.DeleteAttribute("never");
    EXPECT_STREQ(node.GetString("b", "gone"), "gone");
    EXPECT_STREQ(node.GetString("a", nullptr), "2");
    // An empty handle returns the default from getters and nullptr for its name.
    EXPECT_STREQ(orbXmlNode().GetString("a", "def"), "def");
    EXPECT_EQ(orbXmlNode().GetName(), nullptr);
}

TEST(XmlNodeAttributeTest, TypedGettersReadLikeOneStreamExtraction)
{
    DocumentPtr document(Xml_Create());
    orbXmlNode node = document->GetRootNode();
    // Sets the same attribute "v" each time and returns the node, so one expression sets a text
    // and reads it back typed.
    auto with = [&](const char* value) {
        node.SetString("v", value);
        return node;
    };
    struct IntCase {
        const char* value;
        long long expected;
    };
    // Leading spaces are skipped and reading stops where the number ends: " 42abc" gives 42 and
    // "3.9" gives 3; a value out of int range such as 2147483648, no digits, or an empty text give
    // the default -7.
    const IntCase ints[] = {{" 42abc", 42}, {"abc", -7}, {"2147483648", -7}, {"-2147483648", INT_MIN},
                            {"+12", 12},    {"", -7},    {"3.9", 3}};
    for (const IntCase& c : ints) EXPECT_EQ(with(c.value).GetInt("v", -7), c.expected) << "GetInt '" << c.value << "'";

    // 32768 is one past the short range and so gives the default.
    const IntCase shorts[] = {{"32767", 32767}, {"32768", -7}, {"-32768", -32768}, {" -5x", -5}};
    for (const IntCase& c : shorts) {
        EXPECT_EQ(with(c.value).GetShort("v", -7), c.expected) << "GetShort '" << c.value << "'";
    }
    // "70000" wraps to 70000 - 65536 = 4464 and "-1" to 65535, yet "2147483648" gives the default
    // 65000.
    const IntCase ushorts[] = {{"70000", 4464}, {"-1", 65535}, {"abc", 65000}, {"2147483648", 65000}};
    for (const IntCase& c : ushorts) {
        EXPECT_EQ(with(c.value).GetUShort("v", 65000), c.expected) << "GetUShort '" << c.value << "'";
    }
    // "-1" gives 4294967295, "-3.9" gives 4294967296 - 3 = 4294967293, "4294967297" gives
    // 4294967297 - 4294967296 = 1, and "1e300" gives 0.
    const IntCase uints[] = {{"-1", 4294967295u},  {"3.9", 3},   {"4294967297", 1},
                             {"abc", 4000000000u}, {"1e300", 0}, {"-3.9", 4294967293u}};
    for (const IntCase& c : uints) {
        EXPECT_EQ(with(c.value).GetUInt("v", 4000000000u), c.expected) << "GetUInt '" << c.value << "'";
    }
    // Each value is read with both defaults, so a default can never pass for a parsed value.
    const IntCase bools[] = {{"1", 1}, {"0", 0}, {" 1x", 1}, {"true", -1}, {"2", -1}, {"-1", -1}, {"", -1}};
    for (const IntCase& c : bools) {
        for (const bool def : {false, true}) {
            // A negative expectation stands for the default, so "true", "2", "-1" and "" each
            // return whichever default is passed, while " 1x" reads as true.
            EXPECT_EQ(with(c.value).GetBool("v", def), c.expected < 0 ? def : c.expected != 0)
                << "GetBool '" << c.value << "' with default " << def;
        }
    }

    // Floats accept an exponent and stop at trailing text; "1e39" is beyond float range and gives
    // the default.
    EXPECT_FLOAT_EQ(with("1.5e2xyz").GetFloat("v", -1.0f), 150.0f);
    EXPECT_FLOAT_EQ(with("1e39").GetFloat("v", -1.0f), -1.0f);
    EXPECT_DOUBLE_EQ(with(" -0.25").GetDouble("v", 1.0), -0.25);
    EXPECT_DOUBLE_EQ(with("x1").GetDouble("v", 1.0), 1.0);
    EXPECT_EQ(node.GetInt("missing", 11), 11);
}

TEST(XmlNodeAttributeTest, TypedSettersWriteStreamFormats)
{
    DocumentPtr document(Xml_Create());
    orbXmlNode node = document->GetRootNode();
    struct Case {
        std::function<void()> set;
        const char* expected;
    };
    // Bool is written as 1 or 0; floats show at most six significant digits, so 1/3 is "0.333333"
    // and 1.0 is "1"; doubles give 16 digits for 1/3, write 0.1 as "0.1" and switch to exponent
    // form for 1e20.
    const Case cases[] = {
        {[&] { node.SetBool("v", true); }, "1"},
        {[&] { node.SetBool("v", false); }, "0"},
        {[&] { node.SetShort("v", -32768); }, "-32768"},
        {[&] { node.SetUShort("v", 65535); }, "65535"},
        {[&] { node.SetInt("v", -7); }, "-7"},
        {[&] { node.SetUInt("v", 4294967295u); }, "4294967295"},
        {[&] { node.SetFloat("v", 0.5f); }, "0.5"},
        {[&] { node.SetFloat("v", 1.0f); }, "1"},
        {[&] { node.SetFloat("v", 1.0f / 3.0f); }, "0.333333"},
        {[&] { node.SetDouble("v", 1.0 / 3.0); }, "0.3333333333333333"},
        {[&] { node.SetDouble("v", 0.1); }, "0.1"},
        {[&] { node.SetDouble("v", 1e20); }, "1e+20"},
    };
    // All cases write the same attribute, each replacing the last, so the read right after a
    // setter sees only that setter's text.
    for (const Case& c : cases) {
        c.set();
        EXPECT_STREQ(node.GetString("v", nullptr), c.expected);
    }
}

}  // namespace
}  // namespace orb
