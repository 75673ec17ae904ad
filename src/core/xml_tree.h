#pragma once
// A small element tree read with expat, for the XML exchange files (LandXML
// alignments and point files). Namespace prefixes are dropped from names;
// character data of an element is kept whole (mixed content is joined).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rs {

struct XmlNode {
  std::string name;  // local name, without namespace prefix or URI
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;
  int line = 0;  // line of the start tag in the file
  std::vector<std::unique_ptr<XmlNode>> children;

  // The attribute's value (local name, case-sensitive), or nullopt.
  std::optional<std::string> Attr(std::string_view key) const;
  // First child of that name, or nullptr.
  const XmlNode* Child(std::string_view childName) const;
  // Every child of that name, in document order.
  std::vector<const XmlNode*> Children(std::string_view childName) const;
};

struct XmlDocument {
  std::unique_ptr<XmlNode> root;
  std::string error;  // why the text is not well-formed XML (with line), empty when parsed
};

// Parses a whole document. Entities that point outside the text are not loaded.
XmlDocument ParseXml(std::string_view bytes);

// Escapes &, <, >, " and ' for text and attribute values.
std::string XmlEscape(std::string_view text);

}  // namespace rs
