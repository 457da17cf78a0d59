// Saving a document: the walk over the tree keeps its place through parent links instead of the call
// stack, so a document of any depth is written; text is escaped run by run from a byte table and
// collected in a buffer of about a megabyte per write.
#include "xml/xml_writer.h"

#include <tinyxml.h>

#include <array>
#include <cstring>
#include <new>

namespace orb {
namespace {

constexpr size_t kFlushBytes = size_t{1} << 20;
constexpr char kIndent[] = "                                                                ";  // 16 levels
constexpr size_t kIndentChars = sizeof(kIndent) - 1;

// Bytes that cannot be copied as they are.
constexpr std::array<bool, 256> MakeSpecialTable()
{
    std::array<bool, 256> table{};
    for (int c = 0; c < 32; ++c) table[size_t(c)] = true;
    table['&'] = table['<'] = table['>'] = table['"'] = table['\''] = true;
    return table;
}
constexpr std::array<bool, 256> kSpecial = MakeSpecialTable();

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Length of the character reference "&#x" hex digits ";" at text[0], or 0 when there is none.
size_t ReferenceLength(const char* text, size_t size)
{
    if (size < 5 || text[1] != '#' || text[2] != 'x') return 0;
    size_t i = 3;
    while (i < size && IsHexDigit(text[i])) ++i;
    return i > 3 && i < size && text[i] == ';' ? i + 1 : 0;
}

class Writer {
public:
    Writer(std::FILE* file) : file_(file) { out_.reserve(kFlushBytes + 4096); }

    void Put(const char* text, size_t size) { out_.append(text, size); }
    void Put(const char* text) { out_.append(text); }
    void Put(const std::string& text) { out_.append(text); }
    void PutEscaped(const std::string& text) { AppendEscaped(text.data(), text.size(), out_); }
    void LineBreak() { out_.append("\r\n", 2); }
    void Indent(int depth)
    {
        for (size_t left = size_t(depth) * 4; left > 0;) {
            const size_t n = left < kIndentChars ? left : kIndentChars;
            out_.append(kIndent, n);
            left -= n;
        }
    }

    // Writes the buffer out once it is large (or always when `all`).
    bool Flush(bool all)
    {
        if (out_.size() < kFlushBytes && !all) return true;
        const bool written = std::fwrite(out_.data(), 1, out_.size(), file_) == out_.size();
        out_.clear();
        ok_ = ok_ && written;
        return ok_;
    }

private:
    std::FILE* file_;
    std::string out_;
    bool ok_ = true;
};

void WriteAttributes(Writer& out, const TiXmlElement& element)
{
    for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next()) {
        const std::string& value = attribute->ValueStr();
        const char quote = value.find('"') == std::string::npos ? '"' : '\'';
        out.Put(" ", 1);
        out.PutEscaped(attribute->NameTStr());
        out.Put("=", 1);
        out.Put(&quote, 1);
        out.PutEscaped(value);
        out.Put(&quote, 1);
    }
}

void WriteText(Writer& out, const TiXmlText& text, int depth)
{
    if (!text.CDATA()) {
        out.PutEscaped(text.ValueStr());
        return;
    }
    out.LineBreak();
    out.Indent(depth);
    out.Put("<![CDATA[");
    out.Put(text.ValueStr());
    out.Put("]]>");
    out.LineBreak();
}

void WriteDeclaration(Writer& out, const TiXmlDeclaration& declaration)
{
    out.Put("<?xml ");
    const std::pair<const char*, const char*> fields[] = {{"version", declaration.Version()},
                                                          {"encoding", declaration.Encoding()},
                                                          {"standalone", declaration.Standalone()}};
    for (const auto& field : fields) {
        if (!field.second || !*field.second) continue;
        out.Put(field.first);
        out.Put("=\"", 2);
        out.Put(field.second);
        out.Put("\" ", 2);
    }
    out.Put("?>");
}

bool HasSingleTextChild(const TiXmlNode& element)
{
    const TiXmlNode* first = element.FirstChild();
    return first && first == element.LastChild() && first->ToText();
}

// Writes `node` at `depth`, complete, unless it is an element whose children go on lines of their
// own: then only its start tag is written and the result is true (the caller walks into it).
bool WriteNodeStart(Writer& out, const TiXmlNode& node, int depth)
{
    switch (node.Type()) {
    case TiXmlNode::TINYXML_ELEMENT: {
        const TiXmlElement& element = *node.ToElement();
        out.Indent(depth);
        out.Put("<", 1);
        out.Put(element.ValueStr());
        WriteAttributes(out, element);
        if (!element.FirstChild()) {
            out.Put(" />", 3);
            return false;
        }
        out.Put(">", 1);
        if (!HasSingleTextChild(element)) return true;
        WriteText(out, *element.FirstChild()->ToText(), depth + 1);
        out.Put("</", 2);
        out.Put(element.ValueStr());
        out.Put(">", 1);
        return false;
    }
    case TiXmlNode::TINYXML_TEXT: WriteText(out, *node.ToText(), depth); return false;
    case TiXmlNode::TINYXML_COMMENT:
        out.Indent(depth);
        out.Put("<!--", 4);
        out.Put(node.ValueStr());
        out.Put("-->", 3);
        return false;
    case TiXmlNode::TINYXML_DECLARATION: WriteDeclaration(out, *node.ToDeclaration()); return false;
    default:  // unrecognised markup is written back as it was read
        out.Indent(depth);
        out.Put("<", 1);
        out.Put(node.ValueStr());
        out.Put(">", 1);
        return false;
    }
}

// A child written on its own line is preceded by a line break; text continues the line.
void BeforeChild(Writer& out, const TiXmlNode& child)
{
    if (!child.ToText()) out.LineBreak();
}

}  // namespace

void AppendEscaped(const char* text, size_t size, std::string& out)
{
    size_t run = 0;  // start of the bytes not yet appended
    for (size_t i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!kSpecial[c]) continue;
        out.append(text + run, i - run);
        run = i + 1;
        switch (c) {
        case '&':
            if (const size_t reference = ReferenceLength(text + i, size - i)) {
                out.append(text + i, reference);
                i += reference - 1;
                run = i + 1;
            } else {
                out.append("&amp;", 5);
            }
            break;
        case '<': out.append("&lt;", 4); break;
        case '>': out.append("&gt;", 4); break;
        case '"': out.append("&quot;", 6); break;
        case '\'': out.append("&apos;", 6); break;
        default: {
            static const char kHex[] = "0123456789ABCDEF";
            const char reference[6] = {'&', '#', 'x', kHex[c >> 4], kHex[c & 15], ';'};
            out.append(reference, 6);
            break;
        }
        }
    }
    out.append(text + run, size - run);
}

bool WriteDocument(const TiXmlDocument& document, bool byteOrderMark, std::FILE* file)
{
    try {
        Writer out(file);
        if (byteOrderMark) out.Put("\xEF\xBB\xBF", 3);
        int depth = 0;
        const TiXmlNode* node = document.FirstChild();
        while (node) {
            if (!out.Flush(false)) return false;
            if (WriteNodeStart(out, *node, depth)) {
                node = node->FirstChild();
                ++depth;
                BeforeChild(out, *node);
                continue;
            }
            // Step to the next node: the next sibling, or close the parents that have none.
            for (;;) {
                if (depth == 0) {
                    out.LineBreak();
                    node = node->NextSibling();
                    break;
                }
                if (const TiXmlNode* next = node->NextSibling()) {
                    BeforeChild(out, *next);
                    node = next;
                    break;
                }
                node = node->Parent();
                --depth;
                out.LineBreak();
                out.Indent(depth);
                out.Put("</", 2);
                out.Put(node->ValueStr());
                out.Put(">", 1);
            }
        }
        return out.Flush(true);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace orb
