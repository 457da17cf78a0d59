// Node kinds behind an orbXmlNode handle.
#include "xml/xml_element.h"

#include <tinyxml.h>

namespace orb {

bool IsXmlElement(const orbXmlNode& node)
{
    const TiXmlNode* tiny = node.GetNode();
    return tiny && tiny->ToElement() != nullptr;
}

}  // namespace orb
