// 图形: the drawing window and its canvas.
#include "screens/drawing/drawing_window.h"

#include <QBuffer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <string>

#include "core/formats.h"
#include "drawing/dxf.h"
#include "platform/text_file.h"
#include "screens/app/app_context.h"
#include "screens/app/screen_registry.h"
#include "screens/app/widgets.h"

namespace rs {

// ---------------------------------------------------------------------------
// The canvas

class DrawingCanvas : public QWidget {
 public:
  // How the view is chosen when the window changes size or the document changes.
  enum class Follow { Recorded, Extents, Free };

  // Mouse tracking delivers move events with no button held, so the coordinate readout follows the
  // cursor. WA_OpaquePaintEvent stops Qt from clearing the background first, so scene_.Paint does
  // all the drawing.
  DrawingCanvas(DrawingSession& session, QWidget* parent) : QWidget(parent), session_(session) {
    setObjectName("画布");
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::WheelFocus);
    setMinimumSize(200, 150);
  }

  // Called on every mouse move, dragging or not, with the drawing point under the cursor. The
  // window uses it to update the coordinate label.
  std::function<void(Vec2)> onCursor;

  // Forces a rebuild at the next Sync even when the signature is unchanged, and returns to the
  // document's recorded view. The work waits for the paint that update() schedules.
  void Refresh() {
    dirty_ = true;
    follow_ = Follow::Recorded;
    update();
  }
  // Syncs first so the bounds come from the current scene. Extents then stays in force across
  // resizes until a pan, a zoom or a rebuild.
  void FitExtents() {
    Sync();
    follow_ = Follow::Extents;
    ApplyFollow();
    update();
  }
  // Both accessors sync before returning, so exports read a scene and view that match the document
  // and window size even if nothing has been painted yet.
  const Viewport& Current() {
    Sync();
    return vp_;
  }
  const DrawingScene& Scene() {
    Sync();
    return scene_;
  }
  std::shared_ptr<Drawing> Document() const {
    // Null when the session has no document; Sign then returns a default signature and the scene
    // is built from a null pointer.
    return session_.HasDocument() ? session_.ActiveDocument() : nullptr;
  }

  // Brings the scene up to date with the document and the view with the window size.
  void Sync() {
    Signature sig = Sign();
    // A rebuild resets the follow mode to Recorded, which discards any pan or zoom. Without a
    // rebuild, only a size change reapplies the follow mode.
    if (dirty_ || !(sig == sig_)) {
      doc_ = Document();
      scene_.Build(doc_.get());
      sig_ = sig;
      dirty_ = false;
      follow_ = Follow::Recorded;
      ApplyFollow();
    } else if (vp_.width != width() || vp_.height != height()) {
      ApplyFollow();
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    Sync();
    QPainter painter(this);
    scene_.Paint(painter, vp_);
  }
  // Only schedules a repaint. The Sync in paintEvent notices that the view size differs from the
  // widget size and reapplies the follow mode.
  void resizeEvent(QResizeEvent*) override { update(); }

  void wheelEvent(QWheelEvent* event) override {
    Sync();
    // A standard wheel notch is 120 units, so one notch gives one step, and each step multiplies
    // the scale by 1.25. For example, two notches give 1.5625, while touchpads give fractional
    // steps.
    double steps = event->angleDelta().y() / 120.0;
    if (steps == 0) return;
    QPointF pos = event->position();
    // The anchor is taken before the scale changes, and the centre is then solved so the same
    // drawing point stays under the cursor. The y term is added because screen y grows downward.
    Vec2 anchor = vp_.ToDrawing(pos);
    // Repeated zooming can never drive the scale to zero or infinity; it stays between 1e-9 and
    // 1e9.
    double scale = std::clamp(vp_.scale * std::pow(1.25, steps), 1e-9, 1e9);
    vp_.scale = scale;
    vp_.centre = {anchor.x - (pos.x() - vp_.width / 2.0) / scale, anchor.y + (pos.y() - vp_.height / 2.0) / scale};
    // Free keeps this zoom through later resizes instead of refitting the drawing.
    follow_ = Follow::Free;
    update();
    event->accept();
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) {
      Sync();
      dragging_ = true;
      last_ = event->position();
      setCursor(Qt::ClosedHandCursor);
    }
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    QPointF pos = event->position();
    if (dragging_) {
      // The pixel offset is divided by the scale to get drawing units. For example, a 50 px drag
      // to the right at scale 2 moves the centre 25 units left, so the drawing follows the mouse.
      QPointF d = pos - last_;
      vp_.centre.x -= d.x() / vp_.scale;
      vp_.centre.y += d.y() / vp_.scale;
      last_ = pos;
      follow_ = Follow::Free;
      update();
    }
    if (onCursor) onCursor(vp_.ToDrawing(pos));
  }
  void mouseReleaseEvent(QMouseEvent*) override {
    dragging_ = false;
    unsetCursor();
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    // A middle-button double-click fits the whole drawing, the same as 全图.
    if (event->button() == Qt::MiddleButton) FitExtents();
  }

 private:
  // What the scene was built from; a change rebuilds it.
  struct Signature {
    const Drawing* doc = nullptr;
    size_t model = 0, blocks = 0, blockEntities = 0, layers = 0;
    int pdmode = 0;
    double pdsize = 0;
    View::Mode mode = View::Mode::Extents;
    Vec2 centre;
    double height = 0;
    bool operator==(const Signature& o) const {
      return doc == o.doc && model == o.model && blocks == o.blocks && blockEntities == o.blockEntities &&
             layers == o.layers && pdmode == o.pdmode && pdsize == o.pdsize && mode == o.mode &&
             centre == o.centre && height == o.height;
    }
  };

  // With no document the default signature is returned. Two defaults compare equal, so an empty
  // session does not rebuild on every paint.
  Signature Sign() const {
    Signature s;
    std::shared_ptr<Drawing> doc = Document();
    if (!doc) return s;
    s.doc = doc.get();
    s.model = doc->modelSpace.size();
    s.blocks = doc->blocks.size();
    for (const Block& b : doc->blocks) s.blockEntities += b.entities.size();
    s.layers = doc->layers.size();
    s.pdmode = doc->pdmode;
    s.pdsize = doc->pdsize;
    s.mode = doc->view.mode;
    s.centre = doc->view.centre;
    s.height = doc->view.height;
    return s;
  }

  // Recorded uses the document's saved view only when its mode is Centre; otherwise it falls
  // through to fitting the scene bounds. Free keeps the centre and scale and only takes the new
  // size, which is raised to at least 1 so ExportPdf never divides by zero.
  void ApplyFollow() {
    int w = width(), h = height();
    switch (follow_) {
      case Follow::Recorded:
        if (doc_ && doc_->view.mode == View::Mode::Centre) {
          vp_ = Viewport::FromView(doc_->view, w, h);
          break;
        }
        [[fallthrough]];
      case Follow::Extents: vp_ = Viewport::Fit(scene_.Bounds(), w, h); break;
      case Follow::Free:
        vp_.width = std::max(w, 1);
        vp_.height = std::max(h, 1);
        break;
    }
  }

  DrawingSession& session_;
  // Shares ownership of the document the scene was built from and supplies its recorded view to
  // ApplyFollow.
  std::shared_ptr<Drawing> doc_;
  DrawingScene scene_;
  Signature sig_;
  // Starts true so the first Sync always builds the scene.
  bool dirty_ = true;
  Follow follow_ = Follow::Recorded;
  Viewport vp_;
  bool dragging_ = false;
  // Cursor position at the previous drag step; each move measures its offset from here.
  QPointF last_;
};

// ---------------------------------------------------------------------------
// The window

namespace {

// Renders into a buffer and writes it atomically.
bool WriteBytes(const std::filesystem::path& path, const QByteArray& bytes, std::string* error) {
  // An empty buffer means the render produced nothing, so it is reported as a failure instead of
  // writing an empty file.
  if (bytes.isEmpty()) {
    *error = "没有生成任何内容";
    return false;
  }
  return WriteFileAtomic(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), error);
}

}  // namespace

DrawingWindow::DrawingWindow(AppContext& app, QWidget* parent) : QWidget(parent, Qt::Window), app_(app) {
  setObjectName("图形");
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(4, 4, 4, 4);
  auto* bar = new QHBoxLayout;
  QPushButton* extents = ui::MakeButton(this, "全图", "全图");
  QPushButton* save = ui::MakeButton(this, "保存DXF", "保存DXF");
  QPushButton* pdf = ui::MakeButton(this, "导出PDF", "导出PDF");
  QPushButton* png = ui::MakeButton(this, "导出PNG", "导出PNG");
  for (QPushButton* b : {extents, save, pdf, png}) bar->addWidget(b);
  bar->addStretch(1);
  coords_ = new QLabel(this);
  coords_->setObjectName("坐标");
  // The minimum width is measured from the widest expected text, so the label does not resize as
  // the digits change.
  coords_->setMinimumWidth(coords_->fontMetrics().horizontalAdvance("X=0000000.000  Y=0000000.000") + 8);
  coords_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  bar->addWidget(coords_);
  top->addLayout(bar);
  canvas_ = new DrawingCanvas(app.drawing, this);
  top->addWidget(canvas_, 1);
  canvas_->onCursor = [this](Vec2 p) { UpdateCoordinates(p); };

  connect(extents, &QPushButton::clicked, this, [this] { ZoomExtents(); });
  connect(save, &QPushButton::clicked, this, [this] {
    std::filesystem::path p = AskPath("保存DXF", "DXF 图形文件 (*.dxf)", ".dxf");
    if (!p.empty()) SaveDxfTo(p);
  });
  connect(pdf, &QPushButton::clicked, this, [this] {
    std::filesystem::path p = AskPath("导出PDF", "PDF 文件 (*.pdf)", ".pdf");
    if (!p.empty()) ExportPdf(p);
  });
  connect(png, &QPushButton::clicked, this, [this] {
    std::filesystem::path p = AskPath("导出PNG", "PNG 图像 (*.png)", ".png");
    if (!p.empty()) ExportPng(p);
  });

  // Opens the dialog in the folder chosen by StartFolder.
  askSavePath = [this](const QString& caption, const QString& filter) {
    return QFileDialog::getSaveFileName(this, caption, QString::fromStdString(PathToUtf8(StartFolder())), filter);
  };
  resize(1100, 760);
  UpdateCaption();
}

// The caption is updated too, because a replaced document may have a different file name.
void DrawingWindow::Refresh() {
  canvas_->Refresh();
  UpdateCaption();
}

void DrawingWindow::ZoomExtents() { canvas_->FitExtents(); }

const Viewport& DrawingWindow::CurrentViewport() const { return canvas_->Current(); }
const DrawingScene& DrawingWindow::Scene() const { return canvas_->Scene(); }

void DrawingWindow::UpdateCaption() {
  std::shared_ptr<Drawing> doc = canvas_->Document();
  QString title = QStringLiteral("图形");
  if (doc && !doc->path.empty())
    title += QStringLiteral(" - ") + QString::fromStdString(PathToUtf8(doc->path.filename()));
  setWindowTitle(title);
}

void DrawingWindow::UpdateCoordinates(Vec2 p) {
  // Survey convention: X north (drawing y), Y east (drawing x).
  coords_->setText(QString::fromStdString("X=" + FormatFixed(p.y, 3) + "  Y=" + FormatFixed(p.x, 3)));
}

// Tries the document's own folder first, then the current project's result folder, then the
// project root. The error_code overload returns false for a missing or unreadable folder instead
// of throwing.
std::filesystem::path DrawingWindow::StartFolder() const {
  std::shared_ptr<Drawing> doc = canvas_->Document();
  std::error_code ec;
  if (doc && !doc->path.empty() && std::filesystem::is_directory(doc->path.parent_path(), ec))
    return doc->path.parent_path();
  if (!app_.ws.CurrentProject.empty() && std::filesystem::is_directory(app_.ws.ResultFolder(), ec))
    return app_.ws.ResultFolder();
  return app_.ws.ProjectRoot;
}

std::filesystem::path DrawingWindow::AskPath(const QString& caption, const QString& filter, const char* suffix) {
  // An empty path means cancelled. The button handlers then do nothing.
  if (!askSavePath) return {};
  QString chosen = askSavePath(caption, filter);
  if (chosen.isEmpty()) return {};
  // The case-insensitive check adds the suffix only when it is missing. For example, "plan"
  // becomes "plan.dxf", while "PLAN.DXF" is kept as is.
  if (!chosen.endsWith(QLatin1String(suffix), Qt::CaseInsensitive)) chosen += QLatin1String(suffix);
  return PathFromUtf8(chosen.toStdString());
}

bool DrawingWindow::SaveDxfTo(const std::filesystem::path& path) {
  std::shared_ptr<Drawing> doc = app_.drawing.ActiveDocument();
  std::string error;
  if (!SaveDxf(*doc, path, &error)) {
    app_.messages().Error("图形文件保存失败：" + PathToUtf8(path) + "\n" + error, "错误提示");
    return false;
  }
  // The document's path changes only after a successful save, so the caption then names the new
  // file.
  doc->path = path;
  UpdateCaption();
  return true;
}

bool DrawingWindow::ExportPdf(const std::filesystem::path& path) {
  const Viewport& vp = canvas_->Current();
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setCreator(QStringLiteral("线路放样"));
    writer.setTitle(windowTitle());
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QPageSize::A3));
    // The page orientation follows the window's shape: a wider-than-tall view prints landscape.
    writer.setPageOrientation(vp.width >= vp.height ? QPageLayout::Landscape : QPageLayout::Portrait);
    writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    QPainter painter(&writer);
    Viewport page = vp;
    page.width = writer.width();
    page.height = writer.height();
    // Uses the smaller ratio so the whole on-screen region fits the page. For example, a 1000×500
    // view on a 4000×2800 page gives ratios 4 and 5.6; 4 is used, so the view fills the page
    // width.
    page.scale = vp.scale * std::min(static_cast<double>(page.width) / vp.width,
                                     static_cast<double>(page.height) / vp.height);
    // Lines about 0.2 mm wide at 300 dots per inch.
    canvas_->Scene().Paint(painter, page, true, 2.4);
    painter.end();
  }
  std::string error;
  if (!WriteBytes(path, bytes, &error)) {
    app_.messages().Error("PDF文件导出失败：" + PathToUtf8(path) + "\n" + error, "错误提示");
    return false;
  }
  return true;
}

bool DrawingWindow::ExportPng(const std::filesystem::path& path) {
  Viewport vp = canvas_->Current();
  // Doubling width, height and scale together shows the same drawing region at twice the
  // resolution. For example, 800×600 at scale 2 becomes 1600×1200 at scale 4.
  vp.width *= 2;
  vp.height *= 2;
  vp.scale *= 2;
  QImage image(vp.width, vp.height, QImage::Format_RGB32);
  {
    // The painter is scoped so it ends before the image is encoded.
    QPainter painter(&image);
    canvas_->Scene().Paint(painter, vp, true, 2);
  }
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
  }
  std::string error;
  if (!WriteBytes(path, bytes, &error)) {
    app_.messages().Error("PNG文件导出失败：" + PathToUtf8(path) + "\n" + error, "错误提示");
    return false;
  }
  return true;
}

void AttachDrawingWindow(AppContext& app) {
  // The existing callbacks are kept and run first, so other listeners still fire. The lambdas hold
  // app by reference, so app must outlive them.
  std::function<void()> previousShow = app.drawing.onShow;
  std::function<void()> previousChange = app.drawing.onChange;
  app.drawing.onShow = [&app, previousShow] {
    if (previousShow) previousShow();
    // dynamic_cast yields null when nothing is returned or the screen is not a DrawingWindow, and
    // then nothing is refreshed.
    if (auto* w = dynamic_cast<DrawingWindow*>(ShowScreen(app, QStringLiteral("图形")))) w->Refresh();
  };
  app.drawing.onChange = [previousChange] {
    if (previousChange) previousChange();
    if (auto* w = dynamic_cast<DrawingWindow*>(OpenScreen(QStringLiteral("图形")))) w->Refresh();
  };
}

namespace {
// Registers the factory under "图形" during static initialisation; this is the name that
// AttachDrawingWindow's ShowScreen and OpenScreen calls ask for.
const bool registered = RegisterScreen(QStringLiteral("图形"), [](AppContext& app, QWidget* parent) -> QWidget* {
  return new DrawingWindow(app, parent);
});
}  // namespace

}  // namespace rs

