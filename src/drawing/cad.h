#pragma once
// The drawing service: the system's layers and text styles, and drawing
// primitives that take survey coordinates.
//
// Survey coordinates have X north and Y east, azimuths in radians clockwise
// from north; the drawing has x east and y north, angles counter-clockwise
// from +x. A survey point (X, Y) becomes the drawing point (Y, X, 0) here and
// nowhere else. The service works on the document of the program's drawing
// session, which the drawing window shows.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/drawing.h"
#include "platform/messages.h"

namespace rs {

class DxfStream;

// The program's drawing session: the document that is active in it and what
// the drawing window wants to hear. One belongs to the running program.
class DrawingSession {
 public:
  // False when the session cannot be reached; CadOpen then fails.
  bool available = true;

  // The active document, created empty the first time it is asked for.
  std::shared_ptr<Drawing> ActiveDocument();
  bool HasDocument() const { return document_ != nullptr; }
  // Closes the active document (unsaved changes are dropped) and makes `doc` active.
  void SetActiveDocument(std::shared_ptr<Drawing> doc);

  // Hooks for the drawing window: a screen attached to draw (come to the
  // front), and the document was replaced, zoomed, updated or saved (repaint).
  std::function<void()> onShow;
  std::function<void()> onChange;
  void NotifyShow() const;
  void NotifyChange() const;

 private:
  std::shared_ptr<Drawing> document_;
};

class Cad {
 public:
  // `session` may be null: the service then cannot be reached.
  Cad(DrawingSession* session, Messages& messages);

  // State after CadOpen: the session, its active document and that document's
  // model space. CadFailed is set when the session could not be reached;
  // callers test it right after CadOpen and stop drawing when it is set.
  DrawingSession* CadApplication = nullptr;
  std::shared_ptr<Drawing> CadDocument;
  EntityList* CadModelSpace = nullptr;
  bool CadFailed = false;

  // Attaches to the drawing session, switches lineweight display on and brings the window forward.
  void CadOpen();
  // Makes sure the 14 layers exist with their colours and lineweights, then makes layer n (1..14) current.
  void CadUseLayer(int n);
  // Makes sure both text styles exist with their fonts, then makes style n (1..2) current.
  void CadUseTextStyle(int n);

  // Primitives, added to model space on the current layer (nullptr when nothing is drawn).
  // Point at p, already in drawing coordinates.
  Entity* CadPointV(Vec3 p);
  // Circle of radius R about the survey point (X, Y).
  Entity* CadCircle(double X, double Y, double R);
  // Arc about (X, Y), radius |R|, between tangent azimuths t1 and t2 (right-hand for R > 0).
  Entity* CadArc(double X, double Y, double R, double t1, double t2);
  // Line between two points in drawing coordinates.
  Entity* CadLineV(Vec3 p1, Vec3 p2);
  // Line of length L from (X, Y) along azimuth az.
  Entity* CadLinePolar(double X, double Y, double az, double L);
  // Light-weight polyline through x1, y1, x2, y2, ... in drawing coordinates (no swap).
  Entity* CadPolyline(const std::vector<double>& xy);
  // Two-vertex polyline from L1 along az to L2 along az + pi, about (X, Y).
  Entity* CadCrossLine(double X, double Y, double az, double L1, double L2);
  // Text at (X, Y), left baseline, reading across az towards its right-hand side.
  Entity* CadText(std::string_view text, double X, double Y, double az, double height);
  // Text aligned bottom centre on (X, Y), rotation 3pi/2 - az.
  Entity* CadTextBottomCenter(std::string_view text, double X, double Y, double az, double height);
  // Text aligned middle left on (X, Y), rotation 2pi - az.
  Entity* CadTextMiddleLeft(std::string_view text, double X, double Y, double az, double height);
  // Text aligned middle centre on (X, Y), rotation 2pi - az.
  Entity* CadTextMiddleCenter(std::string_view text, double X, double Y, double az, double height);
  // Reference to block `name` at (X, Y), scale 1, rotation -pi/2 - az.
  Entity* CadInsertBlock(double X, double Y, double az, std::string_view name);
  // Text added to the block "线元要素表" (created when missing), middle centre on (X, Y).
  Entity* CadTableText(std::string_view text, double X, double Y, double az, double height);

  // Back-end operations on the active document (what the screens call directly).
  // Opens a DXF file as the active document, closing the current one; false
  // (message shown, current document kept) when it cannot be read.
  bool OpenDrawing(const std::filesystem::path& path);
  // Saves the active document under `path` (atomically); false with a message when it fails.
  bool SaveDrawingAs(const std::filesystem::path& path);
  // The same for a document whose entities went to `stream` as they were
  // drawn (the document keeps its tables, not the entities).
  bool SaveDrawingAs(const std::filesystem::path& path, DxfStream& stream);
  // Sets a drawing variable (PDMODE, PDSIZE, LWDISPLAY, INSUNITS); false for other names.
  bool SetVariable(std::string_view name, double value);
  // Zooms to the drawing's extents.
  void ZoomExtents();
  // Zooms to a view of `magnification` drawing units height about a drawing point.
  void ZoomCenter(Vec3 centre, double magnification);
  // Updates the display; regenerates the drawing (both repaint the drawing window).
  void Update();
  void Regen();
  // Model-space entities in drawing coordinates (angles in radians).
  Entity* AddLine(Vec3 a, Vec3 b);
  Entity* AddArc(Vec3 centre, double radius, double startRad, double endRad);
  Entity* AddPolyline(const std::vector<Vec2>& vertices, bool closed = false);
  // Text in the current style with its insertion point at `point` (left baseline).
  Entity* AddText(std::string_view text, Vec3 point, double height, double rotationRad = 0);
  // Sets an entity's colour index (256 = colour of its layer).
  static void SetColor(Entity* entity, int color);
  // Offset copy of a line, arc, circle or polyline into model space (positive:
  // lines and polylines to the left of their direction, arcs and circles outward).
  Entity* OffsetCopy(const Entity& source, double distance);
  // Defines (or redefines, emptied) a block with a base point; add to block.entities
  // with CadDocument->AddLine, AddCircle, AddArc and AddSolidHatch.
  Block* DefineBlock(std::string_view name, Vec3 base);

  // The drawing point of a survey point: (Y, X, 0).
  static Vec3 SurveyToDrawing(double X, double Y) { return {Y, X, 0}; }

 private:
  Entity* Text(std::string_view text, double X, double Y, double rotation, double height, TextAlign align);
  bool Ready() const { return CadDocument && CadModelSpace; }
  bool SaveDrawingAs(const std::filesystem::path& path, DxfStream* stream);

  DrawingSession* session_;
  Messages& messages_;
};

// The system's layers (1..14): name, colour index, lineweight (kLineweightDefault = not set).
struct CadLayerDef {
  const char* name;
  int color;
  int lineweight;
};
extern const CadLayerDef kCadLayers[14];
// The block that receives the line-element table texts.
inline constexpr const char* kElementTableBlock = "线元要素表";

}  // namespace rs
