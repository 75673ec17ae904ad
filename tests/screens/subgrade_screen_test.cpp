// 路基: opening range and stations, the section display, stepping and the two batches.
#include <QComboBox>
#include <QProgressBar>

#include "platform/text_file.h"
#include "core/point_files.h"

#include "stakeout_screen_fixture.h"

using namespace rs;
using namespace rs::test;

class SubgradeScreenTest : public QObject {
  Q_OBJECT
 private slots:
  void cleanup() { CloseScreens(); }

  void openingAndSectionDisplay() {
    // Alignment 0..1234.5, profile 123.4..1200.
    ScreenProject p(1234.5, 123.4, 1200);
    QWidget* w = OpenForm(*p.app, "路基");
    QCOMPARE(w->windowTitle(), QString("路基路面计算"));
    QCOMPARE(Text(w, "Label11"), QString("【平竖：K0+123.400～K1+200】"));
    QCOMPARE(Text(w, "PD"), QString("130"));
    QCOMPARE(Text(w, "PQ"), QString("130"));
    QCOMPARE(Text(w, "PZ"), QString("1200"));
    QCOMPARE(Text(w, "PDJ"), QString("10"));
    QCOMPARE(Text(w, "PJJ"), QString("10"));
    QVERIFY(Text(w, "PH").isEmpty());
    const std::pair<const char*, const char*> defaults[] = {
        {"LZ4", "-13"}, {"LZ3", "-12.25"}, {"LZ2", "-6"}, {"LZ1", "-1"}, {"LZY", ""},
        {"LY1", ""},    {"LY2", ""},       {"LY3", "12.25"}, {"LY4", "13"}};
    for (const auto& [name, text] : defaults) QCOMPARE(Text(w, name), QString(text));
    // The section shown is the common start itself, not the rounded station.
    const std::pair<const char*, const char*> section[] = {
        {"PK", "K0+123.400"}, {"BZ4", "100.000"}, {"BZ1", "99.850"}, {"BZ2", "99.910"}, {"BZ3", "99.925"},
        {"BZ5", "99.925"},    {"BZ7", "99.850"},  {"BI1", "-2.00%"}, {"BI2", "-2.00%"}, {"BL1", "1.5"},
        {"BL2", "0.75"},      {"BL3", "3.75"},    {"BL4", "6"},      {"BL5", "3.75"},   {"BL8", "6"}};
    for (const auto& [name, text] : section) QCOMPARE(Text(w, name), QString(text));
    // PDJ takes no sign.
    QLineEdit* pdj = Child(w, "PDJ");
    pdj->clear();
    QTest::keyClicks(pdj, "-5");
    QCOMPARE(pdj->text(), QString("5"));
    QVERIFY(p.Msgs().shown.empty());
  }

  // Short chain K0+400 = K0+450 (continuous 400), long chain K0+700 = K0+680
  // (continuous 650): fields, sketch and batch rows in design stations.
  void designStations() {
    ScreenProject p(1000, 0, 900);
    p.Param("断链.txt", {"400,450", "700,680"});
    QWidget* w = OpenForm(*p.app, "路基");
    QCOMPARE(Text(w, "Label11"), QString("【平竖：K0+000.000～K0+930.000】"));
    QCOMPARE(Text(w, "PZ"), QString("930"));
    Set(w, "PD", "395");
    Click(w, "下一桩号");  // 405 lies beyond the short chain: the step stops at it (K0+450)
    QCOMPARE(Text(w, "PD"), QString("450"));
    QCOMPARE(Text(w, "PK"), QString("K0+450.000"));
    Click(w, "下一桩号");  // 10 m on along the route
    QCOMPARE(Text(w, "PK"), QString("K0+460.000"));
    Set(w, "PD", "680");
    p.Msgs().Script(MsgAnswer::No);  // 680: the second pass
    Click(w, "下一桩号");
    QCOMPARE(Text(w, "PD"), QString("690#2"));
    QCOMPARE(Text(w, "PK"), QString("K0+690.000#2"));
    Click(w, "下一桩号");  // no question: the pass is kept
    QCOMPARE(Text(w, "PK"), QString("K0+700.000#2"));
    QCOMPARE(p.Msgs().shown.size(), size_t(1));
    p.Msgs().Clear();
    Set(w, "PQ", "380");
    Set(w, "PZ", "480");
    Set(w, "PJJ", "20");
    Click(w, "批量计算");
    auto lines = Lines(p.Result("路基批量1 [380--480].csv"));
    QStringList stations;
    for (size_t i = 1; i < lines.size(); ++i) stations << QString::fromStdString(lines[i]).split(QChar(44)).value(1);
    QCOMPARE(stations, (QStringList{"K0+380.000", "K0+400.000", "K0+450.000", "K0+460.000", "K0+480.000"}));
  }

  // The sketch follows the cross-fall of the tables: with a superelevated
  // right side the right band edges rise above the centre, the left fall.
  void sketchShowsTheCrossFall() {
    ScreenProject p(1000, 0, 900);
    p.Param(kLeftSlopeFile, {"0,-2,-2,-4", "100,-2,-2,-4", "200,-4,-4,-4", "1000,-4,-4,-4"});
    p.Param(kRightSlopeFile, {"0,-2,-2,-4", "100,-2,-2,-4", "200,4,4,4", "1000,4,4,4"});
    QWidget* w = OpenForm(*p.app, "路基");
    auto y = [&](const char* label) { return Child<QLabel>(w, label)->geometry().center().y(); };
    // At the start: a crown, both sides falling outward, the outer edges lowest.
    QVERIFY(y("BZ3") > y("BZ4") && y("BZ5") > y("BZ4"));
    QVERIFY(y("BZ1") > y("BZ3") && y("BZ7") > y("BZ5"));
    QCOMPARE(y("BZ3"), y("BZ5"));
    Set(w, "PD", "290");
    Click(w, "下一桩号");
    QCOMPARE(Text(w, "BZ5"), QString("100.150"));  // 3.75 m at +4 %
    QVERIFY(y("BZ5") < y("BZ4") && y("BZ6") < y("BZ5") && y("BZ7") < y("BZ6"));
    QVERIFY(y("BZ3") > y("BZ4") && y("BZ1") > y("BZ2"));
  }

  void stepping() {
    ScreenProject p(1234.5, 123.4, 1200);
    QWidget* w = OpenForm(*p.app, "路基");
    // 130 - 10 lies before the common start: no move.
    Click(w, "上一桩号");
    QCOMPARE(Text(w, "PD"), QString("130"));
    Set(w, "PD", "1195");
    Click(w, "下一桩号");
    QCOMPARE(Text(w, "PD"), QString("1195"));
    QCOMPARE(Text(w, "PK"), QString("K1+195.000"));
    Set(w, "PD", "1190");
    Click(w, "下一桩号");
    QCOMPARE(Text(w, "PD"), QString("1200"));
    QCOMPARE(Text(w, "PK"), QString("K1+200.000"));
    Click(w, "上一桩号");
    QCOMPARE(Text(w, "PD"), QString("1190"));
  }

  void batches() {
    ScreenProject p(1000, 0, 900);
    QWidget* w = OpenForm(*p.app, "路基");
    Set(w, "PQ", "0");
    Set(w, "PZ", "25");
    Set(w, "PH", "0.5");
    for (const char* n : {"LZ3", "LZ2", "LZ1", "LY3"}) Set(w, n, "");
    Click(w, "批量计算");
    // The message names the file it wrote.
    QCOMPARE(p.Texts(), QStringList{"路基批量计算完毕，请自行查看表格！\n" +
                                    QString::fromStdString(PathToUtf8(p.Result("路基批量1 [0--25].csv")))});
    auto lines = Lines(p.Result("路基批量1 [0--25].csv"));
    QCOMPARE(lines.size(), size_t(4));
    QCOMPARE(QString::fromStdString(lines[0]), QString("序号,桩号,-13.000,X,Y,Z,13.000,X,Y,Z,"));
    QCOMPARE(QString::fromStdString(lines[3]).count(','), 10);
    QCOMPARE(Text(w, "Label21"), QString("3/3"));
    QCOMPARE(Text(w, "Label20"), QString("100.0%"));
    QVERIFY(Text(w, "Label22").startsWith("批量用时:"));
    Click(w, "批量计算");
    QVERIFY(std::filesystem::exists(p.Result("路基批量2 [0--25].csv")));

    p.Msgs().Clear();
    Click(w, "断面变化点计算");
    QCOMPARE(p.Texts(), QStringList{"断面变化点批量计算完毕，请自行查看表格！\n" +
                                    QString::fromStdString(PathToUtf8(p.Result("断面变化点批量1 [0--25].csv")))});
    lines = Lines(p.Result("断面变化点批量1 [0--25].csv"));
    QCOMPARE(lines.size(), size_t(4));
    QCOMPARE(QString::fromStdString(lines[1]).count(','), 2 + 7 * 4);
    // With a point format the section points also go to a LandXML point file.
    Child<QComboBox>(w, "点文件格式")->setCurrentText("landxml");
    Click(w, "断面变化点计算");
    PointFileContent pc = ReadFieldPoints(p.Result("断面变化点批量2 [0--25]【放样点】.xml"));
    QVERIFY2(pc.ok, pc.error.c_str());
    QCOMPARE(pc.points.size(), size_t(3 * 7));
    Child<QComboBox>(w, "点文件格式")->setCurrentIndex(0);

    // A run past the alignment end stops without a message; missing fields are refused.
    p.Msgs().Clear();
    Set(w, "PZ", "1100");
    Set(w, "PQ", "980");
    Click(w, "批量计算");
    QVERIFY(p.Msgs().shown.empty());
    QCOMPARE(Lines(p.Result("路基批量1 [980--1100].csv")).size(), size_t(4));
    QCOMPARE(Text(w, "Label21"), QString("3/13"));
    QCOMPARE(Text(w, "Label22"), QString("K1+000.000"));
    Set(w, "PQ", "");
    Click(w, "断面变化点计算");
    QCOMPARE(p.Texts(), QStringList{"缺少起终点桩号和桩间距数据，请重新输入！"});

    // The cross-sections of the batch range go into the drawing session and are saved.
    Set(w, "PQ", "0");
    Set(w, "PZ", "25");
    p.Msgs().Clear();
    Click(w, "绘横断面图");
    QCOMPARE(Text(w, "Label21"), QString("3/3"));
    QVERIFY(Text(w, "Label22").startsWith("横断面批量绘图用时:"));
    QVERIFY(std::filesystem::exists(p.Result("横断面图【测试】.dxf")));
    QVERIFY(!p.app->drawing.ActiveDocument()->modelSpace.empty());

    Click(w, "查看");
    QCOMPARE(p.Desk().opened.back(), p.app->ws.ResultFolder());
    p.Msgs().Clear();
    p.Msgs().Script(MsgAnswer::Ok);
    Click(w, "退出");
    QCOMPARE(p.Texts(), QStringList{"你确定要退出本应用程序吗？请保存好数据哦！"});
    QTRY_VERIFY(!OpenScreen("路基"));
  }

  // Esc, or closing the window, stops either batch and the section drawing:
  // no file (nor its temporary file), no message, the window stays and takes
  // input again.
  void batchesCancelOnEscapeOrClose() {
    ScreenProject p;
    QWidget* w = OpenForm(*p.app, "路基");
    Set(w, "PQ", "100");
    Set(w, "PZ", "800");
    Set(w, "PJJ", "0.01");  // 70 001 rows: far longer than the test waits
    for (const char* button : {"批量计算", "断面变化点计算", "绘横断面图"}) {
      for (bool escape : {true, false}) {
        QTimer::singleShot(0, w, [w, escape] {
          if (escape) QTest::keyClick(w, Qt::Key_Escape);
          else w->close();
        });
        Click(w, button);
        QCOMPARE(Text(w, "Label22"), QString(button == std::string("绘横断面图") ? "绘图已取消" : "批量已取消"));
        QVERIFY(w->isVisible());
        QVERIFY(Child<QProgressBar>(w, "ProgressBar1")->value() < 70001);
      }
    }
    for (auto& e : std::filesystem::directory_iterator(p.app->ws.ResultFolder())) QFAIL(e.path().c_str());
    QVERIFY(p.Msgs().shown.empty());
    Set(w, "PJJ", "100");
    Click(w, "断面变化点计算");
    QVERIFY(std::filesystem::exists(p.Result("断面变化点批量1 [100--800].csv")));
  }
};

QTEST_MAIN(SubgradeScreenTest)
#include "subgrade_screen_test.moc"
