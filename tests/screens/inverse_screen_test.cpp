// 反算: single inverse, the decimals field, loading point files, the batch and the point plot.
#include <QComboBox>
#include <QProgressBar>

#include "drawing/dxf.h"
#include "stakeout/point_plot.h"
#include "stakeout_screen_fixture.h"

using namespace rs;
using namespace rs::test;

namespace {

// Types one key into a field as the user would.
void Type(QLineEdit* e, const QString& text) {
  for (QChar c : text) QTest::keyClick(e, c.toLatin1());
}

}  // namespace

class InverseScreenTest : public QObject {
  Q_OBJECT

  // Loads a point file through the dialog.
  static void LoadFile(QWidget* w, const std::filesystem::path& file) {
    AnswerFileDialog(w, "DKBC", QString::fromStdString(PathToUtf8(file)));
    Click(w, "打开");
  }

 private slots:
  void cleanup() { CloseScreens(); }

  void singleInverseAndDecimals() {
    ScreenProject p;
    QWidget* w = OpenForm(*p.app, "反算");
    QCOMPARE(w->windowTitle(), QString("反算桩号"));
    QCOMPARE(Text(w, "Label9"), QString("反算桩号"));
    QCOMPARE(Text(w, "Text1"), QString("3"));
    QVERIFY(Child(w, "KK")->isReadOnly() && Child(w, "DD")->isReadOnly());
    Click(w, "单点反算");
    QCOMPARE(p.Texts(), QStringList{"反算的坐标数据为空！"});
    QCOMPARE(QString::fromStdString(p.Msgs().shown[0].title), QString("错误提示"));
    Set(w, "UU", "1003");
    Set(w, "VV", "2100.12345");
    Click(w, "单点反算");
    QCOMPARE(Text(w, "KK"), QString("K0+100.123"));
    QCOMPARE(Text(w, "DD"), QString("-3.000"));
    // Typing 25 leaves 2: two decimals.
    QLineEdit* t1 = Child(w, "Text1");
    t1->clear();
    Type(t1, "25");
    QCOMPARE(t1->text(), QString("2"));
    Click(w, "单点反算");
    QCOMPARE(Text(w, "KK"), QString("K0+100.120"));
    QCOMPARE(Text(w, "DD"), QString("-3.00"));
    // Seven decimals: the format's message and an empty offset.
    t1->setText("7");
    p.Msgs().Clear();
    Click(w, "单点反算");
    QCOMPARE(p.Msgs().shown.size(), size_t(1));
    QVERIFY(Text(w, "DD").isEmpty());

    // New coordinates typed: the old result goes at once.
    t1->setText("3");
    Click(w, "单点反算");
    QVERIFY(!Text(w, "KK").isEmpty());
    Type(Child(w, "VV"), "9");
    QVERIFY(Text(w, "KK").isEmpty() && Text(w, "DD").isEmpty());

    // A point with no foot on the route (far beyond its start, 0..1000 east
    // from (1000, 2000)): a message, never K0+000.000 / 0.000.
    Set(w, "UU", "1000");
    Set(w, "VV", "-5000");
    p.Msgs().Clear();
    Click(w, "单点反算");
    QCOMPARE(p.Msgs().shown.size(), size_t(1));
    QCOMPARE(QString::fromStdString(p.Msgs().shown[0].title), QString("错误提示"));
    QCOMPARE(Text(w, "KK"), QString("平曲线超限！"));
    QVERIFY(Text(w, "DD").isEmpty());
  }

  // With a short chain of 50 m at K0+400 the station shown is the design one;
  // a break file that fails its check is named instead of a station.
  void singleInverseShowsDesignStations() {
    ScreenProject p;
    p.Param("断链.txt", {"400,450"});
    QWidget* w = OpenForm(*p.app, "反算");
    Set(w, "UU", "1002");
    Set(w, "VV", "2500");
    Click(w, "单点反算");
    QCOMPARE(Text(w, "KK"), QString("K0+550.000"));
    QCOMPARE(Text(w, "DD"), QString("-2.000"));
    p.Param("断链.txt", {"400,450", "420,500"});
    Click(w, "单点反算");
    QVERIFY(p.Texts().back().contains(QString::fromUtf8("断链.txt 第2行断前桩号")));
  }

  void loadingPointFiles() {
    ScreenProject p;
    QWidget* w = OpenForm(*p.app, "反算");
    const auto csv = p.Folder() / "pts.xlsx";
    WriteTextLines(csv, {"1,,2100,1003,100.5"});
    LoadFile(w, csv);
    QCOMPARE(p.Texts().size(), qsizetype(2));
    QCOMPARE(p.Texts()[0], QString("反算坐标txt文本、dat数据格式如下:     \r\n序号,(编码),Y,X,Z            \r\n"
                                   "序号,(编码),Y,X,Z            \r\n序号,(编码),Y,X,Z            \r\n   "));
    QCOMPARE(QString::fromStdString(p.Msgs().shown[0].title), QString("数据提示"));
    QCOMPARE(p.Texts()[1], QString("不支持的文件格式，只支持txt、dat、csv、xml格式数据！"));
    QCOMPARE(QString::fromStdString(p.Msgs().shown[1].title), QString("警告"));
    QVERIFY(p.Msgs().shown[1].icon == MsgIcon::Critical);
    auto* combo = Child<QComboBox>(w, "Combo1");
    QCOMPARE(combo->count(), 0);
    // A cancelled dialog gets the same warning.
    p.Msgs().Clear();
    AnswerFileDialog(w, "DKBC", "");
    Click(w, "打开");
    QCOMPARE(p.Texts().last(), QString("不支持的文件格式，只支持txt、dat、csv、xml格式数据！"));
    auto* dialog = Child<QFileDialog>(w, "DKBC");
    QCOMPARE(dialog->windowTitle(), QString("选择项目文件"));
    QCOMPARE(dialog->nameFilters(), (QStringList{"测量数据文件(*.dat)", "文本文件(*.txt)", "点文件(*.csv *.xml)"}));

    const auto dat = p.Folder() / "pts.dat";
    WriteTextLines(dat, {"1,,512345.678,3456789.123,102.5", "P2,code,2100,1003,100.5", "", "P3,,2040.25"});
    p.Msgs().Clear();
    LoadFile(w, dat);
    QCOMPARE(p.Msgs().shown.size(), size_t(1));
    QCOMPARE(combo->count(), 3);
    QCOMPARE(Text(w, "UU"), QString("3456789.123"));
    QCOMPARE(Text(w, "VV"), QString("512345.678"));
    QCOMPARE(Text(w, "Label5"), QString("1/3"));
    combo->setCurrentIndex(2);
    QCOMPARE(Text(w, "Label5"), QString("3/3"));
    QCOMPARE(Text(w, "VV"), QString("2040.25"));
    QVERIFY(Text(w, "UU").isEmpty());

    // A result is cleared when a new file is opened.
    combo->setCurrentIndex(1);
    Click(w, "单点反算");
    QCOMPARE(Text(w, "KK"), QString("K0+100.000"));
    LoadFile(w, dat);
    QVERIFY(Text(w, "KK").isEmpty() && Text(w, "DD").isEmpty());
  }

  void batchFilesAndPlot() {
    ScreenProject p;
    QWidget* w = OpenForm(*p.app, "反算");
    const auto txt = p.Folder() / "pts.txt";
    WriteTextLines(txt, {"A1,,2100,1003,100.5", "A2,,2200.5,996,99"});
    LoadFile(w, txt);
    p.Msgs().Clear();
    Click(w, "批量反算");
    QCOMPARE(p.Texts(), QStringList{"批量反算计算完毕，请自行查看表格！"});
    auto lines = Lines(p.Result("批量反算1.csv"));
    QCOMPARE(lines.size(), size_t(3));
    QCOMPARE(QString::fromStdString(lines[2]), QString(" 2 ,A2,996.0000,2200.5000,99.0000,K0+200.500,4.000,100.0000,4.000,-1.000,"));
    QCOMPARE(Text(w, "Label7"), QString("2/2"));
    QCOMPARE(Text(w, "Label6"), QString("100.0%"));
    QCOMPARE(Child<QProgressBar>(w, "ProgressBar1")->value(), 2);
    QVERIFY(Text(w, "Label8").startsWith("批量用时:"));
    Click(w, "批量反算");
    QVERIFY(std::filesystem::exists(p.Result("批量反算2.csv")));

    // The plan drawing is missing: Cancel goes on in the open drawing, OK saves it as the plan.
    p.Msgs().Clear();
    p.Msgs().Script(MsgAnswer::Cancel);
    p.Msgs().Script(MsgAnswer::Ok);
    Click(w, "展点");
    QCOMPARE(p.Texts(), (QStringList{"平面图不存在，请先点击【平面图绘制】，再展点！", "您确定把点加载到平面图中并保存吗？",
                                     "点在平面图展点完毕，请自行查看！"}));
    QVERIFY(Text(w, "Label8").startsWith("批量用时:"));
    auto plan = LoadDxf(PlanDrawingPath(p.app->ws));
    QVERIFY(plan);
    QCOMPARE(plan->modelSpace.size(), size_t(2));
    QCOMPARE(plan->modelSpace[1].layer, std::string("点"));
    QVERIFY(plan->modelSpace[1].As<PointShape>()->p == (Vec3{2200.5, 996, 99}));

    Click(w, "查看");
    QCOMPARE(p.Desk().opened.back(), p.app->ws.ResultFolder());
    Click(w, "退出");
    QTRY_VERIFY(!OpenScreen("反算"));
  }

  // Esc, or closing the window, stops the batch: no file, no message, the
  // window stays and takes input again.
  void batchCancelsOnEscapeOrClose() {
    ScreenProject p;
    QWidget* w = OpenForm(*p.app, "反算");
    std::vector<std::string> lines;
    for (int i = 0; i < 5000; ++i) lines.push_back("P" + std::to_string(i) + ",,2100,1003,100.5");
    const auto txt = p.Folder() / "many.txt";
    WriteTextLines(txt, lines);
    LoadFile(w, txt);
    p.Msgs().Clear();
    for (bool escape : {true, false}) {
      QTimer::singleShot(0, w, [w, escape] {
        if (escape) QTest::keyClick(w, Qt::Key_Escape);
        else w->close();
      });
      Click(w, "批量反算");
      QCOMPARE(Text(w, "Label8"), QString("批量已取消"));
      QVERIFY(w->isVisible());
      QVERIFY(Child<QProgressBar>(w, "ProgressBar1")->value() < 5000);
    }
    for (auto& e : std::filesystem::directory_iterator(p.app->ws.ResultFolder())) QFAIL(e.path().c_str());
    QVERIFY(p.Msgs().shown.empty());
    Click(w, "批量反算");
    QCOMPARE(p.Texts(), QStringList{"批量反算计算完毕，请自行查看表格！"});
    QCOMPARE(Lines(p.Result("批量反算1.csv")).size(), size_t(5001));
  }
};

QTEST_MAIN(InverseScreenTest)
#include "inverse_screen_test.moc"
