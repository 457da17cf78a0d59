// Node kinds behind an orbXmlNode handle, for readers inside the engine that walk a document's
// children and must tell elements from the text between them.
#pragma once

#include <orbanix/xml.h>

namespace orb {

/// True when `node` designates an element (false for text nodes and invalid handles).
bool IsXmlElement(const orbXmlNode& node);

}  // namespace orb
