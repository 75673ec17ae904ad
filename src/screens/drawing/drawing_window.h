#pragma once
// 图形: the window that shows the drawing session's active document.
//
// The document is flattened once into a scene (block references expanded,
// entities grouped by their resolved colour, in drawing coordinates) and the
// scene is painted for a viewport: only what lies in view is drawn, arcs are
// divided to the screen's resolution, texts too small to read are drawn as a
// stroke. The window pans with a mouse drag, zooms with the wheel about the
// cursor, fits the drawing with "全图", saves the document as DXF and exports
// the view to PDF and PNG.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QTransform>
#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "drawing/drawing.h"

class QLabel;
class QPainter;
class QPushButton;

namespace rs {

struct AppContext;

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

class DrawingCanvas;

// The form "图形".
class DrawingWindow : public QWidget {
 public:
  DrawingWindow(AppContext& app, QWidget* parent = nullptr);

  // The document changed, was replaced or zoomed: rebuild and take its recorded view.
  void Refresh();
  // Fits the whole drawing in the window ("全图").
  void ZoomExtents();
  // Saves the shown document as DXF (atomically); false with a message on failure.
  bool SaveDxfTo(const std::filesystem::path& path);
  // Exports the current view: PDF on an A3 page, PNG at twice the window's pixels,
  // both on white paper (colour 7 black). False with a message on failure.
  bool ExportPdf(const std::filesystem::path& path);
  bool ExportPng(const std::filesystem::path& path);

  const Viewport& CurrentViewport() const;
  const DrawingScene& Scene() const;

  // Asks for a file to save to (caption, filter); empty = cancelled. A file
  // dialog by default; tests replace it.
  std::function<QString(const QString& caption, const QString& filter)> askSavePath;

 private:
  void UpdateCaption();
  void UpdateCoordinates(Vec2 p);
  std::filesystem::path AskPath(const QString& caption, const QString& filter, const char* suffix);
  std::filesystem::path StartFolder() const;

  AppContext& app_;
  DrawingCanvas* canvas_;
  QLabel* coords_;
};

// Hooks the drawing window to the program's drawing session: a screen that
// starts drawing brings the window up (opening it through the screen registry
// when it is not open), and every change repaints it.
void AttachDrawingWindow(AppContext& app);

}  // namespace rs
