// 圆弧 and 平交口: the calculators that draw and write workbooks.
#include <QCheckBox>
#include <QRadioButton>

#include "calc_fixture.h"
#include "drawing/drawing.h"
#include "platform/text_file.h"
#include "sheet/workbook_file.h"

using namespace rs;

class CalcDrawingScreensTest : public QObject, public test::CalcFixture {
  Q_OBJECT
  static int Count(const Drawing& d, const char* layer) {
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
    QCOMPARE(Text(w, "A1"), QString("157.0796"));
    QCOMPARE(Text(w, "A3"), QString("100.0000"));
    QCOMPARE(Text(w, "K1"), QString("0"));
    QCOMPARE(Text(w, "K2"), QString("157.080"));

    // Drawing into the program's drawing session.
    Click(w, "绘图");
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
    QCOMPARE(Desk().opened, std::vector<std::filesystem::path>{file});
    auto book = ReadWorkbook(file);
    QVERIFY(book);
    QCOMPARE(book->Worksheets(1)->Value(7, 2).text(), std::string("K0+150.000"));

    // A missing value clears the results and nothing is drawn.
    Msgs().Clear();
    const size_t entities = doc.modelSpace.size();
    Set(w, "D", "");
    Click(w, "绘图");
    QCOMPARE(MsgTexts(), QStringList{"缺少数据，请输入完整数据！"});
    QVERIFY(Text(w, "A2").isEmpty());
    QCOMPARE(doc.modelSpace.size(), entities);
    QCOMPARE(Text(w, "K2"), QString("157.080"));
  }
};

QTEST_MAIN(CalcDrawingScreensTest)
#include "calc_drawing_screens_test.moc"
