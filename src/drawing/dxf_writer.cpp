// Writes a Drawing as an AutoCAD 2000 DXF file through dxflib.
//
// dxflib writes the tables, blocks and most entities; it hands every group to
// DxfOut, our writer, which encodes strings to CP936 once, prints reals in
// their shortest exact form and ends lines with CR LF. The records dxflib gets
// wrong or cannot express are written here: the header (with a true handle
// seed), the viewport carrying the view, text styles with their font names,
// the dimension style pointing at them, texts with angles in degrees exactly
// as stored, and hatches.
#include <dxflib/dl_dxf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "drawing/dxf.h"
#include "drawing/dxf_text.h"
#include "platform/text_file.h"

namespace rs {
namespace {

using dxf::FormatReal;
using dxf::TextEncoder;

// Width / height of the window that the stored view assumes.
constexpr double kViewAspect = 1.6;

class DxfOut final : public DL_WriterA {
 public:
  explicit DxfOut(TextEncoder& encoder) : DL_WriterA("", DL_Codes::AC1015), encoder_(encoder) {}

  void dxfReal(int gc, double value) const override { Put(gc, FormatReal(value)); }
  void dxfInt(int gc, int value) const override { Put(gc, std::to_string(value)); }
  void dxfHex(int gc, int value) const override {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(value));
    Put(gc, buf);
  }
  void dxfString(int gc, const char* value) const override {
    Put(gc, encoder_.Encode(value ? value : ""));
  }
  void dxfString(int gc, const std::string& value) const override { Put(gc, encoder_.Encode(value)); }

  std::string& text() const { return text_; }

 private:
  // One group: the code right-aligned in three columns, then the value, CR LF after each.
  void Put(int gc, std::string_view value) const {
    char code[16];
    std::snprintf(code, sizeof code, "%3d\r\n", gc);
    text_ += code;
    text_ += value;
    text_ += "\r\n";
  }

  TextEncoder& encoder_;
  mutable std::string text_;
};

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return u;
}

// A name a symbol table can hold: not empty.
std::string LayerNameOf(const std::string& name) { return name.empty() ? std::string("0") : name; }
std::string StyleNameOf(const std::string& name) { return name.empty() ? std::string("Standard") : name; }

// The tables as written: the document's layers and styles, plus any that an
// entity or the header names but the document lacks.
struct Tables {
  std::vector<Layer> layers;
  std::vector<TextStyle> styles;
  std::vector<const Block*> blocks;
  std::set<std::string> layerKeys, styleKeys, blockKeys;

  void AddLayer(const Layer& l) {
    if (l.name.empty() || !layerKeys.insert(Upper(l.name)).second) return;
    layers.push_back(l);
  }
  void NeedLayer(const std::string& name) {
    Layer l;
    l.name = LayerNameOf(name);
    AddLayer(l);
  }
  void AddStyle(const TextStyle& s) {
    if (s.name.empty() || !styleKeys.insert(Upper(s.name)).second) return;
    styles.push_back(s);
  }
  void NeedStyle(const std::string& name) {
    TextStyle s;
    s.name = StyleNameOf(name);
    AddStyle(s);
  }
};

bool WritableBlockName(const std::string& name) {
  return !name.empty() && name.front() != '*';
}

void Collect(Tables& t, const EntityList& entities) {
  for (const Entity& e : entities) {
    t.NeedLayer(e.layer);
    if (const auto* text = e.As<TextShape>()) t.NeedStyle(text->style);
  }
}

Tables CollectTables(const Drawing& d) {
  Tables t;
  t.NeedLayer("0");
  for (const Layer& l : d.layers) t.AddLayer(l);
  t.NeedLayer(d.currentLayer);
  t.NeedStyle("Standard");
  for (const TextStyle& s : d.textStyles) t.AddStyle(s);
  t.NeedStyle(d.currentTextStyle);
  for (const Block& b : d.blocks) {
    if (!WritableBlockName(b.name) || !t.blockKeys.insert(Upper(b.name)).second) continue;
    t.blocks.push_back(&b);
    Collect(t, b.entities);
  }
  Collect(t, d.modelSpace);
  return t;
}

void WriteViewport(DxfOut& w, const Drawing& d) {
  View v = d.ResolvedView(kViewAspect);
  w.dxfString(0, "TABLE");
  w.dxfString(2, "VPORT");
  w.dxfHex(5, 0x8);
  w.dxfString(100, "AcDbSymbolTable");
  w.dxfInt(70, 1);
  w.dxfString(0, "VPORT");
  w.handle();
  w.dxfString(100, "AcDbSymbolTableRecord");
  w.dxfString(100, "AcDbViewportTableRecord");
  w.dxfString(2, "*Active");
  w.dxfInt(70, 0);
  w.dxfReal(10, 0);  // lower left and upper right corner of the viewport on screen
  w.dxfReal(20, 0);
  w.dxfReal(11, 1);
  w.dxfReal(21, 1);
  w.dxfReal(12, v.centre.x);
  w.dxfReal(22, v.centre.y);
  w.dxfReal(13, 0);
  w.dxfReal(23, 0);
  w.dxfReal(14, 10);
  w.dxfReal(24, 10);
  w.dxfReal(15, 10);
  w.dxfReal(25, 10);
  w.dxfReal(16, 0);
  w.dxfReal(26, 0);
  w.dxfReal(36, 1);
  w.dxfReal(17, 0);
  w.dxfReal(27, 0);
  w.dxfReal(37, 0);
  w.dxfReal(40, v.height);
  w.dxfReal(41, kViewAspect);
  w.dxfReal(42, 50);
  w.dxfReal(43, 0);
  w.dxfReal(44, 0);
  w.dxfReal(50, 0);
  w.dxfReal(51, 0);
  w.dxfInt(71, 0);
  w.dxfInt(72, 100);
  w.dxfInt(73, 1);
  w.dxfInt(74, 3);
  w.dxfInt(75, 0);
  w.dxfInt(76, 0);
  w.dxfInt(77, 0);
  w.dxfInt(78, 0);
  w.dxfInt(281, 0);
  w.dxfInt(65, 1);
  w.dxfReal(110, 0);
  w.dxfReal(120, 0);
  w.dxfReal(130, 0);
  w.dxfReal(111, 1);
  w.dxfReal(121, 0);
  w.dxfReal(131, 0);
  w.dxfReal(112, 0);
  w.dxfReal(122, 1);
  w.dxfReal(132, 0);
  w.dxfInt(79, 0);
  w.dxfReal(146, 0);
  w.dxfString(0, "ENDTAB");
}

// A text style record with its font names; the TrueType face, when there is
// one, goes into the record's extended data as CAD programs keep it.
unsigned long WriteStyle(DxfOut& w, const TextStyle& s) {
  w.dxfString(0, "STYLE");
  unsigned long handle = w.handle();
  w.dxfString(100, "AcDbSymbolTableRecord");
  w.dxfString(100, "AcDbTextStyleTableRecord");
  w.dxfString(2, s.name);
  w.dxfInt(70, s.flags);
  w.dxfReal(40, s.fixedHeight);
  w.dxfReal(41, s.widthFactor);
  w.dxfReal(50, s.obliqueDeg);
  w.dxfInt(71, s.generation);
  w.dxfReal(42, s.lastHeight);
  w.dxfString(3, s.font);
  w.dxfString(4, s.bigFont);
  if (!s.typeface.empty()) {
    w.dxfString(1001, "ACAD");
    w.dxfString(1000, s.typeface);
    w.dxfInt(1071, s.typefaceFlags);
  }
  return handle;
}

void WriteDimStyle(DxfOut& w, unsigned long standardStyle) {
  w.dxfString(0, "TABLE");
  w.dxfString(2, "DIMSTYLE");
  w.dxfHex(5, 0xA);
  w.dxfString(100, "AcDbSymbolTable");
  w.dxfInt(70, 1);
  w.dxfString(100, "AcDbDimStyleTable");
  w.dxfInt(71, 0);
  w.dxfString(0, "DIMSTYLE");
  w.dxfHex(105, 0x27);
  w.dxfString(100, "AcDbSymbolTableRecord");
  w.dxfString(100, "AcDbDimStyleTableRecord");
  w.dxfString(2, "Standard");
  w.dxfReal(41, 2.5);
  w.dxfReal(42, 0.625);
  w.dxfReal(43, 3.75);
  w.dxfReal(44, 1.25);
  w.dxfInt(70, 0);
  w.dxfInt(73, 0);
  w.dxfInt(74, 0);
  w.dxfInt(77, 1);
  w.dxfInt(78, 8);
  w.dxfReal(140, 2.5);
  w.dxfReal(141, 2.5);
  w.dxfReal(143, 0.03937007874016);
  w.dxfReal(147, 0.625);
  w.dxfInt(171, 3);
  w.dxfInt(172, 1);
  w.dxfInt(271, 2);
  w.dxfInt(272, 2);
  w.dxfInt(274, 3);
  w.dxfInt(278, 44);
  w.dxfInt(283, 0);
  w.dxfInt(284, 8);
  w.dxfHex(340, static_cast<int>(standardStyle));
  w.dxfString(0, "ENDTAB");
}

DL_Attributes AttributesOf(const Entity& e) {
  int color = (e.color >= 0 && e.color <= 256) ? e.color : kColorByLayer;
  return DL_Attributes(LayerNameOf(e.layer), color, kLineweightByLayer, "BYLAYER", 1.0);
}

void WriteText(DxfOut& w, const TextShape& t, const DL_Attributes& attr) {
  w.entity("TEXT");
  w.dxfString(100, "AcDbEntity");
  w.entityAttributes(attr);
  w.dxfString(100, "AcDbText");
  w.coord(10, t.position.x, t.position.y, t.position.z);
  w.dxfReal(40, t.height);
  w.dxfString(1, t.text);
  if (t.rotationDeg != 0) w.dxfReal(50, t.rotationDeg);
  if (t.widthFactor != 1) w.dxfReal(41, t.widthFactor);
  w.dxfString(7, StyleNameOf(t.style));
  if (t.align.h != 0) w.dxfInt(72, t.align.h);
  if (t.align.h != 0 || t.align.v != 0) w.coord(11, t.alignPoint.x, t.alignPoint.y, t.alignPoint.z);
  w.dxfString(100, "AcDbText");
  if (t.align.v != 0) w.dxfInt(73, t.align.v);
}

void WriteHatch(DxfOut& w, const HatchShape& h, const DL_Attributes& attr) {
  w.entity("HATCH");
  w.dxfString(100, "AcDbEntity");
  w.entityAttributes(attr);
  w.dxfString(100, "AcDbHatch");
  w.coord(10, 0, 0, 0);
  w.coord(210, 0, 0, 1);
  w.dxfString(2, "SOLID");
  w.dxfInt(70, 1);  // solid fill
  w.dxfInt(71, 0);  // not associative
  w.dxfInt(91, static_cast<int>(h.loops.size()));
  for (const HatchLoop& loop : h.loops) {
    w.dxfInt(92, loop.flags & ~2);
    w.dxfInt(93, static_cast<int>(loop.edges.size()));
    for (const HatchEdge& e : loop.edges) {
      if (e.isArc) {
        w.dxfInt(72, 2);
        w.dxfReal(10, e.centre.x);
        w.dxfReal(20, e.centre.y);
        w.dxfReal(40, e.radius);
        w.dxfReal(50, e.startDeg);
        w.dxfReal(51, e.endDeg);
        w.dxfInt(73, e.ccw ? 1 : 0);
      } else {
        w.dxfInt(72, 1);
        w.dxfReal(10, e.start.x);
        w.dxfReal(20, e.start.y);
        w.dxfReal(11, e.end.x);
        w.dxfReal(21, e.end.y);
      }
    }
    w.dxfInt(97, 0);
  }
  w.dxfInt(75, 1);
  w.dxfInt(76, 1);
  w.dxfInt(98, 0);
}

void WriteEntity(DL_Dxf& dxf, DxfOut& w, const Tables& tables, const Entity& e) {
  DL_Attributes attr = AttributesOf(e);
  const Shape& s = e.shape;
  if (const auto* p = std::get_if<PointShape>(&s)) {
    dxf.writePoint(w, DL_PointData(p->p.x, p->p.y, p->p.z), attr);
  } else if (const auto* l = std::get_if<LineShape>(&s)) {
    dxf.writeLine(w, DL_LineData(l->a.x, l->a.y, l->a.z, l->b.x, l->b.y, l->b.z), attr);
  } else if (const auto* c = std::get_if<CircleShape>(&s)) {
    dxf.writeCircle(w, DL_CircleData(c->centre.x, c->centre.y, c->centre.z, c->radius), attr);
  } else if (const auto* a = std::get_if<ArcShape>(&s)) {
    dxf.writeArc(w, DL_ArcData(a->centre.x, a->centre.y, a->centre.z, a->radius, a->startDeg, a->endDeg),
                 attr);
  } else if (const auto* pl = std::get_if<PolylineShape>(&s)) {
    if (pl->vertices.empty()) return;
    dxf.writePolyline(w, DL_PolylineData(static_cast<int>(pl->vertices.size()), 0, 0, pl->closed ? 1 : 0),
                      attr);
    if (pl->elevation != 0) w.dxfReal(38, pl->elevation);
    for (const PolyVertex& v : pl->vertices) dxf.writeVertex(w, DL_VertexData(v.x, v.y, 0, v.bulge));
    dxf.writePolylineEnd(w);
  } else if (const auto* t = std::get_if<TextShape>(&s)) {
    WriteText(w, *t, attr);
  } else if (const auto* ins = std::get_if<InsertShape>(&s)) {
    // A reference to a block the file does not define would make it unreadable.
    if (!tables.blockKeys.count(Upper(ins->block))) return;
    dxf.writeInsert(w,
                    DL_InsertData(ins->block, ins->position.x, ins->position.y, ins->position.z,
                                  ins->scaleX, ins->scaleY, ins->scaleZ, ins->rotationDeg, 1, 1, 0, 0),
                    attr);
  } else if (const auto* h = std::get_if<HatchShape>(&s)) {
    if (!h->loops.empty()) WriteHatch(w, *h, attr);
  }
}

std::string Header(TextEncoder& encoder, const Drawing& d, const Tables& t, unsigned long handseed) {
  DxfOut w(encoder);
  w.sectionHeader();
  w.dxfString(9, "$ACADVER");
  w.dxfString(1, "AC1015");
  w.dxfString(9, "$DWGCODEPAGE");
  w.dxfString(3, "ANSI_936");
  w.dxfString(9, "$HANDSEED");
  w.dxfHex(5, static_cast<int>(handseed));
  w.dxfString(9, "$INSUNITS");
  w.dxfInt(70, d.insunits);
  std::string layer = "0";
  for (const Layer& l : t.layers)
    if (SameName(l.name, d.currentLayer)) layer = l.name;
  w.dxfString(9, "$CLAYER");
  w.dxfString(8, layer);
  std::string style = "Standard";
  for (const TextStyle& s : t.styles)
    if (SameName(s.name, d.currentTextStyle)) style = s.name;
  w.dxfString(9, "$TEXTSTYLE");
  w.dxfString(7, style);
  w.dxfString(9, "$PDMODE");
  w.dxfInt(70, d.pdmode);
  w.dxfString(9, "$PDSIZE");
  w.dxfReal(40, d.pdsize);
  w.dxfString(9, "$LWDISPLAY");
  w.dxfInt(290, d.lwdisplay ? 1 : 0);
  w.sectionEnd();
  return std::move(w.text());
}

}  // namespace

std::string WriteDxf(const Drawing& d) {
  TextEncoder encoder;
  Tables tables = CollectTables(d);
  DL_Dxf dxf;
  DxfOut w(encoder);

  w.sectionTables();
  WriteViewport(w, d);

  w.tableLinetypes(3);
  dxf.writeLinetype(w, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
  dxf.writeLinetype(w, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
  dxf.writeLinetype(w, DL_LinetypeData("CONTINUOUS", "Solid line", 0, 0, 0.0));
  w.tableEnd();

  w.tableLayers(static_cast<int>(tables.layers.size()));
  for (const Layer& l : tables.layers) {
    int color = (l.color >= 1 && l.color <= 255) ? l.color : 7;
    dxf.writeLayer(w, DL_LayerData(l.name, l.flags, l.off),
                   DL_Attributes("", color, l.lineweight, "CONTINUOUS", 1.0));
  }
  w.tableEnd();

  w.tableStyle(static_cast<int>(tables.styles.size()));
  unsigned long standardStyle = 0;
  for (const TextStyle& s : tables.styles) {
    unsigned long h = WriteStyle(w, s);
    if (SameName(s.name, "Standard")) standardStyle = h;
  }
  w.tableEnd();

  dxf.writeView(w);
  dxf.writeUcs(w);
  w.tableAppid(1);
  dxf.writeAppid(w, "ACAD");
  w.tableEnd();
  WriteDimStyle(w, standardStyle);

  dxf.writeBlockRecord(w);
  for (const Block* b : tables.blocks) dxf.writeBlockRecord(w, b->name);
  w.tableEnd();
  w.sectionEnd();

  w.sectionBlocks();
  for (const char* name : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
    dxf.writeBlock(w, DL_BlockData(name, 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(w, name);
  }
  for (const Block* b : tables.blocks) {
    dxf.writeBlock(w, DL_BlockData(b->name, 0, b->base.x, b->base.y, b->base.z));
    for (const Entity& e : b->entities) WriteEntity(dxf, w, tables, e);
    dxf.writeEndBlock(w, b->name);
  }
  w.sectionEnd();

  w.sectionEntities();
  for (const Entity& e : d.modelSpace) WriteEntity(dxf, w, tables, e);
  w.sectionEnd();

  dxf.writeObjects(w);
  dxf.writeObjectsEnd(w);
  w.dxfEOF();

  return Header(encoder, d, tables, w.getNextHandle()) + w.text();
}

bool SaveDxf(const Drawing& drawing, const std::filesystem::path& path, std::string* error) {
  return WriteFileAtomic(path, WriteDxf(drawing), error);
}

}  // namespace rs
