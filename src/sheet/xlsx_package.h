#pragma once
// The package layer of the XLSX reader: the ZIP archive with its limits on
// unpacked sizes, the streaming XML parse of one part, the relationships that
// name the parts, and the small attribute readers the part handlers share.
#include <expat.h>
#include <zip.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/sheet_internal.h"

namespace rs::sheet::xlsx {

// Separates an element's namespace from its local name in expat's names.
inline constexpr char kNsSep = '\x01';

// The local part of an element or attribute name.
std::string_view LocalName(const XML_Char* name);
// The value of the attribute with that local name, or nullptr.
const char* Attr(const XML_Char** atts, std::string_view local);
// An integer attribute (blanks around allowed, at most 12 characters).
std::optional<long long> ParseInt(const char* s);
// A decimal attribute (white space around allowed).
std::optional<double> ParseReal(const char* s);
// A boolean attribute; a missing one counts as true.
bool IsTrue(const char* s);
// "_xHHHH_" escapes of strings in the file.
std::string DecodeEscapes(std::string s);

// The archive, read from memory.
class Zip {
 public:
  ~Zip() {
    if (archive_) zip_discard(archive_);
    else if (source_) zip_source_free(source_);
  }

  // Opens the archive held in `bytes` (which must outlive it).
  bool Open(std::string_view bytes, ReadError* err);

  bool Has(const std::string& name) const { return Locate(name) >= 0; }

  // Streams the unpacked part to `sink`; false with the reason on failure.
  bool Read(const std::string& name, const std::function<bool(const char*, std::size_t)>& sink, ReadError* err);

 private:
  zip_int64_t Locate(const std::string& name) const {
    return archive_ ? zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE) : -1;
  }
  zip_source_t* source_ = nullptr;
  zip_t* archive_ = nullptr;
  std::uint64_t unpacked_ = 0;
};

// The receiver of one part's XML elements.
class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  virtual void Start(std::string_view name, const XML_Char** atts) = 0;
  virtual void End(std::string_view name) = 0;
  virtual void Text(std::string_view) {}

  // Stops the parse with a reason.
  void Fail(std::string reason) {
    if (failure_.empty()) failure_ = std::move(reason);
    XML_StopParser(parser_, XML_FALSE);
  }

 private:
  friend bool ParsePart(Zip&, const std::string&, XmlHandler&, ReadError*);
  XML_Parser parser_ = nullptr;
  std::string failure_;
};

// Parses one part of the archive as a stream through `handler`.
bool ParsePart(Zip& zip, const std::string& part, XmlHandler& handler, ReadError* err);

struct Relationship {
  std::string id, type, target;
  bool external = false;
};

class RelsHandler : public XmlHandler {
 public:
  std::vector<Relationship> rels;
  void Start(std::string_view name, const XML_Char** atts) override {
    if (name != "Relationship") return;
    Relationship r;
    if (const char* v = Attr(atts, "Id")) r.id = v;
    if (const char* v = Attr(atts, "Type")) r.type = v;
    if (const char* v = Attr(atts, "Target")) r.target = v;
    if (const char* v = Attr(atts, "TargetMode")) r.external = std::strcmp(v, "External") == 0;
    rels.push_back(std::move(r));
  }
  void End(std::string_view) override {}
};

bool EndsWith(std::string_view s, std::string_view tail);
// A relationship target resolved against the folder of its source part.
std::string ResolveTarget(const std::string& sourcePart, const std::string& target);
// The relationships part of a part ("xl/_rels/workbook.xml.rels").
std::string RelsPartFor(const std::string& part);

}  // namespace rs::sheet::xlsx
