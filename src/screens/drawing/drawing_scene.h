#pragma once
// The document flattened for painting (block references expanded, entities
// grouped by their resolved colour, in drawing coordinates) and painted for a
// viewport: only what lies in view is drawn, arcs are divided to the screen's
// resolution, texts too small to read are drawn as a stroke.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QTransform>
#include <array>
#include <optional>
#include <vector>

#include "drawing/drawing.h"

class QPainter;

namespace rs {

// The RGB colour of a colour index 1..255. Colour 7 is white on a dark
// background and black on a light one; other indices as the standard palette.
QColor AciColor(int index, bool lightBackground = false);

// The window's background (dark grey) and the paper of the exports (white).
QColor CanvasBackground(bool lightBackground);

// A view onto drawing coordinates: `centre` at the middle of a width × height
// pixel area, `scale` pixels per drawing unit, y upward.
struct Viewport {
  Vec2 centre;
  double scale = 1;
  int width = 1;
  int height = 1;

  QPointF ToScreen(double x, double y) const {
    return {width / 2.0 + (x - centre.x) * scale, height / 2.0 - (y - centre.y) * scale};
  }
  Vec2 ToDrawing(QPointF p) const {
    return {centre.x + (p.x() - width / 2.0) / scale, centre.y - (p.y() - height / 2.0) / scale};
  }
  // The viewport showing `box` whole with a small margin (a default view when empty).
  static Viewport Fit(const Box& box, int width, int height);
  // The viewport of a recorded view (`height` drawing units tall about `centre`).
  static Viewport FromView(const View& view, int width, int height);
};

// The document flattened for painting.
class DrawingScene {
 public:
  DrawingScene();

  // Rebuilds the scene from a document (nullptr: empty). Entities on frozen or
  // switched-off layers are left out.
  void Build(const Drawing* drawing);
  // Paints the scene over the whole viewport area, background included.
  // `pixel` is the size of one screen pixel in device pixels (line width,
  // arc precision, legibility limit).
  void Paint(QPainter& painter, const Viewport& vp, bool lightBackground = false, double pixel = 1) const;
  // Bounding box of everything drawn (texts by their font's measure).
  const Box& Bounds() const { return bounds_; }
  // Primitives held: segments, arcs, points, texts and fills.
  size_t PrimitiveCount() const;
  // True when the block expansion stopped at the primitive limit.
  bool Truncated() const { return truncated_; }

  // Most primitives one document may expand to (nested blocks can multiply).
  static constexpr size_t kMaxPrimitives = 4'000'000;

  struct Seg {
    double x1, y1, x2, y2;
  };
  // Counter-clockwise from `start` by `sweep` radians (negative: clockwise).
  struct Arc {
    double cx, cy, r, start, sweep;
  };
  struct Text {
    QString text;
    QTransform toDrawing;  // text units (baseline left at 0, y up, one unit = one reference pixel) → drawing
    double heightUnits;    // text height in drawing units (for the legibility test)
    Vec2 strokeA, strokeB; // the stroke drawn when too small to read
    Box box;
    int color;
  };
  struct Fill {
    std::vector<std::vector<Vec2>> loops;
    Box box;
    int color;
  };
  // Everything of one colour index, so each kind is painted in one call.
  struct ColorSet {
    std::vector<Seg> segs;
    std::vector<Arc> arcs;
    std::vector<Vec2> points;
  };

 private:
  struct Builder;
  friend struct Builder;

  std::array<ColorSet, 256> byColor_;
  std::vector<Text> texts_;
  std::vector<Fill> fills_;
  int pdmode_ = 0;
  double pdsize_ = 0;
  Box bounds_;
  bool truncated_ = false;
  QFont font_;
};

// Renders a document into an image of the given size: the recorded view of
// the document when `view` is not given.
QImage RenderDrawing(const Drawing& drawing, QSize size, std::optional<Viewport> view = std::nullopt,
                     bool lightBackground = false);

}  // namespace rs
