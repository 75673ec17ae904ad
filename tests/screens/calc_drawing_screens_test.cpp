// 圆弧 and 平交口: the calculators that draw and write workbooks.
#include <QCheckBox>
#include <QRadioButton>

#include "calc_fixture.h"
#include "drawing/drawing.h"
#include "platform/text_file.h"
#include "sheet/workbook_file.h"

using namespace rs;

// Each slot gets a fresh context from CalcFixture, so drawings, workbooks and recorded messages
// never carry over between tests.
class CalcDrawingScreensTest : public QObject, public test::CalcFixture {
  Q_OBJECT
  static int Count(const Drawing& d, const char* layer) {
    // Adds 1 for each model-space entity whose layer matches.
    int n = 0;
    for (const auto& e : d.modelSpace) n += e.layer == layer;
    return n;
  }

 private slots:
  void init() { SetUp(); }
  void cleanup() { TearDown(); }

  void circularArc() {
    QWidget* w = Open("圆弧");
    QCOMPARE(w->windowTitle(), QString("圆弧上任意点坐标计算"));
    QVERIFY(Find<QRadioButton>(w, "Option1")->isChecked());
    QVERIFY(!Find<QCheckBox>(w, "Check1")->isChecked());
    QVERIFY(Field(w, "K1")->isHidden() || !Field(w, "K1")->isVisibleTo(w));
    for (const char* ro : {"A1", "A2", "A3", "A4", "A5", "A6"}) QVERIFY(Field(w, ro)->isReadOnly());
    Find<QCheckBox>(w, "Check1")->click();
    QVERIFY(Field(w, "K1")->isVisibleTo(w));

    const std::pair<const char*, const char*> in[] = {{"X1", "0"}, {"Y1", "0"}, {"X2", "100"}, {"Y2", "100"},
                                                      {"R", "100"}, {"L", "50"}, {"D", "0"}};
    for (const auto& [n, t] : in) Set(w, n, t);
    Click(w, "计算");
    // A chord from (0, 0) to (100, 100) with R 100 spans a quarter circle: arc 100·π/2 = 157.0796,
    // and K2 = K1 0 + 157.0796 shown to three decimals.
    QCOMPARE(Text(w, "A1"), QString("157.0796"));
    QCOMPARE(Text(w, "A3"), QString("100.0000"));
    QCOMPARE(Text(w, "K1"), QString("0"));
    QCOMPARE(Text(w, "K2"), QString("157.080"));

    // Drawing into the program's drawing session.
    Click(w, "绘图");
    // The document stays the same across clicks, so the counts below include everything drawn so
    // far; 绘点 adds one entity on its point layer.
    const Drawing& doc = *app->drawing.ActiveDocument();
    QCOMPARE(Count(doc, "结构物轴线"), 4);
    QCOMPARE(Count(doc, "多段线"), 2);
    QCOMPARE(Count(doc, "道路中心线"), 1);
    Click(w, "绘点");
    QCOMPARE(Count(doc, "点"), 1);

    // The batch tabulates the whole arc right after 计算.
    Set(w, "K3", "5");
    Set(w, "K4", "50");
    Click(w, "批量");
    const auto file = dir->path() / "圆弧批量计算.xlsx";
    // Exactly one file is opened, the batch workbook written into the temporary root.
    QCOMPARE(Desk().opened, std::vector<std::filesystem::path>{file});
    auto book = ReadWorkbook(file);
    QVERIFY(book);
    QCOMPARE(book->Worksheets(1)->Value(7, 2).text(), std::string("K0+150.000"));

    // A missing value clears the results and nothing is drawn.
    Msgs().Clear();
    // Entity count taken before the failed draw, to show that it adds nothing.
    const size_t entities = doc.modelSpace.size();
    Set(w, "D", "");
    Click(w, "绘图");
    QCOMPARE(MsgTexts(), QStringList{"缺少数据，请输入完整数据！"});
    QVERIFY(Text(w, "A2").isEmpty());
    QCOMPARE(doc.modelSpace.size(), entities);
    // K2 is not among the results cleared by the failure.
    QCOMPARE(Text(w, "K2"), QString("157.080"));
  }

  void crossing() {
    QWidget* w = Open("平交口");
    QCOMPARE(w->windowTitle(), QString("线路放样-平交口计算绘图"));
    QVERIFY(Find<QCheckBox>(w, "Check1")->isChecked());
    for (const char* hinted : {"Text3", "Text4"}) {
      QCOMPARE(Find<QLineEdit>(w, hinted)->placeholderText(), QString("格式:D.MMSS"));
      QVERIFY(Text(w, hinted).isEmpty());
    }
    Click(w, "查看数据");
    // Before any computation the workbook does not exist, so viewing only reports.
    QCOMPARE(MsgTexts(), QStringList{"无法找到在线路放样目录下的<平交口逐桩坐标>表格，请计算后再打开！"});
    Msgs().Clear();
    Click(w, "举例");
    QCOMPARE(Text(w, "Text4"), QString("99.5350545"));
    QVERIFY(Text(w, "Text9").isEmpty());
    Click(w, "计算绘图");  // the example leaves the interval empty
    QCOMPARE(MsgTexts(), QStringList{"请输入全部数据后再计算！"});
    Msgs().Clear();
    QTest::keyClicks(Field(w, "Text9"), "-10");  // no sign in this box
    QCOMPARE(Text(w, "Text9"), QString("10"));
    Click(w, "计算绘图");
    QCOMPARE(MsgTexts(), QStringList{"计算绘图完毕，请自行查看！"});
    const Drawing& doc = *app->drawing.ActiveDocument();
    QCOMPARE(Count(doc, "横断面线"), 12);
    QCOMPARE(Count(doc, "边框"), 4);
    const auto file = dir->path() / "平交口逐桩坐标.xlsx";
    QVERIFY(std::filesystem::exists(file));
    Click(w, "查看数据");
    QCOMPARE(Desk().opened, std::vector<std::filesystem::path>{file});
    // Again: the existing workbook is replaced only after a Yes.
    Msgs().Clear();
    Msgs().Script(MsgAnswer::Yes);
    // With Check1 off the run writes no table and asks nothing; with it on again the next run
    // finds the workbook, asks first and then reports, three messages since Clear with the
    // question second.
    Find<QCheckBox>(w, "Check1")->click();
    Click(w, "计算绘图");
    QCOMPARE(MsgTexts(), QStringList{"计算绘图完毕，请自行查看！"});  // no table, no question
    Find<QCheckBox>(w, "Check1")->click();
    Click(w, "计算绘图");
    QCOMPARE(Msgs().shown.size(), size_t(3));
    QCOMPARE(Msgs().shown[1].buttons, MsgButtons::YesNo);
  }
};

QTEST_MAIN(CalcDrawingScreensTest)
#include "calc_drawing_screens_test.moc"
