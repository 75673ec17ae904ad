// Writes a Drawing as a DXF file.
//
// The document's tables, blocks and entities are written around what the file
// it was read from held (its Source): header variables, table entries,
// classes, objects and entities of other kinds go back as they were read,
// entities the program did not change go back as their own records (handle,
// extended data and all), and what the program added is appended with handles
// above every handle of the file and owners that exist. A first pass without
// output counts the handles, so that $HANDSEED is exact and the header can be
// written first; the file is then streamed out in pieces.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <unordered_map>

#include "drawing/dxf.h"
#include "drawing/dxf_records.h"
#include "drawing/dxf_text.h"
#include "platform/text_file.h"

namespace rs {
namespace {

using dxf::FormatReal;
using dxf::Group;
using dxf::Record;
using dxf::UpperAscii;

// Width / height of the window that the stored view assumes.
constexpr double kViewAspect = 1.6;
// Pieces handed to the file while writing.
constexpr size_t kChunkBytes = 1 << 20;

// Unlike the reader's test, CR and LF count as not plain here. That sends them through Encode,
// which blanks them; written raw they would end the group's line early.
bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\r' || c == '\n') return false;
  return true;
}

// The group writer: codes right-aligned in three columns, CR LF after every
// line, strings encoded once (names and short texts from a cache), output
// handed on in pieces. A dry writer only counts handles.
class Out {
 public:
  using Sink = std::function<bool(std::string_view)>;
  // A dry writer reserves no buffer, and every write method returns at once. Only the Writer's
  // handle counter moves, which is all the counting pass needs.
  Out(bool utf8, bool dry, Sink sink) : utf8_(utf8), dry_(dry), sink_(std::move(sink)) {
    if (!dry_) buf_.reserve(kChunkBytes + 4096);
  }

  bool dry() const { return dry_; }

  // A value already in the file's encoding (ASCII).
  void Raw(int code, std::string_view value) {
    if (dry_) return;
    char c[8];
    // "%3d" right-aligns codes: 0 becomes "  0" and 330 stays "330". Four-digit codes such as 1001
    // take four columns.
    int n = std::snprintf(c, sizeof c, "%3d\r\n", code);
    buf_.append(c, static_cast<size_t>(n));
    buf_.append(value);
    buf_.append("\r\n");
    // The buffer is flushed once it reaches kChunkBytes. Without a sink, Flush does nothing, so
    // the buffer grows to hold the whole file.
    if (buf_.size() >= kChunkBytes) Flush();
  }
  void Str(int code, std::string_view utf8) {
    if (dry_) return;
    if (IsAscii(utf8)) return Raw(code, utf8);
    // Names and short texts repeat a lot, so their encoded form is cached. The whole cache is
    // dropped once it passes 8192 entries, which bounds its memory.
    if (utf8.size() <= 64) {
      auto it = cache_.find(std::string(utf8));
      if (it == cache_.end()) {
        if (cache_.size() > 8192) cache_.clear();
        it = cache_.emplace(std::string(utf8), Encode(utf8)).first;
      }
      return Raw(code, it->second);
    }
    Raw(code, Encode(utf8));
  }
  void Int(int code, long long v) {
    if (dry_) return;
    Raw(code, std::to_string(v));
  }
  void Real(int code, double v) {
    if (dry_) return;
    Raw(code, FormatReal(v));
  }
  void Hex(int code, unsigned long long v) {
    if (dry_) return;
    char b[24];
    // Handles are written in upper-case hex without leading zeros: 255 becomes "FF".
    std::snprintf(b, sizeof b, "%llX", v);
    Raw(code, b);
  }
  // The three components go to code, code + 10 and code + 20: 10 gives 10/20/30 and 110 gives
  // 110/120/130.
  void Point(int code, double x, double y, double z) {
    Real(code, x);
    Real(code + 10, y);
    Real(code + 20, z);
  }

  // Hands what is written so far to the sink, then lets `more` hand bytes
  // of its own to the same sink (false when it fails).
  void Splice(const std::function<bool(const Sink&)>& more) {
    if (dry_) return;
    // Flushing first keeps the file in order: what was buffered goes out before the spliced bytes.
    // After an earlier failure, `more` is not called.
    Flush();
    if (ok_ && sink_ && !more(sink_)) ok_ = false;
  }

  // Hands what is left to the sink; false when the sink failed at any time.
  bool Finish() {
    // The last piece goes out here. ok_ stays false if any earlier piece or splice failed.
    Flush();
    return ok_;
  }
  // With a null sink nothing is ever flushed, so this holds the complete file text.
  std::string& text() { return buf_; }

 private:
  std::string Encode(std::string_view utf8) {
    // UTF-8 files (AC1021 on, as WriteTo decides) only need CR and LF blanked; older files go
    // through the CP936 encoder.
    if (!utf8_) return encoder_.Encode(utf8);
    std::string s(utf8);
    for (char& c : s)
      if (c == '\r' || c == '\n') c = ' ';
    return s;
  }
  void Flush() {
    if (!sink_ || buf_.empty()) return;
    // After the first failure, later pieces are dropped instead of sent, but the buffer is still
    // cleared so it does not grow.
    if (ok_ && !sink_(buf_)) ok_ = false;
    buf_.clear();
  }

  bool utf8_;
  bool dry_;
  Sink sink_;
  bool ok_ = true;
  std::string buf_;
  dxf::TextEncoder encoder_;
  std::unordered_map<std::string, std::string> cache_;
};

bool SameName(std::string_view a, std::string_view b) { return UpperAscii(a) == UpperAscii(b); }

// An out-of-range value gives the fallback, not the nearest bound: with range 1 to 255 and
// fallback 7, 300 gives 7.
int Clamp(int color, int lo, int hi, int fallback) { return (color >= lo && color <= hi) ? color : fallback; }

// Sets group `code` of a record to `value` unless it already holds the same
// number (or text); a missing group is added before the extended data.
void SetGroup(Record& r, int code, const std::string& value, bool numeric, const std::string& missingMeans) {
  // A numeric comparison treats "1", " 1.0" and "1" as the same, so the record keeps its own
  // spelling. Values that are not numbers parse to NaN and never compare equal, so they are always
  // rewritten.
  auto same = [&](const std::string& v) {
    if (!numeric) return v == value;
    return dxf::ParseReal(v, NAN) == dxf::ParseReal(value, NAN);
  };
  for (Group& g : r.groups) {
    // Only groups before the first extended-data code (1000 and up) are searched, so matching
    // codes inside extended data are never touched.
    if (g.code >= 1000) break;
    if (g.code == code) {
      if (!same(g.value)) g.value = value;
      return;
    }
  }
  // A missing group is added only if the value differs from what its absence means. For example,
  // flags of 0 with missingMeans "0" add nothing.
  if (same(missingMeans)) return;
  auto at = r.groups.begin();
  while (at != r.groups.end() && at->code < 1000) ++at;
  r.groups.insert(at, {code, value});
}

std::string Num(long long v) { return std::to_string(v); }

// Model-space entities written beforehand (DxfStream): their extents, the
// handles they took, and how to hand their bytes on.
struct StreamedEntities {
  // The union of the extents of every batch taken, or nullopt while no batch had any.
  std::optional<Box> extents;
  // The handle of the first streamed entity, learned from EntityStart's dry run.
  unsigned long long firstHandle = 0;
  // The next free handle after the last streamed entity; it grows with each batch.
  unsigned long long endHandle = 0;
  // Appends the spool's bytes to the output; DxfStream::Finish sets it.
  std::function<bool(const Out::Sink&)> copy;
  bool handlesMatch = true;  // set by the writer: the entities start where it expected
};

class Writer {
 public:
  Writer(const Drawing& d, Out& o, unsigned long long firstHandle, StreamedEntities* streamed = nullptr)
      : d_(d), o_(o), streamed_(streamed), next_(firstHandle) {
    // Without a source, src_ points at a static empty Source, so every section can loop over it
    // without null checks.
    src_ = d.source.get();
    static const dxf::Source kEmpty;
    if (!src_) src_ = &kEmpty;
  }

  static std::string VersionOf(const Drawing& d) {
    std::string v = d.source ? d.source->version : std::string();
    // The version is kept only if it has 6 characters, starts with "AC10" and compares above
    // "AC1015" and at most "AC1032" as a string. "AC1027" is kept; "AC1009" or an empty version
    // becomes "AC1015".
    if (v.size() == 6 && v.rfind("AC10", 0) == 0 && v > "AC1015" && v <= "AC1032") return v;
    return "AC1015";
  }

  unsigned long long Write(unsigned long long handseed) {
    // The order matters for handles: Tables records the block-record handles that Blocks and the
    // entities later look up through RecordOf. The return value is the next free handle, which the
    // counting pass hands over as $HANDSEED.
    Collect();
    Header(handseed);
    Classes();
    Tables();
    Blocks();
    EntitiesSection();
    Objects();
    // Sections this writer does not model go last, unchanged; with owner 0, Verbatim adds no
    // handles to them.
    for (const auto& [name, records] : src_->otherSections) {
      o_.Raw(0, "SECTION");
      o_.Str(2, name);
      for (const Record& r : records) Verbatim(r, 0);
      o_.Raw(0, "ENDSEC");
    }
    o_.Raw(0, "EOF");
    return next_;
  }

  // Everything before the entities, for its handles: the first handle of
  // the entities and the owners of model-space and paper-space entities.
  void EntityStart(unsigned long long& first, unsigned long long& model, unsigned long long& paper) {
    // This repeats Write's steps up to the entities, with the same handle counter. The first
    // entity handle it finds therefore matches the later Write as long as the tables stay the
    // same.
    Collect();
    Header(0);
    Classes();
    Tables();
    Blocks();
    first = next_;
    model = RecordOf("*Model_Space");
    paper = RecordOf("*Paper_Space");
  }

  // Model-space entities from `first` on, as EntitiesSection writes them; the next free handle.
  unsigned long long Entities(const EntityList& list, unsigned long long model, unsigned long long paper) {
    // A Writer built only to stream entities has not run Collect, so the block names are gathered
    // here. Otherwise every INSERT would be dropped as naming an unknown block.
    if (blockKeys_.empty())
      for (const Block& b : d_.blocks)
        if (!b.name.empty()) blockKeys_.insert(UpperAscii(b.name));
    for (const Entity& e : list) {
      const auto* raw = e.As<RawShape>();
      // Records read from paper space go under the paper-space block record; everything else goes
      // under model space.
      WriteEntity(e, raw && raw->raw && raw->raw->paperSpace ? paper : model);
    }
    return next_;
  }

 private:
  // Both passes must call this in the same order, or $HANDSEED and the real handles would
  // disagree.
  unsigned long long NewHandle() { return next_++; }

  // Layers and styles that the document or its entities name.
  void Collect() {
    auto needLayer = [&](const std::string& name) {
      // Names are keyed upper-case, so "Walls" and "WALLS" are one layer, and the first spelling
      // met wins. An empty name means layer "0", just as an empty style means "Standard".
      std::string n = name.empty() ? "0" : name;
      if (layerKeys_.insert(UpperAscii(n)).second) {
        Layer l;
        l.name = n;
        layers_.push_back(l);
      }
    };
    auto needStyle = [&](const std::string& name) {
      std::string n = name.empty() ? "Standard" : name;
      if (styleKeys_.insert(UpperAscii(n)).second) {
        TextStyle s;
        s.name = n;
        styles_.push_back(s);
      }
    };
    // The document's own layers come first in their order, then "0", the current layer and the
    // layers entities name. A name added only by needLayer gets a default Layer.
    for (const Layer& l : d_.layers)
      if (!l.name.empty() && layerKeys_.insert(UpperAscii(l.name)).second) layers_.push_back(l);
    needLayer("0");
    needLayer(d_.currentLayer);
    for (const TextStyle& s : d_.textStyles)
      if (!s.name.empty() && styleKeys_.insert(UpperAscii(s.name)).second) styles_.push_back(s);
    needStyle("Standard");
    needStyle(d_.currentTextStyle);
    auto collect = [&](const EntityList& list) {
      for (const Entity& e : list) {
        // Raw entities are written as their records, which already name their layers, so they add
        // no table entries.
        if (e.As<RawShape>()) continue;
        needLayer(e.layer);
        if (const auto* t = e.As<TextShape>()) needStyle(t->style);
      }
    };
    for (const Block& b : d_.blocks) {
      // Blocks with an empty name, or a name already seen in any case, are skipped with all their
      // entities and never written.
      if (b.name.empty() || !blockKeys_.insert(UpperAscii(b.name)).second) continue;
      blocks_.push_back(&b);
      collect(b.entities);
    }
    collect(d_.modelSpace);
  }

  const dxf::Table* SourceTable(std::string_view name) const {
    for (const dxf::Table& t : src_->tables)
      if (t.name == name) return &t;
    return nullptr;
  }

  // A record of the file written back: a handle and an owner given where it
  // has none (files without handles), strings encoded for this file.
  unsigned long long Verbatim(const Record& r, unsigned long long owner, bool needsHandle = false) {
    // A DIMSTYLE record carries its handle in group 105; every other record carries it in group 5.
    int handleCode = r.type == "DIMSTYLE" ? 105 : 5;
    unsigned long long handle = 0;
    bool hasOwner = false;
    for (const Group& g : r.groups) {
      if (g.code >= 1000) break;
      // The first handle group found wins. A value that parses to 0 counts as no handle.
      if ((g.code == handleCode || g.code == 5) && handle == 0) handle = dxf::ParseHandle(g.value);
      if (g.code == 330) hasOwner = true;
    }
    // A handle is made up only when the record has none and either must have one or has an owner
    // to point to. Classes and other sections pass owner 0 and false, so they never get one.
    bool addHandle = handle == 0 && (needsHandle || owner != 0);
    if (addHandle) handle = NewHandle();
    o_.Str(0, r.type);
    if (addHandle) o_.Hex(handleCode, handle);
    // An owner group is added only when the record has none and an owner is given.
    bool ownerDone = hasOwner || owner == 0;
    // Right after a new handle, the owner goes in at once.
    if (!ownerDone && addHandle) {
      o_.Hex(330, owner);
      ownerDone = true;
    }
    for (const Group& g : r.groups) {
      o_.Str(g.code, g.value);
      // For a record with its own handle, the owner is written right after that handle group.
      if (!ownerDone && (g.code == 5 || g.code == 105)) {
        o_.Hex(330, owner);
        ownerDone = true;
      }
    }
    return handle;
  }

  // ---- HEADER ----
  void Header(unsigned long long handseed) {
    // While streaming, the document's model space holds none of the written entities, so the
    // extents come from the box gathered across all batches.
    auto extents = streamed_ ? streamed_->extents : d_.Extents();
    Vec3 lo{0, 0, 0}, hi{0, 0, 0};
    if (extents) {
      lo = {extents->min.x, extents->min.y, 0};
      hi = {extents->max.x, extents->max.y, 0};
    }
    std::string layer = "0";
    // The name is written with the table's spelling. Collect always adds the current layer and
    // style, so a match is found unless the name is empty.
    for (const Layer& l : layers_)
      if (SameName(l.name, d_.currentLayer)) layer = l.name;
    std::string style = "Standard";
    for (const TextStyle& s : styles_)
      if (SameName(s.name, d_.currentTextStyle)) style = s.name;

    struct Var {
      const char* name;
      std::function<void()> write;
    };
    const std::string version = VersionOf(d_);
    // These variables are always set by this writer. Each lambda writes only the value groups; the
    // caller writes the 9 name group first. $DWGCODEPAGE is fixed to ANSI_936 because non-UTF-8
    // strings are encoded as CP936.
    const std::vector<Var> ours = {
        {"$ACADVER", [&] { o_.Raw(1, version); }},
        {"$DWGCODEPAGE", [&] { o_.Raw(3, "ANSI_936"); }},
        {"$HANDSEED", [&] { o_.Hex(5, handseed); }},
        {"$INSUNITS", [&] { o_.Int(70, d_.insunits); }},
        {"$CLAYER", [&] { o_.Str(8, layer); }},
        {"$TEXTSTYLE", [&] { o_.Str(7, style); }},
        {"$PDMODE", [&] { o_.Int(70, d_.pdmode); }},
        {"$PDSIZE", [&] { o_.Real(40, d_.pdsize); }},
        {"$LWDISPLAY", [&] { o_.Int(290, d_.lwdisplay ? 1 : 0); }},
        {"$EXTMIN", [&] { o_.Point(10, lo.x, lo.y, lo.z); }},
        {"$EXTMAX", [&] { o_.Point(10, hi.x, hi.y, hi.z); }},
        {"$HANDLING", [&] { o_.Int(70, 1); }},
    };
    std::set<std::string> done;
    o_.Raw(0, "SECTION");
    o_.Raw(2, "HEADER");
    // The source's variables keep their order. Those in `ours` get this writer's value, and every
    // other variable is copied group for group.
    for (const auto& [name, groups] : src_->header) {
      std::string key = UpperAscii(name);
      if (!done.insert(key).second) continue;  // a variable given twice is written once
      const Var* mine = nullptr;
      for (const Var& v : ours)
        if (key == v.name) mine = &v;
      o_.Str(9, name);
      if (mine) {
        mine->write();
      } else {
        for (const Group& g : groups) o_.Str(g.code, g.value);
      }
    }
    for (const Var& v : ours) {
      // $HANDLING is rewritten only when the source had it; it is never added. Variables the
      // source already gave are not written twice.
      if (done.count(v.name) || std::string_view(v.name) == "$HANDLING") continue;
      o_.Raw(9, v.name);
      v.write();
    }
    o_.Raw(0, "ENDSEC");
  }

  void Classes() {
    // The CLASSES section is written only when the source had one, with its records copied and no
    // handles added.
    if (src_->classes.empty()) return;
    o_.Raw(0, "SECTION");
    o_.Raw(2, "CLASSES");
    for (const Record& r : src_->classes) Verbatim(r, 0);
    o_.Raw(0, "ENDSEC");
  }

  // ---- TABLES ----
  void Tables() {
    o_.Raw(0, "SECTION");
    o_.Raw(2, "TABLES");
    // Tables the source lacked are created in this order, after all of the source's own tables.
    static const char* kOrder[] = {"VPORT", "LTYPE", "LAYER", "STYLE", "VIEW", "UCS", "APPID", "DIMSTYLE", "BLOCK_RECORD"};
    std::set<std::string> written;
    for (const dxf::Table& t : src_->tables) {
      // A second table of the same name in the source is dropped.
      if (!written.insert(t.name).second) continue;
      Table(t.name, &t);
    }
    for (const char* name : kOrder)
      if (!written.count(name)) Table(name, nullptr);
    o_.Raw(0, "ENDSEC");
  }

  // One table: its head, the file's entries (those of the document updated),
  // then the document's entries the file did not have.
  void Table(const std::string& name, const dxf::Table* src) {
    unsigned long long head;
    size_t count = src ? src->entries.size() : 0;
    if (src) {
      Record h = src->head;
      // The head's count is set to the source's entries plus those Added reports. Added must match
      // what the rest of this method writes, or the count in the file is wrong.
      SetGroup(h, 70, Num(static_cast<long long>(count + Added(name, src))), true, "0");
      head = Verbatim(h, 0, true);
    } else {
      head = NewHandle();
      o_.Raw(0, "TABLE");
      o_.Raw(2, name);
      o_.Hex(5, head);
      // A new table head is owned by handle 0.
      o_.Raw(330, "0");
      o_.Raw(100, "AcDbSymbolTable");
      o_.Int(70, static_cast<long long>(Added(name, nullptr)));
      if (name == "DIMSTYLE") {
        o_.Raw(100, "AcDbDimStyleTable");
        o_.Int(71, 0);
      }
    }
    std::set<std::string> have;
    if (src) {
      for (const Record& r : src->entries) {
        // Entry names are compared upper-case after resolving \U+XXXX escapes, so they match the
        // document's UTF-8 names.
        std::string key = UpperAscii(dxf::DecodeUnicodeEscapes(r.Str(2)));
        have.insert(key);
        if (name == "LAYER") SourceLayer(r, key, head);
        else if (name == "STYLE") SourceStyle(r, key, head);
        else if (name == "VPORT") SourceViewport(r, key, head);
        else if (name == "BLOCK_RECORD") blockRecords_[key] = Verbatim(r, head, true);
        else Verbatim(r, head, true);
      }
    }
    // Every file ends up with an *Active viewport, the three standard linetypes and the ACAD
    // application id, whether or not the source had them.
    if (name == "VPORT" && !have.count("*ACTIVE")) NewViewport(head);
    if (name == "LTYPE") {
      for (const char* lt : {"BYBLOCK", "BYLAYER", "CONTINUOUS"})
        if (!have.count(lt)) NewLinetype(head, lt);
    }
    if (name == "LAYER") {
      for (const Layer& l : layers_)
        if (!have.count(UpperAscii(l.name))) NewLayer(head, l);
    }
    if (name == "STYLE") {
      for (const TextStyle& s : styles_)
        if (!have.count(UpperAscii(s.name))) NewStyle(head, s);
    }
    if (name == "APPID" && !have.count("ACAD")) NewAppid(head, "ACAD");
    // A Standard dimension style is made only when the source had no DIMSTYLE table at all.
    if (name == "DIMSTYLE" && !src) NewDimStyle(head);
    if (name == "BLOCK_RECORD") {
      // The model-space and paper-space records come before the document's own blocks.
      for (const char* b : {"*Model_Space", "*Paper_Space"})
        if (!have.count(UpperAscii(b))) NewBlockRecord(head, b);
      for (const Block* b : blocks_)
        if (!have.count(UpperAscii(b->name))) NewBlockRecord(head, b->name);
    }
    o_.Raw(0, "ENDTAB");
  }

  // How many entries the document adds to a table.
  size_t Added(const std::string& name, const dxf::Table* src) const {
    std::set<std::string> have;
    if (src)
      for (const Record& r : src->entries) have.insert(UpperAscii(dxf::DecodeUnicodeEscapes(r.Str(2))));
    size_t n = 0;
    if (name == "LAYER")
      for (const Layer& l : layers_) n += !have.count(UpperAscii(l.name));
    if (name == "STYLE")
      for (const TextStyle& s : styles_) n += !have.count(UpperAscii(s.name));
    if (name == "BLOCK_RECORD") {
      // Each false test adds 1 and each true test adds 0.
      n += !have.count("*MODEL_SPACE") + !have.count("*PAPER_SPACE");
      for (const Block* b : blocks_) n += !have.count(UpperAscii(b->name));
    }
    if (name == "LTYPE") n += !have.count("BYBLOCK") + !have.count("BYLAYER") + !have.count("CONTINUOUS");
    if (name == "APPID") n += !have.count("ACAD");
    if (name == "VPORT") n += !have.count("*ACTIVE");
    if (name == "DIMSTYLE") n += src ? 0 : 1;
    return n;
  }

  // A source layer whose name matches a document layer takes that layer's colour, flags and
  // lineweight. Any other source layer is copied unchanged.
  void SourceLayer(const Record& r, const std::string& key, unsigned long long head) {
    const Layer* l = nullptr;
    for (const Layer& x : layers_)
      if (UpperAscii(x.name) == key) l = &x;
    if (!l) {
      Verbatim(r, head, true);
      return;
    }
    Record p = r;
    // An out-of-range colour becomes 7, and an off layer is stored as a negative colour: off with
    // colour 5 gives 62 = -5.
    int color = Clamp(l->color, 1, 255, 7);
    SetGroup(p, 62, Num(l->off ? -color : color), true, "7");
    SetGroup(p, 70, Num(l->flags), true, "0");
    SetGroup(p, 370, Num(l->lineweight), true, Num(kLineweightDefault));
    Verbatim(p, head, true);
  }

  void SourceStyle(const Record& r, const std::string& key, unsigned long long head) {
    const TextStyle* s = nullptr;
    for (const TextStyle& x : styles_)
      if (!key.empty() && UpperAscii(x.name) == key) s = &x;
    if (!s) {
      unsigned long long h = Verbatim(r, head, true);
      // Standard's handle is kept so that a new DIMSTYLE can point its group 340 at it.
      if (key == "STANDARD") standardStyle_ = h;
      return;
    }
    Record p = r;
    SetGroup(p, 70, Num(s->flags), true, "0");
    SetGroup(p, 40, FormatReal(s->fixedHeight), true, "0");
    SetGroup(p, 41, FormatReal(s->widthFactor), true, "1");
    SetGroup(p, 50, FormatReal(s->obliqueDeg), true, "0");
    SetGroup(p, 71, Num(s->generation), true, "0");
    SetGroup(p, 42, FormatReal(s->lastHeight), true, "2.5");
    SetGroup(p, 3, s->font, false, "");
    SetGroup(p, 4, s->bigFont, false, "");
    // The TrueType face in the ACAD extended data.
    std::string face;
    int faceFlags = 0;
    // from and to start at the end of the groups, so when there is no ACAD block the erase below
    // removes nothing.
    size_t from = p.groups.size(), to = p.groups.size();
    for (size_t k = 0; k < p.groups.size(); ++k) {
      if (p.groups[k].code != 1001 || p.groups[k].value != "ACAD") continue;
      from = k;
      for (to = k + 1; to < p.groups.size() && p.groups[to].code != 1001; ++to) {
        // The first 1000 group gives the face name; the last 1071 group gives its flags.
        if (p.groups[to].code == 1000 && face.empty()) face = p.groups[to].value;
        if (p.groups[to].code == 1071) faceFlags = static_cast<int>(dxf::ParseInt(p.groups[to].value, 0));
      }
      break;
    }
    // The ACAD block is rebuilt only when the face differs, or when a non-empty face has different
    // flags. The new block is appended at the end of the record.
    if (face != s->typeface || (!face.empty() && faceFlags != s->typefaceFlags)) {
      p.groups.erase(p.groups.begin() + static_cast<long>(from), p.groups.begin() + static_cast<long>(to));
      if (!s->typeface.empty()) {
        p.groups.push_back({1001, "ACAD"});
        p.groups.push_back({1000, s->typeface});
        p.groups.push_back({1071, Num(s->typefaceFlags)});
      }
    }
    unsigned long long h = Verbatim(p, head, true);
    if (key == "STANDARD") standardStyle_ = h;
  }

  void SourceViewport(const Record& r, const std::string& key, unsigned long long head) {
    // Only the first *ACTIVE entry gets the resolved view; later duplicates and other viewports
    // are copied as they are.
    if (key != "*ACTIVE" || viewportDone_) {
      Verbatim(r, head, true);
      return;
    }
    viewportDone_ = true;
    // The view is fitted to a window of kViewAspect. While streaming, it uses the gathered extents
    // because model space is empty by now.
    View v = streamed_ ? d_.ResolvedView(kViewAspect, streamed_->extents) : d_.ResolvedView(kViewAspect);
    Record p = r;
    SetGroup(p, 12, FormatReal(v.centre.x), true, "0");
    SetGroup(p, 22, FormatReal(v.centre.y), true, "0");
    SetGroup(p, 40, FormatReal(v.height), true, "0");
    Verbatim(p, head, true);
  }

  void TableRecordStart(const char* type, unsigned long long owner, const char* subclass) {
    o_.Raw(0, type);
    // DIMSTYLE records take their handle in group 105.
    o_.Hex(std::string_view(type) == "DIMSTYLE" ? 105 : 5, NewHandle());
    o_.Hex(330, owner);
    o_.Raw(100, "AcDbSymbolTableRecord");
    o_.Raw(100, subclass);
  }

  void NewViewport(unsigned long long head) {
    // Apart from the view centre, the height and the aspect in group 41, every group is a fixed
    // default.
    View v = streamed_ ? d_.ResolvedView(kViewAspect, streamed_->extents) : d_.ResolvedView(kViewAspect);
    TableRecordStart("VPORT", head, "AcDbViewportTableRecord");
    o_.Raw(2, "*Active");
    o_.Int(70, 0);
    o_.Real(10, 0);
    o_.Real(20, 0);
    o_.Real(11, 1);
    o_.Real(21, 1);
    o_.Real(12, v.centre.x);
    o_.Real(22, v.centre.y);
    o_.Real(13, 0);
    o_.Real(23, 0);
    o_.Real(14, 10);
    o_.Real(24, 10);
    o_.Real(15, 10);
    o_.Real(25, 10);
    o_.Real(16, 0);
    o_.Real(26, 0);
    o_.Real(36, 1);
    o_.Real(17, 0);
    o_.Real(27, 0);
    o_.Real(37, 0);
    o_.Real(40, v.height);
    o_.Real(41, kViewAspect);
    o_.Real(42, 50);
    o_.Real(43, 0);
    o_.Real(44, 0);
    o_.Real(50, 0);
    o_.Real(51, 0);
    o_.Int(71, 0);
    o_.Int(72, 100);
    o_.Int(73, 1);
    o_.Int(74, 3);
    o_.Int(75, 0);
    o_.Int(76, 0);
    o_.Int(77, 0);
    o_.Int(78, 0);
    o_.Int(281, 0);
    o_.Int(65, 1);
    o_.Point(110, 0, 0, 0);
    o_.Point(111, 1, 0, 0);
    o_.Point(112, 0, 1, 0);
    o_.Int(79, 0);
    o_.Real(146, 0);
  }

  void NewLinetype(unsigned long long head, const char* name) {
    TableRecordStart("LTYPE", head, "AcDbLinetypeTableRecord");
    o_.Raw(2, name);
    o_.Int(70, 0);
    // Only CONTINUOUS gets a description; the other two get an empty one.
    o_.Raw(3, std::string_view(name) == "CONTINUOUS" ? "Solid line" : "");
    o_.Int(72, 65);
    o_.Int(73, 0);
    o_.Real(40, 0);
  }

  void NewLayer(unsigned long long head, const Layer& l) {
    TableRecordStart("LAYER", head, "AcDbLayerTableRecord");
    // The same colour rule as for source layers: out-of-range colours become 7, and off layers get
    // a negative colour.
    int color = Clamp(l.color, 1, 255, 7);
    o_.Str(2, l.name);
    o_.Int(70, l.flags);
    o_.Int(62, l.off ? -color : color);
    o_.Raw(6, "CONTINUOUS");
    o_.Int(370, l.lineweight);
  }

  // A text style record with its font names; the TrueType face, when there is
  // one, goes into the record's extended data as CAD programs keep it.
  void NewStyle(unsigned long long head, const TextStyle& s) {
    // The header is written here rather than through TableRecordStart because the handle is needed
    // for Standard.
    o_.Raw(0, "STYLE");
    unsigned long long h = NewHandle();
    o_.Hex(5, h);
    o_.Hex(330, head);
    o_.Raw(100, "AcDbSymbolTableRecord");
    o_.Raw(100, "AcDbTextStyleTableRecord");
    o_.Str(2, s.name);
    o_.Int(70, s.flags);
    o_.Real(40, s.fixedHeight);
    o_.Real(41, s.widthFactor);
    o_.Real(50, s.obliqueDeg);
    o_.Int(71, s.generation);
    o_.Real(42, s.lastHeight);
    o_.Str(3, s.font);
    o_.Str(4, s.bigFont);
    if (!s.typeface.empty()) {
      o_.Raw(1001, "ACAD");
      o_.Str(1000, s.typeface);
      o_.Int(1071, s.typefaceFlags);
    }
    if (SameName(s.name, "Standard")) standardStyle_ = h;
  }

  void NewAppid(unsigned long long head, const char* name) {
    TableRecordStart("APPID", head, "AcDbRegAppTableRecord");
    o_.Raw(2, name);
    o_.Int(70, 0);
  }

  // A new DIMSTYLE is written only without a source DIMSTYLE table, so it follows every source
  // table and also STYLE in kOrder. By then, one of the style paths has already set standardStyle_
  // for the Standard style that Collect always adds.
  void NewDimStyle(unsigned long long head) {
    TableRecordStart("DIMSTYLE", head, "AcDbDimStyleTableRecord");
    o_.Raw(2, "Standard");
    o_.Real(41, 2.5);
    o_.Real(42, 0.625);
    o_.Real(43, 3.75);
    o_.Real(44, 1.25);
    o_.Int(70, 0);
    o_.Int(73, 0);
    o_.Int(74, 0);
    o_.Int(77, 1);
    o_.Int(78, 8);
    o_.Real(140, 2.5);
    o_.Real(141, 2.5);
    o_.Real(143, 0.03937007874016);
    o_.Real(147, 0.625);
    o_.Int(171, 3);
    o_.Int(172, 1);
    o_.Int(271, 2);
    o_.Int(272, 2);
    o_.Int(274, 3);
    o_.Int(278, 44);
    o_.Int(283, 0);
    o_.Int(284, 8);
    o_.Hex(340, standardStyle_);
  }

  void NewBlockRecord(unsigned long long head, const std::string& name) {
    o_.Raw(0, "BLOCK_RECORD");
    unsigned long long h = NewHandle();
    o_.Hex(5, h);
    o_.Hex(330, head);
    o_.Raw(100, "AcDbSymbolTableRecord");
    o_.Raw(100, "AcDbBlockTableRecord");
    o_.Str(2, name);
    blockRecords_[UpperAscii(name)] = h;
  }

  unsigned long long RecordOf(std::string_view name) const {
    auto it = blockRecords_.find(UpperAscii(name));
    // Gives 0 for a name the BLOCK_RECORD table did not write.
    return it == blockRecords_.end() ? 0 : it->second;
  }

  // ---- BLOCKS ----
  void Blocks() {
    o_.Raw(0, "SECTION");
    o_.Raw(2, "BLOCKS");
    // Model and paper space get an empty BLOCK/ENDBLK pair, since their entities live in the
    // ENTITIES section. name[1] == 'P' picks out *Paper_Space.
    for (const char* name : {"*Model_Space", "*Paper_Space"}) {
      BlockHead(name, {0, 0, 0}, name[1] == 'P');
      BlockTail(name, name[1] == 'P');
    }
    for (const Block* b : blocks_) {
      BlockHead(b->name, b->base, false);
      // A block's entities are owned by the block's record.
      unsigned long long owner = RecordOf(b->name);
      for (const Entity& e : b->entities) WriteEntity(e, owner);
      BlockTail(b->name, false);
    }
    o_.Raw(0, "ENDSEC");
  }

  void BlockHead(const std::string& name, Vec3 base, bool paper) {
    unsigned long long owner = RecordOf(name);
    auto it = src_->blockHeads.find(UpperAscii(name));
    if (it != src_->blockHeads.end()) {
      // A block head read from the source keeps its own records; only its base point is updated.
      Record p = it->second.first;
      SetGroup(p, 10, FormatReal(base.x), true, "0");
      SetGroup(p, 20, FormatReal(base.y), true, "0");
      SetGroup(p, 30, FormatReal(base.z), true, "0");
      Verbatim(p, owner, true);
      return;
    }
    o_.Raw(0, "BLOCK");
    o_.Hex(5, NewHandle());
    o_.Hex(330, owner);
    o_.Raw(100, "AcDbEntity");
    if (paper) o_.Int(67, 1);
    o_.Raw(8, "0");
    o_.Raw(100, "AcDbBlockBegin");
    o_.Str(2, name);
    o_.Int(70, 0);
    o_.Point(10, base.x, base.y, base.z);
    o_.Str(3, name);
    o_.Raw(1, "");
  }

  void BlockTail(const std::string& name, bool paper) {
    unsigned long long owner = RecordOf(name);
    auto it = src_->blockHeads.find(UpperAscii(name));
    if (it != src_->blockHeads.end()) {
      // The source's own ENDBLK is written back, given a handle if it had none.
      Verbatim(it->second.second, owner, true);
      return;
    }
    o_.Raw(0, "ENDBLK");
    o_.Hex(5, NewHandle());
    o_.Hex(330, owner);
    o_.Raw(100, "AcDbEntity");
    if (paper) o_.Int(67, 1);
    o_.Raw(8, "0");
    o_.Raw(100, "AcDbBlockEnd");
  }

  // ---- ENTITIES ----
  void EntitiesSection() {
    o_.Raw(0, "SECTION");
    o_.Raw(2, "ENTITIES");
    const unsigned long long model = RecordOf("*Model_Space");
    const unsigned long long paper = RecordOf("*Paper_Space");
    if (streamed_) {
      // Written beforehand with handles from where they stand now.
      if (next_ != streamed_->firstHandle || !d_.modelSpace.empty()) streamed_->handlesMatch = false;
      o_.Splice(streamed_->copy);
      // The counter jumps past every handle used by the spooled entities.
      next_ = streamed_->endHandle;
    }
    Entities(d_.modelSpace, model, paper);
    o_.Raw(0, "ENDSEC");
  }

  void WriteRaw(const dxf::RawEntity& raw, unsigned long long owner) {
    unsigned long long main = 0;
    for (size_t k = 0; k < raw.records.size(); ++k) {
      // The first record is owned by the block record. The records after it, such as vertices and
      // a sequence end, are owned by the first record's handle.
      unsigned long long h = Verbatim(raw.records[k], k == 0 ? owner : main, true);
      if (k == 0) main = h;
    }
  }

  void WriteEntity(const Entity& e, unsigned long long owner) {
    if (const auto* raw = e.As<RawShape>()) {
      if (raw->raw) WriteRaw(*raw->raw, owner);
      return;
    }
    // An entity whose layer, colour and shape are the same as when it was read goes back as its
    // original records. Any change rewrites it from its shape, with a new handle.
    if (e.origin && e.origin->layer == e.layer && e.origin->color == e.color && e.origin->shape == e.shape) {
      WriteRaw(e.origin->raw, owner);
      return;
    }
    const Shape& s = e.shape;
    if (const auto* p = std::get_if<PointShape>(&s)) {
      Start(e, "POINT", owner, "AcDbPoint");
      o_.Point(10, p->p.x, p->p.y, p->p.z);
    } else if (const auto* l = std::get_if<LineShape>(&s)) {
      Start(e, "LINE", owner, "AcDbLine");
      o_.Point(10, l->a.x, l->a.y, l->a.z);
      o_.Point(11, l->b.x, l->b.y, l->b.z);
    } else if (const auto* c = std::get_if<CircleShape>(&s)) {
      Start(e, "CIRCLE", owner, "AcDbCircle");
      o_.Point(10, c->centre.x, c->centre.y, c->centre.z);
      o_.Real(40, c->radius);
    } else if (const auto* a = std::get_if<ArcShape>(&s)) {
      Start(e, "ARC", owner, "AcDbCircle");
      o_.Point(10, a->centre.x, a->centre.y, a->centre.z);
      o_.Real(40, a->radius);
      o_.Raw(100, "AcDbArc");
      o_.Real(50, a->startDeg);
      o_.Real(51, a->endDeg);
    } else if (const auto* pl = std::get_if<PolylineShape>(&s)) {
      // A polyline without vertices is not written at all.
      if (pl->vertices.empty()) return;
      Start(e, "LWPOLYLINE", owner, "AcDbPolyline");
      o_.Int(90, static_cast<long long>(pl->vertices.size()));
      o_.Int(70, pl->closed ? 1 : 0);
      if (pl->elevation != 0) o_.Real(38, pl->elevation);
      for (const PolyVertex& v : pl->vertices) {
        o_.Real(10, v.x);
        o_.Real(20, v.y);
        // A bulge near zero is a straight segment and is left out.
        if (std::fabs(v.bulge) > 1e-10) o_.Real(42, v.bulge);
      }
    } else if (const auto* t = std::get_if<TextShape>(&s)) {
      Start(e, "TEXT", owner, "AcDbText");
      o_.Point(10, t->position.x, t->position.y, t->position.z);
      o_.Real(40, t->height);
      o_.Str(1, t->text);
      if (t->rotationDeg != 0) o_.Real(50, t->rotationDeg);
      if (t->widthFactor != 1) o_.Real(41, t->widthFactor);
      o_.Str(7, t->style.empty() ? std::string("Standard") : t->style);
      // Groups 72 and 11 go before the second AcDbText marker and 73 after it. The alignment point
      // is written only for a non-default alignment.
      if (t->align.h != 0) o_.Int(72, t->align.h);
      if (t->align.h != 0 || t->align.v != 0) o_.Point(11, t->alignPoint.x, t->alignPoint.y, t->alignPoint.z);
      o_.Raw(100, "AcDbText");
      if (t->align.v != 0) o_.Int(73, t->align.v);
    } else if (const auto* ins = std::get_if<InsertShape>(&s)) {
      // A reference to a block the file does not define would make it unreadable.
      if (!blockKeys_.count(UpperAscii(ins->block))) return;
      Start(e, "INSERT", owner, "AcDbBlockReference");
      o_.Str(2, ins->block);
      o_.Point(10, ins->position.x, ins->position.y, ins->position.z);
      if (ins->scaleX != 1) o_.Real(41, ins->scaleX);
      if (ins->scaleY != 1) o_.Real(42, ins->scaleY);
      if (ins->scaleZ != 1) o_.Real(43, ins->scaleZ);
      if (ins->rotationDeg != 0) o_.Real(50, ins->rotationDeg);
    } else if (const auto* h = std::get_if<HatchShape>(&s)) {
      // A hatch without loops is not written.
      if (h->loops.empty()) return;
      Start(e, "HATCH", owner, "AcDbHatch");
      Hatch(*h);
    }
  }

  void Start(const Entity& e, const char* type, unsigned long long owner, const char* subclass) {
    o_.Raw(0, type);
    o_.Hex(5, NewHandle());
    o_.Hex(330, owner);
    o_.Raw(100, "AcDbEntity");
    o_.Str(8, e.layer.empty() ? std::string("0") : e.layer);
    // A colour outside 0 to 256 becomes ByLayer, and ByLayer is not written at all.
    int color = Clamp(e.color, 0, 256, kColorByLayer);
    if (color != kColorByLayer) o_.Int(62, color);
    o_.Raw(100, subclass);
  }

  void Hatch(const HatchShape& h) {
    o_.Point(10, 0, 0, 0);
    o_.Point(210, 0, 0, 1);
    o_.Raw(2, "SOLID");
    o_.Int(70, 1);  // solid fill
    o_.Int(71, 0);  // not associative
    o_.Int(91, static_cast<long long>(h.loops.size()));
    for (const HatchLoop& loop : h.loops) {
      // The bit with value 2 (polyline loop) is cleared, because the edges are always written in
      // edge form below.
      o_.Int(92, loop.flags & ~2);
      o_.Int(93, static_cast<long long>(loop.edges.size()));
      for (const HatchEdge& e : loop.edges) {
        if (e.isArc) {
          o_.Int(72, 2);
          o_.Real(10, e.centre.x);
          o_.Real(20, e.centre.y);
          o_.Real(40, e.radius);
          o_.Real(50, e.startDeg);
          o_.Real(51, e.endDeg);
          o_.Int(73, e.ccw ? 1 : 0);
        } else {
          o_.Int(72, 1);
          o_.Real(10, e.start.x);
          o_.Real(20, e.start.y);
          o_.Real(11, e.end.x);
          o_.Real(21, e.end.y);
        }
      }
      // No source boundary objects are linked (97 = 0), matching the non-associative flag.
      o_.Int(97, 0);
    }
    o_.Int(75, 1);
    o_.Int(76, 1);
    o_.Int(98, 0);
  }

  // ---- OBJECTS ----
  void Objects() {
    o_.Raw(0, "SECTION");
    o_.Raw(2, "OBJECTS");
    if (src_->hasObjects) {
      // The source's objects are copied whole, each given a handle if it had none, with owner 0.
      for (const Record& r : src_->objects) Verbatim(r, 0, true);
    } else {
      // The root dictionary with the (empty) group dictionary.
      unsigned long long root = NewHandle(), groups = NewHandle();
      o_.Raw(0, "DICTIONARY");
      o_.Hex(5, root);
      o_.Raw(330, "0");
      o_.Raw(100, "AcDbDictionary");
      o_.Int(281, 1);
      o_.Raw(3, "ACAD_GROUP");
      o_.Hex(350, groups);
      o_.Raw(0, "DICTIONARY");
      o_.Hex(5, groups);
      o_.Hex(330, root);
      o_.Raw(100, "AcDbDictionary");
      o_.Int(281, 1);
    }
    o_.Raw(0, "ENDSEC");
  }

  const Drawing& d_;
  Out& o_;
  StreamedEntities* streamed_;
  const dxf::Source* src_;
  unsigned long long next_;
  std::vector<Layer> layers_;
  std::vector<TextStyle> styles_;
  std::vector<const Block*> blocks_;
  std::set<std::string> layerKeys_, styleKeys_, blockKeys_;
  std::unordered_map<std::string, unsigned long long> blockRecords_;
  unsigned long long standardStyle_ = 0;
  bool viewportDone_ = false;
};

// Writes the drawing to `sink` in pieces; false when the sink failed.
bool WriteTo(const Drawing& d, const Out::Sink& sink, std::string* whole) {
  // New handles start at the source's next free handle, and never below 0x20, so they lie above
  // every handle of the file.
  const unsigned long long first = d.source ? std::max<unsigned long long>(d.source->nextHandle, 0x20) : 0x20;
  // This is a string comparison: from "AC1021" on, strings are written as UTF-8.
  const bool utf8 = Writer::VersionOf(d) >= "AC1021";
  // Pass one: how many handles the file needs.
  Out count(utf8, true, nullptr);
  // The counting pass returns the next free handle, which becomes $HANDSEED.
  unsigned long long seed = Writer(d, count, first).Write(0);
  Out out(utf8, false, sink);
  // It starts from the same first handle and takes the same steps, so the real handles are exactly
  // those that were counted.
  Writer(d, out, first).Write(seed);
  // With a null sink, as in WriteDxf, nothing was flushed, so this is the whole file.
  if (whole) *whole = std::move(out.text());
  return out.Finish();
}

}  // namespace

std::string WriteDxf(const Drawing& d) {
  std::string text;
  // With no sink, no piece can fail, so the result is not needed.
  WriteTo(d, nullptr, &text);
  return text;
}

struct DxfStream::State {
  std::filesystem::path folder;
  // The spool's file descriptor, or -1 until the first Take.
  int spool = -1;
  std::string error;
  bool started = false;
  bool utf8 = false;
  unsigned long long first = 0, model = 0, paper = 0;
  StreamedEntities entities;
  std::unique_ptr<Out> out;  // to the spool

  bool Fail(std::string text) {
    // Only the first error is kept; the messages after it are dropped.
    if (error.empty()) error = std::move(text);
    return false;
  }
  bool WriteSpool(std::string_view bytes) {
    while (!bytes.empty()) {
      // write may take only part of the bytes, so the loop goes on until all are written. EINTR is
      // retried, and a zero return with errno 0 reports EIO.
      ssize_t n = ::write(spool, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return Fail("无法写入临时文件：" + PathToUtf8(folder) + "（" + std::strerror(errno ? errno : EIO) + "）");
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }
};

DxfStream::DxfStream(const std::filesystem::path& folder) : s_(std::make_unique<State>()) {
  s_->folder = folder.empty() ? std::filesystem::path(".") : folder;
}

DxfStream::~DxfStream() {
  if (s_->spool >= 0) ::close(s_->spool);
}

const std::string& DxfStream::Error() const { return s_->error; }

bool DxfStream::Take(Drawing& d) {
  State& s = *s_;
  if (!s.error.empty()) return false;
  // The first call opens the spool and runs a dry pass up to the entities. That gives the first
  // entity handle and the two owners every later batch uses.
  if (!s.started) {
    // The spool has no name: it goes when the stream does, whatever happens.
    s.spool = ::open(s.folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (s.spool < 0) {
      std::random_device rd;
      const std::filesystem::path name = s.folder / (".~entities." + std::to_string(rd() % 1000000) + ".tmp");
      s.spool = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (s.spool >= 0) ::unlink(name.c_str());
    }
    if (s.spool < 0) return s.Fail("无法建立临时文件：" + PathToUtf8(s.folder) + "（" + std::strerror(errno) + "）");
    s.started = true;
    s.utf8 = Writer::VersionOf(d) >= "AC1021";
    s.first = d.source ? std::max<unsigned long long>(d.source->nextHandle, 0x20) : 0x20;
    Out dry(s.utf8, true, nullptr);
    Writer(d, dry, s.first).EntityStart(s.entities.firstHandle, s.model, s.paper);
    s.entities.endHandle = s.entities.firstHandle;
    // The lambda keeps a reference to the State, which lives as long as the stream; the Out it
    // feeds is stored inside that same State.
    s.out = std::make_unique<Out>(s.utf8, false, [&s](std::string_view piece) { return s.WriteSpool(piece); });
  }
  // An entity naming a layer or style the tables do not hold would change
  // the tables, and with them every handle already written.
  for (const Entity& e : d.modelSpace) {
    if (e.As<RawShape>()) continue;
    const auto* t = e.As<TextShape>();
    if (!d.FindLayer(e.layer.empty() ? "0" : e.layer) ||
        (t && !d.FindTextStyle(t->style.empty() ? "Standard" : t->style)))
      return s.Fail("图形的图层或文字样式在写入后才定义，无法分段写入");
  }
  // The extents are gathered across batches, because model space is cleared after each one.
  if (auto box = d.Extents()) {
    if (!s.entities.extents) s.entities.extents = Box{};
    s.entities.extents->Add(*box);
  }
  // A fresh Writer carries on from the last batch's end handle; it only writes entities and runs
  // no Collect.
  Writer w(d, *s.out, s.entities.endHandle);
  s.entities.endHandle = w.Entities(d.modelSpace, s.model, s.paper);
  // The caller refills model space with the next batch; the next Take or Finish writes it.
  d.modelSpace.clear();
  // A spool write failure during flushing is reported through the error text.
  return s.error.empty();
}

bool DxfStream::Finish(Drawing& d, const std::filesystem::path& path, std::string* error) {
  State& s = *s_;
  auto fail = [&] {
    if (error) *error = s.error;
    return false;
  };
  // Entities added since the last Take are spooled first.
  if (!Take(d)) return fail();
  // The spool's buffered remainder goes out; after this, the spool holds every entity.
  if (!s.out->Finish()) return fail();
  // Pass one counts the handles, as WriteTo does.
  Out count(s.utf8, true, nullptr);
  // With streamed set, EntitiesSection compares handles during this counting pass and clears
  // handlesMatch if they moved.
  const unsigned long long seed = Writer(d, count, s.first, &s.entities).Write(0);
  if (!s.entities.handlesMatch) {
    s.Fail("图形的表在写入图元后有变化，无法分段写入");
    return fail();
  }
  // The header and tables, then the spooled entities, through the program's
  // one streamed save (temporary file, renamed only when all was written).
  StreamedFile file(path, StreamedFile::Encoding::Raw);
  // The given sink is ignored: the spool's contents are appended straight to the file. Splice has
  // already flushed the header and tables, so they come first.
  s.entities.copy = [&](const Out::Sink&) {
    file.AppendFileContents(s.spool);
    return !file.failed();
  };
  Out out(s.utf8, false, [&](std::string_view piece) {
    file.Write(piece);
    return !file.failed();
  });
  Writer(d, out, s.first, &s.entities).Write(seed);
  std::string saveError;
  // Nothing is committed unless every piece was written and no spool error was recorded.
  if (out.Finish() && s.error.empty() && file.Commit(&saveError)) return true;
  // An error already recorded wins; otherwise the error comes from the commit or from the file.
  if (s.error.empty()) s.error = saveError.empty() ? file.ErrorText() : saveError;
  return fail();
}

bool SaveDxf(const Drawing& drawing, const std::filesystem::path& path, std::string* error) {
  // The program's one streamed save: a temporary file renamed over the target
  // only when every piece was written; dropped otherwise.
  StreamedFile file(path, StreamedFile::Encoding::Raw);
  const bool ok = WriteTo(
      drawing,
      [&](std::string_view piece) {
        file.Write(piece);
        return !file.failed();
      },
      nullptr);
  if (ok && file.Commit(error)) return true;
  // A failed write takes the file's error text; a failed commit leaves error to Commit.
  if (!ok && error) *error = file.ErrorText();
  return false;
}

}  // namespace rs
