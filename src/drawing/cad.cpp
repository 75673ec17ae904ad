/*
 * Draws into the drawing session's active document with survey coordinates, using the system's
 * fixed layer and text-style tables. CadOpen, or OpenDrawing, must run first: it sets CadDocument
 * and CadModelSpace, and every drawing call checks Ready and otherwise returns nullptr or does
 * nothing. Survey positions become drawing points through SurveyToDrawing or the same swap written
 * inline, and survey azimuths are turned into counter-clockwise drawing angles per primitive.
 * Errors go to the Messages sink. Saving, zooming and updates tell the session so its window
 * repaints.
 */
#include "drawing/cad.h"

#include <cmath>

#include "drawing/dxf.h"
#include "platform/text_file.h"

namespace rs {
namespace {

// The drawing service's pi.
constexpr double kPi = 3.14159265358979;

// Shown by CadOpen when there is no session or the session is unavailable.
constexpr const char* kCadUnavailable = "不能运行AutoCAD，请检查是否安装了AutoCAD！";
constexpr const char* kBadLayer =
    "参数只能是1，2，3，4，5，6，7，8，9，10，11，12，13，14！1代表道路中心线图层，2代表多线段图层，"
    "3代表桩号标注图层，4代表点图层，5代表结构物桥梁图层，6代表结构物轴线图层，7代表桥支座垫石图层，"
    "8代表桥桩基础图层，9代表桥轴线图层，10代表横断面线图层，11代表边框图层，12代表桥序号图层，13，"
    "一览表边框图层，14代表一览表字体图层";
constexpr const char* kBadStyle = "参数只能是1，2！1代表桩号文字，2代表线元表文字";
constexpr const char* kOddPolyline = "数组元素个数必须为偶数！";

struct StyleDef {
  const char* name;
  const char* font;
  const char* typeface;  // TrueType face, "" for a shape font
};
// Index n-1 is style n of CadUseTextStyle. An empty typeface marks a shape font.
constexpr StyleDef kStyles[2] = {{"桩号标注", "txt", ""}, {"线元表", "宋体", "宋体"}};
// Regular weight, no italic, character set 1, pitch and family 17.
constexpr int kTypefaceFlags = (1 << 8) | 17;

}  // namespace

// Layer n of CadUseLayer is entry n-1, so for example n=3 selects entry 2.
const CadLayerDef kCadLayers[14] = {
    {"道路中心线", 7, 25},   {"多段线", 7, 25},    {"桩号标注", 3, 20}, {"点", 2, kLineweightDefault},
    {"结构物", 6, 20},       {"结构物轴线", 3, 20}, {"桥盖梁垫石柱", 6, 20}, {"桥承台桩基", 5, 20},
    {"桥轴线", 3, 20},       {"横断面线", 1, 20},  {"边框", 5, 35},     {"桥桩序号", 3, 20},
    {"一览表表框", 3, 20},   {"一览表字体", 1, 20}};

// The document is created on first request and shared with every Cad that opens on this session.
std::shared_ptr<Drawing> DrawingSession::ActiveDocument() {
  if (!document_) document_ = std::make_shared<Drawing>();
  return document_;
}

void DrawingSession::SetActiveDocument(std::shared_ptr<Drawing> doc) {
  document_ = std::move(doc);
  NotifyChange();
}

void DrawingSession::NotifyShow() const {
  if (onShow) onShow();
}

void DrawingSession::NotifyChange() const {
  if (onChange) onChange();
}

Cad::Cad(DrawingSession* session, Messages& messages) : session_(session), messages_(messages) {}

// Callers check CadFailed right after this call; a later successful open clears it again.
void Cad::CadOpen() {
  if (!session_ || !session_->available) {
    messages_.Error(kCadUnavailable, "错误提示");
    CadFailed = true;
    return;
  }
  CadFailed = false;
  CadApplication = session_;
  CadDocument = session_->ActiveDocument();
  CadModelSpace = &CadDocument->modelSpace;
  CadDocument->lwdisplay = true;
  session_->NotifyShow();
}

// Every call re-applies all 14 definitions, even for an n that is out of range. Only the choice of
// current layer depends on n.
void Cad::CadUseLayer(int n) {
  if (Ready()) {
    for (const CadLayerDef& def : kCadLayers) {
      Layer& layer = CadDocument->EnsureLayer(def.name);
      layer.color = def.color;
      // Entries marked kLineweightDefault leave the layer's existing lineweight as it is.
      if (def.lineweight != kLineweightDefault) layer.lineweight = def.lineweight;
    }
  }
  if (n < 1 || n > 14) {
    messages_.Info(kBadLayer, "提示");
    return;
  }
  if (Ready()) CadDocument->currentLayer = kCadLayers[n - 1].name;
}

void Cad::CadUseTextStyle(int n) {
  if (Ready()) {
    for (const StyleDef& def : kStyles) {
      TextStyle& style = CadDocument->EnsureTextStyle(def.name);
      style.font = def.font;
      style.typeface = def.typeface;
      // Typeface flags are set only for TrueType faces; shape fonts get 0.
      style.typefaceFlags = *def.typeface ? kTypefaceFlags : 0;
    }
  }
  if (n < 1 || n > 2) {
    messages_.Info(kBadStyle, "提示");
    return;
  }
  if (Ready()) CadDocument->currentTextStyle = kStyles[n - 1].name;
}

Entity* Cad::CadPointV(Vec3 p) {
  if (!Ready()) return nullptr;
  return CadDocument->AddPoint(*CadModelSpace, p);
}

Entity* Cad::CadCircle(double X, double Y, double R) {
  if (!Ready()) return nullptr;
  return CadDocument->AddCircle(*CadModelSpace, SurveyToDrawing(X, Y), R);
}

Entity* Cad::CadArc(double X, double Y, double R, double t1, double t2) {
  if (!Ready()) return nullptr;
  // Drawing arcs run counter-clockwise, so a right-hand curve (R>0) runs from pi-t2 to pi-t1. For
  // t1=0 and t2=pi/2 that is pi/2 to pi. Left-hand curves use 2pi-t1 to 2pi-t2.
  double start = R > 0 ? kPi - t2 : 2 * kPi - t1;
  double end = R > 0 ? kPi - t1 : 2 * kPi - t2;
  return CadDocument->AddArc(*CadModelSpace, SurveyToDrawing(X, Y), std::fabs(R), start, end);
}

Entity* Cad::CadLineV(Vec3 p1, Vec3 p2) {
  if (!Ready()) return nullptr;
  return CadDocument->AddLine(*CadModelSpace, p1, p2);
}

Entity* Cad::CadLinePolar(double X, double Y, double az, double L) {
  if (!Ready()) return nullptr;
  // Azimuth is clockwise from north: east = L·sin(az) and north = L·cos(az). From (0,0) with
  // az=pi/2 and L=10 this gives the drawing point (10,0).
  return CadDocument->AddLine(*CadModelSpace, {Y, X, 0}, {Y + L * std::sin(az), X + L * std::cos(az), 0});
}

Entity* Cad::CadPolyline(const std::vector<double>& xy) {
  // The odd-count check comes before Ready, so the message appears even with no document open.
  if (xy.size() % 2 != 0) {
    messages_.Show(Message{kOddPolyline});
    return nullptr;
  }
  if (!Ready()) return nullptr;
  std::vector<PolyVertex> vertices;
  vertices.reserve(xy.size() / 2);
  // Pairs are taken as drawing x, y as given, without the survey swap.
  for (size_t i = 0; i + 1 < xy.size(); i += 2) vertices.push_back({xy[i], xy[i + 1], 0});
  return CadDocument->AddPolyline(*CadModelSpace, std::move(vertices));
}

Entity* Cad::CadCrossLine(double X, double Y, double az, double L1, double L2) {
  if (!Ready()) return nullptr;
  // The first vertex is L1 along az and the second is L2 along the opposite direction, both about
  // (X, Y).
  std::vector<PolyVertex> v = {{Y + L1 * std::sin(az), X + L1 * std::cos(az), 0},
                               {Y + L2 * std::sin(az + kPi), X + L2 * std::cos(az + kPi), 0}};
  return CadDocument->AddPolyline(*CadModelSpace, std::move(v));
}

Entity* Cad::Text(std::string_view text, double X, double Y, double rotation, double height, TextAlign align) {
  if (!Ready()) return nullptr;
  return CadDocument->AddText(*CadModelSpace, text, SurveyToDrawing(X, Y), height, rotation, align);
}

Entity* Cad::CadText(std::string_view text, double X, double Y, double az, double height) {
  // With az=0 (north) the rotation 2pi reads east; with az=pi/2 it is 3pi/2, reading south.
  return Text(text, X, Y, 2 * kPi - az, height, kAlignLeftBaseline);
}

Entity* Cad::CadTextBottomCenter(std::string_view text, double X, double Y, double az, double height) {
  return Text(text, X, Y, 3 * kPi / 2 - az, height, kAlignBottomCenter);
}

Entity* Cad::CadTextMiddleLeft(std::string_view text, double X, double Y, double az, double height) {
  return Text(text, X, Y, 2 * kPi - az, height, kAlignMiddleLeft);
}

Entity* Cad::CadTextMiddleCenter(std::string_view text, double X, double Y, double az, double height) {
  return Text(text, X, Y, 2 * kPi - az, height, kAlignMiddleCenter);
}

Entity* Cad::CadInsertBlock(double X, double Y, double az, std::string_view name) {
  if (!Ready()) return nullptr;
  // The rotation is -pi/2 - az, with scale 1 and the survey point swapped into drawing
  // coordinates.
  return CadDocument->AddInsert(*CadModelSpace, name, SurveyToDrawing(X, Y), -kPi / 2 - az, 1);
}

Entity* Cad::CadTableText(std::string_view text, double X, double Y, double az, double height) {
  if (!Ready()) return nullptr;
  // The block is created with base point at the origin when it is missing. The texts go into the
  // block's entities, not into model space.
  Block& table = CadDocument->EnsureBlock(kElementTableBlock, {0, 0, 0});
  return CadDocument->AddText(table.entities, text, SurveyToDrawing(X, Y), height, 2 * kPi - az,
                              kAlignMiddleCenter);
}

// Unlike CadOpen, this does not set CadFailed. On failure the current document and the Cad state
// stay unchanged.
bool Cad::OpenDrawing(const std::filesystem::path& path) {
  if (!session_ || !session_->available) return false;
  DxfReadReport report;
  std::optional<Drawing> drawing = LoadDxf(path, &report);
  if (!drawing) {
    messages_.Error("无法打开图形文件：" + PathToUtf8(path) + "\n" + report.error, "错误提示");
    return false;
  }
  CadApplication = session_;
  CadDocument = std::make_shared<Drawing>(std::move(*drawing));
  CadModelSpace = &CadDocument->modelSpace;
  // The session drops its previous document and notifies the window.
  session_->SetActiveDocument(CadDocument);
  return true;
}

bool Cad::SaveDrawingAs(const std::filesystem::path& path) { return SaveDrawingAs(path, nullptr); }

bool Cad::SaveDrawingAs(const std::filesystem::path& path, DxfStream& stream) { return SaveDrawingAs(path, &stream); }

// With a stream the entities have already been written, and Finish completes the file. Without
// one, the whole document is saved.
bool Cad::SaveDrawingAs(const std::filesystem::path& path, DxfStream* stream) {
  if (!Ready()) return false;
  std::string error;
  if (!(stream ? stream->Finish(*CadDocument, path, &error) : SaveDxf(*CadDocument, path, &error))) {
    messages_.Error("图形文件保存失败：" + PathToUtf8(path) + "\n" + error, "错误提示");
    return false;
  }
  // The path is recorded only after a successful write.
  CadDocument->path = path;
  if (session_) session_->NotifyChange();
  return true;
}

bool Cad::SetVariable(std::string_view name, double value) {
  return Ready() && CadDocument->SetVariable(name, value);
}

void Cad::ZoomExtents() {
  if (!Ready()) return;
  CadDocument->ZoomExtents();
  if (session_) session_->NotifyChange();
}

void Cad::ZoomCenter(Vec3 centre, double magnification) {
  if (!Ready()) return;
  CadDocument->ZoomCenter(centre, magnification);
  if (session_) session_->NotifyChange();
}

void Cad::Update() {
  if (Ready() && session_) session_->NotifyChange();
}

void Cad::Regen() { Update(); }

Entity* Cad::AddLine(Vec3 a, Vec3 b) {
  if (!Ready()) return nullptr;
  return CadDocument->AddLine(*CadModelSpace, a, b);
}

Entity* Cad::AddArc(Vec3 centre, double radius, double startRad, double endRad) {
  if (!Ready()) return nullptr;
  return CadDocument->AddArc(*CadModelSpace, centre, radius, startRad, endRad);
}

Entity* Cad::AddPolyline(const std::vector<Vec2>& vertices, bool closed) {
  if (!Ready()) return nullptr;
  std::vector<PolyVertex> v;
  v.reserve(vertices.size());
  for (Vec2 p : vertices) v.push_back({p.x, p.y, 0});
  return CadDocument->AddPolyline(*CadModelSpace, std::move(v), closed);
}

Entity* Cad::AddText(std::string_view text, Vec3 point, double height, double rotationRad) {
  if (!Ready()) return nullptr;
  return CadDocument->AddText(*CadModelSpace, text, point, height, rotationRad, kAlignLeftBaseline);
}

// Colour indices outside 0..256 and a null entity are silently ignored.
void Cad::SetColor(Entity* entity, int color) {
  if (entity && color >= 0 && color <= 256) entity->color = color;
}

Entity* Cad::OffsetCopy(const Entity& source, double distance) {
  if (!Ready()) return nullptr;
  return CadDocument->AddOffsetCopy(*CadModelSpace, source, distance);
}

Block* Cad::DefineBlock(std::string_view name, Vec3 base) {
  // An empty name gives nullptr instead of a block.
  if (!Ready() || name.empty()) return nullptr;
  return &CadDocument->DefineBlock(name, base);
}

}  // namespace rs
