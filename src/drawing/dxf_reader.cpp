// Reads a DXF file into a Drawing through dxflib.
//
// dxflib trusts its input: a vertex count allocates that many vertices, a
// bulge before the first vertex writes in front of its buffer, a long line
// makes its stream reader loop for ever, a comment naming the library can
// throw. So the file is first split into groups here, checked for structure,
// its strings decoded to UTF-8, and passed on as a clean group stream that
// holds only the record types this document keeps (others are renamed to
// "~TYPE" so the library passes over them) with their counts made true.
// The builder takes dispatch and geometry from dxflib and reads from the raw
// groups what the library loses: angles in degrees as written, hatch
// boundaries, style fonts, layer colours, the view.
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <unordered_map>

#include "drawing/dxf.h"
#include "drawing/dxf_text.h"
#include "drawing/geometry.h"
#include "platform/text_file.h"

namespace rs {
namespace {

using dxf::ParseInt;
using dxf::ParseReal;

// dxflib reads lines of at most 1023 bytes; values are cut below that.
constexpr size_t kMaxValueBytes = 1000;
constexpr int kMaxGroupCode = 1071;

// One group of the file; the value points into the file's bytes.
struct Group {
  int code = 0;
  std::string_view value;
};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return u;
}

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

bool IsStringCode(int code) {
  return (code >= 1 && code <= 9) || (code >= 300 && code <= 309) || (code >= 1000 && code <= 1009);
}

// Codes whose values are numbers.
bool IsNumericCode(int code) {
  return (code >= 10 && code <= 99) || (code >= 110 && code <= 149) || (code >= 160 && code <= 179) ||
         (code >= 210 && code <= 239) || (code >= 270 && code <= 299) || (code >= 370 && code <= 389) ||
         (code >= 400 && code <= 409) || (code >= 420 && code <= 429) || (code >= 440 && code <= 469) ||
         (code >= 1010 && code <= 1071);
}

// Cuts a UTF-8 string to at most `max` bytes without splitting a character.
void CutUtf8(std::string& s, size_t max) {
  if (s.size() <= max) return;
  size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  s.resize(n);
}

// Splits the file into groups up to EOF; false with a reason when it is not a DXF text file.
bool SplitGroups(std::string_view bytes, std::vector<Group>& groups, std::string& error) {
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (Trim(bytes).empty()) {
    error = "文件是空的，不是DXF图形文件。";
    return false;
  }
  if (bytes.substr(0, 18) == "AutoCAD Binary DXF") {
    error = "不支持二进制格式的DXF文件，请另存为文本格式（ASCII）的DXF文件。";
    return false;
  }
  size_t pos = 0, line = 0;
  auto nextLine = [&](std::string_view& out) {
    if (pos >= bytes.size()) return false;
    size_t nl = bytes.find('\n', pos);
    size_t end = nl == std::string_view::npos ? bytes.size() : nl;
    out = bytes.substr(pos, end - pos);
    if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
    pos = nl == std::string_view::npos ? bytes.size() : nl + 1;
    ++line;
    return true;
  };
  bool sawSection = false;
  std::string_view codeLine, valueLine;
  while (nextLine(codeLine)) {
    size_t codeLineNo = line;
    int code = 0;
    if (!StrictInt(codeLine, code)) {
      if (Trim(codeLine).empty() && pos >= bytes.size()) break;  // blank last line
      error = "第" + std::to_string(codeLineNo) + "行应为组码，这不是有效的DXF图形文件。";
      return false;
    }
    if (!nextLine(valueLine)) break;
    if (code == 0) {
      std::string_view type = Trim(valueLine);
      if (!sawSection && type != "SECTION") break;
      sawSection = true;
      if (type == "EOF") {
        groups.push_back({0, "EOF"});
        return true;
      }
    } else if (!sawSection && code != 999) {
      break;
    }
    groups.push_back({code, valueLine});
  }
  error = sawSection ? "DXF图形文件不完整（缺少文件结束标记EOF），可能已损坏。"
                     : "不是DXF图形文件。";
  return false;
}

// The code page the file's strings are in.
std::string CodepageOf(const std::vector<Group>& groups) {
  std::string version, codepage;
  for (size_t i = 0; i + 1 < groups.size(); ++i) {
    if (groups[i].code == 0 && Trim(groups[i].value) == "ENDSEC") break;
    if (groups[i].code != 9) continue;
    std::string_view key = Trim(groups[i].value);
    if (key == "$ACADVER") version = Upper(Trim(groups[i + 1].value));
    if (key == "$DWGCODEPAGE") codepage = std::string(Trim(groups[i + 1].value));
  }
  if (version.size() == 6 && version.rfind("AC", 0) == 0 && version >= "AC1021") return "UTF-8";
  return dxf::IconvNameForCodepage(codepage);
}

const std::set<std::string>& KeptTypes() {
  static const std::set<std::string> kept = {
      "SECTION", "ENDSEC", "TABLE", "ENDTAB", "EOF", "LAYER", "STYLE", "BLOCK", "ENDBLK", "POINT",
      "LINE",    "ARC",    "CIRCLE", "LWPOLYLINE", "POLYLINE", "VERTEX", "SEQEND", "TEXT", "INSERT",
      "HATCH"};
  return kept;
}

void PutGroup(std::string& out, int code, std::string_view value) {
  out += std::to_string(code);
  out += '\n';
  out += value;
  out += '\n';
}

// The clean group stream handed to dxflib.
std::string Sanitize(const std::vector<Group>& groups) {
  dxf::TextDecoder decoder(CodepageOf(groups));
  std::string out;
  out.reserve(groups.size() * 12);
  size_t i = 0;
  while (i < groups.size()) {
    // One record: a 0 or 9 group and the groups up to the next one.
    size_t end = i + 1;
    while (end < groups.size() && groups[end].code != 0 && groups[end].code != 9) ++end;
    const Group& head = groups[i];
    std::string type(Trim(head.value));
    if (head.code == 0) {
      if (!KeptTypes().count(type)) type = "~" + type;
      PutGroup(out, 0, type);
    } else {
      std::string name = decoder.Decode(head.value);
      CutUtf8(name, kMaxValueBytes);
      PutGroup(out, 9, name);
    }
    // The record's groups that dxflib can take: known codes, numbers that are
    // numbers (the library leaves a blank one uninitialised), strings decoded.
    std::vector<std::pair<int, std::string>> kept;
    for (size_t k = i + 1; k < end; ++k) {
      const Group& g = groups[k];
      if (g.code < 0 || g.code > kMaxGroupCode || g.code == 999) continue;
      if (IsNumericCode(g.code) && !std::isfinite(ParseReal(g.value, NAN))) continue;
      std::string value;
      value.reserve(g.value.size());
      for (char c : g.value)
        if (c != '\0') value += c;
      if (IsStringCode(g.code)) value = decoder.Decode(value);
      CutUtf8(value, kMaxValueBytes);
      kept.emplace_back(g.code, std::move(value));
    }
    const bool lwpolyline = head.code == 0 && type == "LWPOLYLINE";
    if (lwpolyline) {
      // The true vertex count first; nothing of a vertex before its 10 group.
      int vertices = 0;
      for (const auto& g : kept) vertices += g.first == 10;
      PutGroup(out, 90, std::to_string(vertices));
    }
    // dxflib starts each hatch with an edge of no set type; an edge type 0 up front defines it.
    if (head.code == 0 && type == "HATCH") PutGroup(out, 72, "0");
    bool seenVertex = false;
    for (const auto& [code, value] : kept) {
      if (lwpolyline) {
        if (code == 90) continue;
        if (code == 10) seenVertex = true;
        if (!seenVertex && (code == 20 || code == 30 || code == 42)) continue;
      }
      PutGroup(out, code, value);
    }
    i = end;
  }
  return out;
}

struct RawRecord {
  std::string type;  // as in the file (the "~" of passed-over types removed)
  bool passedOver = false;
  std::vector<std::pair<int, std::string>> groups;

  const std::string* Find(int code) const {
    for (const auto& g : groups)
      if (g.first == code) return &g.second;
    return nullptr;
  }
  bool Has(int code) const { return Find(code) != nullptr; }
  double Real(int code, double fallback = 0) const {
    const std::string* v = Find(code);
    return v ? ParseReal(*v, fallback) : fallback;
  }
  long long Int(int code, long long fallback = 0) const {
    const std::string* v = Find(code);
    return v ? ParseInt(*v, fallback) : fallback;
  }
  std::string Str(int code) const {
    const std::string* v = Find(code);
    return v ? *v : std::string();
  }
};

bool AllFinite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// Walks the groups of a hatch boundary.
class Cursor {
 public:
  explicit Cursor(const RawRecord& r, size_t start) : r_(r), i_(start) {}
  std::optional<std::string_view> Take(int code) {
    if (i_ >= r_.groups.size() || r_.groups[i_].first != code) return std::nullopt;
    return std::string_view(r_.groups[i_++].second);
  }
  std::optional<double> Real(int code) {
    auto v = Take(code);
    if (!v) return std::nullopt;
    double d = ParseReal(*v, NAN);
    if (!std::isfinite(d)) return std::nullopt;
    return d;
  }
  std::optional<long long> Int(int code) {
    auto v = Take(code);
    if (!v) return std::nullopt;
    return ParseInt(*v, 0);
  }
  bool AtEnd() const { return i_ >= r_.groups.size(); }

 private:
  const RawRecord& r_;
  size_t i_;
};

std::optional<HatchShape> ParseHatch(const RawRecord& r) {
  if ((r.Int(70) & 1) == 0) return std::nullopt;  // only solid fills
  size_t start = 0;
  while (start < r.groups.size() && r.groups[start].first != 91) ++start;
  Cursor c(r, start);
  auto loops = c.Int(91);
  if (!loops || *loops <= 0) return std::nullopt;
  HatchShape hatch;
  for (long long l = 0; l < *loops; ++l) {
    auto flags = c.Int(92);
    if (!flags) return std::nullopt;
    HatchLoop loop;
    loop.flags = static_cast<int>(*flags) & ~2;
    if (*flags & 2) {
      auto hasBulge = c.Int(72);
      auto closed = c.Int(73);
      auto count = c.Int(93);
      if (!hasBulge || !closed || !count || *count < 2) return std::nullopt;
      std::vector<PolyVertex> pts;
      for (long long k = 0; k < *count; ++k) {
        auto x = c.Real(10);
        auto y = c.Real(20);
        if (!x || !y) return std::nullopt;
        double bulge = 0;
        if (*hasBulge) {
          auto b = c.Real(42);
          if (!b) return std::nullopt;
          bulge = *b;
        }
        pts.push_back({*x, *y, bulge});
      }
      PolylineShape pl{pts, true, 0};
      Entity e;
      e.shape = pl;
      std::optional<HatchLoop> edges = HatchLoopFromEntities({&e});
      if (!edges) return std::nullopt;
      loop.edges = std::move(edges->edges);
    } else {
      auto count = c.Int(93);
      if (!count || *count < 1) return std::nullopt;
      for (long long k = 0; k < *count; ++k) {
        auto type = c.Int(72);
        if (!type) return std::nullopt;
        HatchEdge e;
        if (*type == 1) {
          auto x1 = c.Real(10), y1 = c.Real(20), x2 = c.Real(11), y2 = c.Real(21);
          if (!x1 || !y1 || !x2 || !y2) return std::nullopt;
          e.start = {*x1, *y1};
          e.end = {*x2, *y2};
        } else if (*type == 2) {
          auto x = c.Real(10), y = c.Real(20), rad = c.Real(40), s = c.Real(50), t = c.Real(51);
          auto ccw = c.Int(73);
          if (!x || !y || !rad || !s || !t || !ccw || !(*rad > 0)) return std::nullopt;
          e.isArc = true;
          e.centre = {*x, *y};
          e.radius = *rad;
          e.startDeg = *s;
          e.endDeg = *t;
          e.ccw = *ccw != 0;
        } else {
          return std::nullopt;  // ellipse and spline edges are not kept
        }
        loop.edges.push_back(e);
      }
    }
    if (auto sources = c.Int(97)) {
      for (long long k = 0; k < *sources; ++k)
        if (!c.Take(330)) break;
    }
    hatch.loops.push_back(std::move(loop));
  }
  return hatch;
}

// A polyline whose vertices are still coming.
struct PendingPolyline {
  std::string type;
  EntityList* target = nullptr;
  Entity entity;
  PolylineShape shape;
  bool unsupported = false;
};

class Builder : public DL_CreationAdapter {
 public:
  Builder(Drawing& d, DxfReadReport& report) : d_(d), report_(report) {
    for (size_t i = 0; i < d_.layers.size(); ++i) layers_[Upper(d_.layers[i].name)] = i;
    for (size_t i = 0; i < d_.textStyles.size(); ++i) styles_[Upper(d_.textStyles[i].name)] = i;
  }

  void processCodeValuePair(unsigned int code, const std::string& value) override {
    if (code == 0 || code == 9) {
      finished_ = std::move(current_);
      current_ = RawRecord{};
      std::string type(Trim(value));
      current_.passedOver = code == 0 && !type.empty() && type.front() == '~';
      current_.type = code == 9 ? std::string() : current_.passedOver ? type.substr(1) : type;
      Finish(finished_);
    } else {
      current_.groups.emplace_back(static_cast<int>(code), value);
    }
  }

  void setVariableInt(const std::string& key, int value, int) override { Variable(key, std::to_string(value)); }
  void setVariableDouble(const std::string& key, double value, int) override {
    Variable(key, dxf::FormatReal(value));
  }
  void setVariableString(const std::string& key, const std::string& value, int) override {
    Variable(key, value);
  }

  void addLayer(const DL_LayerData& data) override {
    if (section_ != "TABLES") return;
    Layer& layer = LayerNamed(data.name);
    long long color = finished_.Int(62, 7);
    layer.off = color < 0;
    if (color < 0) color = -color;
    layer.color = (color >= 1 && color <= 255) ? static_cast<int>(color) : 7;
    layer.flags = static_cast<int>(finished_.Int(70, 0));
    long long lw = finished_.Int(370, kLineweightDefault);
    layer.lineweight = (lw >= -3 && lw <= 211) ? static_cast<int>(lw) : kLineweightDefault;
  }

  void addTextStyle(const DL_StyleData& data) override {
    if (section_ != "TABLES") return;
    TextStyle& s = StyleNamed(data.name);
    const RawRecord& r = finished_;
    s.flags = static_cast<int>(r.Int(70, 0));
    s.fixedHeight = Finite(r.Real(40, 0), 0);
    s.widthFactor = Finite(r.Real(41, 1), 1);
    s.obliqueDeg = Finite(r.Real(50, 0), 0);
    s.generation = static_cast<int>(r.Int(71, 0));
    s.lastHeight = Finite(r.Real(42, 2.5), 2.5);
    s.font = r.Str(3);
    s.bigFont = r.Str(4);
    s.typeface.clear();
    s.typefaceFlags = 0;
    for (size_t k = 0; k < r.groups.size(); ++k) {
      if (r.groups[k].first != 1001 || Trim(r.groups[k].second) != "ACAD") continue;
      for (size_t m = k + 1; m < r.groups.size() && r.groups[m].first != 1001; ++m) {
        if (r.groups[m].first == 1000 && s.typeface.empty()) s.typeface = r.groups[m].second;
        if (r.groups[m].first == 1071) s.typefaceFlags = static_cast<int>(ParseInt(r.groups[m].second, 0));
      }
      break;
    }
  }

  void addPoint(const DL_PointData& p) override {
    if (!AllFinite({p.x, p.y, p.z})) return Skip("POINT");
    Put("POINT", PointShape{{p.x, p.y, p.z}});
  }

  void addLine(const DL_LineData& l) override {
    if (!AllFinite({l.x1, l.y1, l.z1, l.x2, l.y2, l.z2})) return Skip("LINE");
    Put("LINE", LineShape{{l.x1, l.y1, l.z1}, {l.x2, l.y2, l.z2}});
  }

  void addCircle(const DL_CircleData& c) override {
    if (!AllFinite({c.cx, c.cy, c.cz, c.radius}) || !(c.radius > 0)) return Skip("CIRCLE");
    Put("CIRCLE", CircleShape{{c.cx, c.cy, c.cz}, c.radius});
  }

  void addArc(const DL_ArcData& a) override {
    if (!AllFinite({a.cx, a.cy, a.cz, a.radius, a.angle1, a.angle2}) || !(a.radius > 0)) return Skip("ARC");
    Put("ARC", ArcShape{{a.cx, a.cy, a.cz}, a.radius, a.angle1, a.angle2});
  }

  void addPolyline(const DL_PolylineData& data) override {
    FinishPolyline();
    polyline_.emplace();
    polyline_->type = finished_.type;
    polyline_->target = Target();
    polyline_->entity = BaseEntity();
    PolylineShape shape;
    shape.closed = data.flags & 1;
    if (finished_.type == "POLYLINE") {
      // 3D polylines and meshes are not light-weight polylines.
      polyline_->unsupported = (data.flags & (8 | 16 | 64)) != 0;
      shape.elevation = finished_.Real(30, 0);
    } else {
      shape.elevation = finished_.Real(38, 0);
    }
    polyline_->shape = shape;
  }

  void addVertex(const DL_VertexData& v) override {
    if (!polyline_) return;
    if (!AllFinite({v.x, v.y, v.bulge})) polyline_->unsupported = true;
    polyline_->shape.vertices.push_back({v.x, v.y, v.bulge});
  }

  void endEntity() override { FinishPolyline(); }

  void addText(const DL_TextData&) override {
    if (finished_.type != "TEXT") return;  // attribute texts are not kept
    const RawRecord& r = finished_;
    TextShape t;
    t.position = {r.Real(10), r.Real(20), r.Real(30)};
    t.alignPoint = r.Has(11) ? Vec3{r.Real(11), r.Real(21), r.Real(31)} : t.position;
    t.height = r.Real(40, 2.5);
    t.text = r.Str(1);
    t.rotationDeg = r.Real(50, 0);
    t.widthFactor = r.Real(41, 1);
    t.style = r.Str(7);
    if (t.style.empty()) t.style = "Standard";
    t.align.h = static_cast<int>(r.Int(72, 0));
    t.align.v = static_cast<int>(r.Int(73, 0));
    if (t.align.h < 0 || t.align.h > 5) t.align.h = 0;
    if (t.align.v < 0 || t.align.v > 3) t.align.v = 0;
    if (!AllFinite({t.position.x, t.position.y, t.position.z, t.alignPoint.x, t.alignPoint.y,
                    t.alignPoint.z, t.height, t.rotationDeg, t.widthFactor}) ||
        !(t.height > 0)) {
      return Skip("TEXT");
    }
    if (Target()) t.style = StyleNamed(t.style).name;
    Put("TEXT", std::move(t));
  }

  void addInsert(const DL_InsertData& data) override {
    if (!AllFinite({data.ipx, data.ipy, data.ipz, data.sx, data.sy, data.sz, data.angle}) || data.sx == 0 ||
        data.sy == 0 || data.sz == 0) {
      return Skip("INSERT");
    }
    InsertShape ins;
    ins.block = data.name;
    ins.position = {data.ipx, data.ipy, data.ipz};
    ins.scaleX = data.sx;
    ins.scaleY = data.sy;
    ins.scaleZ = data.sz;
    ins.rotationDeg = data.angle;
    Put("INSERT", std::move(ins));
  }

  void addHatch(const DL_HatchData&) override {
    std::optional<HatchShape> hatch = ParseHatch(finished_);
    if (!hatch) return Skip("HATCH");
    Put("HATCH", std::move(*hatch));
  }

  // Closes what the last records left open and checks references.
  void Done() {
    FinishPolyline();
    auto fixInserts = [&](EntityList& list) {
      for (auto it = list.begin(); it != list.end();) {
        if (auto* ins = it->As<InsertShape>()) {
          auto found = blocks_.find(Upper(ins->block));
          const Block* b = found == blocks_.end() ? nullptr : found->second;
          if (!b) {
            CountSkip("INSERT");
            it = list.erase(it);
            continue;
          }
          ins->block = b->name;
        }
        it->layer = LayerNamed(it->layer).name;
        ++it;
      }
    };
    fixInserts(d_.modelSpace);
    for (Block& b : d_.blocks) fixInserts(b.entities);
    auto layer = layers_.find(Upper(d_.currentLayer));
    d_.currentLayer = layer == layers_.end() ? std::string("0") : d_.layers[layer->second].name;
    auto style = styles_.find(Upper(d_.currentTextStyle));
    d_.currentTextStyle = style == styles_.end() ? std::string("Standard") : d_.textStyles[style->second].name;
  }

 private:
  static double Finite(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

  // The layer or style of that name, created when missing (names compare case-blind).
  Layer& LayerNamed(const std::string& name) {
    const std::string& n = name.empty() ? kLayerZero : name;
    auto [it, added] = layers_.try_emplace(Upper(n), d_.layers.size());
    if (added) d_.layers.push_back(Layer{n});
    return d_.layers[it->second];
  }
  TextStyle& StyleNamed(const std::string& name) {
    const std::string& n = name.empty() ? kStandard : name;
    auto [it, added] = styles_.try_emplace(Upper(n), d_.textStyles.size());
    if (added) {
      TextStyle s;
      s.name = n;
      d_.textStyles.push_back(s);
    }
    return d_.textStyles[it->second];
  }

  void Variable(const std::string& key, const std::string& value) {
    if (section_ != "HEADER") return;
    std::string k = Upper(Trim(key));
    if (k == "$PDMODE" || k == "$PDSIZE" || k == "$LWDISPLAY" || k == "$INSUNITS") {
      d_.SetVariable(k, ParseReal(value, 0));
    } else if (k == "$CLAYER") {
      if (!value.empty()) d_.currentLayer = value;
    } else if (k == "$TEXTSTYLE") {
      if (!value.empty()) d_.currentTextStyle = value;
    }
  }

  // Where entities of the record just finished go; nullptr when they are not kept.
  EntityList* Target() {
    if (section_ == "ENTITIES") return getAttributes().isInPaperSpace() ? nullptr : &d_.modelSpace;
    if (section_ == "BLOCKS") return block_;
    return nullptr;
  }

  // Whether the record just finished belongs to the drawing's content.
  bool InContent() const {
    return section_ == "ENTITIES" || (section_ == "BLOCKS" && block_ != nullptr);
  }

  Entity BaseEntity() {
    Entity e;
    DL_Attributes a = getAttributes();
    e.layer = a.getLayer().empty() ? "0" : a.getLayer();
    int color = a.getColor();
    e.color = (color >= 0 && color <= 256) ? color : kColorByLayer;
    return e;
  }

  void Put(const char* type, Shape shape) {
    EntityList* target = Target();
    if (!target) return Skip(type);
    Entity e = BaseEntity();
    e.shape = std::move(shape);
    target->push_back(std::move(e));
  }

  void Skip(const char* type) {
    if (InContent()) CountSkip(type);
  }

  void CountSkip(const std::string& type) {
    ++report_.skippedEntities;
    ++report_.skippedKinds[type];
  }

  void FinishPolyline() {
    if (!polyline_) return;
    PendingPolyline p = std::move(*polyline_);
    polyline_.reset();
    if (!p.target) {
      if (InContent()) CountSkip(p.type);
      return;
    }
    if (p.unsupported || p.shape.vertices.size() < 2 || !std::isfinite(p.shape.elevation)) {
      CountSkip(p.type);
      return;
    }
    p.entity.shape = std::move(p.shape);
    p.target->push_back(std::move(p.entity));
  }

  // Section, block and view bookkeeping from the raw records.
  void Finish(const RawRecord& r) {
    if (r.type == "SECTION") {
      section_ = Upper(Trim(r.Str(2)));
      block_ = nullptr;
    } else if (r.type == "ENDSEC") {
      section_.clear();
      block_ = nullptr;
    } else if (r.type == "BLOCK" && section_ == "BLOCKS") {
      block_ = nullptr;
      std::string name = r.Str(2);
      bool external = (r.Int(70, 0) & 4) != 0;
      if (!name.empty() && name.front() != '*' && !external && !blocks_.count(Upper(name))) {
        d_.blocks.push_back(Block{name, {Finite(r.Real(10), 0), Finite(r.Real(20), 0), Finite(r.Real(30), 0)}, {}});
        blocks_[Upper(name)] = &d_.blocks.back();
        block_ = &d_.blocks.back().entities;
      }
    } else if (r.type == "ENDBLK") {
      block_ = nullptr;
    } else if (r.type == "VPORT" && section_ == "TABLES" && !sawView_ &&
               Upper(Trim(r.Str(2))) == "*ACTIVE") {
      sawView_ = true;
      double x = r.Real(12, NAN), y = r.Real(22, NAN), h = r.Real(40, NAN);
      if (AllFinite({x, y, h}) && h > 0) {
        d_.view.mode = View::Mode::Centre;
        d_.view.centre = {x, y};
        d_.view.height = h;
      }
    } else if (r.passedOver && InContent() && !r.type.empty()) {
      CountSkip(r.type);
    }
  }

  Drawing& d_;
  DxfReadReport& report_;
  RawRecord current_;
  RawRecord finished_;
  std::string section_;
  EntityList* block_ = nullptr;
  bool sawView_ = false;
  std::optional<PendingPolyline> polyline_;
  std::unordered_map<std::string, size_t> layers_;
  std::unordered_map<std::string, size_t> styles_;
  std::unordered_map<std::string, Block*> blocks_;
  const std::string kLayerZero = "0";
  const std::string kStandard = "Standard";
};

}  // namespace

std::optional<Drawing> ReadDxf(std::string_view bytes, DxfReadReport* report) {
  DxfReadReport local;
  DxfReadReport& rep = report ? *report : local;
  rep = DxfReadReport{};
  std::vector<Group> groups;
  if (!SplitGroups(bytes, groups, rep.error)) return std::nullopt;
  std::string clean = Sanitize(groups);
  groups.clear();
  groups.shrink_to_fit();

  Drawing drawing;
  Builder builder(drawing, rep);
  try {
    DL_Dxf dxf;
    // in() only sets up the parser's state here; the groups come from memory.
    std::istringstream none;
    dxf.in(none, &builder);
    FILE* fp = fmemopen(clean.data(), clean.size(), "r");
    if (!fp) {
      rep.error = "读取DXF文件时内存不足。";
      return std::nullopt;
    }
    while (dxf.readDxfGroups(fp, &builder)) {
    }
    std::fclose(fp);
  } catch (const std::exception& e) {
    rep.error = std::string("DXF图形文件格式错误：") + e.what();
    return std::nullopt;
  }
  builder.Done();
  return drawing;
}

std::optional<Drawing> LoadDxf(const std::filesystem::path& path, DxfReadReport* report) {
  std::optional<std::string> bytes = ReadFileBytes(path);
  if (!bytes) {
    if (report) {
      *report = DxfReadReport{};
      report->error = "无法打开文件：" + PathToUtf8(path);
    }
    return std::nullopt;
  }
  std::optional<Drawing> d = ReadDxf(*bytes, report);
  if (d) d->path = path;
  return d;
}

}  // namespace rs
