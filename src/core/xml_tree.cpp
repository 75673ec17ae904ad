/*
 * Parses XML bytes with expat into an owned tree of XmlNode and writes escaped text back out.
 * ParseXml first lets ToUtf8 rewrite a GB-family document into UTF-8, then feeds the whole text in
 * one call to a namespace-aware parser. The parser's Start, End and Chars callbacks share one
 * Builder. Its stack of raw pointers into the tree tracks the open elements, and the first element
 * becomes the root that the document takes over. Attr, Child and Children are linear scans that
 * return the first match, or every match in child order.
 */
#include "core/xml_tree.h"

#include <expat.h>

#include "platform/text_file.h"

namespace rs {

namespace {

// Attribute names go through here too. An unqualified name such as "id" is returned unchanged.
std::string LocalName(const char* name) {
  // With namespace processing expat gives "uri|local"; keep the local part.
  std::string_view s(name);
  // The separator is the '|' passed to XML_ParserCreateNS, so "ns|Alignment" becomes "Alignment".
  size_t bar = s.rfind('|');
  if (bar != std::string_view::npos) s.remove_prefix(bar + 1);
  // A prefix that is still present ("p:Name") is also cut, leaving "Name".
  size_t colon = s.rfind(':');
  if (colon != std::string_view::npos) s.remove_prefix(colon + 1);
  return std::string(s);
}

// `root` owns the tree. `stack` only points into it, at the path of elements still open, innermost
// last.
struct Builder {
  XML_Parser parser = nullptr;
  std::unique_ptr<XmlNode> root;
  std::vector<XmlNode*> stack;
};

// `atts` alternates name and value and ends in a null name, hence the step of 2.
void XMLCALL Start(void* data, const XML_Char* name, const XML_Char** atts) {
  auto* b = static_cast<Builder*>(data);
  auto node = std::make_unique<XmlNode>();
  node->name = LocalName(name);
  // The parser sits on the start tag while this runs, so the node records the line of its start
  // tag.
  node->line = static_cast<int>(XML_GetCurrentLineNumber(b->parser));
  for (int i = 0; atts[i]; i += 2) node->attributes.emplace_back(LocalName(atts[i]), atts[i + 1]);
  XmlNode* raw = node.get();
  // An empty stack means no element is open yet, so this element is the document element.
  if (b->stack.empty()) {
    b->root = std::move(node);
  } else {
    b->stack.back()->children.push_back(std::move(node));
  }
  // The node's object stays at the same address after its unique_ptr moves, so the raw pointer
  // remains valid on the stack.
  b->stack.push_back(raw);
}

void XMLCALL End(void* data, const XML_Char*) {
  auto* b = static_cast<Builder*>(data);
  // Popping makes the parent the target again for later character data and children.
  if (!b->stack.empty()) b->stack.pop_back();
}

void XMLCALL Chars(void* data, const XML_Char* s, int len) {
  auto* b = static_cast<Builder*>(data);
  // Text goes only to the innermost open element, in pieces as expat delivers it. Whitespace
  // between a parent's children is therefore appended to the parent's text.
  if (!b->stack.empty()) b->stack.back()->text.append(s, static_cast<size_t>(len));
}

}  // namespace

std::optional<std::string> XmlNode::Attr(std::string_view key) const {
  for (const auto& [k, v] : attributes)
    if (k == key) return v;
  return std::nullopt;
}

const XmlNode* XmlNode::Child(std::string_view childName) const {
  for (const auto& c : children)
    if (c->name == childName) return c.get();
  return nullptr;
}

std::vector<const XmlNode*> XmlNode::Children(std::string_view childName) const {
  std::vector<const XmlNode*> out;
  for (const auto& c : children)
    if (c->name == childName) out.push_back(c.get());
  return out;
}

namespace {

// Only ASCII letters are changed; that is all an encoding name needs.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Files declared in an encoding expat does not know (GB2312, GBK, GB18030
// from Chinese design software) are converted to UTF-8 first and their
// declaration rewritten. Returns nullopt when nothing needs doing.
std::optional<std::string> ToUtf8(std::string_view bytes, std::string* error) {
  // Without a declaration, or without an encoding in it, the bytes go to expat unchanged.
  if (!bytes.starts_with("<?xml")) return std::nullopt;
  const size_t end = bytes.find("?>");
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view decl = bytes.substr(0, end);
  size_t at = decl.find("encoding");
  if (at == std::string_view::npos) return std::nullopt;
  at = decl.find_first_of("\"'", at);
  if (at == std::string_view::npos) return std::nullopt;
  const size_t close = decl.find(decl[at], at + 1);
  if (close == std::string_view::npos) return std::nullopt;
  const std::string name(decl.substr(at + 1, close - at - 1));
  const std::string low = Lower(name);
  // These encodings are handled by expat itself and need no conversion.
  if (low == "utf-8" || low == "utf8" || low == "utf-16" || low == "iso-8859-1" || low == "us-ascii") return std::nullopt;
  // GB2312 and GBK files often hold characters of the larger set: read every
  // GB encoding as GB18030, which contains both.
  const std::string from = low.starts_with("gb") ? "GB18030" : name;
  // Conversion starts at "?>", so the declaration stays out of the converted bytes and the tail
  // keeps that marker.
  auto converted = ConvertEncoding(bytes.substr(end), from.c_str(), "UTF-8");
  if (!converted) {
    *error = "文件声明的编码 " + name + " 无法读取";
    // An empty text with `error` set; ParseXml tests the error before the returned value.
    return std::string();
  }
  // For `<?xml version="1.0" encoding="GBK"?>` this keeps up to and including the opening quote,
  // writes UTF-8, then the closing quote, then the converted "?>…".
  std::string out(bytes.substr(0, at + 1));
  out += "UTF-8";
  out += bytes.substr(close, end - close);
  out += *converted;
  return out;
}

}  // namespace

XmlDocument ParseXml(std::string_view bytes) {
  XmlDocument doc;
  std::string error;
  std::optional<std::string> utf8 = ToUtf8(bytes, &error);
  if (!error.empty()) {
    doc.error = error;
    return doc;
  }
  // `bytes` now views `utf8`, which lives until this function returns, past the parse.
  if (utf8) bytes = *utf8;
  Builder b;
  // A null encoding lets expat follow the document's own declaration, now UTF-8 for converted
  // text.
  b.parser = XML_ParserCreateNS(nullptr, '|');
  if (!b.parser) {
    doc.error = "XML解析器无法创建";
    return doc;
  }
  XML_SetUserData(b.parser, &b);
  XML_SetElementHandler(b.parser, Start, End);
  XML_SetCharacterDataHandler(b.parser, Chars);
  // External entities and DTDs are never fetched.
  XML_SetParamEntityParsing(b.parser, XML_PARAM_ENTITY_PARSING_NEVER);
  // The whole text is passed as the final chunk, so any error is reported with its line here.
  if (XML_Parse(b.parser, bytes.data(), static_cast<int>(bytes.size()), 1) == XML_STATUS_ERROR) {
    doc.error = "第" + std::to_string(XML_GetCurrentLineNumber(b.parser)) + "行：" +
                XML_ErrorString(XML_GetErrorCode(b.parser));
  } else if (!b.root) {
    doc.error = "文件中没有XML元素";
  } else {
    doc.root = std::move(b.root);
  }
  // The parser is freed on every path after creation; the tree was moved out of `b` beforehand.
  XML_ParserFree(b.parser);
  return doc;
}

// Escaping all five characters lets one result go into element text or into attributes quoted with
// either quote mark.
std::string XmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace rs
