// Node kinds and source lines behind an orbXmlNode handle, for readers inside the engine that walk a
// document's children, must tell elements from the text between them and say where a definition is.
#pragma once

#include <orbanix/xml.h>

namespace orb {

/// True when `node` designates an element (false for text nodes and invalid handles).
bool IsXmlElement(const orbXmlNode& node);

/// The line of the loaded text `node` starts on, from 1; 0 for nodes made after loading and invalid
/// handles.
int XmlLineOf(const orbXmlNode& node);

}  // namespace orb
