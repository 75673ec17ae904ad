// The two spiral calculators: 曲参 and 揪心.
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "core/formats.h"
#include "platform/text_file.h"
#include "screens/app/app_context.h"
#include "screens/app/screen_registry.h"
#include "test_util.h"

using namespace rs;

// Test fixture that works the 曲参 and 揪心 screens through their widgets. init() gives each test slot
// a fresh temporary project root and app context, and cleanup() tears both down.
class CalcSpiralScreensTest : public QObject {
  Q_OBJECT
 private:
  // Temporary directory that serves as the project root. cleanup() resets it after app_, so the
  // context is gone before its directory.
  std::unique_ptr<test::TempDir> dir_;
  // Built with recording message and desktop services, so tests can read the dialogs instead of
  // seeing them pop up.
  std::unique_ptr<AppContext> app_;
  // The static_cast relies on init() having installed a RecordingMessages.
  RecordingMessages& Msgs() { return static_cast<RecordingMessages&>(app_->messages()); }
  // Opens a screen by its form name through the registry. It aborts the whole run if no screen is
  // registered under that name.
  QWidget* Open(const char* form) {
    QWidget* w = ShowScreen(*app_, QString::fromUtf8(form));
    if (!w) qFatal("screen not registered");
    return w;
  }
  // Finds a line edit by object name anywhere under w. qFatal stops the run instead of letting a
  // null pointer be used.
  static QLineEdit* Field(QWidget* w, const char* name) {
    auto* e = w->findChild<QLineEdit*>(QString::fromUtf8(name));
    if (!e) qFatal("no field %s", name);
    return e;
  }
  static QString Text(QWidget* w, const char* name) { return Field(w, name)->text(); }
  // Finds a push button by object name and clicks it, aborting if it is absent.
  static void Click(QWidget* w, const char* name) {
    auto* b = w->findChild<QPushButton*>(QString::fromUtf8(name));
    if (!b) qFatal("no button %s", name);
    b->click();
  }

 private slots:
  // Runs before each slot. PrepareRoot makes the fresh directory the workspace root that the
  // saving screens write into.
  void init() {
    dir_ = std::make_unique<test::TempDir>();
    app_ = std::make_unique<AppContext>(std::make_unique<RecordingMessages>(), std::make_unique<RecordingDesktop>());
    app_->ws.PrepareRoot(dir_->path());
  }
  // Closes every screen, then flushes DeferredDelete events so the closed screens are destroyed
  // while the context they use still exists. Only then are the context and the directory dropped.
  void cleanup() {
    CloseAllScreens(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app_.reset();
    dir_.reset();
  }

  void spiralParamsDefaultDataFillsEveryResult() {
    QWidget* w = Open("曲参");
    QCOMPARE(w->objectName(), QString("曲参"));
    QCOMPARE(w->windowTitle(), QString("线路放样-缓和曲线参数计算"));
    // Command7 fills in the example data, and every result box then holds the fixed-precision
    // values listed below.
    Click(w, "Command7");
    const std::pair<const char*, const char*> expected[] = {
        {"Text3", "1200.000000"}, {"Text6", "9000.00000"},  {"Text9", "160.0000"},    {"Text13", "464.7580"},
        {"Text14", "120.0000"},   {"Text18", "1080.00000"}, {"Text19", "5400.00007"}, {"Text22", "1014.08451"},
        {"Text23", "7999.99970"},
    };
    for (const auto& [name, text] : expected) QCOMPARE(Text(w, name), QString(text));
    // The example calculation raises no message box.
    QVERIFY(Msgs().shown.empty());
  }

  void spiralParamsRecomputeOnEachKeystroke() {
    QWidget* w = Open("曲参");
    Click(w, "Command7");
    // Typing into an input recomputes its row at once; a minus sign is swallowed.
    QLineEdit* lo = Field(w, "Text5");
    lo->setFocus();
    lo->clear();
    // An empty Lo puts a message in its result box instead of a number.
    QCOMPARE(Text(w, "Text6"), QString("Lo不能为0"));
    QTest::keyClicks(lo, "-80");
    QCOMPARE(lo->text(), QString("80"));
    QCOMPARE(Text(w, "Text6"), QString("18000.00000"));
    // The arc radius drives both spirals of the egg-shaped curve.
    Field(w, "Text15")->setText("1800.0");
    QCOMPARE(Text(w, "Text18"), QString("1080.00000"));
    Field(w, "Text15")->setText("");
    QCOMPARE(Text(w, "Text18"), QString("0.00000"));
    QCOMPARE(Text(w, "Text22"), QString("0.00000"));
    // Typing into a result box changes nothing else; Text23 takes a minus sign.
    QTest::keyClicks(Field(w, "Text23"), "-1");
    QVERIFY(Text(w, "Text23").endsWith("-1"));
    // Text19 keeps the 0.00000 it took when Text15 was emptied, which shows the edit in Text23 did
    // not spread to other boxes.
    QCOMPARE(Text(w, "Text19"), QString("0.00000"));
    Click(w, "Command6");
    // Command6 closes the screen. QTRY_VERIFY polls because the close finishes through the event
    // loop.
    QTRY_VERIFY(!OpenScreen("曲参"));
  }

  void twoPointSpiralExampleAndPoint() {
    QWidget* w = Open("揪心");
    QCOMPARE(w->windowTitle(), QString("揪心曲线计算"));
    QCOMPARE(Text(w, "Text3"), QString("90"));
    // The point-result boxes are read-only and are filled only by Command1.
    for (const char* ro : {"Text4", "Text5", "Text6"}) QVERIFY(Field(w, ro)->isReadOnly());
    Click(w, "数据举例");
    QCOMPARE(Text(w, "X2"), QString("91492.161"));
    Click(w, "计算结果");
    // Calculating first records a message naming the curve types; it is the first entry in shown.
    QCOMPARE(QString::fromStdString(Msgs().shown.at(0).text), QString("不完整缓和曲线/卵形曲线/回旋曲线！"));
    QCOMPARE(Text(w, "A"), QString("464.758002"));
    QCOMPARE(Text(w, "O"), QString("+001°41′51.55″"));
    QCOMPARE(Text(w, "Q1"), QString("359°10′04.89″"));
    QCOMPARE(Text(w, "Q2"), QString("000°51′56.44″"));
    Field(w, "Text1")->setText("80");
    Click(w, "Command1");
    // The point coordinates are compared within 0.005 rather than as text.
    QVERIFY(std::fabs(Text(w, "Text4").toDouble() - 91492.161) < 0.005);
    QVERIFY(std::fabs(Text(w, "Text5").toDouble() - 79683.834) < 0.005);
    QCOMPARE(Text(w, "Text6"), QString("000°51′56.44″"));
    // Clearing empties the element and results but not the point section.
    Click(w, "数据清除");
    // All eleven element and result fields are cleared, while the point input and its results are
    // left alone.
    for (const char* n : {"X1", "Y1", "R1", "X2", "Y2", "R2", "L", "Q1", "Q2", "A", "O"}) QVERIFY(Text(w, n).isEmpty());
    QCOMPARE(Text(w, "Text1"), QString("80"));
    QVERIFY(!Text(w, "Text4").isEmpty());
  }

  void twoPointSpiralStraightAndErrors() {
    QWidget* w = Open("揪心");
    const std::pair<const char*, const char*> straight[] = {{"X1", "0"}, {"Y1", "0"}, {"R1", "0"},
                                                             {"X2", "30"}, {"Y2", "40"}, {"R2", "0"}};
    for (const auto& [n, t] : straight) Field(w, n)->setText(t);
    Click(w, "计算结果");
    // The straight case with both radii at 0 records two messages.
    QCOMPARE(Msgs().Texts().size(), size_t(2));
    QCOMPARE(Text(w, "L"), QString("50.0000"));
    // A zero turning angle is shown as 0°00′00.00″, without the sign and padding of the example's
    // +001°.
    QCOMPARE(Text(w, "O"), QString("0°00′00.00″"));
    // A missing value empties the results and keeps the inputs.
    Msgs().Clear();
    Field(w, "R2")->clear();
    Click(w, "计算结果");
    QCOMPARE(QString::fromStdString(Msgs().shown.at(0).text),
             QString("缺少数据，已知数据“X1、Y1、R1、X2、Y2、R2”不能为空数据，必须全部输入！"));
    QVERIFY(Text(w, "O").isEmpty() && Text(w, "Q1").isEmpty());
    // L keeps its earlier result while O and Q1 are emptied.
    QCOMPARE(Text(w, "L"), QString("50.0000"));
    // Help names the current date.
    Msgs().Clear();
    Click(w, "帮助");
    // Only the fixed prefix is checked, because the rest depends on the clock.
    QVERIFY(QString::fromStdString(Msgs().shown.at(0).text).contains("现在时刻："));
  }

  void twoPointSpiralFilesInProjectRoot() {
    QWidget* w = Open("揪心");
    // Importing before anything has been saved records two messages, the first titled 错误提示！.
    Click(w, "导入数据");  // nothing saved yet
    QCOMPARE(Msgs().shown.size(), size_t(2));
    QCOMPARE(QString::fromStdString(Msgs().shown[0].title), QString("错误提示！"));
    Msgs().Clear();
    Click(w, "数据举例");
    Click(w, "保存数据");
    Field(w, "X1")->setText("1");
    // The second save, with X1 changed to 1, adds another record to the parameter file.
    Click(w, "保存数据");
    Click(w, "计算结果");
    Msgs().Clear();
    Click(w, "保存结果");
    QCOMPARE(Msgs().Texts(), std::vector<std::string>{"计算结果保存完毕！"});
    Click(w, "数据清除");
    Click(w, "导入数据");
    // Importing restores the first saved record, not the latest one.
    QCOMPARE(Text(w, "X1"), QString("91412.164"));  // the first record
    QCOMPARE(Text(w, "L"), QString("80"));
    // After two saves the parameter file holds 12 lines.
    QCOMPARE(ReadTextLines(dir_->path() / "揪心曲线参数.txt").size(), size_t(12));
    auto report = ReadTextLines(dir_->path() / "揪心曲线结果.txt");
    QCOMPARE(report.size(), size_t(16));
    // The report line shows the inputs at calculation time, so X1 reads the edited 1.
    QCOMPARE(QString::fromStdString(report[4]), QString("起点坐标X1：1     起点坐标Y1：79684.008     起点半径R1：5400"));
  }
};

QTEST_MAIN(CalcSpiralScreensTest)
#include "calc_spiral_screens_test.moc"
