// orbXmlDocumentImp: the document behind Xml_Create, one TinyXML document held by value.
#pragma once

#include <orbanix/xml.h>

#include <tinyxml.h>

#include <string>

namespace orb {

/// Deepest element nesting a document may have; deeper ones fail to parse (no real file comes near).
constexpr int kMaxNestingDepth = 1000;

/// The '<' of the first element of `text` opened inside `limit` others, or null when none is (comments,
/// CDATA sections, declarations and quoted attribute values are stepped over).
const char* FindTooDeepElement(const char* text, int limit);

/// Where and why text failed to parse. Lines and columns count from 1 (a tab is one column, a GBK
/// character two); 0 when not known.
struct XmlParseError {
    int line = 0;
    int column = 0;
    std::string reason;  ///< GBK text; empty when the text parsed
};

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
    /// Whether the document's file is GBK: no byte-order mark and no declaration naming UTF-8.
    bool IsGbkFile() const;
    /// SaveToFile of a UTF-8 game's document into its GBK file (a character GBK lacks becomes '?').
    bool SaveConvertedToGbk(const char* file);
    orbXmlNode GetRootNode() override;

private:
    bool Refuse(int line, int column, std::string reason);

    TiXmlDocument document_;
    bool byteOrderMark_ = false;  // the content was parsed from text starting with the UTF-8 mark
    XmlParseError parseError_;
};

}  // namespace orb
