// XML documents: loading through the resource file system with the engine's log reports, parsing
// with TinyXML, the default root with its declaration, and saving in TinyXML's printed form with
// CR LF line ends (the saved form is a file format shared with other platforms).
#include "xml/xml_document.h"

#include <cstdio>

#include "core/log.h"
#include "platform/plain_file.h"
#include "resource/file_system.h"

namespace orb {

orbXmlDocument* Xml_Create() { return new orbXmlDocumentImp(); }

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
    document_.Parse(text, nullptr, TIXML_ENCODING_UNKNOWN);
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
