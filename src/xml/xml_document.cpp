// XML documents: loading through the resource file system with the engine's log reports, parsing
// with TinyXML, the default root with its declaration, and saving in TinyXML's printed form with
// CR LF line ends (the saved form is a file format shared with other platforms).
#include "xml/xml_document.h"

#include <cstdio>
#include <new>
#include <string>

#include "core/log.h"
#include "platform/plain_file.h"
#include "resource/file_system.h"

namespace orb {
namespace {

constexpr size_t kParserPadding = 8;

}  // namespace

orbXmlDocument* Xml_Create() { return new (std::nothrow) orbXmlDocumentImp(); }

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
    document_ = TiXmlDocument();
    if (!text) return false;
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
    return true;
}

bool orbXmlDocumentImp::SaveToFile(const char* file)
{
    std::FILE* out = platform::OpenTextFileForWriting(file);
    if (!out) return false;
    const bool written = document_.SaveFile(out);
    const bool closed = std::fclose(out) == 0;
    return written && closed;
}

orbXmlNode orbXmlDocumentImp::GetRootNode()
{
    if (TiXmlElement* root = document_.RootElement()) return orbXmlNode(root);
    document_.InsertEndChild(TiXmlDeclaration("1.0", "gb2312", ""));
    return orbXmlNode(document_.InsertEndChild(TiXmlElement("Root")));
}

}  // namespace orb
