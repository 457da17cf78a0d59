// orbXmlNode: a one-pointer handle over a TinyXML node. Navigation skips everything but elements and
// text; insertions go through TinyXML's copying inserts; typed attributes are read and written with
// string streams in the classic locale, so the accepted text does not depend on the process locale.
#include <orbanix/xml.h>

#include <cmath>
#include <cstdint>
#include <locale>
#include <memory>
#include <sstream>
#include <string>

#include <tinyxml.h>

#include "core/export_guard.h"
#include "xml/xml_document.h"

namespace orb {
namespace {

bool IsVisible(const TiXmlNode* node)
{
    const int type = node->Type();
    return type == TiXmlNode::TINYXML_ELEMENT || type == TiXmlNode::TINYXML_TEXT;
}

// From `start`, the first visible node in the direction `step` walks.
template <typename Step>
TiXmlNode* WalkToVisible(TiXmlNode* start, Step step)
{
    TiXmlNode* node = start;
    while (node && !IsVisible(node)) node = step(node);
    return node;
}

TiXmlNode* Forward(TiXmlNode* node)
{
    return node->NextSibling();
}
TiXmlNode* Backward(TiXmlNode* node)
{
    return node->PreviousSibling();
}

// The temporary node the (name, text) insertions copy from.
std::unique_ptr<TiXmlNode> MakeNode(const char* name, bool text)
{
    if (!name) return nullptr;
    if (text) return std::make_unique<TiXmlText>(name);
    return std::make_unique<TiXmlElement>(name);
}

// Extracts one value of type T from `text` as a default-configured stream does. One stream per thread
// is reused: making a stream and giving it a locale costs more than the extraction itself, and readers
// such as the GUI loader read tens of attributes per element.
template <typename T>
bool ExtractValue(const char* text, T* value)
{
    thread_local std::istringstream stream = [] {
        std::istringstream made;
        made.imbue(std::locale::classic());
        return made;
    }();
    stream.clear();
    stream.str(text);
    stream >> *value;
    return !stream.fail();
}

template <typename T>
std::string FormatValue(T value, int precision)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream.precision(precision);
    stream << value;
    return stream.str();
}

// Truncation toward zero to 64 bits, then the low 32 bits. Values a 64-bit integer cannot hold give 0,
// the low half of the "integer indefinite" value x86 conversions produce, without undefined behaviour.
unsigned int LowWordOfTruncated(double value)
{
    if (!(value > -9223372036854775808.0 && value < 9223372036854775808.0)) return 0;
    return static_cast<unsigned int>(static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
}

}  // namespace

// [SECTION] handle basics

orbXmlNode::orbXmlNode() : node_(nullptr) {}

orbXmlNode::orbXmlNode(TiXmlNode* node) : node_(node) {}

orbXmlNode& orbXmlNode::operator=(const orbXmlNode& other)
{
    node_ = other.node_;
    return *this;
}

bool orbXmlNode::IsValid() const
{
    return node_ != nullptr;
}

// [SECTION] navigation

orbXmlNode orbXmlNode::GetFirstChild(const char* name) const
{
    if (!node_) return orbXmlNode();
    return orbXmlNode(WalkToVisible(name ? node_->FirstChild(name) : node_->FirstChild(), Forward));
}

orbXmlNode orbXmlNode::GetLastChild(const char* name) const
{
    if (!node_) return orbXmlNode();
    return orbXmlNode(WalkToVisible(name ? node_->LastChild(name) : node_->LastChild(), Backward));
}

orbXmlNode orbXmlNode::GetNextNode(const char* name) const
{
    if (!node_) return orbXmlNode();
    return orbXmlNode(WalkToVisible(name ? node_->NextSibling(name) : node_->NextSibling(), Forward));
}

orbXmlNode orbXmlNode::GetPreviousNode(const char* name) const
{
    if (!node_) return orbXmlNode();
    return orbXmlNode(WalkToVisible(name ? node_->PreviousSibling(name) : node_->PreviousSibling(), Backward));
}

// [SECTION] insertion and deletion

orbXmlNode orbXmlNode::InsertEndChild(const char* name, bool text)
{
    return GuardExport("orbXmlNode::InsertEndChild", [&]() -> orbXmlNode {
        std::unique_ptr<TiXmlNode> created = MakeNode(name, text);
        if (!node_ || !created) return orbXmlNode();
        // Linking the new node instead of inserting a copy halves the allocations of large documents.
        return orbXmlNode(node_->LinkEndChild(created.release()));
    });
}

orbXmlNode orbXmlNode::InsertBeforeChild(orbXmlNode child, const char* name, bool text)
{
    return GuardExport("orbXmlNode::InsertBeforeChild", [&]() -> orbXmlNode {
        std::unique_ptr<TiXmlNode> temporary = MakeNode(name, text);
        if (!node_ || !temporary) return orbXmlNode();
        return orbXmlNode(node_->InsertBeforeChild(child.node_, *temporary));
    });
}

orbXmlNode orbXmlNode::InsertAfterChild(orbXmlNode child, const char* name, bool text)
{
    return GuardExport("orbXmlNode::InsertAfterChild", [&]() -> orbXmlNode {
        std::unique_ptr<TiXmlNode> temporary = MakeNode(name, text);
        if (!node_ || !temporary) return orbXmlNode();
        return orbXmlNode(node_->InsertAfterChild(child.node_, *temporary));
    });
}

orbXmlNode orbXmlNode::InsertEndChild(orbXmlNode node)
{
    return GuardExport("orbXmlNode::InsertEndChild", [&]() -> orbXmlNode {
        if (!node_ || !node.node_) return orbXmlNode();
        return orbXmlNode(node_->InsertEndChild(*node.node_));
    });
}

orbXmlNode orbXmlNode::InsertBeforeChild(orbXmlNode child, orbXmlNode node)
{
    return GuardExport("orbXmlNode::InsertBeforeChild", [&]() -> orbXmlNode {
        if (!node_ || !node.node_) return orbXmlNode();
        return orbXmlNode(node_->InsertBeforeChild(child.node_, *node.node_));
    });
}

orbXmlNode orbXmlNode::InsertAfterChild(orbXmlNode child, orbXmlNode node)
{
    return GuardExport("orbXmlNode::InsertAfterChild", [&]() -> orbXmlNode {
        if (!node_ || !node.node_) return orbXmlNode();
        return orbXmlNode(node_->InsertAfterChild(child.node_, *node.node_));
    });
}

void orbXmlNode::DeleteChild(orbXmlNode child)
{
    GuardExport("orbXmlNode::DeleteChild",
                [&] {  // TinyXML asserts on a foreign child; check the parent first so that case is a quiet no-op.
                    if (!node_ || !child.node_ || child.node_->Parent() != node_) return;
                    DestroyDescendants(child.node_);
                    node_->RemoveChild(child.node_);
                });
}

void orbXmlNode::Clear()
{
    GuardExport("orbXmlNode::Clear", [&] {
        if (node_) DestroyDescendants(node_);
    });
}

// [SECTION] names and attributes

const char* orbXmlNode::GetName() const
{
    return node_ ? node_->Value() : nullptr;
}

void orbXmlNode::SetName(const char* name)
{
    GuardExport("orbXmlNode::SetName", [&] {
        if (node_ && name) node_->SetValue(name);
    });
}

void orbXmlNode::DeleteAttribute(const char* name)
{
    TiXmlElement* element = node_ ? node_->ToElement() : nullptr;
    if (element && name) element->RemoveAttribute(name);
}

const char* orbXmlNode::GetString(const char* name, const char* def) const
{
    const TiXmlElement* element = node_ ? node_->ToElement() : nullptr;
    if (!element || !name) return def;
    const char* value = element->Attribute(name);
    return value ? value : def;
}

void orbXmlNode::SetString(const char* name, const char* value)
{
    GuardExport("orbXmlNode::SetString", [&] {
        TiXmlElement* element = node_ ? node_->ToElement() : nullptr;
        if (element && name && value) element->SetAttribute(name, value);
    });
}

namespace {

// The attribute's value read as T, or `def` when it is missing or does not read as a T.
template <typename T>
T GetTyped(const orbXmlNode& node, const char* name, T def)
{
    const char* text = node.GetString(name, nullptr);
    T value{};
    if (!text || !ExtractValue(text, &value)) return def;
    return value;
}

}  // namespace

short orbXmlNode::GetShort(const char* name, short def) const
{
    return GuardExport("orbXmlNode::GetShort", [&]() -> short { return GetTyped(*this, name, def); });
}

unsigned short orbXmlNode::GetUShort(const char* name, unsigned short def) const
{
    return static_cast<unsigned short>(GetInt(name, static_cast<int>(def)));
}

int orbXmlNode::GetInt(const char* name, int def) const
{
    return GuardExport("orbXmlNode::GetInt", [&]() -> int { return GetTyped(*this, name, def); });
}

unsigned int orbXmlNode::GetUInt(const char* name, unsigned int def) const
{
    return LowWordOfTruncated(GetDouble(name, static_cast<double>(def)));
}

bool orbXmlNode::GetBool(const char* name, bool def) const
{
    return GuardExport("orbXmlNode::GetBool", [&]() -> bool { return GetTyped(*this, name, def); });
}

float orbXmlNode::GetFloat(const char* name, float def) const
{
    return GuardExport("orbXmlNode::GetFloat", [&]() -> float { return GetTyped(*this, name, def); });
}

double orbXmlNode::GetDouble(const char* name, double def) const
{
    return GuardExport("orbXmlNode::GetDouble", [&]() -> double { return GetTyped(*this, name, def); });
}

void orbXmlNode::SetShort(const char* name, short value)
{
    GuardExport("orbXmlNode::SetShort", [&] { SetString(name, FormatValue(value, 6).c_str()); });
}

void orbXmlNode::SetUShort(const char* name, unsigned short value)
{
    GuardExport("orbXmlNode::SetUShort", [&] { SetString(name, FormatValue(value, 6).c_str()); });
}

void orbXmlNode::SetInt(const char* name, int value)
{
    GuardExport("orbXmlNode::SetInt", [&] { SetString(name, FormatValue(value, 6).c_str()); });
}

void orbXmlNode::SetUInt(const char* name, unsigned int value)
{
    GuardExport("orbXmlNode::SetUInt", [&] { SetString(name, FormatValue(value, 6).c_str()); });
}

void orbXmlNode::SetBool(const char* name, bool value)
{
    SetString(name, value ? "1" : "0");
}

void orbXmlNode::SetFloat(const char* name, float value)
{
    GuardExport("orbXmlNode::SetFloat", [&] { SetString(name, FormatValue(value, 6).c_str()); });
}

void orbXmlNode::SetDouble(const char* name, double value)
{
    GuardExport("orbXmlNode::SetDouble", [&] { SetString(name, FormatValue(value, 16).c_str()); });
}

}  // namespace orb
