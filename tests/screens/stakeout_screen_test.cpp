// 三维: single stake-out, stepping, the CSV batch, the batch drawing and the workbook list.
#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QTimer>
#include <QRadioButton>

#include "core/formats.h"
#include "screens/app/batch_window.h"
#include "sheet/workbook.h"
#include "stakeout/inverse_batch.h"
#include "platform/text_file.h"
#include "sheet/workbook_file.h"
#include "stakeout_screen_fixture.h"

using namespace rs;
using namespace rs::test;

class StakeoutScreenTest : public QObject {
  Q_OBJECT
 private slots:
  void cleanup() { CloseScreens(); }

  // The one progress display of the screens: the first step and the last of
  // each pass at once, a new pass's first step at once, the steps between only
  // once an interval has passed (never, at 60 s), the pending one on Flush; the
  // job's cancel query goes through its Progress.
  void throttledProgressDisplay() {
    std::vector<std::pair<int, int>> shown;
    ThrottledProgress display([&](const ProgressStep& s) { shown.push_back({s.pass, s.done}); }, 60000);
    bool stop = false;
    const Progress p = display.Handle([&] { return stop; });
    for (int i = 1; i <= 5; ++i) p.Report({1, i, 5});
    for (int i = 1; i <= 3; ++i) p.Report({2, i, 4});
    QCOMPARE(shown, (std::vector<std::pair<int, int>>{{1, 1}, {1, 5}, {2, 1}}));
    display.Flush();
    display.Flush();
    QCOMPARE(shown, (std::vector<std::pair<int, int>>{{1, 1}, {1, 5}, {2, 1}, {2, 3}}));
    QVERIFY(!p.StopBefore(0));
    stop = true;
    QVERIFY(p.StopBefore(0));
  }

  // Stepping through a long chain's stretch keeps the pass of the station it
  // comes from: no question, and the second pass shows "#2". Breaks: a short
  // chain of 50 m at K0+400 (continuous 400) and a long chain K0+700 = K0+680
  // (continuous 650) on the straight east from (1000, 2000): Y = 2000 + continuous.
  void steppingKeepsTheLongChainsPass() {
    ScreenProject p;
    p.Param("断链.txt", {"400,450", "700,680"});
    QWidget* w = OpenForm(*p.app, "三维");
    Set(w, "PP", "10");
    Set(w, "PPP", "670");
    QStringList walked;
    for (int i = 0; i < 6; ++i) {
      Click(w, "下一桩号");
      walked << Text(w, "PPP") + " " + Text(w, "YY");
    }
    QCOMPARE(walked, (QStringList{"680 2630.0000", "690 2640.0000", "680#2 2650.0000", "690#2 2660.0000",
                                  "700#2 2670.0000", "710 2680.0000"}));
    walked.clear();
    for (int i = 0; i < 3; ++i) {
      Click(w, "上一桩号");
      walked << Text(w, "PPP") + " " + Text(w, "YY");
    }
    QCOMPARE(walked, (QStringList{"700#2 2670.0000", "690#2 2660.0000", "680#2 2650.0000"}));
    // Down across the short chain: it stops at the break, then goes on behind it.
    Set(w, "PPP", "460");
    for (int i = 0; i < 2; ++i) Click(w, "上一桩号");
    QCOMPARE(Text(w, "PPP") + " " + Text(w, "YY"), QString("390 2390.0000"));
    QVERIFY(p.Msgs().shown.empty());

    // A station typed in the stretch asks once; the step then keeps the answer.
    Set(w, "PPP", "690");
    p.Msgs().Script(MsgAnswer::No);
    Click(w, "下一桩号");
    QCOMPARE(p.Msgs().shown.size(), size_t(1));
    QCOMPARE(Text(w, "PPP") + " " + Text(w, "YY"), QString("700#2 2670.0000"));
    // 单点计算 on a typed station of the stretch writes the chosen pass into the field.
    Set(w, "PPP", "685");
    p.Msgs().Script(MsgAnswer::No);
    Click(w, "单点计算");
    QCOMPARE(Text(w, "PPP") + " " + Text(w, "YY"), QString("685#2 2655.0000"));
    Click(w, "下一桩号");
    QCOMPARE(Text(w, "PPP") + " " + Text(w, "YY"), QString("695#2 2665.0000"));
    QCOMPARE(p.Msgs().shown.size(), size_t(2));
  }

  // The structure and bridge screens on the same project: a station of the
  // long chain's stretch asks which pass and carries "#2" into the field and
  // the files; a pier station in a short chain's gap is refused.
  void structureAndBridgeScreensTakeDesignStations() {
    ScreenProject p;
    p.Param("断链.txt", {"400,450", "700,680"});
    QWidget* s = OpenForm(*p.app, "结构");
    QCOMPARE(Text(s, "Label19"), QString("【平:K0+000～K1+030】"));  // design stations: 1000 + 50 - 20
    Set(s, "PK", "690");
    for (const char* f : {"A1", "B1", "C1", "D1", "E1"}) Set(s, f, "4");
    p.Msgs().Script(MsgAnswer::No);  // the second pass
    Click(s, "计算");
    QCOMPARE(Text(s, "PK"), QString("690#2"));
    QCOMPARE(Text(s, "Y0"), QString("2660.0000"));
    Click(s, "保存");
    QCOMPARE(Lines(p.Result("结构物坐标[K0+690.000#2].csv")).front(), std::string("结构物K0+690.000#2,"));
    p.Msgs().Clear();
    Set(s, "PK", "420");
    Click(s, "计算");
    QVERIFY(p.Texts().front().contains(QString::fromUtf8("短链范围内")));
    QCOMPARE(Text(s, "Y0"), QString("2660.0000"));  // nothing computed

    // A bridge from K0+380 to the second pass of K0+690 by 30 m spans along the route.
    QWidget* b = OpenForm(*p.app, "桥梁");
    Set(b, "KQ", "380");
    Set(b, "KZ", "690");
    Set(b, "KJ", "30");
    Set(b, "KX", "1");
    for (const char* f : {"a1", "b1", "c1", "J4", "a2", "b2", "c2"}) Set(b, f, f[0] == 'J' ? "90" : "2");
    p.Msgs().Clear();
    p.Msgs().Script(MsgAnswer::No);  // KZ: the second pass
    QStringList piers;
    for (int i = 0; i < 10; ++i) {
      Click(b, "下一桩号");
      piers << Text(b, "QZH") + " " + Text(b, "QXH") + " " + Text(b, "Y0");
    }
    QCOMPARE(Text(b, "KZ"), QString("690#2"));
    QCOMPARE(p.Msgs().shown.size(), size_t(1));
    QCOMPARE(piers, (QStringList{"K0+460.000 2 2410.0000", "K0+490.000 3 2440.0000", "K0+520.000 4 2470.0000",
                                 "K0+550.000 5 2500.0000", "K0+580.000 6 2530.0000", "K0+610.000 7 2560.0000",
                                 "K0+640.000 8 2590.0000", "K0+670.000 9 2620.0000", "K0+680.000#2 10 2650.0000",
                                 "K0+680.000#2 10 2650.0000"}));
    Set(b, "KQ", "420");
    Click(b, "下一桩号");
    QVERIFY(p.Texts().back().contains(QString::fromUtf8("短链范围内")));
  }

  // A short chain of 50 m at K0+400 (continuous 400) and a long chain of 20 m
  // at K0+700 = K0+680 (continuous 650) on the straight east from (1000, 2000):
  // the stake's Y is 2000 + the continuous station.
  void stakeOutInDesignStations() {
    ScreenProject p;
    p.Param("断链.txt", {"400,450", "700,680"});
    QWidget* w = OpenForm(*p.app, "三维");
    QCOMPARE(Text(w, "Label13"), QString("【平竖：K0+050～K0+930】"));
    QCOMPARE(Text(w, "Text2"), QString("930"));
    struct Case {
      const char* station;
      std::vector<MsgAnswer> answers;
      const char* y;  // empty: refused
    };
    const Case cases[] = {{"500", {}, "2450.0000"},
                          {"420", {}, ""},
                          {"690", {MsgAnswer::Yes}, "2640.0000"},
                          {"690", {MsgAnswer::No}, "2660.0000"},
                          {"800", {}, "2770.0000"}};
    for (const auto& c : cases) {
      p.Msgs().Clear();
      for (auto a : c.answers) p.Msgs().Script(a);
      Child(w, "YY")->clear();
      Set(w, "PPP", c.station);
      Click(w, "单点计算");
      QCOMPARE(Text(w, "YY"), QString(c.y));
      QCOMPARE(p.Msgs().shown.size(), size_t(std::string(c.y).empty() || !c.answers.empty() ? 1 : 0));
      if (std::string(c.y).empty()) QVERIFY(p.Texts().front().contains(QString::fromUtf8("短链范围内")));
    }

    // The batch walks design stations and stops at both names of the break.
    p.Msgs().Clear();
    Set(w, "Text1", "380");
    Set(w, "Text2", "480");
    Set(w, "Text4", "20");
    Click(w, "批量计算");
    const auto lines = Lines(p.Result("批量坐标1 [380--480].csv"));
    QStringList stations;
    for (size_t i = 1; i < lines.size(); ++i) stations << QString::fromStdString(lines[i]).split(QChar(44)).value(1);
    QCOMPARE(stations, (QStringList{"K0+380.000", "K0+400.000", "K0+450.000", "K0+460.000", "K0+480.000"}));
  }

  void openingSetsRangeDefaultsAndOptions() {
    ScreenProject p;
    QWidget* w = OpenForm(*p.app, "三维");
    QCOMPARE(w->windowTitle(), QString("线路放样--三维计算"));
    QCOMPARE(Text(w, "Label13"), QString("【平竖：K0+050～K0+900】"));
    QCOMPARE(Text(w, "Text1"), QString("50"));
    QCOMPARE(Text(w, "Text2"), QString("900"));
    QCOMPARE(Text(w, "ZJJ"), QString("90"));
    QCOMPARE(Text(w, "PP"), QString("10"));
    QCOMPARE(Text(w, "Text4"), QString("10"));
    QVERIFY(Child<QCheckBox>(w, "Check2")->isChecked());
    QVERIFY(!Child<QCheckBox>(w, "Check1")->isChecked());
    QVERIFY(Child<QRadioButton>(w, "Option1")->isChecked());
    for (const char* ro : {"XX", "YY", "ZZ", "MM"}) QVERIFY(Child(w, ro)->isReadOnly());
    QVERIFY(!Child(w, "ZZ")->isEnabled());
    QVERIFY(Child(w, "MM")->isEnabled());
    // Keys other than a signed number's are swallowed.
    QTest::keyClicks(Child(w, "PPP"), "1a2.5-x");
    QCOMPARE(Text(w, "PPP"), QString("12.5-"));
    QVERIFY(p.Msgs().shown.empty());
  }

  void rangeLabelForms() {
    // No profile: the plan range with K, and the end of the batch becomes 0.
    ScreenProject p;
    p.app->ws.SetStationPrefix("DK");
    p.Param(kProfileFile, {});
    QWidget* w = OpenForm(*p.app, "三维");
    QCOMPARE(Text(w, "Label13"), QString("【平：K0+000～K1+000】"));
    QCOMPARE(Text(w, "Text2"), QString("0"));
    CloseScreens();
    // Ranges that do not overlap: both, on two lines; the prefix shows only in the common form.
    p.Param(kProfileFile, {"1200,100,0", "1500,100,0"});
    w = OpenForm(*p.app, "三维");
    QCOMPARE(Text(w, "Label13"), QString("【平：K0+000～K1+000】\n【竖：K1+200～K1+500】"));
    CloseScreens();
    p.Param(kProfileFile, {"123.4,100,0", "900,100,0"});
    w = OpenForm(*p.app, "三维");
    QCOMPARE(Text(w, "Label13"), QString("【平竖：DK0+123.400～DK0+900】"));
    QCOMPARE(Text(w, "Text1"), QString("130"));
  }

  void singleComputationAndStepping() {
    ScreenProject p;
    QWidget* w = OpenForm(*p.app, "三维");
    Child<QRadioButton>(w, "Option3")->setChecked(true);
    Set(w, "PPP", "100");
    Set(w, "DDD", "-5");
    Click(w, "单点计算");
    QCOMPARE(Text(w, "XX"), QString("1005.0000"));
    QCOMPARE(Text(w, "YY"), QString("2100.0000"));
    QCOMPARE(Text(w, "ZZ"), QString("99.8900"));
    QCOMPARE(Text(w, "MM"), QString("090°00′00.00″"));
    // Centre-line elevation when the edge elevation is not ticked.
    Child<QCheckBox>(w, "Check2")->setChecked(false);
    Click(w, "单点计算");
    QCOMPARE(Text(w, "ZZ"), QString("100.0000"));
    // Choosing an option empties the results and enables its fields.
    Child<QRadioButton>(w, "Option2")->setChecked(true);
    QVERIFY(Text(w, "XX").isEmpty());
    QVERIFY(!Child(w, "XX")->isEnabled() && !Child(w, "ZJJ")->isEnabled() && Child(w, "ZZ")->isEnabled());
    Click(w, "下一桩号");
    QCOMPARE(Text(w, "PPP"), QString("110"));
    QCOMPARE(Text(w, "ZZ"), QString("100.0000"));
    QVERIFY(Text(w, "XX").isEmpty());
    // At the common start the previous station stays, and is computed again.
    Child<QRadioButton>(w, "Option1")->setChecked(true);
    Set(w, "PPP", "50");
    Click(w, "上一桩号");
    QCOMPARE(Text(w, "PPP"), QString("50"));
    QCOMPARE(Text(w, "YY"), QString("2050.0000"));
    Set(w, "PPP", "895");
    Click(w, "下一桩号");
    QCOMPARE(Text(w, "PPP"), QString("895"));
    Set(w, "PPP", "890");
    Click(w, "下一桩号");
    QCOMPARE(Text(w, "PPP"), QString("900"));
    // Outside the alignment the result fields say so.
    Set(w, "PPP", "1500");
    Click(w, "单点计算");
    QCOMPARE(Text(w, "XX"), QString("平曲线超限！"));
    QVERIFY(p.Msgs().shown.empty());

    // Beyond the profile (50..900) the elevation says so too, with and
    // without the edge elevation: never a number from a missing centre.
    Child<QRadioButton>(w, "Option3")->setChecked(true);
    for (bool edge : {true, false}) {
      Child<QCheckBox>(w, "Check2")->setChecked(edge);
      Set(w, "PPP", "950");
      Set(w, "DDD", "-5");
      Click(w, "单点计算");
      QCOMPARE(Text(w, "YY"), QString("2950.0000"));
      QCOMPARE(Text(w, "ZZ"), QString("竖曲线超限！"));
    }
    // Typing new input clears the old result.
    QTest::keyClicks(Child(w, "PPP"), "1");
    for (const char* result : {"XX", "YY", "ZZ", "MM"}) QVERIFY2(Text(w, result).isEmpty(), result);
    // Result fields look read-only: another background than the input fields.
    QVERIFY(Child(w, "XX")->palette().color(QPalette::Base) != Child(w, "PPP")->palette().color(QPalette::Base));
  }

  void batchFilesLabelsAndStops() {
    ScreenProject p;
    QWidget* w = OpenForm(*p.app, "三维");
    Child<QRadioButton>(w, "Option3")->setChecked(true);
    Set(w, "Text1", "100");
    Set(w, "Text2", "135");
    Set(w, "Text3", "3.75");
    Click(w, "批量计算");
    auto lines = Lines(p.Result("批量坐标1 [100--135].csv"));
    QCOMPARE(lines.size(), size_t(5));
    QCOMPARE(Text(w, "表格文件"), "批量计算结果：" + QString::fromStdString(PathToUtf8(p.Result("批量坐标1 [100--135].csv"))));
    QCOMPARE(QString::fromStdString(lines[4]), QString(" 4 ,K0+130.000,3.750,996.2500,2130.0000, 99.925 ,090°00′00.00″,"));
    QCOMPARE(Text(w, "Label15"), QString("100.000%"));
    QCOMPARE(Text(w, "Label16"), QString("4/4"));
    QCOMPARE(Child<QProgressBar>(w, "ProgressBar1")->value(), 4);
    QCOMPARE(Text(w, "Label17"), QString("[K0+100.000--K0+130.000]"));
    QVERIFY(Text(w, "Label18").startsWith("开始时间:"));
    QVERIFY(Text(w, "Label19").startsWith("结束时间:"));
    QVERIFY(Text(w, "Label20").startsWith("批量用时:") && Text(w, "Label20").endsWith("秒"));
    // The same range again: the next counter.
    Child<QRadioButton>(w, "Option1")->setChecked(true);
    Click(w, "批量计算");
    QVERIFY(std::filesystem::exists(p.Result("批量坐标2 [100--135].csv")));
    QCOMPARE(Text(w, "Label15"), QString("100.0%"));
    Child<QRadioButton>(w, "Option2")->setChecked(true);
    Click(w, "批量计算");
    QCOMPARE(Text(w, "Label15"), QString("100.00%"));
    QVERIFY(p.Msgs().shown.empty());
    CloseScreens();

    // A run beyond the alignment end stops without end labels or message.
    w = OpenForm(*p.app, "三维");
    Set(w, "Text1", "980");
    Set(w, "Text2", "1030");
    Click(w, "批量计算");
    QCOMPARE(Lines(p.Result("批量坐标1 [980--1030].csv")).size(), size_t(4));
    QCOMPARE(Text(w, "Label16"), QString("3/6"));
    QVERIFY(Text(w, "Label17").isEmpty());
    QVERIFY(p.Msgs().shown.empty());
    // A zero step is refused.
    Set(w, "Text4", "0");
    Click(w, "批量计算");
    QCOMPARE(p.Msgs().shown.size(), size_t(1));
    QCOMPARE(QString::fromStdString(p.Msgs().shown[0].title), QString("错误提示"));
  }

  // A chosen point format writes the stakes for the field controller beside
  // the batch file; the inverse screen's reader takes them back.
  void batchPointFile() {
    ScreenProject p;
    QWidget* w = OpenForm(*p.app, "三维");
    Child<QRadioButton>(w, "Option3")->setChecked(true);
    Set(w, "Text1", "100");
    Set(w, "Text2", "130");
    Set(w, "Text3", "-3.75");
    Child<QComboBox>(w, "点文件格式")->setCurrentText("dat");
    Click(w, "批量计算");
    const auto file = p.Result("批量坐标1 [100--130]【放样点】.dat");
    QVERIFY(std::filesystem::exists(file));
    QCOMPARE(Text(w, "表格文件"), "点文件：" + QString::fromStdString(PathToUtf8(file)));
    PointFile pf = ReadPointFile(file);
    QVERIFY(pf.ok);
    QCOMPARE(pf.points.size(), size_t(4));
    QCOMPARE(QString::fromStdString(pf.lines[3]), QString("K0+130左3.75,边桩,2130.0000,1003.7500,99.9250"));
    QVERIFY(p.Msgs().shown.empty());
  }

  // Esc, or closing the window, stops a running batch: no file, the window stays.
  void batchCancelsOnEscapeOrClose() {
    ScreenProject p;
    QWidget* w = OpenForm(*p.app, "三维");
    Child<QRadioButton>(w, "Option3")->setChecked(true);
    Set(w, "Text1", "0");
    Set(w, "Text2", "1000");
    Set(w, "Text4", "0.001");  // a million rows: far longer than the test waits
    for (bool escape : {true, false}) {
      QTimer::singleShot(0, w, [w, escape] {
        if (escape) QTest::keyClick(w, Qt::Key_Escape);
        else w->close();
      });
      Click(w, "批量计算");
      QCOMPARE(Text(w, "Label20"), QString("批量已取消"));
      QVERIFY(!std::filesystem::exists(p.Result("批量坐标1 [0--1000].csv")));
      QVERIFY(w->isVisible());
      QVERIFY(Child<QProgressBar>(w, "ProgressBar1")->value() < 100000);
    }
    for (auto& e : std::filesystem::directory_iterator(p.app->ws.ResultFolder())) QFAIL(e.path().c_str());
    // Input reaches the window again once the batch has stopped.
    Set(w, "Text4", "10");
    Click(w, "批量计算");
    QVERIFY(std::filesystem::exists(p.Result("批量坐标1 [0--1000].csv")));
    QVERIFY(p.Msgs().shown.empty());
  }

  void batchDrawingIntoTheSession() {
    ScreenProject p;
    QWidget* w = OpenForm(*p.app, "三维");
    int shown = 0;
    p.app->drawing.onShow = [&] { ++shown; };
    Set(w, "Text1", "100");
    Set(w, "Text2", "150");
    Child<QCheckBox>(w, "Check1")->setChecked(true);
    Click(w, "批量成图");
    QCOMPARE(p.Texts(), QStringList{"批量展图已经完毕，请自行查看！"});
    QCOMPARE(shown, 1);
    const auto& ms = p.app->drawing.ActiveDocument()->modelSpace;
    QCOMPARE(ms.size(), size_t(1 + 2 * 6));
    QCOMPARE(Text(w, "Label16"), QString("6/6"));
    QCOMPARE(Text(w, "Label15"), QString("100.00%"));
    QCOMPARE(Text(w, "Label17"), QString("[K0+100.000--K0+150.000]"));
    QVERIFY(Text(w, "Label20").startsWith("批量用时:"));
    // Beyond the alignment: nothing drawn, no message.
    p.Msgs().Clear();
    Set(w, "Text2", "1100");
    Click(w, "批量成图");
    QCOMPARE(ms.size(), size_t(13));
    QVERIFY(p.Msgs().shown.empty());
    QCOMPARE(Text(w, "Label20"), QString("算K1+000.000"));
  }

  void excelListGoesToANewWorkbook() {
    ScreenProject p;
    Workbook wb = Workbook::Add(1);
    Worksheet& s = *wb.Worksheets(1);
    s.Cells(1, 1).SetValue("K0+100");
    s.Cells(1, 2).SetValue(-3.75);
    s.Cells(1, 3).SetValue(90);
    s.Cells(2, 1).SetValue("K0+050");
    s.Cells(2, 2).SetValue(0);
    const auto chosen = p.Folder() / "list.xlsx";
    QVERIFY(WriteWorkbook(wb, chosen));
    QWidget* w = OpenForm(*p.app, "三维");

    // A cancelled dialog ends after the hint.
    AnswerFileDialog(w, "BDP", "");
    Click(w, "表格批量");
    QCOMPARE(p.Msgs().shown.size(), size_t(1));
    QCOMPARE(QString::fromStdString(p.Msgs().shown[0].title), QString("数据提示"));
    QVERIFY(p.Texts()[0].startsWith("Exxel表格批量坐标正算数据格式如下:     \r\n     A         B"));
    auto* dialog = Child<QFileDialog>(w, "BDP");
    QCOMPARE(dialog->windowTitle(), QString("选择项目文件"));
    QCOMPARE(dialog->nameFilters(), (QStringList{"批量正算文件Excel2003(*.xls)", "批量正算文件Exxel2007(*.xlsx)"}));

    p.Msgs().Clear();
    AnswerFileDialog(w, "BDP", QString::fromStdString(PathToUtf8(chosen)));
    Click(w, "表格批量");
    QCOMPARE(p.Texts().last(), QString("缺少数据，请检查第2行数据的完整性！"));
    const auto saved = p.app->ws.ResultFolder() / "list.xlsx";
    QCOMPARE(p.Desk().opened.size(), size_t(1));
    QCOMPARE(p.Desk().opened[0], saved);
    QVERIFY(Text(w, "表格文件").contains(QString::fromStdString(PathToUtf8(saved))));
    auto out = ReadWorkbook(saved);
    QVERIFY(out);
    QCOMPARE(QString::fromStdString(out->Worksheets(1)->Value(1, 4).ToText()), QString("1003.75"));
  }

  void viewAndQuit() {
    ScreenProject p;
    QWidget* w = OpenForm(*p.app, "三维");
    Click(w, "查看文件");
    QCOMPARE(p.Desk().opened.at(0), p.app->ws.ResultFolder());
    p.Msgs().Script(MsgAnswer::Cancel);
    Click(w, "退出");
    QVERIFY(OpenScreen("三维"));
    QCOMPARE(p.Texts().last(), QString("你确定要退出本应用程序吗？如果退出，请保存好数据哦"));
    p.Msgs().Script(MsgAnswer::Ok);
    Click(w, "退出");
    QTRY_VERIFY(!OpenScreen("三维"));
  }
};

QTEST_MAIN(StakeoutScreenTest)
#include "stakeout_screen_test.moc"
