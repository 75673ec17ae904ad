// The drawing window (图形): painting of every entity kind, views, saving,
// exports and the session hooks.
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QWheelEvent>
#include <QtTest>
#include <cmath>
#include <ctime>
#include <fstream>
#include <memory>
#include <numbers>

#include "calc_fixture.h"
#include "core/formats.h"
#include "drawing/cad.h"
#include "drawing/dxf.h"
#include "platform/text_file.h"
#include "screens/drawing/drawing_window.h"

namespace fs = std::filesystem;
using rs::Vec2;
using rs::Vec3;

namespace {

constexpr double kPi = std::numbers::pi;

bool Close(QColor a, QColor b, int tol = 60) {
  return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
         std::abs(a.blue() - b.blue()) <= tol;
}

// Whether a pixel of colour `c` lies within `radius` pixels of (x, y).
bool Has(const QImage& img, double x, double y, QColor c, int radius = 1) {
  int cx = static_cast<int>(std::lround(x)), cy = static_cast<int>(std::lround(y));
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      int px = cx + dx, py = cy + dy;
      if (img.valid(px, py) && Close(img.pixelColor(px, py), c, 90)) return true;
    }
  return false;
}

// Bounding rectangle of the pixels of colour `c`.
QRect Ink(const QImage& img, QColor c) {
  QRect r;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (Close(img.pixelColor(x, y), c, 90)) r |= QRect(x, y, 1, 1);
  return r;
}

// 400 × 400 pixels showing drawing x and y from 0 to 100, four pixels a unit.
rs::Viewport Square() {
  rs::Viewport vp;
  vp.centre = {50, 50};
  vp.scale = 4;
  vp.width = 400;
  vp.height = 400;
  return vp;
}

const QColor kRed(255, 0, 0), kYellow(255, 255, 0), kGreen(0, 255, 0), kCyan(0, 255, 255), kBlue(0, 0, 255),
    kMagenta(255, 0, 255), kWhite(255, 255, 255);

// One entity of every kind, at known places (see Square()).
rs::Drawing Sample() {
  rs::Drawing d;
  d.EnsureLayer("红").color = 1;
  d.EnsureLayer("蓝").color = 5;
  d.EnsureLayer("关闭").color = 1;
  d.FindLayer("关闭")->off = true;
  d.EnsureLayer("冻结").color = 1;
  d.FindLayer("冻结")->flags = 1;
  rs::EntityList& ms = d.modelSpace;

  d.currentLayer = "红";
  d.AddLine(ms, {10, 90, 0}, {40, 90, 0});
  d.currentLayer = "关闭";
  d.AddLine(ms, {10, 80, 0}, {40, 80, 0});
  d.currentLayer = "冻结";
  d.AddLine(ms, {10, 75, 0}, {40, 75, 0});

  d.currentLayer = "0";
  rs::EntityList scratch;
  // A green square hatch and a half-disc hatch bounded by an arc.
  std::vector<const rs::Entity*> square = {d.AddLine(scratch, {60, 60, 0}, {80, 60, 0}),
                                           d.AddLine(scratch, {80, 60, 0}, {80, 80, 0}),
                                           d.AddLine(scratch, {80, 80, 0}, {60, 80, 0}),
                                           d.AddLine(scratch, {60, 80, 0}, {60, 60, 0})};
  d.AddSolidHatch(ms, square)->color = 3;
  std::vector<const rs::Entity*> half = {d.AddArc(scratch, {70, 20, 0}, 10, 0, kPi),
                                         d.AddLine(scratch, {60, 20, 0}, {80, 20, 0})};
  d.AddSolidHatch(ms, half)->color = 3;
  // Quarter arc, cyan.
  d.AddArc(ms, {20, 20, 0}, 10, 0, kPi / 2)->color = 4;
  // Polyline with a bulge: a half circle below (30,50)-(50,50), magenta.
  d.AddPolyline(ms, {{30, 50, 1}, {50, 50, 0}})->color = 6;
  // Block: a line on layer 0 (takes the reference's layer) and a circle by block.
  rs::Block& mark = d.DefineBlock("标", {0, 0, 0});
  d.AddLine(mark.entities, {0, 0, 0}, {5, 0, 0});
  d.AddCircle(mark.entities, {0, 0, 0}, 1)->color = rs::kColorByBlock;
  d.currentLayer = "蓝";
  d.AddInsert(ms, "标", {90, 30, 0}, kPi / 2, 2);
  // Nested: 外 holds a yellow reference to 标 on layer 0, placed on layer 红.
  rs::Block& outer = d.DefineBlock("外", {0, 0, 0});
  d.currentLayer = "0";
  d.AddInsert(outer.entities, "标", {0, 0, 0}, 0, 1)->color = 2;
  d.currentLayer = "红";
  d.AddInsert(ms, "外", {10, 60, 0}, 0, 1);
  // Text turned a quarter left, colour 7.
  d.currentLayer = "0";
  d.AddText(ms, "ABC", {5, 5, 0}, 5, kPi / 2);
  // Point with a cross.
  d.pdmode = 2;
  d.AddPoint(ms, {50, 10, 0})->color = 2;
  return d;
}

}  // namespace

class DrawingWindowTest : public QObject {
  Q_OBJECT
  rs::test::CalcFixture fx;

  rs::DrawingWindow* OpenWindow() {
    auto* w = dynamic_cast<rs::DrawingWindow*>(fx.Open("图形"));
    if (!w) qFatal("图形 is not a drawing window");
    w->resize(900, 700);
    QCoreApplication::processEvents();
    return w;
  }
  QWidget* Canvas(QWidget* w) { return fx.Find<QWidget>(w, "画布"); }

 private slots:
  void init() { fx.SetUp(); }
  void cleanup() { fx.TearDown(); }

  void palette() {
    struct Case {
      int index;
      QRgb dark, light;
    };
    const Case cases[] = {{1, 0xFF0000, 0xFF0000}, {2, 0xFFFF00, 0xFFFF00}, {3, 0x00FF00, 0x00FF00},
                          {4, 0x00FFFF, 0x00FFFF}, {5, 0x0000FF, 0x0000FF}, {6, 0xFF00FF, 0xFF00FF},
                          {7, 0xFFFFFF, 0x000000}, {8, 0x808080, 0x808080}, {9, 0xC0C0C0, 0xC0C0C0},
                          {10, 0xFF0000, 0xFF0000}, {11, 0xFF7F7F, 0xFF7F7F}, {14, 0x7F0000, 0x7F0000},
                          {30, 0xFF7F00, 0xFF7F00}, {31, 0xFFBF7F, 0xFFBF7F}, {140, 0x00BFFF, 0x00BFFF},
                          {250, 0x333333, 0x333333}, {255, 0xFFFFFF, 0xFFFFFF}, {0, 0xFFFFFF, 0x000000},
                          {256, 0xFFFFFF, 0x000000}};
    for (const Case& c : cases) {
      QCOMPARE(rs::AciColor(c.index).rgb() & 0xFFFFFF, c.dark);
      QCOMPARE(rs::AciColor(c.index, true).rgb() & 0xFFFFFF, c.light);
    }
  }

  void paintsEveryKindInItsColour() {
    rs::Drawing d = Sample();
    rs::Viewport vp = Square();
    QImage img = rs::RenderDrawing(d, {400, 400}, vp);
    const QColor bg = rs::CanvasBackground(false);
    auto at = [&](double x, double y) { return vp.ToScreen(x, y); };
    auto has = [&](QPointF p, QColor c, int r = 1) { return Has(img, p.x(), p.y(), c, r); };

    // Line on the red layer; the switched-off and frozen layers stay empty.
    QVERIFY(has(at(25, 90), kRed));
    QVERIFY(has(at(12, 90), kRed));
    QVERIFY(!has(at(25, 80), kRed, 2));
    QVERIFY(!has(at(25, 75), kRed, 2));
    // Hatches filled inside, nothing outside the arc.
    QVERIFY(has(at(70, 70), kGreen, 0));
    QVERIFY(has(at(62, 78), kGreen, 0));
    QVERIFY(has(at(70, 27), kGreen, 0));
    QVERIFY(has(at(61, 21), kGreen, 0));
    QVERIFY(!has(at(62, 28), kGreen, 1));
    QCOMPARE(img.pixelColor(at(70, 85).toPoint()), bg);
    // The quarter arc from 0° to 90°, not the rest of the circle.
    QVERIFY(has(at(20 + 10 * std::cos(kPi / 4), 20 + 10 * std::sin(kPi / 4)), kCyan));
    QVERIFY(!has(at(20 - 10 * std::cos(kPi / 4), 20 - 10 * std::sin(kPi / 4)), kCyan, 2));
    // The bulge turns counter-clockwise from (30,50) to (50,50): through (40,40).
    QVERIFY(has(at(40, 40), kMagenta));
    QVERIFY(has(at(40 + 10 * std::cos(-kPi / 4), 50 + 10 * std::sin(-kPi / 4)), kMagenta));
    QVERIFY(!has(at(40, 60), kMagenta, 2));
    // Block reference at (90,30), turned 90°, scale 2: its line runs up to (90,40) in the layer's blue.
    QVERIFY(has(at(90, 35), kBlue));
    QVERIFY(has(at(90, 39), kBlue));
    QVERIFY(!has(at(95, 30), kBlue, 2));
    // Its circle (radius 2) by block: the reference's colour, the blue of its layer.
    QVERIFY(has(at(88, 30), kBlue));
    // Nested: line on layer 0 → the outer reference's red layer; circle by block → yellow.
    QVERIFY(has(at(13, 60), kRed));
    QVERIFY(has(at(10, 61), kYellow));
    QVERIFY(has(at(9, 60), kYellow));
    // The point's cross (size 5% of the window: 20 px).
    QPointF p = at(50, 10);
    QVERIFY(has(p + QPointF(8, 0), kYellow, 0));
    QVERIFY(has(p + QPointF(0, -8), kYellow, 0));
    QVERIFY(!has(p + QPointF(6, -6), kYellow, 1));
    // The text turned a quarter left: white glyphs in a tall band left of (5,5), above it.
    QRect ink = Ink(img, kWhite);
    QVERIFY(!ink.isEmpty());
    QVERIFY2(ink.height() > 2 * ink.width(), qPrintable(QString("ink %1x%2").arg(ink.width()).arg(ink.height())));
    QPointF origin = at(5, 5);
    QVERIFY(ink.right() <= origin.x() + 2);
    QVERIFY(ink.left() >= origin.x() - 22);
    QVERIFY(std::abs(ink.bottom() - origin.y()) <= 3);
    QVERIFY(ink.top() < origin.y() - 30);
  }

  void pointModes() {
    rs::Drawing d;
    d.AddPoint(d.modelSpace, {50, 50, 0})->color = 1;
    QPointF p = Square().ToScreen(50, 50);
    // 0: a dot, no arms.
    QImage dot = rs::RenderDrawing(d, {400, 400}, Square());
    QVERIFY(Has(dot, p.x(), p.y(), kRed, 1));
    QVERIFY(!Has(dot, p.x() + 5, p.y(), kRed, 1));
    // 3 with a circle (35), absolute size 5 units = 20 px: diagonals and a ring.
    d.pdmode = 35;
    d.pdsize = 5;
    QImage x = rs::RenderDrawing(d, {400, 400}, Square());
    QVERIFY(Has(x, p.x() + 6, p.y() + 6, kRed, 1));
    QVERIFY(!Has(x, p.x() + 6, p.y(), kRed, 1));
    QVERIFY(Has(x, p.x() + 10, p.y(), kRed, 1));
    QVERIFY(Has(x, p.x(), p.y() - 10, kRed, 1));
    // 1: nothing at all.
    d.pdmode = 1;
    QVERIFY(Ink(rs::RenderDrawing(d, {400, 400}, Square()), kRed).isEmpty());
  }

  void textAlignments() {
    struct Case {
      rs::TextAlign align;
      double rotationDeg;
      // Where the ink lies relative to the point: -1 before it, 0 about it, 1 after it.
      int horizontal, vertical;
    };
    const Case cases[] = {
        {rs::kAlignLeftBaseline, 0, 1, 1},  {rs::kAlignBottomCenter, 0, 0, 1}, {rs::kAlignMiddleLeft, 0, 1, 0},
        {rs::kAlignMiddleCenter, 0, 0, 0},  {rs::kAlignMiddleCenter, 90, 0, 0}, {rs::kAlignMiddleLeft, 90, 0, 1},
        {rs::kAlignBottomCenter, 180, 0, -1},
    };
    for (const Case& c : cases) {
      rs::Drawing d;
      d.AddText(d.modelSpace, "田田田", {50, 50, 0}, 10, c.rotationDeg * kPi / 180, c.align)->color = 1;
      QImage img = rs::RenderDrawing(d, {400, 400}, Square());
      QRect ink = Ink(img, kRed);
      QString what = QString("align %1/%2 rot %3: ink %4,%5 %6x%7")
                         .arg(c.align.h).arg(c.align.v).arg(c.rotationDeg)
                         .arg(ink.left()).arg(ink.top()).arg(ink.width()).arg(ink.height());
      QVERIFY2(!ink.isEmpty(), qPrintable(what));
      // Drawing y grows upward: "after" vertically is above the point (smaller screen y).
      auto check = [&](int where, double lo, double hi, double mid) {
        const double tol = 6;
        if (where > 0) return lo >= mid - tol && hi > mid + 20;
        if (where < 0) return hi <= mid + tol && lo < mid - 20;
        return std::abs((lo + hi) / 2 - mid) <= tol;
      };
      QVERIFY2(check(c.horizontal, ink.left(), ink.right(), 200), qPrintable(what));
      QVERIFY2(check(-c.vertical, ink.top(), ink.bottom(), 200), qPrintable(what));
      // Glyphs about the text height (10 units = 40 px) tall across the baseline.
      int across = c.rotationDeg == 90 ? ink.width() : ink.height();
      QVERIFY2(across >= 34 && across <= 56, qPrintable(what));
    }
    // Descenders: below the point on the baseline, ending on it when aligned at the bottom.
    for (rs::TextAlign align : {rs::kAlignLeftBaseline, rs::kAlignBottomCenter}) {
      rs::Drawing d;
      d.AddText(d.modelSpace, "gjpq", {50, 50, 0}, 10, 0, align)->color = 1;
      QRect ink = Ink(rs::RenderDrawing(d, {400, 400}, Square()), kRed);
      const QString where = QString::number(ink.bottom());
      if (align == rs::kAlignBottomCenter)
        QVERIFY2(std::abs(ink.bottom() - 200) <= 3, qPrintable(where));
      else
        QVERIFY2(ink.bottom() >= 206 && ink.bottom() <= 222, qPrintable(where));
    }
  }

  void hugeZoomAndFarCoordinates() {
    // Survey coordinates, an arc of radius 1000 seen 2 mm across 400 px, and a
    // long line crossing the window: both drawn exactly where they pass.
    rs::Drawing d;
    const double X0 = 512345.678, Y0 = 3456789.012;
    d.AddArc(d.modelSpace, {X0, Y0, 0}, 1000, 0, kPi)->color = 1;
    d.AddLine(d.modelSpace, {X0 - 5000, Y0 + 1000.0005, 0}, {X0 + 5000, Y0 + 1000.0005, 0})->color = 3;
    rs::Viewport vp;
    vp.centre = {X0, Y0 + 1000};
    vp.scale = 200000;  // 200 px a millimetre
    vp.width = vp.height = 400;
    QImage img = rs::RenderDrawing(d, {400, 400}, vp);
    // The arc's top passes through the centre row; 1 mm to the side it has dropped 0.5 µm.
    QVERIFY(Has(img, 200, 200, kRed, 1));
    QVERIFY(Has(img, 399, 200, kRed, 1));
    // The line 0.5 mm above: 100 px up.
    QVERIFY(Has(img, 10, 100, kGreen, 1));
    QVERIFY(Has(img, 390, 100, kGreen, 1));
    QVERIFY(!Has(img, 200, 150, kGreen, 3));
  }

  void zoomExtentsAndMouse() {
    rs::DrawingWindow* w = OpenWindow();
    auto doc = fx.app->drawing.ActiveDocument();
    doc->AddLine(doc->modelSpace, {1000, 2000, 0}, {1500, 2300, 0});
    doc->AddCircle(doc->modelSpace, {1600, 2100, 0}, 50);
    doc->AddText(doc->modelSpace, "K0+100", {990, 2310, 0}, 8, 0);
    w->Refresh();
    auto inside = [](const rs::Viewport& vp, double x, double y) {
      QPointF p = vp.ToScreen(x, y);
      return p.x() >= 0 && p.x() <= vp.width && p.y() >= 0 && p.y() <= vp.height;
    };
    auto fitsAll = [&](const rs::Viewport& vp) {
      rs::Box b = w->Scene().Bounds();
      std::optional<rs::Box> e = doc->Extents();
      return inside(vp, b.min.x, b.min.y) && inside(vp, b.max.x, b.max.y) && inside(vp, 1000, 2000) &&
             inside(vp, 1650, 2100) && inside(vp, e->min.x, e->min.y) && inside(vp, e->max.x, e->max.y) &&
             // tight: the drawing fills most of one direction
             std::max((b.max.x - b.min.x) * vp.scale / vp.width, (b.max.y - b.min.y) * vp.scale / vp.height) > 0.9;
    };
    QVERIFY(fitsAll(w->CurrentViewport()));  // recorded view: extents
    QWidget* canvas = Canvas(w);

    // The wheel zooms about the cursor: the point under it stays.
    QPointF pos(120, 90);
    Vec2 before = w->CurrentViewport().ToDrawing(pos);
    double scale = w->CurrentViewport().scale;
    QWheelEvent wheel(pos, canvas->mapToGlobal(pos), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &wheel);
    QVERIFY(w->CurrentViewport().scale > scale * 1.5);
    Vec2 after = w->CurrentViewport().ToDrawing(pos);
    QVERIFY(std::abs(after.x - before.x) < 1e-9 && std::abs(after.y - before.y) < 1e-9);
    // Dragging moves the drawing with the mouse.
    auto send = [&](QEvent::Type type, QPointF p, Qt::MouseButton button, Qt::MouseButtons buttons) {
      QMouseEvent e(type, p, canvas->mapToGlobal(p), button, buttons, Qt::NoModifier);
      QApplication::sendEvent(canvas, &e);
    };
    Vec2 grabbed = w->CurrentViewport().ToDrawing({300, 300});
    send(QEvent::MouseButtonPress, {300, 300}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {340, 250}, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, {350, 260}, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {350, 260}, Qt::LeftButton, Qt::NoButton);
    Vec2 under = w->CurrentViewport().ToDrawing({350, 260});
    QVERIFY(std::abs(under.x - grabbed.x) < 1e-9 && std::abs(under.y - grabbed.y) < 1e-9);
    // The cursor's survey coordinates: X north, Y east.
    Vec2 p = w->CurrentViewport().ToDrawing({350, 260});
    QCOMPARE(fx.Find<QLabel>(w, "坐标")->text(),
             QString::fromStdString("X=" + rs::FormatFixed(p.y, 3) + "  Y=" + rs::FormatFixed(p.x, 3)));
    QVERIFY(!fitsAll(w->CurrentViewport()));
    fx.Click(w, "全图");
    QVERIFY(fitsAll(w->CurrentViewport()));
    // A resized window fits again while it shows the extents.
    w->resize(500, 900);
    QCoreApplication::processEvents();
    QVERIFY(fitsAll(w->CurrentViewport()));
  }

  void followsTheServiceAndComesToTheFront() {
    rs::AttachDrawingWindow(*fx.app);
    QVERIFY(!rs::OpenScreen("图形"));
    rs::Cad cad(&fx.app->drawing, fx.app->messages());
    fx.app->drawing.NotifyChange();  // no window yet: nothing happens
    QVERIFY(!rs::OpenScreen("图形"));
    cad.CadOpen();
    auto* w = dynamic_cast<rs::DrawingWindow*>(rs::OpenScreen("图形"));
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QString("图形"));
    w->resize(800, 600);
    // What the screen draws after opening shows without a further call.
    cad.CadUseLayer(10);
    cad.CadLinePolar(100, 200, 0, 10);
    cad.CadCircle(150, 250, 5);
    QCOMPARE(w->Scene().PrimitiveCount(), size_t(2));
    // A recorded centre and magnification is taken over.
    cad.ZoomCenter({200, 105, 0}, 40);
    rs::Viewport vp = w->CurrentViewport();
    QCOMPARE(vp.centre.x, 200.0);
    QCOMPARE(vp.centre.y, 105.0);
    QVERIFY(std::abs(vp.scale - vp.height / 40.0) < 1e-12);
    // The user's zoom lasts until the service records a view again.
    fx.Click(w, "全图");
    QVERIFY(w->CurrentViewport().scale < vp.scale);
    cad.ZoomCenter({200, 105, 0}, 40);
    QCOMPARE(w->CurrentViewport().scale, vp.scale);
    cad.ZoomExtents();
    vp = w->CurrentViewport();
    rs::Viewport fit = rs::Viewport::Fit(w->Scene().Bounds(), vp.width, vp.height);
    QCOMPARE(vp.scale, fit.scale);
    QCOMPARE(vp.centre, fit.centre);
    QVERIFY(vp.ToScreen(200, 100).y() < vp.height && vp.ToScreen(255, 155).x() < vp.width);
    // A document opened from a file replaces the shown one; the caption names it.
    auto other = std::make_shared<rs::Drawing>();
    other->AddLine(other->modelSpace, {0, 0, 0}, {1, 1, 0});
    other->path = fx.dir->path() / "平面图.dxf";
    fx.app->drawing.SetActiveDocument(other);
    QCOMPARE(w->windowTitle(), QString("图形 - 平面图.dxf"));
    QCOMPARE(w->Scene().PrimitiveCount(), size_t(1));
    // Closed, it comes back at the next drawing.
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!rs::OpenScreen("图形"));
    fx.app->drawing.NotifyChange();
    cad.CadOpen();
    QVERIFY(rs::OpenScreen("图形"));
    QVERIFY(rs::OpenScreen("图形")->isVisible());
  }

  void savesDxfAndExports() {
    rs::DrawingWindow* w = OpenWindow();
    auto doc = fx.app->drawing.ActiveDocument();
    rs::Drawing sample = Sample();
    *doc = sample;
    w->Refresh();
    fs::path chosen;
    w->askSavePath = [&](const QString&, const QString&) {
      return QString::fromStdString(rs::PathToUtf8(chosen));
    };
    // DXF: the suffix is added, the file reads back with every entity, the caption names it.
    chosen = fx.dir->path() / "图形一";
    fx.Click(w, "保存DXF");
    fs::path dxf = fx.dir->path() / "图形一.dxf";
    QVERIFY(fs::exists(dxf));
    rs::DxfReadReport report;
    std::optional<rs::Drawing> back = rs::LoadDxf(dxf, &report);
    QVERIFY(back);
    QCOMPARE(back->modelSpace.size(), sample.modelSpace.size());
    QCOMPARE(back->FindLayer("红")->color, 1);
    QVERIFY(back->FindBlock("外"));
    QCOMPARE(back->pdmode, 2);
    QCOMPARE(w->windowTitle(), QString("图形 - 图形一.dxf"));
    // Painted the same after the round trip.
    QCOMPARE(rs::RenderDrawing(*back, {400, 400}, Square()), rs::RenderDrawing(sample, {400, 400}, Square()));
    // Cancelled: nothing written.
    chosen.clear();
    fx.Click(w, "导出PDF");
    for (const auto& entry : fs::directory_iterator(fx.dir->path())) QVERIFY(entry.path().extension() != ".pdf");
    // A folder that does not exist: the message, the old caption.
    QVERIFY(!w->SaveDxfTo(fx.dir->path() / "无此文件夹" / "x.dxf"));
    QCOMPARE(fx.Msgs().shown.size(), size_t(1));
    QVERIFY(QString::fromStdString(fx.Msgs().shown[0].text).startsWith("图形文件保存失败："));
    QCOMPARE(QString::fromStdString(fx.Msgs().shown[0].title), QString("错误提示"));
    QCOMPARE(w->windowTitle(), QString("图形 - 图形一.dxf"));

    // PDF and PNG of the current view, on white paper.
    chosen = fx.dir->path() / "图.pdf";
    fx.Click(w, "导出PDF");
    std::optional<std::string> pdf = rs::ReadFileBytes(chosen);
    QVERIFY(pdf && pdf->size() > 1000);
    QVERIFY(pdf->starts_with("%PDF"));
    chosen = fx.dir->path() / "图";
    fx.Click(w, "导出PNG");
    QImage png(QString::fromStdString(rs::PathToUtf8(fx.dir->path() / "图.png")));
    QVERIFY(!png.isNull());
    const rs::Viewport& vp = w->CurrentViewport();
    QCOMPARE(png.size(), QSize(2 * vp.width, 2 * vp.height));
    QCOMPARE(png.pixelColor(1, 1), QColor(255, 255, 255));
    QVERIFY(!Ink(png, kGreen).isEmpty());
    QVERIFY(!Ink(png, QColor(0, 0, 0)).isEmpty());  // colour 7 prints black
    QCOMPARE(fx.Msgs().shown.size(), size_t(1));
    // An export that cannot be written says so.
    QVERIFY(!w->ExportPng(fx.dir->path() / "无此文件夹" / "x.png"));
    QVERIFY(QString::fromStdString(fx.Msgs().shown.back().text).startsWith("PNG文件导出失败："));
  }

  // Not a check: how long a plan-sized document takes to build and paint.
  void paintTime50k() {
    rs::Drawing d;
    for (const rs::CadLayerDef& def : rs::kCadLayers) d.EnsureLayer(def.name).color = def.color;
    rs::Block& post = d.DefineBlock("桩", {0, 0, 0});
    d.AddLine(post.entities, {0, 0, 0}, {0, 5, 0});
    d.AddCircle(post.entities, {0, 5, 0}, 0.8);
    rs::EntityList& ms = d.modelSpace;
    int i = 0;
    while (ms.size() < 50000) {
      double s = i * 2.0, x = 500000 + s, y = 3000000 + 200 * std::sin(s / 800);
      d.currentLayer = rs::kCadLayers[i % 14].name;
      switch (i % 6) {
        case 0: d.AddLine(ms, {x, y, 0}, {x + 2, y + 0.5, 0}); break;
        case 1: d.AddArc(ms, {x, y - 300, 0}, 300, 1.2, 1.3); break;
        case 2: d.AddPolyline(ms, {{x, y + 10, 0}, {x + 1, y + 11, 0.2}, {x + 2, y + 10, 0}, {x + 3, y + 12, 0}}); break;
        case 3: d.AddText(ms, "K" + std::to_string(i / 500) + "+" + std::to_string(i % 1000), {x, y + 15, 0}, 2, 0.3,
                          rs::kAlignMiddleLeft); break;
        case 4: d.AddInsert(ms, "桩", {x, y - 10, 0}, 0.5, 1); break;
        default: d.AddText(ms, "中桩", {x, y - 20, 0}, 1.5, 1.2, rs::kAlignBottomCenter); break;
      }
      ++i;
    }
    // Processor time of this process, so a busy machine does not inflate the figures.
    auto cpuMs = [] {
      timespec ts{};
      clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
      return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
    };
    rs::DrawingScene scene;
    double t0 = cpuMs();
    scene.Build(&d);
    double build = cpuMs() - t0;
    QImage img(1600, 1000, QImage::Format_RGB32);
    auto paint = [&](const rs::Viewport& vp) {
      QPainter p(&img);
      double start = cpuMs();
      for (int k = 0; k < 5; ++k) scene.Paint(p, vp);
      return (cpuMs() - start) / 5;
    };
    rs::Viewport all = rs::Viewport::Fit(scene.Bounds(), 1600, 1000);
    paint(all);  // warm the glyph caches
    double extents = paint(all);
    rs::Viewport near = all;
    near.scale = 5;  // 320 m across, labels 7 to 10 px high: legible
    near.centre = {510000, 3000000 + 200 * std::sin(10000 / 800.0)};
    paint(near);
    double close = paint(near);
    qInfo("50000 entities (%zu primitives), 1600x1000 px, processor time: build %.1f ms, paint at extents %.1f ms, "
          "paint zoomed in %.1f ms",
          scene.PrimitiveCount(), build, extents, close);
    QVERIFY(scene.PrimitiveCount() >= 50000);
  }
};

QTEST_MAIN(DrawingWindowTest)
#include "drawing_window_test.moc"
