#pragma once
// The drawing document held in memory: header settings, layers, text styles,
// block definitions and model-space entities.
//
// Coordinates are drawing coordinates (x east, y north). Angles stored in the
// entities are degrees counter-clockwise from the +x axis, as a DXF file holds
// them, so a file read and written again keeps every number exactly. The Add*
// operations take radians, as the drawing service computes them.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rs {

namespace dxf {
struct RawEntity;
struct EntityOrigin;
struct Source;
}  // namespace dxf

struct Vec2 {
  double x = 0;
  double y = 0;
  bool operator==(const Vec2&) const = default;
};

struct Vec3 {
  double x = 0;
  double y = 0;
  double z = 0;
  bool operator==(const Vec3&) const = default;
};

// Colour index 0 = by block, 256 = by layer; 1..255 are the CAD colour indices.
inline constexpr int kColorByBlock = 0;
inline constexpr int kColorByLayer = 256;
// Lineweights in hundredths of a millimetre, or one of these.
inline constexpr int kLineweightByLayer = -1;
inline constexpr int kLineweightByBlock = -2;
inline constexpr int kLineweightDefault = -3;

struct Layer {
  std::string name;
  int color = 7;                        // 1..255
  int lineweight = kLineweightDefault;  // hundredths of a millimetre
  int flags = 0;                        // 1 frozen, 4 locked
  bool off = false;
};

struct TextStyle {
  std::string name;
  std::string font = "txt";  // primary font file
  std::string bigFont;       // big font file
  std::string typeface;      // TrueType face kept in the style's extended data; "" = none
  int typefaceFlags = 0;     // charset << 8 | pitch and family; 0x1000000 italic, 0x2000000 bold
  double fixedHeight = 0;    // 0 = height given per text
  double widthFactor = 1;
  double obliqueDeg = 0;
  int flags = 0;
  int generation = 0;
  double lastHeight = 2.5;
};

struct PointShape {
  Vec3 p;
  bool operator==(const PointShape&) const = default;
};

struct LineShape {
  Vec3 a;
  Vec3 b;
  bool operator==(const LineShape&) const = default;
};

struct CircleShape {
  Vec3 centre;
  double radius = 0;
  bool operator==(const CircleShape&) const = default;
};

// Drawn counter-clockwise from startDeg to endDeg.
struct ArcShape {
  Vec3 centre;
  double radius = 0;
  double startDeg = 0;
  double endDeg = 0;
  bool operator==(const ArcShape&) const = default;
};

// A vertex of a light-weight polyline; bulge = tan(included angle / 4) of the
// segment to the next vertex, positive counter-clockwise, 0 straight.
struct PolyVertex {
  double x = 0;
  double y = 0;
  double bulge = 0;
  bool operator==(const PolyVertex&) const = default;
};

struct PolylineShape {
  std::vector<PolyVertex> vertices;
  bool closed = false;
  double elevation = 0;
  bool operator==(const PolylineShape&) const = default;
};

// Horizontal and vertical text alignment as DXF numbers them.
enum TextHAlign : int { kHLeft = 0, kHCenter = 1, kHRight = 2, kHAligned = 3, kHMiddle = 4, kHFit = 5 };
enum TextVAlign : int { kVBaseline = 0, kVBottom = 1, kVMiddle = 2, kVTop = 3 };

struct TextAlign {
  int h = kHLeft;
  int v = kVBaseline;
  bool operator==(const TextAlign&) const = default;
};
inline constexpr TextAlign kAlignLeftBaseline{kHLeft, kVBaseline};
inline constexpr TextAlign kAlignBottomCenter{kHCenter, kVBottom};
inline constexpr TextAlign kAlignMiddleLeft{kHLeft, kVMiddle};
inline constexpr TextAlign kAlignMiddleCenter{kHCenter, kVMiddle};

// Single-line text. `position` is the insertion point; for any alignment other
// than left baseline `alignPoint` is the point the text is aligned on.
struct TextShape {
  std::string text;
  Vec3 position;
  Vec3 alignPoint;
  double height = 2.5;
  double rotationDeg = 0;
  double widthFactor = 1;
  std::string style = "Standard";
  TextAlign align;
  bool operator==(const TextShape&) const = default;
};

struct InsertShape {
  std::string block;
  Vec3 position;
  double scaleX = 1;
  double scaleY = 1;
  double scaleZ = 1;
  double rotationDeg = 0;
  bool operator==(const InsertShape&) const = default;
};

// One edge of a hatch boundary. A line runs from start to end. An arc is kept
// as the file holds it: counter-clockwise angles when ccw, otherwise the
// complementary angles (360 - a) of a clockwise arc; see HatchArcCcwAngles.
struct HatchEdge {
  bool isArc = false;
  Vec2 start;
  Vec2 end;
  Vec2 centre;
  double radius = 0;
  double startDeg = 0;
  double endDeg = 0;
  bool ccw = true;
  bool operator==(const HatchEdge&) const = default;
};

struct HatchLoop {
  int flags = 1;  // 1 external
  std::vector<HatchEdge> edges;
  bool operator==(const HatchLoop&) const = default;
};

// A solid fill bounded by its loops.
struct HatchShape {
  std::vector<HatchLoop> loops;
  bool operator==(const HatchShape&) const = default;
};

// An entity of a kind the document does not hold (MTEXT, DIMENSION, a paper-space
// entity, ...), kept as the group records it was read from so that saving writes
// it back unchanged.
struct RawShape {
  std::shared_ptr<const dxf::RawEntity> raw;
  bool operator==(const RawShape&) const = default;
};

using Shape = std::variant<PointShape, LineShape, CircleShape, ArcShape, PolylineShape, TextShape,
                           InsertShape, HatchShape, RawShape>;

struct Entity {
  std::string layer = "0";
  int color = kColorByLayer;
  Shape shape;
  // The records a read entity came from, with its values as read: while layer,
  // colour and shape still equal them, saving writes the records back as they
  // were (handle, extended data, linetype and all).
  std::shared_ptr<const dxf::EntityOrigin> origin;

  template <class T>
  T* As() { return std::get_if<T>(&shape); }
  template <class T>
  const T* As() const { return std::get_if<T>(&shape); }
};

// Entities of model space or of a block. A deque, so an Entity* stays valid
// while more entities are added.
using EntityList = std::deque<Entity>;

struct Block {
  std::string name;
  Vec3 base;
  EntityList entities;
};

// What the drawing window shows: the extents of the drawing, or a view of
// `height` drawing units centred on `centre`.
struct View {
  enum class Mode { Extents, Centre };
  Mode mode = Mode::Extents;
  Vec2 centre;
  double height = 0;
};

struct Box {
  Vec2 min{1e300, 1e300};
  Vec2 max{-1e300, -1e300};
  bool Empty() const { return min.x > max.x; }
  void Add(double x, double y);
  void Add(const Box& other);
};

class Drawing {
 public:
  // A new document: layer "0", text style "Standard", units metres.
  Drawing();

  // Header settings.
  int pdmode = 0;            // point display mode
  double pdsize = 0;         // point display size
  bool lwdisplay = false;    // lineweights shown
  int insunits = 6;          // drawing units: 6 = metres
  std::string currentLayer = "0";
  std::string currentTextStyle = "Standard";

  std::vector<Layer> layers;
  std::vector<TextStyle> textStyles;
  std::deque<Block> blocks;
  EntityList modelSpace;
  View view;
  std::filesystem::path path;  // the file it was opened from or last saved to
  // What the file it was read from held beyond the document (header variables,
  // table entries, objects, ...), written back around the document on saving.
  std::shared_ptr<const dxf::Source> source;

  // Sets a drawing variable by name (PDMODE, PDSIZE, LWDISPLAY, INSUNITS); false for others.
  bool SetVariable(std::string_view name, double value);
  // Reads a drawing variable by name; nullopt for unknown names.
  std::optional<double> GetVariable(std::string_view name) const;

  // Finds a layer, style or block by name (ASCII letters compare case-blind).
  Layer* FindLayer(std::string_view name);
  const Layer* FindLayer(std::string_view name) const;
  TextStyle* FindTextStyle(std::string_view name);
  const TextStyle* FindTextStyle(std::string_view name) const;
  Block* FindBlock(std::string_view name);
  const Block* FindBlock(std::string_view name) const;
  // The layer or style of that name, created with defaults when missing.
  Layer& EnsureLayer(std::string_view name);
  TextStyle& EnsureTextStyle(std::string_view name);
  // Defines a block: an existing one of that name is emptied and gets the new base point.
  Block& DefineBlock(std::string_view name, Vec3 base);
  // The block of that name, created empty with `base` when missing.
  Block& EnsureBlock(std::string_view name, Vec3 base);

  // Entity creation on the current layer with colour by layer. Each returns the
  // new entity, or nullptr (nothing added) when its numbers are not finite or
  // its size is not positive. Angles in radians.
  Entity* AddPoint(EntityList& space, Vec3 p);
  Entity* AddLine(EntityList& space, Vec3 a, Vec3 b);
  Entity* AddCircle(EntityList& space, Vec3 centre, double radius);
  Entity* AddArc(EntityList& space, Vec3 centre, double radius, double startRad, double endRad);
  Entity* AddPolyline(EntityList& space, std::vector<PolyVertex> vertices, bool closed = false);
  // Text in the current text style; `point` is the insertion point for left
  // baseline and the alignment point otherwise.
  Entity* AddText(EntityList& space, std::string_view text, Vec3 point, double height,
                  double rotationRad, TextAlign align = kAlignLeftBaseline);
  // Block reference; nullptr when no block of that name is defined.
  Entity* AddInsert(EntityList& space, std::string_view block, Vec3 point, double rotationRad,
                    double scale = 1);
  // Solid hatch whose outer loop is made of the given lines and arcs (any order
  // and direction); nullptr when they do not form one closed loop.
  Entity* AddSolidHatch(EntityList& space, const std::vector<const Entity*>& boundary);
  // Offset copy of a line, arc, circle or polyline at a signed distance
  // (positive: lines and polylines to the left of their direction, arcs and
  // circles outward), on the source's layer and colour; nullptr when none exists.
  Entity* AddOffsetCopy(EntityList& space, const Entity& source, double distance);

  // Records the view to show: the drawing's extents, or a centre and height.
  void ZoomExtents();
  void ZoomCenter(Vec3 centre, double height);
  // Extents of model space as the drawing window shows it: block references
  // expanded, frozen and switched-off layers left out, texts estimated;
  // nullopt when empty.
  std::optional<Box> Extents() const;
  // The view's centre and height, the extents resolved (aspect = width / height of the window).
  View ResolvedView(double aspect) const;
  // The same with the extents given (those of entities no longer held).
  View ResolvedView(double aspect, const std::optional<Box>& extents) const;

 private:
  Entity* Add(EntityList& space, Shape shape);
};

// Degrees in [0, 360), values within 1e-9 of a full turn becoming 0.
double WrapDegrees(double deg);
// Start and end angles of a hatch arc edge, counter-clockwise.
std::pair<double, double> HatchArcCcwAngles(const HatchEdge& edge);

}  // namespace rs
