#pragma once

// XML text as the XML class reads and writes it: a lenient parse into a flat list of nodes
// (elements and text, in document order, each naming its parent), the declaration and DOCTYPE
// kept as written, and the escaping of text and attribute values.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumavant::avm1 {

enum class XmlNodeType : int { Element = 1, Text = 3 };

struct ParsedXmlNode {
  XmlNodeType type = XmlNodeType::Element;
  std::string name;                                             // of an element
  std::string value;                                            // of a text node, unescaped
  std::vector<std::pair<std::string, std::string>> attributes;  // in document order, unescaped
  int parent = -1;  // index of the enclosing element; -1: the document
};

struct ParsedXml {
  // The XML class's status: 0 parsed; -2 CDATA, -3 declaration, -4 DOCTYPE, -5 comment not
  // terminated; -6 malformed element; -8 attribute value not terminated; -9 a start tag without
  // its end tag; -10 an end tag without its start tag. What came before a fault is kept.
  int status = 0;
  std::string xmlDecl;  // "<?xml ...?>" as written; empty when there was none
  std::string docTypeDecl;
  bool hasXmlDecl = false;
  bool hasDocType = false;
  std::vector<ParsedXmlNode> nodes;
};

// Text nodes of white space only are left out when ignoreWhite is set. Elements nest no deeper
// than maxDepth (a deeper start tag ends the parse as malformed).
ParsedXml ParseXmlText(std::string_view text, bool ignoreWhite, std::size_t maxDepth);

// & < > " ' as entities, for text and attribute values alike.
std::string EscapeXml(std::string_view text);
// The five named entities and character references; any other '&' stays as written.
std::string UnescapeXml(std::string_view text);

}  // namespace lumavant::avm1
