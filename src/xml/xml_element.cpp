// Node kinds and source lines behind an orbXmlNode handle.
#include "xml/xml_element.h"

#include <tinyxml.h>

namespace orb {

bool IsXmlElement(const orbXmlNode& node)
{
    const TiXmlNode* tiny = node.GetNode();
    return tiny && tiny->ToElement() != nullptr;
}

int XmlLineOf(const orbXmlNode& node)
{
    const TiXmlNode* tiny = node.GetNode();
    return tiny && tiny->Row() > 0 ? tiny->Row() : 0;
}

}  // namespace orb
