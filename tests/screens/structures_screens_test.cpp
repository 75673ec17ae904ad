// The structure and bridge screens: 结构, 结构构, 桥梁 and 支座桩基.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <memory>

#include "core/formats.h"
#include "drawing/dxf.h"
#include "platform/messages.h"
#include "platform/text_file.h"
#include "project/sample.h"
#include "screens/app/app_context.h"
#include "screens/app/screen_registry.h"
#include "test_util.h"

using namespace rs;

// Each test slot gets a fresh temporary root and a new AppContext from init(), with the sample
// project "示例" selected, so parameter files written by one test never reach another.
class StructuresScreensTest : public QObject {
  Q_OBJECT
 private:
  // Owns the temporary directory that holds the workspace root; it is reset after app_ in
  // cleanup() because the workspace still points into it.
  std::unique_ptr<test::TempDir> dir_;
  // Built in init() with a RecordingMessages and a RecordingDesktop, which the casts in Msgs() and
  // Desk() rely on.
  std::unique_ptr<AppContext> app_;

  // The static_cast holds only because init() installs a RecordingMessages; its shown list keeps
  // every message box in the order it appeared.
  RecordingMessages& Msgs() { return static_cast<RecordingMessages&>(app_->messages()); }
  // Same cast rule as Msgs(): opened collects each path the screens ask the desktop to open, in
  // order.
  RecordingDesktop& Desk() { return static_cast<RecordingDesktop&>(*app_->desktop); }
  // Keeps the texts in display order, so comparing with a QStringList checks both which messages
  // came and their sequence.
  QStringList Texts() {
    QStringList out;
    for (const auto& m : Msgs().shown) out << QString::fromStdString(m.text);
    return out;
  }
  // qFatal ends the whole run instead of failing one check, since no later step can work without
  // the screen.
  QWidget* Open(const char* form) {
    QWidget* w = ShowScreen(*app_, QString::fromUtf8(form));
    if (!w) qFatal("screen %s not registered", form);
    return w;
  }
  // findChild searches all descendants by objectName; the default type suits most controls, and a
  // missing name aborts the run.
  template <class T = QLineEdit>
  static T* Child(QWidget* w, const char* name) {
    auto* c = w->findChild<T*>(QString::fromUtf8(name));
    if (!c) qFatal("no control %s", name);
    return c;
  }
  // A line edit is tried first and a label second, so one helper reads result boxes and captions
  // such as Label7; a name that is neither aborts in Child.
  static QString Text(QWidget* w, const char* name) {
    if (auto* e = w->findChild<QLineEdit*>(QString::fromUtf8(name))) return e->text();
    return Child<QLabel>(w, name)->text();
  }
  // setText skips key events, so the screens' key filters do not touch it; tests that check
  // filtering type with QTest::keyClicks.
  static void Set(QWidget* w, const char* name, const QString& text) { Child(w, name)->setText(text); }
  // click() emits clicked synchronously, so any message answers must be scripted before the call.
  static void Click(QWidget* w, const char* name) { Child<QPushButton>(w, name)->click(); }
  // Overwrites the project's parameter file; screens read it when they open, so it must run before
  // Open (or before a close and reopen).
  void Records(const char* file, const std::vector<std::string>& lines) {
    WriteTextLines(app_->ws.ParamFile(file), lines);
  }
  std::vector<std::string> Lines(const std::filesystem::path& p) { return ReadTextLines(p); }
  // Locked fields are recognised by a Base colour other than white.
  static bool Grey(QLineEdit* e) { return e->palette().color(QPalette::Base) != QColor(Qt::white); }

 private slots:
  // The messages raised while creating, selecting and filling the project are cleared so that
  // every test starts from an empty list.
  void init() {
    dir_ = std::make_unique<test::TempDir>();
    app_ = std::make_unique<AppContext>(std::make_unique<RecordingMessages>(), std::make_unique<RecordingDesktop>());
    app_->ws.PrepareRoot(dir_->path() / "root");
    app_->ws.CreateProject("示例", app_->messages());
    app_->ws.SelectProject("示例", app_->messages());
    std::string error;
    QVERIFY(CopySampleInto(app_->ws, &error));
    Msgs().Clear();
  }
  // Deferred deletes are delivered before app_ goes, so that widgets released with deleteLater are
  // destroyed while the context they use still exists.
  void cleanup() {
    CloseAllScreens(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app_.reset();
    dir_.reset();
  }

  // ---- 结构 ----

  void structureLoadsDefaultsAndRecords() {
    // The first record leaves the angle fields empty; the second fills all of them, which selects
    // another mode when it is chosen.
    Records("结构物参数.txt", {"1250.5,90,,,30,,,6,6,4,4,2,1", "1900,75.15,80,90,25.3,80,90,7.3,9.1,4.2,3.6,6.4,3"});
    QWidget* w = Open("结构");
    QCOMPARE(w->windowTitle(), QString("线路放样--结构物计算"));
    QVERIFY(Msgs().shown.empty());
    // The label gives the plan range as design stations, here K0+000 to K4+900.
    QCOMPARE(Text(w, "Label19"), QString("【平:K0+000～K4+900】"));
    QCOMPARE(Text(w, "Label7"), QString("1/2"));
    // Opening loads the first record: PK takes field 1 and PJJJJ takes field 5.
    QCOMPARE(Text(w, "PK"), QString("1250.5"));
    QCOMPARE(Text(w, "PJJJJ"), QString("30"));
    QCOMPARE(Text(w, "Text2"), QString("1.5"));
    QCOMPARE(Text(w, "Text3"), QString("120"));
    QVERIFY(Child<QCheckBox>(w, "Check1")->isChecked());
    QVERIFY(Child<QRadioButton>(w, "XZ")->isChecked());
    QVERIFY(Child(w, "PJ1")->isHidden());
    QVERIFY(Child(w, "X1")->isReadOnly());
    QVERIFY(Child(w, "Text4")->isReadOnly());
    QVERIFY(!Child(w, "PK")->isReadOnly());

    // The second record selects 斜交斜斜做 and shows its four angles.
    Child<QComboBox>(w, "Combo1")->setCurrentIndex(1);
    // Label7 shows the selected record out of the record count.
    QCOMPARE(Text(w, "Label7"), QString("2/2"));
    QVERIFY(Child<QRadioButton>(w, "XX")->isChecked());
    QVERIFY(!Child(w, "PJ1")->isHidden());
    QCOMPARE(Text(w, "PJ2"), QString("90"));
    Child<QRadioButton>(w, "ZZ")->click();
    QVERIFY(Child(w, "PJJ")->isHidden());

    // 偏距正值 switches A1 and B1 between unsigned and signed keys.
    QLineEdit* a1 = Child(w, "A1");
    // While Check1 is ticked, A1 drops the minus key, so typing "-5" leaves "5".
    a1->clear();
    a1->setFocus();
    QTest::keyClicks(a1, "-5");
    QCOMPARE(a1->text(), QString("5"));
    Child<QCheckBox>(w, "Check1")->setChecked(false);
    a1->clear();
    QTest::keyClicks(a1, "-5");
    QCOMPARE(a1->text(), QString("-5"));
    QLineEdit* pk = Child(w, "PK");
    pk->clear();
    // PK keeps digits and the minus sign and drops letters.
    QTest::keyClicks(pk, "1a2-");
    QCOMPARE(pk->text(), QString("12-"));

    // A record whose station cannot be read is refused, naming file, line
    // and field; the fields keep what they showed.
    Records("结构物参数.txt", {"1250.5,90,,,30,,,6,6,4,4,2,1", "1900,75.15,80,90,25.3,80,90,7.3,9.1,4.2,3.6,6.4,3",
                               "K1+250.5,90,,,30,,,6,6,4,4,2,1"});
    // Records are read only on opening, so the screen is closed, its deletion flushed and the
    // screen reopened.
    CloseAllScreens(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w = Open("结构");
    Msgs().Clear();
    // Index 2 is the third record, matching "第3行" in the message.
    Child<QComboBox>(w, "Combo1")->setCurrentIndex(2);
    QCOMPARE(Texts().size(), qsizetype(1));
    QVERIFY(Texts()[0].startsWith("记录文件【结构物参数.txt】第3行第1个数据不是数字：K1+250.5"));
    // The refused record leaves the first record's station in place.
    QCOMPARE(Text(w, "PK"), QString("1250.5"));
  }

  void structureComputeSaveAndPlot() {
    Records("结构物参数.txt", {"1250.5,90,,,30,,,6,6,4,4,2,1"});
    QWidget* w = Open("结构");
    Click(w, "计算");
    QCOMPARE(Texts(), QStringList{"结构物坐标计算完毕，请自行展图或保存！"});
    QCOMPARE(Msgs().shown[0].title, std::string("提示"));
    // The centre stake is computed again here, at offset 0 and angle 90, so the screen's X0 and TX
    // can be checked against StakeText entries 1 and 3.
    app_->mxk.StakeCoordinates(1250.5, 0, 90);
    QCOMPARE(Text(w, "X0").toStdString(), app_->mxk.StakeText[1]);
    QCOMPARE(Text(w, "TX").toStdString(), app_->mxk.StakeText[3]);
    QCOMPARE(Text(w, "Z0").toStdString(), app_->mxk.DesignElevation(1250.5));
    QVERIFY(!Text(w, "BY6").isEmpty());
    const QString x1 = Text(w, "X1");

    Msgs().Clear();
    Click(w, "保存");
    QCOMPARE(Texts(), QStringList{"结构物坐标保存完毕，请自行查看表格！"});
    auto lines = Lines(app_->ws.ResultFile("结构物坐标[K1+250.500].csv"));
    QCOMPARE(lines.size(), size_t(14));
    QCOMPARE(QString::fromStdString(lines[2]), "1,左前," + x1 + "," + Text(w, "Y1") + ",");
    // With a point format the same points go to a file for the field controller.
    Child<QComboBox>(w, "点文件格式")->setCurrentText("csv");
    Click(w, "保存");
    auto points = Lines(app_->ws.ResultFile("结构物坐标[K1+250.500]【放样点】.csv"));
    QCOMPARE(points.size(), size_t(13));
    QCOMPARE(QString::fromStdString(points[1]), "K1+250.500左前," + x1 + "," + Text(w, "Y1") + ",,结构物");
    // Index 0 is chosen again before the next steps.
    Child<QComboBox>(w, "点文件格式")->setCurrentIndex(0);

    // 斜交斜斜做 with δ empty: the message, then the closing one; the points stay.
    Msgs().Clear();
    Child<QRadioButton>(w, "XX")->click();
    Set(w, "PJ1", "");
    Set(w, "PK", "1300");
    Click(w, "计算");
    // The gap message comes before the closing one; X1 keeps the earlier corner, while X0 follows
    // the new station of 1300.
    QCOMPARE(Texts(), (QStringList{"您输入的数据斜斜角有空缺，检查数据的完整性！", "结构物坐标计算完毕，请自行展图或保存！"}));
    QCOMPARE(Text(w, "X1"), x1);
    app_->mxk.StakeCoordinates(1300, 0, 90);
    QCOMPARE(Text(w, "X0").toStdString(), app_->mxk.StakeText[1]);

    // A station beyond the alignment: the out-of-range text, the point boxes emptied,
    // and 平面展图 refuses to draw.
    Child<QRadioButton>(w, "XZ")->click();
    Set(w, "PK", "5000");
    Msgs().Clear();
    Click(w, "平面展图");
    // Station 5000 is beyond the K4+900 plan end, so X0 carries the out-of-range text and the
    // corner boxes are emptied.
    QCOMPARE(Text(w, "X0"), QString("平曲线超限！"));
    QVERIFY(Text(w, "X1").isEmpty());
    QCOMPARE(Texts(), QStringList{"请先点【计算】，再点【平面展图】！"});

    // No plan drawing: Cancel draws into the current document, OK saves it as the plan.
    Set(w, "PK", "1250.5");
    Msgs().Clear();
    // The two scripted answers are used in order: Cancel for the missing-plan question, then OK to
    // save.
    Msgs().Script(MsgAnswer::Cancel);
    Msgs().Script(MsgAnswer::Ok);
    Click(w, "平面展图");
    QCOMPARE(Texts(), (QStringList{"平面图不存在，请点击【平面图绘制】！", "您确定把结构物加载到平面图中并保存吗？"}));
    auto plan = LoadDxf(app_->ws.ResultFile("平面图【示例】.dxf"));
    QVERIFY(plan);
    // The saved plan holds 3 + 2 + 1 entities, and the active document holds exactly as many.
    QCOMPARE(int(plan->modelSpace.size()), 3 + 2 + 1);
    QCOMPARE(app_->drawing.ActiveDocument()->modelSpace.size(), plan->modelSpace.size());

    Click(w, "数据");
    Click(w, "查看");
    // 数据 opens the parameter file first and 查看 opens the result folder second.
    QCOMPARE(Desk().opened.size(), size_t(2));
    QCOMPARE(Desk().opened[0], app_->ws.ParamFile("结构物参数.txt"));
    QCOMPARE(Desk().opened[1], app_->ws.ResultFolder());
  }

  void structureRecordAndSideCalculator() {
    Records("结构物参数.txt", {"1250.5,90,,,30,,,6,6,4,4,2,1"});
    QWidget* w = Open("结构");
    Set(w, "PK", "700");
    // PJJ is not used by 斜交斜做, so the record leaves its field empty and the reload clears the box.
    Set(w, "PJJ", "80");  // not part of 斜交斜做
    Click(w, "记录");
    QCOMPARE(Texts(), QStringList{"添加完毕！"});
    QCOMPARE(Text(w, "Label7"), QString("2/2"));
    QCOMPARE(Text(w, "PJJ"), QString(""));
    // The appended line takes PK 700 and every other field from the loaded record.
    QCOMPARE(Lines(app_->ws.ParamFile("结构物参数.txt")).back(), std::string("700,90,,,30,,,6,6,4,4,2,1"));

    // A required field empty: the message, then the list reloads its last entry.
    Msgs().Clear();
    Set(w, "E1", "");
    Set(w, "PK", "800");
    Click(w, "记录");
    // With E1 empty, 记录 writes nothing; the list reloads its last entry (PK 700, E1 2) and the
    // file keeps two lines.
    QCOMPARE(Texts(), QStringList{"缺少数据，请检查数据的完整性！"});
    QCOMPARE(Msgs().shown[0].title, std::string("错误提示"));
    QCOMPARE(Text(w, "PK"), QString("700"));
    QCOMPARE(Text(w, "E1"), QString("2"));
    QCOMPARE(Lines(app_->ws.ParamFile("结构物参数.txt")).size(), size_t(2));

    // The side calculator recomputes on every change; an angle out of range resets to 90.
    Msgs().Clear();
    Set(w, "Text1", "2");
    // With the defaults Text2 1.5 and Text3 120, Text1 2 gives 3.464; after the reset to 90 it
    // gives 3.000. Both match 2 × 1.5 / sin(angle).
    QCOMPARE(Text(w, "Text4"), QString("3.464"));
    Set(w, "Text3", "180");
    QCOMPARE(Texts(), QStringList{"轴线右夹角范围:0<夹角>180，请检查并重新输入！"});
    QCOMPARE(Text(w, "Text3"), QString("90"));
    QCOMPARE(Text(w, "Text4"), QString("3.000"));

    // 退出 asks; Cancel keeps the screen.
    Msgs().Clear();
    Msgs().Script(MsgAnswer::Cancel);
    // Cancel to the 保存提示 question keeps the screen registered as open; OK hides it.
    Click(w, "退出");
    QVERIFY(OpenScreen("结构"));
    QCOMPARE(Msgs().shown[0].title, std::string("保存提示"));
    Msgs().Script(MsgAnswer::Ok);
    Click(w, "退出");
    QVERIFY(!w->isVisible());
  }

  // ---- 结构构 ----

  void cornersComputeAndSave() {
    QWidget* w = Open("结构构");
    QCOMPARE(w->windowTitle(), QString("计算结构坐标"));
    QCOMPARE(Text(w, "PJ"), QString("90"));
    QVERIFY(Child<QRadioButton>(w, "XZ")->isChecked());
    QVERIFY(Child(w, "X1")->isReadOnly());
    Click(w, "计算");
    // Every input is empty at first, so 计算 only reports the gap.
    QCOMPARE(Texts(), QStringList{"您输入的数据有空缺，检查数据的完整性！"});
    Msgs().Clear();
    const std::pair<const char*, const char*> in[] = {{"X0", "500"}, {"Y0", "800"}, {"TX", "0"}, {"a1", "5"},
                                                      {"b1", "5"},   {"c1", "1"},   {"d1", "1"}};
    for (auto [name, text] : in) Set(w, name, text);
    Set(w, "PJ", "60");
    Child<QRadioButton>(w, "ZZ")->click();
    Click(w, "计算");
    QCOMPARE(Texts(), QStringList{"结构坐标保存完毕，请自行查看表格！"});
    // 斜交正做 at 60: 左前 = C - 5·dir(60°) + dir(-30°).
    QCOMPARE(Text(w, "X1"), QString("498.3660"));
    QCOMPARE(Text(w, "Y1"), QString("795.1699"));
    Click(w, "保存");
    // This screen saves into the root folder, not the project's result folder: a header line and
    // four corners make five lines.
    auto lines = Lines(app_->ws.RootFile("结构物坐标.csv"));
    QCOMPARE(lines.size(), size_t(5));
    QCOMPARE(QString::fromStdString(lines[1]), QString("1,左前,498.3660,795.1699,"));
    Click(w, "查看");
    QCOMPARE(Desk().opened.back(), app_->ws.RootFile("结构物坐标.csv"));
  }

  // ---- 桥梁 ----

  void bridgeLoadLockingAndStepping() {
    // A start of 100, an end of 400, a span of 30 and a first serial of 5; the last field, 0,
    // leaves Check1 clear.
    Records("桥梁参数.txt", {"北桥,100,400,30,5,90,90,90,1,5,2,90,1.5,4,1.2,,,,,,,0"});
    QWidget* w = Open("桥梁");
    QCOMPARE(w->windowTitle(), QString("桥梁桩柱墩盖梁组计算"));
    QVERIFY(Msgs().shown.empty());
    QCOMPARE(Text(w, "Label7"), QString("1/1"));
    QCOMPARE(Text(w, "QZH"), QString("K0+100.000"));
    QVERIFY(Child<QCheckBox>(w, "Check2")->isChecked());
    QVERIFY(!Child<QCheckBox>(w, "Check1")->isChecked());
    // Check2 (locked) makes these fields read-only as well as grey.
    for (const char* name : {"KM", "KQ", "J1", "c2", "J5", "c3"}) QVERIFY2(Child(w, name)->isReadOnly(), name);
    QVERIFY(Grey(Child(w, "J1")));
    QVERIFY(Grey(Child(w, "J5")));

    // Unlocking opens everything but the pile caps while 承台 is clear.
    Child<QCheckBox>(w, "Check2")->setChecked(false);
    QVERIFY(!Child(w, "KQ")->isReadOnly());
    QVERIFY(!Child(w, "J1")->isReadOnly() && !Grey(Child(w, "J1")));
    QVERIFY(Child(w, "J5")->isReadOnly());
    Child<QCheckBox>(w, "Check1")->setChecked(true);
    QVERIFY(!Child(w, "J5")->isReadOnly() && !Grey(Child(w, "J5")));
    Child<QCheckBox>(w, "Check1")->setChecked(false);
    QVERIFY(Child(w, "J5")->isReadOnly());

    // Stepping: the second pier, serial KX + 1; then the third, serial 7.
    Click(w, "下一桩号");
    // Each step moves one span of 30 and raises the serial by one: 100 with 5, then 130 with 6,
    // then 160 with 7.
    QCOMPARE(Text(w, "QZH"), QString("K0+130.000"));
    QCOMPARE(Text(w, "QXH"), QString("6"));
    Click(w, "下一桩号");
    QCOMPARE(Text(w, "QXH"), QString("7"));
    app_->mxk.StakeCoordinates(160, 0, 90);
    QCOMPARE(Text(w, "X0").toStdString(), app_->mxk.StakeText[1]);
    QCOMPARE(Text(w, "M0").toStdString(), app_->mxk.StakeText[3]);
    QVERIFY(!Text(w, "Y13").isEmpty());
    QVERIFY(Text(w, "X21").isEmpty());
    // From 160, two steps back reach the start at 100; the third stays there instead of going
    // below it, and the serial returns to 5.
    Click(w, "上一桩号");
    Click(w, "上一桩号");
    Click(w, "上一桩号");
    QCOMPARE(Text(w, "QZH"), QString("K0+100.000"));
    QCOMPARE(Text(w, "QXH"), QString("5"));
    QVERIFY(Msgs().shown.empty());

    // A span of 0 is refused; a missing field stops with its message.
    Set(w, "KJ", "0");
    Click(w, "下一桩号");
    Set(w, "KJ", "30");
    Set(w, "c2", "");
    Click(w, "下一桩号");
    // Both refusals leave the station at K0+100.000 and add no other message.
    QCOMPARE(Texts(), (QStringList{"桥梁跨径不能为0，请重新输入！", "您输入的数据有空缺，检查数据的完整性！"}));
    QCOMPARE(Text(w, "QZH"), QString("K0+100.000"));

    // 记录 appends, reloads and selects the new entry.
    Msgs().Clear();
    Set(w, "c2", "1.5");
    Set(w, "KM", "南桥");
    Click(w, "记录");
    QCOMPARE(Texts(), QStringList{"添加完毕！"});
    QCOMPARE(Text(w, "Label7"), QString("2/2"));
    // c2 ends up in field 15 of the line, which held 1.2 in the loaded record and now holds 1.5.
    QCOMPARE(Lines(app_->ws.ParamFile("桥梁参数.txt")).back(),
             std::string("南桥,100,400,30,5,90,90,90,1,5,2,90,1.5,4,1.5,,,,,,,0"));

    Click(w, "支座桩基1");
    // The button opens the 支座桩基 screen as well.
    QVERIFY(OpenScreen("支座桩基"));
  }

  void bridgeBatch() {
    // The last field, 1, ticks Check1; J5 stays read-only because Check2 still locks it.
    Records("桥梁参数.txt", {"北桥,100,400,30,1,90,90,90,1,5,2,90,1.5,4,1.2,90,90,90,0.5,6,3,1"});
    QWidget* w = Open("桥梁");
    QVERIFY(Child<QCheckBox>(w, "Check1")->isChecked());
    QVERIFY(Child(w, "J5")->isReadOnly());  // still locked by 锁定
    Msgs().Script(MsgAnswer::Cancel);  // no plan drawing: draw into the current document
    Msgs().Script(MsgAnswer::Cancel);  // do not save
    Click(w, "平面展图保存数据");
    QCOMPARE(Texts(), (QStringList{"平面图不存在，请点击【平面图绘制】！",
                                   "您确定把【桥盖梁墩柱承台】加载到平面图中并保存吗？"}));
    QCOMPARE(Text(w, "QZH"), QString("K0+400.000"));
    // From 100 to 400 by 30 gives (400 − 100) / 30 + 1 = 11 piers; the CSV file holds 2 lines plus
    // 21 lines for each pier.
    QCOMPARE(Text(w, "QXH"), QString("11/11"));
    QCOMPARE(Lines(app_->ws.ResultFile("【北桥】坐标.csv")).size(), size_t(2 + 11 * 21));
    // The second Cancel declines saving, so no plan file appears, yet the current document still
    // gets the drawing.
    QVERIFY(!std::filesystem::exists(app_->ws.ResultFile("平面图【示例】.dxf")));
    QVERIFY(app_->drawing.ActiveDocument()->modelSpace.size() > 11 * 10);

    // A missing plan drawing and OK: nothing runs.
    Msgs().Clear();
    // The CSV file is removed first so that its absence afterwards shows that OK to the
    // missing-plan question stopped the run.
    std::filesystem::remove(app_->ws.ResultFile("【北桥】坐标.csv"));
    Msgs().Script(MsgAnswer::Ok);
    Click(w, "平面展图保存数据");
    QCOMPARE(Texts(), QStringList{"平面图不存在，请点击【平面图绘制】！"});
    QVERIFY(!std::filesystem::exists(app_->ws.ResultFile("【北桥】坐标.csv")));
  }

  // ---- 支座桩基 ----

  void bearingLoadKeysAndPlot() {
    // The list fields hold values separated by ";", and they are shown back unchanged, as a1
    // shows.
    Records("支座桩基参数.txt", {"北桥,100,190,30,1,90,1.5;4.5,0.6;0.6,0.5,0.4,90,2,1.5,1.2"});
    QWidget* w = Open("支座桩基");
    QCOMPARE(w->windowTitle(), QString("桥梁支座垫石和群桩基础计算"));
    for (const char* name : {"Check1", "Check2", "Check3"}) QVERIFY2(Child<QCheckBox>(w, name)->isChecked(), name);
    QVERIFY(Child(w, "a1")->isReadOnly() && Grey(Child(w, "a1")));
    QVERIFY(Child(w, "KQ")->isReadOnly());
    QCOMPARE(Text(w, "a1"), QString("1.5;4.5"));
    QCOMPARE(Text(w, "QZH"), QString("K0+100.000"));
    QCOMPARE(Text(w, "DZ"), QString("垫石群基"));
    QCOMPARE(Text(w, "Label7"), QString("1/1"));

    // Unlocked, the list fields take digits, signs, "." and ";" only.
    Child<QCheckBox>(w, "Check1")->setChecked(false);
    QVERIFY(!Child(w, "a2")->isReadOnly() && !Grey(Child(w, "a2")));
    QLineEdit* a2 = Child(w, "a2");
    a2->clear();
    a2->setFocus();
    // Commas, letters and other keys are dropped; digits, "-" and ";" stay, so "2,5;x-3" becomes
    // "25;-3".
    QTest::keyClicks(a2, "2,5;x-3");
    QCOMPARE(a2->text(), QString("25;-3"));
    Set(w, "a2", "2");

    // Pads and piles for four piers into the saved plan drawing.
    Msgs().Script(MsgAnswer::Cancel);
    Msgs().Script(MsgAnswer::Ok);
    Click(w, "平面展图");
    QCOMPARE(Texts(), (QStringList{"平面图不存在，请点击【平面图绘制】！", "您确定把【垫石群桩】加载到平面图中并保存吗？"}));
    // From 100 to 190 by 30 gives four piers: 100, 130, 160 and 190.
    QCOMPARE(Text(w, "QXH"), QString("4/4"));
    QCOMPARE(Text(w, "DZ"), QString("群桩序号"));
    QCOMPARE(Text(w, "DZH"), QString("1/1"));
    auto plan = LoadDxf(app_->ws.ResultFile("平面图【示例】.dxf"));
    QVERIFY(plan);
    int pads = 0, piles = 0;
    for (const Entity& e : plan->modelSpace) {
      pads += e.layer == "桥盖梁垫石柱";
      piles += e.layer == "桥承台桩基";
    }
    // Each pier adds 8 entities on the pad layer and 4 on the pile layer.
    QCOMPARE(pads, 4 * 8);
    QCOMPARE(piles, 4 * 4);

    // Neither ticked: the message, nothing drawn.
    Msgs().Clear();
    Child<QCheckBox>(w, "Check2")->setChecked(false);
    Child<QCheckBox>(w, "Check3")->setChecked(false);
    // With neither Check2 nor Check3 ticked, nothing is drawn and only the message appears.
    Click(w, "平面展图");
    QCOMPARE(Texts(), QStringList{"支座垫石和群桩基础必须至少选择一个！"});

    // 记录数据 appends the boxes as typed.
    Msgs().Clear();
    Set(w, "KM", "南桥");
    Click(w, "记录数据");
    QCOMPARE(Texts(), QStringList{"添加完毕！"});
    // Apart from the new name, the appended line matches the loaded record field by field.
    QCOMPARE(Lines(app_->ws.ParamFile("支座桩基参数.txt")).back(),
             std::string("南桥,100,190,30,1,90,1.5;4.5,0.6;0.6,0.5,0.4,90,2,1.5,1.2"));
    QCOMPARE(Text(w, "Label7"), QString("2/2"));
    Click(w, "查看数据");
    QCOMPARE(Desk().opened.back(), app_->ws.ParamFile("支座桩基参数.txt"));
  }
};

// QTEST_MAIN builds the application and runs each private slot in turn, with init() before each
// one and cleanup() after it.
QTEST_MAIN(StructuresScreensTest)
#include "structures_screens_test.moc"
