// orbXmlDocumentImp: the document behind Xml_Create, one TinyXML document held by value.
#pragma once

#include <orbanix/xml.h>

#include <tinyxml.h>

namespace orb {

/// Deepest element nesting a document may have; deeper ones fail to parse (no real file comes near).
constexpr int kMaxNestingDepth = 1000;

/// True when `text` opens more than `limit` elements inside one another (comments, CDATA sections,
/// declarations and quoted attribute values are stepped over).
bool ExceedsNestingDepth(const char* text, int limit);

/// Destroys every descendant of `node`, deepest first, so that no depth of tree recurses (TinyXML's
/// own node destructor recurses once per level).
void DestroyDescendants(TiXmlNode* node);

class orbXmlDocumentImp : public orbXmlDocument {
public:
    orbXmlDocumentImp() = default;
    ~orbXmlDocumentImp() override;

    bool LoadFromFile(const char* file) override;
    bool SaveToFile(const char* file) override;
    bool LoadFromMemory(const char* text) override;
    orbXmlNode GetRootNode() override;

private:
    TiXmlDocument document_;
    bool byteOrderMark_ = false;  // the content was parsed from text starting with the UTF-8 mark
};

}  // namespace orb
