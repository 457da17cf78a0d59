// orbXmlDocumentImp: the document behind Xml_Create, one TinyXML document held by value.
#pragma once

#include <orbanix/xml.h>

#include <tinyxml.h>

namespace orb {

class orbXmlDocumentImp : public orbXmlDocument {
public:
    bool LoadFromFile(const char* file) override;
    bool SaveToFile(const char* file) override;
    bool LoadFromMemory(const char* text) override;
    orbXmlNode GetRootNode() override;

private:
    TiXmlDocument document_;
};

}  // namespace orb
