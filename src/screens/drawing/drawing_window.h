#pragma once
// 图形: the window that shows the drawing session's active document through
// its scene (drawing_scene.h). It pans with a mouse drag, zooms with the
// wheel about the cursor, fits the drawing with "全图", saves the document as
// DXF and exports the view to PDF and PNG.
#include <QWidget>
#include <filesystem>
#include <functional>

#include "drawing/drawing.h"
#include "screens/drawing/drawing_scene.h"

class QLabel;
class QPushButton;

namespace rs {

struct AppContext;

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
