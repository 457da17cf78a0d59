// XML documents: loading through the resource file system with the engine's log reports (and where
// and why a file failed to parse), parsing with TinyXML (after a check of the nesting depth), the
// default root with its declaration, and saving in TinyXML's printed form with CR LF line ends (a
// file format shared with other platforms).
#include "xml/xml_document.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <string>

#include "core/export_guard.h"
#include "core/log.h"
#include "filesystem/file_system.h"
#include "filesystem/load_report.h"
#include "platform/plain_file.h"
#include "platform/text_encoding.h"
#include "xml/xml_writer.h"

namespace orb {
namespace {

constexpr size_t kParserPadding = 8;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// What each of TinyXML's error codes means, in the order of its codes.
constexpr DiagId<> kParseReasons[] = {
    diag::XmlNoError,        diag::XmlError,           diag::XmlCannotOpenFile, diag::XmlBadElement,
    diag::XmlBadElementName, diag::XmlBadElementValue, diag::XmlBadAttribute,   diag::XmlBadEmptyTag,
    diag::XmlBadEndTag,      diag::XmlUnknownContent,  diag::XmlBadComment,     diag::XmlBadDeclaration,
    diag::XmlDocumentEmpty,  diag::XmlUnexpectedEnd,   diag::XmlBadCdata,       diag::XmlDocumentNotTop,
};
static_assert(std::size(kParseReasons) == TiXmlBase::TIXML_ERROR_STRING_COUNT, "one reason per TinyXML code");

// Skips to just after `end` from `text`; the terminator when it never comes.
const char* SkipPast(const char* text, const char* end)
{
    const char* found = std::strstr(text, end);
    return found ? found + std::strlen(end) : text + std::strlen(text);
}

// The line and column of `at` in `text`, both from 1, counting CR LF, LF and a lone CR as line ends
// as TinyXML does.
XmlParseError SpotOf(const char* text, const char* at)
{
    XmlParseError spot;
    spot.line = 1;
    const char* lineStart = text;
    for (const char* p = text; p < at; ++p) {
        if (*p == '\n' || (*p == '\r' && p[1] != '\n')) {
            ++spot.line;
            lineStart = p + 1;
        }
    }
    spot.column = int(at - lineStart) + 1;
    return spot;
}

// The node TinyXML parsed last (the deepest last one of the partial tree), where an error it reports
// without a place happened; null when nothing was parsed.
const TiXmlNode* LastParsedNode(const TiXmlNode& document)
{
    const TiXmlNode* found = nullptr;
    for (const TiXmlNode* node = document.LastChild(); node; node = node->LastChild()) {
        if (node->Row() > 0) found = node;
    }
    return found;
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

// The line after "解析XML文件[%s]失败.": where and why, as far as known.
void ReportParseError(const char* file, const XmlParseError& error)
{
    if (error.line > 0) {
        CLog::Instance().Write(diag::XmlErrorAt, file, error.line, error.column, error.reason.c_str());
    } else {
        CLog::Instance().Write(diag::XmlErrorIn, file, error.reason.c_str());
    }
}

}  // namespace

const char* FindTooDeepElement(const char* text, int limit)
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
            const char* element = text;
            bool selfClosing = false;
            text = SkipTag(text + 1, &selfClosing);
            if (!selfClosing && ++depth > limit) return element;
        }
    }
    return nullptr;
}

bool IsUtf8Name(std::string name)
{
    for (char& c : name) c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return name == "utf-8" || name == "utf8";
}

// Whether `text` declares itself UTF-8 (a byte-order mark, or encoding="UTF-8" in its declaration).
bool DeclaresUtf8(const char* text)
{
    if (std::strncmp(text, kByteOrderMark, 3) == 0) return true;
    if (std::strncmp(text, "<?xml", 5) != 0) return false;
    const char* end = std::strstr(text, "?>");
    if (!end) return false;
    const std::string declaration(text, size_t(end - text));
    const size_t at = declaration.find("encoding");
    if (at == std::string::npos) return false;
    const size_t quote = declaration.find_first_of("\"'", at);
    if (quote == std::string::npos) return false;
    const size_t closing = declaration.find(declaration[quote], quote + 1);
    return IsUtf8Name(declaration.substr(quote + 1, closing == std::string::npos ? closing : closing - quote - 1));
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
        CLog::Instance().Error(diag::LoadXmlFailed, shownName);
        ReportPackMemberFaults(file);
        return false;
    }
    // A file keeps its own encoding: UTF-8 when it says so, else GBK as the engine's files are written.
    // A UTF-8 game reads a GBK file converted; a GBK game reads every file's bytes as they are.
    const bool convert = platform::IsApiUtf8() && !DeclaresUtf8(text);
    const bool parsed = convert ? LoadFromMemory(platform::GbkToUtf8(text).c_str()) : LoadFromMemory(text);
    CFileSystem::Free(text);
    if (!parsed) {
        CLog::Instance().Error(diag::ParseXmlFailed, shownName);
        ReportParseError(shownName, parseError_);
        return false;
    }
    CLog::Instance().WriteVerbose(diag::LoadXmlDone, shownName);
    return true;
}

bool orbXmlDocumentImp::LoadFromMemory(const char* text)
{
    // A fresh document also forgets the byte-order mark and error state of the previous content.
    DestroyDescendants(&document_);
    document_ = TiXmlDocument();
    byteOrderMark_ = false;
    parseError_ = XmlParseError();
    if (!text) return Refuse(0, 0, DiagText(diag::XmlNoText));
    // TinyXML parses nested elements recursively: a document nested deeper than any real file is
    // refused before it can exhaust the stack.
    if (const char* tooDeep = FindTooDeepElement(text, kMaxNestingDepth)) {
        const XmlParseError spot = SpotOf(text, tooDeep);
        char reason[128];
        FormatDiag(reason, sizeof(reason), diag::XmlTooDeep, kMaxNestingDepth);
        return Refuse(spot.line, spot.column, reason);
    }
    // Spare zero bytes after the text: TinyXML's UTF-8 mode steps over a whole multi-byte sequence at
    // a time, and a lead byte just before the terminator must not carry it beyond the buffer.
    // A text too large for the copy or the tree is a failed load, not an exception out of the library.
    try {
        std::string padded(text);
        padded.append(kParserPadding, '\0');
        document_.SetTabSize(1);
        document_.Parse(padded.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    } catch (const std::bad_alloc&) {
        document_.Clear();
        return Refuse(0, 0, DiagText(diag::XmlOutOfMemory));
    }
    if (document_.Error()) {
        const int code = document_.ErrorId();
        const bool known = code > 0 && code < int(std::size(kParseReasons));
        std::string reason = known ? DiagText(kParseReasons[code]) : document_.ErrorDesc();
        int line = document_.ErrorRow();
        int column = document_.ErrorCol();
        if (line <= 0) {
            const TiXmlNode* last = LastParsedNode(document_);
            line = last ? last->Row() : 0;
            column = last ? last->Column() : 0;
        }
        document_.Clear();
        return Refuse(line, column, std::move(reason));
    }
    byteOrderMark_ = std::strncmp(text, kByteOrderMark, 3) == 0;
    return true;
}

bool orbXmlDocumentImp::Refuse(int line, int column, std::string reason)
{
    parseError_.line = line;
    parseError_.column = column;
    parseError_.reason = std::move(reason);
    return false;
}

bool orbXmlDocumentImp::IsGbkFile() const
{
    if (byteOrderMark_) return false;
    const TiXmlNode* first = document_.FirstChild();
    const TiXmlDeclaration* declaration = first ? first->ToDeclaration() : nullptr;
    return !(declaration && declaration->Encoding() && IsUtf8Name(declaration->Encoding()));
}

bool orbXmlDocumentImp::SaveToFile(const char* file)
{
    if (platform::IsApiUtf8() && IsGbkFile()) return SaveConvertedToGbk(file);
    std::FILE* out = platform::OpenFileForWriting(file);
    if (!out) return false;
    const bool written = WriteDocument(document_, byteOrderMark_, out);
    const bool closed = std::fclose(out) == 0;
    return written && closed;
}

bool orbXmlDocumentImp::SaveConvertedToGbk(const char* file)
{
    char* saved = nullptr;
    size_t size = 0;
    std::FILE* memory = open_memstream(&saved, &size);
    if (!memory) return false;
    const bool written = WriteDocument(document_, false, memory);
    const bool flushed = std::fclose(memory) == 0;
    const std::string gbk = written && flushed ? platform::Utf8ToGbk(std::string_view(saved, size)) : std::string();
    std::free(saved);
    if (!written || !flushed) return false;
    std::FILE* out = platform::OpenFileForWriting(file);
    if (!out) return false;
    const bool copied = std::fwrite(gbk.data(), 1, gbk.size(), out) == gbk.size();
    const bool closed = std::fclose(out) == 0;
    return copied && closed;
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
