// Reads a DXF file (R12 to R2018, ANSI code pages or UTF-8) into a Drawing.
//
// The file is split into group records in one pass over its bytes. What the
// document holds (layers, text styles, blocks, points, lines, circles, arcs,
// polylines, texts, block references, solid hatches, the view and a few
// header variables) is read into it; everything else — entities of other
// kinds, table entries, objects, classes, extended data, header variables —
// is kept as its records in the drawing's Source, and every read entity keeps
// the records it came from, so that saving writes the file back unchanged
// around what the program added.
#include <cmath>
#include <set>
#include <unordered_map>

#include "drawing/dxf.h"
#include "drawing/dxf_records.h"
#include "drawing/dxf_shapes.h"
#include "drawing/dxf_text.h"
#include "drawing/geometry.h"
#include "platform/text_file.h"

namespace rs {
namespace dxf {

// Only the bytes 'a' to 'z' are shifted to upper case. Bytes of 0x80 and above are left untouched,
// so UTF-8 names pass through and compare case-blind only in their ASCII letters.
std::string UpperAscii(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return u;
}

// Spaces and tabs at both ends are ignored. Sixteen hex digits fill 64 bits, so a longer value
// gives 0, as an empty or non-hex value does. Example: " 1F " gives 31, and "1G" gives 0.
unsigned long long ParseHandle(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  if (s.empty() || s.size() > 16) return 0;
  unsigned long long v = 0;
  for (char c : s) {
    // Maps the character to its hex digit value, upper or lower case, or to -1 for any other
    // character.
    int h = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
    if (h < 0) return 0;
    v = v * 16 + static_cast<unsigned>(h);
  }
  return v;
}

// Linear search: the first group with the code wins, and later groups with the same code are never
// reached.
const std::string* Record::Find(int code) const {
  for (const Group& g : groups)
    if (g.code == code) return &g.value;
  return nullptr;
}

// The view points into the record's group, so it stays valid only while the record and its groups
// are unchanged.
std::string_view Record::Str(int code) const {
  const std::string* v = Find(code);
  return v ? std::string_view(*v) : std::string_view();
}

}  // namespace dxf

namespace {

using dxf::AllFinite;
using dxf::Fields;
using dxf::Group;
using dxf::ParseInt;
using dxf::ParseReal;
using dxf::RawBox;
using dxf::Record;
using dxf::ShapeOf;
using dxf::Trim;
using dxf::UpperAscii;

// Accepts only an optional minus followed by decimal digits, at most six characters after Trim, so
// the result always fits an int. A plus sign, inner spaces, a lone "-" or "1e3" are rejected.
// Example: "  -42" gives -42.
bool StrictInt(std::string_view s, int& out) {
  s = Trim(s);
  if (s.empty() || s.size() > 6) return false;
  size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  int v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = s[0] == '-' ? -v : v;
  return true;
}

// True when no byte has its high bit set; such strings need no code-page decoding.
bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Splits the bytes into groups, one code line and one value line each.
class Tokenizer {
 public:
  // Holds only a view, so the bytes must outlive the tokenizer.
  explicit Tokenizer(std::string_view bytes) : bytes_(bytes) {}

  // The next group; false at the end of the bytes or on a line that is not a
  // group code (then `error` says which).
  bool Next(int& code, std::string_view& value, std::string& error) {
    std::string_view codeLine;
    // Running out of bytes where a code line is due is the normal end, and error stays empty.
    if (!NextLine(codeLine)) return false;
    if (!StrictInt(codeLine, code)) {
      // A blank last line of the file ends reading quietly instead of being reported as a bad
      // group code.
      if (Trim(codeLine).empty() && pos_ >= bytes_.size()) return false;  // blank last line
      // line_ was already advanced by NextLine, so it is the 1-based number of the offending line.
      error = "第" + std::to_string(line_) + "行应为组码，这不是有效的DXF图形文件。";
      return false;
    }
    // A code line with no value line after it returns false with no error, like the end of the
    // file.
    return NextLine(value);
  }

 private:
  // Lines end at '\n', and one trailing '\r' is dropped, so CRLF and LF files read alike. The last
  // line may lack a newline.
  bool NextLine(std::string_view& out) {
    if (pos_ >= bytes_.size()) return false;
    size_t nl = bytes_.find('\n', pos_);
    size_t end = nl == std::string_view::npos ? bytes_.size() : nl;
    out = bytes_.substr(pos_, end - pos_);
    if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
    pos_ = nl == std::string_view::npos ? bytes_.size() : nl + 1;
    ++line_;
    return true;
  }

  std::string_view bytes_;
  // Offset of the first unread byte; equals the size once everything is read.
  size_t pos_ = 0;
  // Count of lines read so far, used only for the error message.
  size_t line_ = 0;
};

// The code page of the file's strings, from $ACADVER and $DWGCODEPAGE of its header.
std::string CodepageOf(std::string_view bytes, std::string& version) {
  // A separate pass over the bytes runs before the Reader's own pass, because every string must be
  // decoded with the code page that the header names.
  Tokenizer t(bytes);
  int code;
  std::string_view value;
  std::string error, codepage, key;
  while (t.Next(code, value, error)) {
    // Stops at the first ENDSEC, so only the first section is searched for the two variables.
    if (code == 0 && Trim(value) == "ENDSEC") break;
    // A 9 group names the variable that the following value groups belong to.
    if (code == 9) {
      key = std::string(Trim(value));
    } else if (key == "$ACADVER" && code == 1) {
      version = UpperAscii(Trim(value));
    } else if (key == "$DWGCODEPAGE" && code == 3) {
      codepage = std::string(Trim(value));
    }
  }
  // Six-character versions compare as strings because their digits line up. Example: "AC1018" <
  // "AC1021" uses $DWGCODEPAGE, while "AC1032" gives UTF-8 whatever the code page says.
  if (version.size() == 6 && version.rfind("AC", 0) == 0 && version >= "AC1021") return "UTF-8";
  return dxf::IconvNameForCodepage(codepage);
}

// Builds the document and the source from the file's records.
class Reader {
 public:
  // Tables that the drawing already holds are indexed by upper-case name, so entries of the same
  // name in the file update them instead of being added twice.
  Reader(std::string_view bytes, Drawing& d, dxf::Source& src, DxfReadReport& report)
      : tok_(bytes), d_(d), src_(src), report_(report) {
    std::string version;
    std::string codepage = CodepageOf(bytes, version);
    decoder_ = std::make_unique<dxf::TextDecoder>(codepage);
    src_.version = version;
    for (size_t i = 0; i < d_.layers.size(); ++i) layers_[UpperAscii(d_.layers[i].name)] = i;
    for (size_t i = 0; i < d_.textStyles.size(); ++i) styles_[UpperAscii(d_.textStyles[i].name)] = i;
  }

  // Section handlers stop with their ENDSEC, or the end of the groups, as the current group, so
  // the loop can step past it. Success comes only from reaching an EOF record.
  bool Run() {
    if (!NextGroup()) return Fail();
    // Comments before the first section are passed over.
    while (have_ && code_ == 999) NextGroup();
    // A file that does not open with a SECTION record fails as "not a DXF file", because
    // sawSection_ is still false.
    if (!have_ || code_ != 0 || Trim(value_) != "SECTION") return Fail();
    while (have_) {
      // Groups outside any record are passed over one at a time.
      if (code_ != 0) {
        NextGroup();
        continue;
      }
      std::string_view type = Trim(value_);
      // Names are resolved only when EOF is reached, after every section has been read.
      if (type == "EOF") {
        Done();
        return true;
      }
      if (type != "SECTION") {  // stray record between sections
        SkipRecord();
        continue;
      }
      // Steps to the group after SECTION, which normally is the 2 group holding the section name.
      NextGroup();
      std::string name;
      if (have_ && code_ == 2) {
        name = UpperAscii(Trim(value_));
        NextGroup();
      }
      // The header is read group by group; every other section is first collected as records.
      if (name == "HEADER") {
        Header();
      } else {
        std::vector<Record> records = SectionRecords();
        if (name == "CLASSES") {
          src_.classes = std::move(records);
        } else if (name == "TABLES") {
          Tables(records);
        } else if (name == "BLOCKS") {
          Blocks(records);
        } else if (name == "ENTITIES") {
          // Model space: here group 67 marks paper-space entities, unlike in blocks.
          Entities(records, d_.modelSpace, true);
        } else if (name == "OBJECTS") {
          src_.objects = std::move(records);
          src_.hasObjects = true;
        } else {
          // Unknown sections, including nameless ones, are kept whole with their name so they are
          // written back.
          src_.otherSections.emplace_back(name, std::move(records));
        }
      }
      // A bad group code stops reading, and Fail then returns the tokenizer's message.
      if (!error_.empty()) break;
      // Now at ENDSEC (or the end): go past it.
      if (have_ && code_ == 0 && Trim(value_) == "ENDSEC") NextGroup();
    }
    // Groups that run out without an EOF record end here as a failure.
    return Fail();
  }

  const std::string& error() const { return error_; }

 private:
  // Leaves any tokenizer message in place, so the more specific error wins.
  bool Fail() {
    if (error_.empty()) {
      error_ = sawSection_ ? "DXF图形文件不完整（缺少文件结束标记EOF），可能已损坏。" : "不是DXF图形文件。";
    }
    return false;
  }

  // have_ becomes false at the end or on a bad code line, and then error_ holds the message.
  // value_ views into the file bytes, not a copy.
  bool NextGroup() {
    std::string_view v;
    have_ = tok_.Next(code_, v, error_);
    value_ = v;
    // Remembering a SECTION lets Fail tell a truncated file apart from one that is not DXF at all.
    if (have_ && code_ == 0 && !sawSection_ && Trim(v) == "SECTION") sawSection_ = true;
    return have_;
  }

  // Plain ASCII without a backslash is copied as it is. Anything else goes through the decoder for
  // the code page and the escapes. Null bytes are removed afterwards.
  std::string Value(std::string_view v) {
    std::string s;
    if (IsAscii(v) && v.find('\\') == std::string_view::npos) {
      s.assign(v);
    } else {
      s = decoder_->Decode(v);
    }
    if (s.find('\0') != std::string::npos) std::erase(s, '\0');
    return s;
  }

  // Moves past the current 0 group and every group up to the next 0 group.
  void SkipRecord() {
    NextGroup();
    while (have_ && code_ != 0) NextGroup();
  }

  // The records of a section up to its ENDSEC (left as the current group).
  std::vector<Record> SectionRecords() {
    std::vector<Record> out;
    while (have_ && code_ != 0) NextGroup();  // groups of no record
    while (have_) {
      std::string_view type = Trim(value_);
      // An EOF inside a section also ends it, so Run sees the EOF next and finishes.
      if (type == "ENDSEC" || type == "EOF") break;
      Record r;
      r.type = std::string(type);
      NextGroup();
      while (have_ && code_ != 0) {
        // Every handle seen is recorded, so new entities never reuse one.
        NoteHandle(code_, value_);
        r.groups.push_back({code_, Value(value_)});
        NextGroup();
      }
      out.push_back(std::move(r));
    }
    return out;
  }

  // A value of "2F" (47) raises nextHandle to at least 48. An unparsable value gives 0, which
  // never raises it from its starting value of 1.
  void NoteHandle(int code, std::string_view value) {
    if (code == 5 || code == 105) {
      unsigned long long h = dxf::ParseHandle(value);
      if (h >= src_.nextHandle) src_.nextHandle = h + 1;
    }
  }

  // Each 9 group starts a variable whose value groups run up to the next 9 or 0 group. Every
  // variable is kept in file order, whether it is read or not.
  void Header() {
    while (have_ && code_ != 0) {
      // Groups before the first 9 group belong to no variable and are dropped.
      if (code_ != 9) {
        NextGroup();
        continue;
      }
      std::string name(Trim(value_));
      std::vector<Group> groups;
      NextGroup();
      while (have_ && code_ != 0 && code_ != 9) {
        groups.push_back({code_, Value(value_)});
        NextGroup();
      }
      Variable(name, groups);
      src_.header.emplace_back(std::move(name), std::move(groups));
    }
  }

  void Variable(const std::string& name, const std::vector<Group>& groups) {
    // Only the first value group of a variable is read, with \U+ escapes resolved.
    if (groups.empty()) return;
    std::string k = UpperAscii(name);
    std::string value = dxf::DecodeUnicodeEscapes(Trim(groups.front().value));
    if (k == "$PDMODE" || k == "$PDSIZE" || k == "$LWDISPLAY" || k == "$INSUNITS") {
      d_.SetVariable(k, ParseReal(value, 0));
    } else if (k == "$CLAYER") {
      // An empty value leaves the current name unchanged. Done later maps the name to a table
      // entry or a default.
      if (!value.empty()) d_.currentLayer = value;
    } else if (k == "$TEXTSTYLE") {
      if (!value.empty()) d_.currentTextStyle = value;
    } else if (k == "$HANDSEED") {
      // The seed itself becomes the floor, unlike NoteHandle, which adds 1 to the largest handle
      // seen.
      unsigned long long h = dxf::ParseHandle(value);
      if (h > src_.nextHandle) src_.nextHandle = h;
    }
  }

  // Records arrive flat: a TABLE record opens a table, and its entries follow until ENDTAB.
  // Records outside a table are dropped. Every entry is kept as records, including the ones read
  // below.
  void Tables(std::vector<Record>& records) {
    dxf::Table* table = nullptr;
    for (Record& r : records) {
      if (r.type == "TABLE") {
        src_.tables.push_back({UpperAscii(Trim(r.Str(2))), std::move(r), {}});
        // The pointer stays valid because tables grows only at the next TABLE record, which
        // replaces the pointer.
        table = &src_.tables.back();
      } else if (r.type == "ENDTAB") {
        table = nullptr;
      } else if (table) {
        // The entry is read before the move below leaves r empty.
        if (table->name == "LAYER" && r.type == "LAYER") ReadLayer(r);
        if (table->name == "STYLE" && r.type == "STYLE") ReadStyle(r);
        if (table->name == "VPORT" && r.type == "VPORT") ReadViewport(r);
        table->entries.push_back(std::move(r));
      }
    }
  }

  void ReadLayer(const Record& r) {
    Fields f(r);
    Layer& layer = LayerNamed(f.Str(2));
    // A negative color means the layer is off, and its magnitude is the color. Example: -3 gives
    // off and color 3, while 0 or 300 gives color 7.
    long long color = f.Int(62, 7);
    layer.off = color < 0;
    if (color < 0) color = -color;
    layer.color = (color >= 1 && color <= 255) ? static_cast<int>(color) : 7;
    layer.flags = static_cast<int>(f.Int(70, 0));
    long long lw = f.Int(370, kLineweightDefault);
    layer.lineweight = (lw >= -3 && lw <= 211) ? static_cast<int>(lw) : kLineweightDefault;
  }

  void ReadStyle(const Record& r) {
    Fields f(r);
    std::string name = f.Str(2);
    // Shape-file entries have no name and are kept only as records.
    if (name.empty()) return;  // shape files have nameless style entries
    TextStyle& s = StyleNamed(name);
    s.flags = static_cast<int>(f.Int(70, 0));
    // Finite replaces values that are NaN or infinite with the defaults.
    s.fixedHeight = Finite(f.Real(40, 0), 0);
    s.widthFactor = Finite(f.Real(41, 1), 1);
    s.obliqueDeg = Finite(f.Real(50, 0), 0);
    s.generation = static_cast<int>(f.Int(71, 0));
    s.lastHeight = Finite(f.Real(42, 2.5), 2.5);
    s.font = f.Str(3);
    s.bigFont = f.Str(4);
    // Reset first, so extended data missing from a repeated entry does not keep earlier values.
    s.typeface.clear();
    s.typefaceFlags = 0;
    // Only the first "ACAD" extended-data block is searched, up to the next 1001 group. The first
    // 1000 string becomes the typeface, and the last 1071 value becomes its flags.
    for (size_t k = 0; k < r.groups.size(); ++k) {
      if (r.groups[k].code != 1001 || Trim(r.groups[k].value) != "ACAD") continue;
      for (size_t m = k + 1; m < r.groups.size() && r.groups[m].code != 1001; ++m) {
        if (r.groups[m].code == 1000 && s.typeface.empty()) s.typeface = r.groups[m].value;
        if (r.groups[m].code == 1071) s.typefaceFlags = static_cast<int>(ParseInt(r.groups[m].value, 0));
      }
      break;
    }
  }

  void ReadViewport(const Record& r) {
    Fields f(r);
    // Only the first *ACTIVE entry is considered. Without a finite centre and a positive height,
    // the view stays as it was.
    if (sawView_ || UpperAscii(Trim(f.Str(2))) != "*ACTIVE") return;
    sawView_ = true;
    double x = f.Real(12, NAN), y = f.Real(22, NAN), h = f.Real(40, NAN);
    if (AllFinite({x, y, h}) && h > 0) {
      d_.view.mode = View::Mode::Centre;
      d_.view.centre = {x, y};
      d_.view.height = h;
    }
  }

  // A block runs from its BLOCK record to ENDBLK. A missing ENDBLK ends it at the next BLOCK
  // record, and it then gets a bare ENDBLK record with no groups.
  void Blocks(std::vector<Record>& records) {
    size_t i = 0;
    while (i < records.size()) {
      if (records[i].type != "BLOCK") {
        ++i;  // stray records outside a block
        continue;
      }
      Record head = std::move(records[i++]);
      size_t end = i;
      while (end < records.size() && records[end].type != "ENDBLK" && records[end].type != "BLOCK") ++end;
      Record tail;
      tail.type = "ENDBLK";
      std::vector<Record> content(std::make_move_iterator(records.begin() + static_cast<long>(i)),
                                  std::make_move_iterator(records.begin() + static_cast<long>(end)));
      // The ENDBLK is taken only when it is what stopped the scan.
      if (end < records.size() && records[end].type == "ENDBLK") tail = std::move(records[end++]);
      i = end;

      Fields f(head);
      std::string name = f.Str(2);
      // When group 2 is empty, the name comes from group 3.
      if (name.empty()) name = f.Str(3);
      std::string key = UpperAscii(name);
      // The first definition of a name wins; later ones are dropped with their content.
      if (name.empty() || src_.blockHeads.count(key)) continue;  // nameless or repeated: not readable
      src_.blockHeads.emplace(key, std::make_pair(std::move(head), std::move(tail)));
      // Their BLOCK and ENDBLK records are kept for writing, but their content is not read into
      // the document.
      if (key == "*MODEL_SPACE" || key == "*PAPER_SPACE") continue;  // their entities are in ENTITIES
      d_.blocks.push_back(Block{name, {Finite(f.Real(10), 0), Finite(f.Real(20), 0), Finite(f.Real(30), 0)}, {}});
      Block& b = d_.blocks.back();
      // Done resolves block references through this map by upper-case name.
      blocks_[key] = &b;
      // false: inside a block, group 67 does not make an entity a paper-space one.
      Entities(content, b.entities, false);
    }
  }

  // Groups entity records (a POLYLINE with its VERTEX and SEQEND records, an
  // INSERT with its ATTRIB records) and adds them to `list`.
  void Entities(std::vector<Record>& records, EntityList& list, bool modelSpace) {
    size_t i = 0;
    while (i < records.size()) {
      auto raw = std::make_shared<dxf::RawEntity>();
      const std::string type = records[i].type;
      raw->records.push_back(std::move(records[i++]));
      // An INSERT takes a SEQEND only after at least one ATTRIB, so an INSERT without attributes
      // never swallows a SEQEND that is not its own. A POLYLINE always takes the SEQEND that
      // follows it.
      if (type == "POLYLINE" || type == "INSERT") {
        const char* child = type == "POLYLINE" ? "VERTEX" : "ATTRIB";
        bool any = false;
        while (i < records.size() && records[i].type == child) {
          raw->records.push_back(std::move(records[i++]));
          any = true;
        }
        if ((any || type == "POLYLINE") && i < records.size() && records[i].type == "SEQEND")
          raw->records.push_back(std::move(records[i++]));
      }
      Fields f(raw->records.front());
      // Paper-space entities get no shape from ShapeOf and keep an empty box.
      raw->paperSpace = modelSpace && f.Int(67, 0) == 1;
      Entity e;
      e.layer = f.Str(8);
      if (e.layer.empty()) e.layer = "0";
      long long color = f.Int(62, kColorByLayer);
      // Colors outside 0..256 fall back to by-layer.
      e.color = (color >= 0 && color <= 256) ? static_cast<int>(color) : kColorByLayer;
      std::optional<Shape> shape = ShapeOf(*raw);
      // Entities with a readable shape get an empty box; those kept only as records get the
      // extents of their points.
      if (!raw->paperSpace) raw->box = shape ? Box{} : RawBox(*raw);
      if (shape) {
        e.shape = std::move(*shape);
        // The list and index are remembered so that Done can resolve names and attach the records
        // once every section is read.
        pending_.push_back({&list, list.size(), std::move(raw)});
      } else {
        Foreign(raw->records.front().type);
        e.shape = RawShape{std::move(raw)};
      }
      list.push_back(std::move(e));
    }
  }

  // Counts an entity kept only as records, in total and per record type.
  void Foreign(const std::string& type) {
    ++report_.foreignEntities;
    ++report_.foreignKinds[type];
  }

  // Names made to match the tables; the records of every read entity attached.
  void Done() {
    for (Pending& p : pending_) {
      Entity& e = (*p.list)[p.index];
      // A reference whose block is not defined is turned back into records only and counted as
      // foreign.
      if (auto* ins = e.As<InsertShape>()) {
        auto found = blocks_.find(UpperAscii(ins->block));
        if (found == blocks_.end()) {
          // A reference to a block the file does not define: kept as it was.
          Foreign("INSERT");
          p.raw->box = RawBox(*p.raw);
          e.shape = RawShape{std::move(p.raw)};
          continue;
        }
        // The reference takes the spelling of the block definition, so "door" becomes "Door" if
        // that is how the block was named.
        ins->block = found->second->name;
      }
      // Unknown styles and layers are created here, so every name used by a read entity exists in
      // the tables.
      if (auto* t = e.As<TextShape>()) t->style = StyleNamed(t->style).name;
      e.layer = LayerNamed(e.layer).name;
      auto origin = std::make_shared<dxf::EntityOrigin>();
      // The records move into the origin, leaving p.raw empty. The origin also keeps a copy of the
      // layer, color and shape as read.
      origin->raw = std::move(*p.raw);
      origin->layer = e.layer;
      origin->color = e.color;
      origin->shape = e.shape;
      e.origin = std::move(origin);
    }
    // Entities kept only as records also get layers, so every layer they name exists.
    auto rawLayers = [&](EntityList& list) {
      for (Entity& e : list)
        if (e.As<RawShape>()) e.layer = LayerNamed(e.layer).name;
    };
    rawLayers(d_.modelSpace);
    for (Block& b : d_.blocks) rawLayers(b.entities);
    auto layer = layers_.find(UpperAscii(d_.currentLayer));
    // A current layer or style missing from the tables falls back to "0" or "Standard" rather than
    // creating a new entry.
    d_.currentLayer = layer == layers_.end() ? std::string("0") : d_.layers[layer->second].name;
    auto style = styles_.find(UpperAscii(d_.currentTextStyle));
    d_.currentTextStyle = style == styles_.end() ? std::string("Standard") : d_.textStyles[style->second].name;
  }

  static double Finite(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

  // The layer or style of that name, created when missing (names compare case-blind).
  Layer& LayerNamed(const std::string& name) {
    // An empty name stands for "0". A new entry keeps the spelling of the first name that asked
    // for it.
    const std::string n = name.empty() ? std::string("0") : name;
    // The index stored is the size before the push_back, which is exactly where the new layer
    // lands.
    auto [it, added] = layers_.try_emplace(UpperAscii(n), d_.layers.size());
    if (added) d_.layers.push_back(Layer{n});
    return d_.layers[it->second];
  }
  TextStyle& StyleNamed(const std::string& name) {
    const std::string n = name.empty() ? std::string("Standard") : name;
    auto [it, added] = styles_.try_emplace(UpperAscii(n), d_.textStyles.size());
    if (added) {
      TextStyle s;
      s.name = n;
      d_.textStyles.push_back(s);
    }
    return d_.textStyles[it->second];
  }

  // An entity with a shape whose names and origin are still to be set: the list, its place in that
  // list and its records.
  struct Pending {
    EntityList* list;
    size_t index;
    std::shared_ptr<dxf::RawEntity> raw;
  };

  Tokenizer tok_;
  Drawing& d_;
  dxf::Source& src_;
  DxfReadReport& report_;
  // Made in the constructor from the code page found by CodepageOf.
  std::unique_ptr<dxf::TextDecoder> decoder_;
  bool have_ = false;
  int code_ = 0;
  // Views into the file bytes given to the tokenizer.
  std::string_view value_;
  std::string error_;
  bool sawSection_ = false;
  bool sawView_ = false;
  std::vector<Pending> pending_;
  // Upper-case name to index in d_.layers; styles_ does the same for d_.textStyles.
  std::unordered_map<std::string, size_t> layers_;
  std::unordered_map<std::string, size_t> styles_;
  // Upper-case name to the block in d_.blocks, used to resolve INSERT names.
  std::unordered_map<std::string, Block*> blocks_;
};

}  // namespace

std::optional<Drawing> ReadDxf(std::string_view bytes, DxfReadReport* report) {
  DxfReadReport local;
  DxfReadReport& rep = report ? *report : local;
  // The caller's report is cleared, so it never keeps counts from an earlier read.
  rep = DxfReadReport{};
  // A UTF-8 byte order mark is dropped so that the first group code parses.
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (Trim(bytes).empty() || bytes.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    rep.error = "文件是空的，不是DXF图形文件。";
    return std::nullopt;
  }
  // Binary DXF files begin with this sentinel.
  if (bytes.substr(0, 18) == "AutoCAD Binary DXF") {
    rep.error = "不支持二进制格式的DXF文件，请另存为文本格式（ASCII）的DXF文件。";
    return std::nullopt;
  }
  Drawing drawing;
  auto source = std::make_shared<dxf::Source>();
  Reader reader(bytes, drawing, *source, rep);
  if (!reader.Run()) {
    rep.error = reader.error();
    return std::nullopt;
  }
  // The source is attached only on success; a failed read returns nothing.
  drawing.source = std::move(source);
  return drawing;
}

std::optional<Drawing> LoadDxf(const std::filesystem::path& path, DxfReadReport* report) {
  std::optional<std::string> bytes = ReadFileBytes(path);
  // When the file cannot be read, the report, if one was given, holds only the error.
  if (!bytes) {
    if (report) {
      *report = DxfReadReport{};
      report->error = "无法打开文件：" + PathToUtf8(path);
    }
    return std::nullopt;
  }
  std::optional<Drawing> d = ReadDxf(*bytes, report);
  // The path is set only after a successful parse.
  if (d) d->path = path;
  return d;
}

}  // namespace rs
