// The saved form of a document: TinyXML's printed layout (four spaces per level, CR LF line ends,
// one-line elements for a single text child) written in one pass over the tree into large buffered
// writes, without recursion, and the escape rule of the engine's files (see orbanix/xml.h).
#pragma once

#include <cstdio>
#include <string>

class TiXmlDocument;

namespace orb {

/// Appends the escaped form of `text` (`size` bytes) to `out`: & < > " ' as entities, bytes below
/// 32 as "&#xHH;", and a complete hexadecimal character reference ("&#x" hex digits ";") unchanged.
void AppendEscaped(const char* text, size_t size, std::string& out);

/// Writes `document` (after the UTF-8 byte-order mark when `byteOrderMark`) to `file`. False when a
/// write failed or memory ran out; the file is then incomplete.
bool WriteDocument(const TiXmlDocument& document, bool byteOrderMark, std::FILE* file);

}  // namespace orb
