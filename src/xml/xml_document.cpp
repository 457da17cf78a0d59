// XML documents: loading through the resource file system with the engine's log reports, parsing
// with TinyXML (after a check of the nesting depth), the default root with its declaration, and
// saving in TinyXML's printed form with CR LF line ends (a file format shared with other platforms).
#include "xml/xml_document.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "core/export_guard.h"
#include "core/log.h"
#include "platform/plain_file.h"
#include "resource/file_system.h"
#include "xml/xml_writer.h"

namespace orb {
namespace {

constexpr size_t kParserPadding = 8;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// Skips to just after `end` from `text`; the terminator when it never comes.
const char* SkipPast(const char* text, const char* end)
{
    const char* found = std::strstr(text, end);
    return found ? found + std::strlen(end) : text + std::strlen(text);
}

// Skips one tag from its '<' to just after its '>', stepping over quoted attribute values.
const char* SkipTag(const char* text, bool* selfClosing)
{
    char quote = 0;
    char previous = 0;
    for (; *text; previous = *text++) {
        if (quote) {
            if (*text == quote) quote = 0;
        } else if (*text == '"' || *text == '\'') {
            quote = *text;
        } else if (*text == '>') {
            *selfClosing = previous == '/';
            return text + 1;
        }
    }
    *selfClosing = true;
    return text;
}

}  // namespace

bool ExceedsNestingDepth(const char* text, int limit)
{
    int depth = 0;
    while ((text = std::strchr(text, '<')) != nullptr) {
        if (std::strncmp(text, "<!--", 4) == 0) {
            text = SkipPast(text + 4, "-->");
        } else if (std::strncmp(text, "<![CDATA[", 9) == 0) {
            text = SkipPast(text + 9, "]]>");
        } else if (text[1] == '?') {
            text = SkipPast(text + 2, "?>");
        } else if (text[1] == '!') {
            text = SkipPast(text + 2, ">");
        } else if (text[1] == '/') {
            if (depth > 0) --depth;
            text = SkipPast(text + 2, ">");
        } else {
            bool selfClosing = false;
            text = SkipTag(text + 1, &selfClosing);
            if (!selfClosing && ++depth > limit) return true;
        }
    }
    return false;
}

void DestroyDescendants(TiXmlNode* top)
{
    TiXmlNode* node = top;
    for (;;) {
        if (TiXmlNode* child = node->LastChild()) {
            node = child;
            continue;
        }
        if (node == top) return;
        TiXmlNode* parent = node->Parent();
        parent->RemoveChild(node);  // a leaf: deleting it recurses no further
        node = parent;
    }
}

orbXmlDocumentImp::~orbXmlDocumentImp()
{
    DestroyDescendants(&document_);
}

orbXmlDocument* Xml_Create()
{
    return GuardExport("Xml_Create", [&]() -> orbXmlDocument* { return new (std::nothrow) orbXmlDocumentImp(); });
}

bool orbXmlDocumentImp::LoadFromFile(const char* file)
{
    const char* shownName = file ? file : "";
    char* text = static_cast<char*>(CFileSystem::Instance().Load(file, nullptr));
    if (!text) {
        CLog::Instance().Error("载入XML文件[%s]失败.", shownName);
        return false;
    }
    const bool parsed = LoadFromMemory(text);
    CFileSystem::Free(text);
    if (!parsed) {
        CLog::Instance().Error("解析XML文件[%s]失败.", shownName);
        return false;
    }
    CLog::Instance().WriteVerbose("载入XML文件[%s]成功.", shownName);
    return true;
}

bool orbXmlDocumentImp::LoadFromMemory(const char* text)
{
    // A fresh document also forgets the byte-order mark and error state of the previous content.
    DestroyDescendants(&document_);
    document_ = TiXmlDocument();
    byteOrderMark_ = false;
    if (!text) return false;
    // TinyXML parses nested elements recursively: a document nested deeper than any real file is
    // refused before it can exhaust the stack.
    if (ExceedsNestingDepth(text, kMaxNestingDepth)) return false;
    // Spare zero bytes after the text: TinyXML's UTF-8 mode steps over a whole multi-byte sequence at
    // a time, and a lead byte just before the terminator must not carry it beyond the buffer.
    // A text too large for the copy or the tree is a failed load, not an exception out of the library.
    try {
        std::string padded(text);
        padded.append(kParserPadding, '\0');
        document_.Parse(padded.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    } catch (const std::bad_alloc&) {
        document_.Clear();
        return false;
    }
    if (document_.Error()) {
        document_.Clear();
        return false;
    }
    byteOrderMark_ = std::strncmp(text, kByteOrderMark, 3) == 0;
    return true;
}

bool orbXmlDocumentImp::SaveToFile(const char* file)
{
    std::FILE* out = platform::OpenFileForWriting(file);
    if (!out) return false;
    const bool written = WriteDocument(document_, byteOrderMark_, out);
    const bool closed = std::fclose(out) == 0;
    return written && closed;
}

orbXmlNode orbXmlDocumentImp::GetRootNode()
{
    return GuardExport("orbXmlDocument::GetRootNode", [&] {
        if (TiXmlElement* root = document_.RootElement()) return orbXmlNode(root);
        document_.InsertEndChild(TiXmlDeclaration("1.0", "gb2312", ""));
        return orbXmlNode(document_.InsertEndChild(TiXmlElement("Root")));
    });
}

}  // namespace orb
