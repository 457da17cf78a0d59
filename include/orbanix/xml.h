/// @file
/// XML documents: a reference-counted document made by Xml_Create and orbXmlNode, a one-pointer handle
/// to one node of a document with navigation over element and text nodes, insertion, deletion, names
/// and typed attribute access. Documents are saved with CR LF line ends and four spaces per level.
#ifndef ORBANIX_XML_H
#define ORBANIX_XML_H

#include <orbanix/export.h>
#include <orbanix/refcounter.h>

class TiXmlNode;

namespace orb {

/// Handle to one node of a document; null designates no node. Copying a handle copies the pointer,
/// a handle owns nothing, and it dangles once its node or document is destroyed. Navigation sees
/// only element and text nodes ("visible" nodes); comments and declarations are skipped. Every method
/// on an invalid handle does nothing and returns an invalid handle, null or the default.
class ORB_API orbXmlNode {
public:
    /// An invalid handle.
    orbXmlNode();
    /// A handle to `node` (null gives an invalid handle); used inside the engine.
    explicit orbXmlNode(TiXmlNode* node);
    /// Copies the pointer: both handles designate the same node.
    orbXmlNode(const orbXmlNode& other) = default;
    /// Copies the pointer: both handles then designate the same node.
    orbXmlNode& operator=(const orbXmlNode& other);

    /// True when the handle designates a node.
    bool IsValid() const;

    /// Navigation. Without a name the walk starts at the first/last child or next/previous sibling;
    /// with a name it starts at the first such node whose name equals `name` (case-sensitive). From
    /// there it returns the first visible node in its direction, whatever that node's name.
    /// @{
    orbXmlNode GetFirstChild(const char* name = nullptr) const;
    orbXmlNode GetLastChild(const char* name = nullptr) const;
    orbXmlNode GetNextNode(const char* name = nullptr) const;
    orbXmlNode GetPreviousNode(const char* name = nullptr) const;
    /// @}

    /// Insertion of a new node: a text node holding `name` when `text` is true, else an empty element
    /// named `name`. The Before/After forms need `child` to be a child of this node. Result: the new
    /// node, or an invalid handle when nothing was inserted.
    /// @{
    orbXmlNode InsertEndChild(const char* name, bool text);
    orbXmlNode InsertBeforeChild(orbXmlNode child, const char* name, bool text);
    orbXmlNode InsertAfterChild(orbXmlNode child, const char* name, bool text);
    /// @}

    /// Insertion of a deep copy of `node` (attributes and descendants, possibly from another
    /// document); `node` itself is untouched. Result: the copy. A whole document is refused.
    /// @{
    orbXmlNode InsertEndChild(orbXmlNode node);
    orbXmlNode InsertBeforeChild(orbXmlNode child, orbXmlNode node);
    orbXmlNode InsertAfterChild(orbXmlNode child, orbXmlNode node);
    /// @}

    /// Destroys `child` with its subtree when it is a child of this node; otherwise does nothing.
    void DeleteChild(orbXmlNode child);
    /// Destroys every child of this node; the node's own attributes stay.
    void Clear();

    /// Tag name of an element or text of a text node; valid until the name changes or the node dies.
    const char* GetName() const;
    /// Renames an element or replaces a text node's text.
    void SetName(const char* name);

    /// @name Attributes
    /// Elements only; on other nodes getters return the default and setters do nothing.
    /// Typed getters read the value like one stream extraction of the type (leading white space
    /// skipped, trailing characters ignored); a missing, malformed or out-of-range value gives `def`.
    /// @{

    /// Removes the attribute `name` when present.
    void DeleteAttribute(const char* name);
    /// The attribute's value, owned by the document, or `def`.
    const char* GetString(const char* name, const char* def = nullptr) const;
    /// Sets the attribute, appending it to the attribute list when absent.
    void SetString(const char* name, const char* value);
    /// The attribute read as a short, or `def`.
    short GetShort(const char* name, short def = 0) const;
    /// Read as an int and cut to the low 16 bits ('-1' gives 65535).
    unsigned short GetUShort(const char* name, unsigned short def = 0) const;
    /// The attribute read as an int, or `def`.
    int GetInt(const char* name, int def = 0) const;
    /// Read as a double, truncated toward zero and cut to the low 32 bits ('3.9' gives 3).
    unsigned int GetUInt(const char* name, unsigned int def = 0) const;
    /// '0' gives false, '1' gives true; anything else gives `def`.
    bool GetBool(const char* name, bool def = false) const;
    /// The attribute read as a float, or `def`.
    float GetFloat(const char* name, float def = 0.0f) const;
    /// The attribute read as a double, or `def`.
    double GetDouble(const char* name, double def = 0.0) const;

    /// Sets the attribute to `value` in decimal.
    void SetShort(const char* name, short value);
    /// Sets the attribute to `value` in decimal.
    void SetUShort(const char* name, unsigned short value);
    /// Sets the attribute to `value` in decimal.
    void SetInt(const char* name, int value);
    /// Sets the attribute to `value` in decimal.
    void SetUInt(const char* name, unsigned int value);
    /// Sets the attribute to "1" or "0".
    void SetBool(const char* name, bool value);
    /// Sets the attribute to `value` written as "%g" with 6 significant digits.
    void SetFloat(const char* name, float value);
    /// Sets the attribute to `value` written as "%g" with 16 significant digits.
    void SetDouble(const char* name, double value);
    /// @}

    /// The node designated, for the engine's own use.
    TiXmlNode* GetNode() const { return node_; }

private:
    TiXmlNode* node_;
};

/// A reference-counted XML document. Virtual slots are in a fixed order shared with the engine's tools.
class ORB_API orbXmlDocument : public orbRefCounter {
public:
    /// Loads the whole file through the resource file system (packs and search paths apply) and parses
    /// it. Reports "载入XML文件[%s]失败." or "解析XML文件[%s]失败." as errors; the document is then empty.
    /// A file is GBK unless it starts with the UTF-8 byte-order mark or its declaration names UTF-8; under
    /// ORB_UTF8 a GBK file's text is converted to UTF-8 (a GBK game reads every file's bytes as they are).
    virtual bool LoadFromFile(const char* file) = 0;
    /// Writes the document to the plain file `file`: CR LF line ends, four spaces per level. False when
    /// the file cannot be opened or a write fails.
    /// Escaping of names, attribute values and text: & < > " ' become the entity references amp, lt, gt,
    /// quot and apos, bytes below 32 become "\&\#xHH;", and a character reference the text already holds in
    /// the form "\&\#x" hex digits ";" is written unchanged (so "\&\#x20AC;" in a value reaches readers as
    /// the character, the way data files rely on); any other ampersand, an incomplete "\&\#x" included,
    /// becomes the amp reference. Other bytes (text) are written as they are; under ORB_UTF8 a document
    /// whose file is GBK (no byte-order mark, no declaration naming UTF-8) is written converted to GBK, a
    /// character GBK lacks becoming '?'.
    virtual bool SaveToFile(const char* file) = 0;
    /// Replaces the whole content by the parse of zero-terminated `text`; on a parse error (or when
    /// memory runs out) the document is left empty and the result is false. A document whose elements
    /// nest more than 1000 levels deep is refused as a parse error.
    virtual bool LoadFromMemory(const char* text) = 0;
    /// The first top-level element; when there is none, appends a declaration (version "1.0",
    /// encoding "gb2312") and an empty element "Root" and returns that.
    virtual orbXmlNode GetRootNode() = 0;
};

/// Creates an empty document (no declaration, no root) with one reference. Works without an engine.
/// Null when memory runs out.
ORB_API orbXmlDocument* Xml_Create();

}  // namespace orb

/// @file
/// Ownership: the caller owns the reference Xml_Create returns and gives it back with Release, which
/// destroys every node; node handles own nothing and must not be used after that. Sketch:
/// @code
///     orb::orbXmlDocument* doc = orb::Xml_Create();
///     orb::orbXmlNode item = doc->GetRootNode().InsertEndChild("Item", false);
///     item.SetInt("id", 7);
///     doc->SaveToFile("items.xml");
///     doc->Release();
/// @endcode

#endif
