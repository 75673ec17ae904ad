// 交点线元.
#include <QRadioButton>

#include "calc_fixture.h"
#include "core/mxk.h"
#include "core/tables.h"
#include "platform/text_file.h"

using namespace rs;

// Each slot opens 交点线元 in a fresh context; OpenWithCurve only fills the inputs and picks Option4,
// leaving the conversion to the caller.
class CalcIntersectionScreenTest : public QObject, public test::CalcFixture {
  Q_OBJECT
  QWidget* OpenWithCurve() {
    QWidget* w = Open("交点线元");
    // A quarter circle of radius 100 with 40 m spirals, turning left, from its intersection point.
    const std::pair<const char*, const char*> in[] = {{"Text1", "1000"}, {"Text2", "500"}, {"Text3", "800"},
                                                      {"Text4", "90"},   {"Text5", "120"}, {"Text6", "40"},
                                                      {"Text7", "197"},  {"Text8", "40"},  {"Text10", "100"}};
    for (const auto& [n, t] : in) Set(w, n, t);
    Find<QRadioButton>(w, "Option4")->click();
    return w;
  }

 private slots:
  void init() { SetUp(); }
  void cleanup() { TearDown(); }

  void openingStateAndVisibility() {
    QWidget* w = Open("交点线元");
    QCOMPARE(w->windowTitle(), QString("交点要素转换成线元要素"));
    for (const char* o : {"Option1", "Option3", "Option5"}) QVERIFY(Find<QRadioButton>(w, o)->isChecked());
    QVERIFY(!Field(w, "Text5")->isHidden());
    QVERIFY(Field(w, "Text9")->isHidden() && Field(w, "Text11")->isHidden());
    for (int i = 12; i <= 39; ++i) QVERIFY(Field(w, QString("Text%1").arg(i).toUtf8().constData())->isReadOnly());
    QCOMPARE(Find<QLabel>(w, "Label20")->text(), QString("ZH点线元要素"));
    Find<QRadioButton>(w, "Option2")->click();
    QVERIFY(Field(w, "Text5")->isHidden());
    Find<QRadioButton>(w, "Option6")->click();
    QVERIFY(!Field(w, "Text9")->isHidden() && !Field(w, "Text11")->isHidden());
    // No project selected: no append button.
    QVERIFY(Find<QPushButton>(w, "追加到项目")->isHidden());
  }

  void convertSaveViewClear() {
    QWidget* w = OpenWithCurve();
    Click(w, "计算转换");
    QVERIFY(Msgs().shown.empty());
    // The stations agree with the inputs: 1000 − 120 = 880 in Text12, 880 + 197 = 1077 in Text33
    // and 1077 − 40 = 1037 in Text26.
    QCOMPARE(Text(w, "Text12"), QString("K0+880.000"));
    QCOMPARE(Text(w, "Text14"), QString("500"));
    QCOMPARE(Text(w, "Text15"), QString("680"));
    QCOMPARE(Text(w, "Text17"), QString("0"));
    QCOMPARE(Text(w, "Text18"), QString("-100"));
    QCOMPARE(Text(w, "Text26"), QString("K1+037.000"));
    QCOMPARE(Text(w, "Text32"), QString("0"));
    QCOMPARE(Text(w, "Text33"), QString("K1+077.000"));
    QVERIFY(Text(w, "Text34").isEmpty());
    QCOMPARE(Find<QLabel>(w, "Label23")->text(), QString("HZ点线元要素"));

    Click(w, "保存");
    QCOMPARE(MsgTexts(), QStringList{"交点转线元数据保存完毕，请自行查看！"});
    // The file lands in the temporary root; its first line holds stations 880 to 920, start
    // coordinates 500 and 680, azimuth 90 and radii 0 and −100, the same column order as the
    // parameter table.
    const auto file = dir->path() / "交点转线元.txt";
    auto lines = ReadTextLines(file);
    QCOMPARE(lines.size(), size_t(4));
    QCOMPARE(QString::fromStdString(lines[0]), QString("880,920,500,680,90,0,-100"));
    Click(w, "查看");
    QCOMPARE(Desk().opened.size(), size_t(1));
    QCOMPARE(Desk().opened[0], file);

    // Without spirals: the ZY and YZ columns only.
    Set(w, "Text6", "");
    Set(w, "Text8", "0");
    Click(w, "计算转换");
    QCOMPARE(Find<QLabel>(w, "Label20")->text(), QString());
    QCOMPARE(Find<QLabel>(w, "Label21")->text(), QString("ZY点线元要素"));
    QCOMPARE(Find<QLabel>(w, "Label22")->text(), QString("YZ点线元要素"));
    QCOMPARE(Find<QLabel>(w, "Label23")->text(), QString());
    // The ZH and HZ results are emptied along with their headings.
    QVERIFY(Text(w, "Text12").isEmpty() && Text(w, "Text33").isEmpty());
    QVERIFY(Text(w, "Text27").isEmpty());

    // Missing radius: message and emptied outputs; headings stay.
    Msgs().Clear();
    Set(w, "Text10", "");
    Click(w, "计算转换");
    QCOMPARE(MsgTexts(), QStringList{"您输入的数据有空缺，检查数据的完整性！"});
    QVERIFY(Text(w, "Text19").isEmpty());
    QCOMPARE(Find<QLabel>(w, "Label21")->text(), QString("ZY点线元要素"));
    // Incomplete spirals without parameters: nothing happens.
    Set(w, "Text10", "100");
    Click(w, "计算转换");
    // Option6 is chosen after the last conversion, so the next click meets the incomplete-spiral
    // case; the marker x in Text21 shows that no output was rewritten.
    Find<QRadioButton>(w, "Option6")->click();
    Msgs().Clear();
    Set(w, "Text21", "");
    Field(w, "Text21")->setText("x");
    Click(w, "计算转换");
    QCOMPARE(Text(w, "Text21"), QString("x"));
    QVERIFY(Msgs().shown.empty());
    // 清空 empties the results only; the input in Text1 is kept.
    Click(w, "清空");
    QVERIFY(Text(w, "Text21").isEmpty() && Text(w, "Text26").isEmpty());
    QCOMPARE(Text(w, "Text1"), QString("1000"));
  }

  void appendToTheSelectedProject() {
    QWidget* w = OpenWithCurve();
    // Creating and selecting the project go through the workspace and report into the recorded
    // messages.
    QVERIFY(app->ws.CreateProject("一号线", Msgs()));
    QVERIFY(app->ws.SelectProject("一号线", Msgs()));
    // The append button's visibility is refreshed on activation, so the event is sent by hand
    // after the project is selected.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(w, &activate);
    auto* append = Find<QPushButton>(w, "追加到项目");
    QVERIFY(!append->isHidden());
    Click(w, "计算转换");
    Msgs().Clear();
    // Ok answers the confirmation naming the project; the second message reports three appended
    // elements.
    Msgs().Script(MsgAnswer::Ok);
    append->click();
    QCOMPARE(Msgs().shown.size(), size_t(2));
    QVERIFY(QString::fromStdString(Msgs().shown[0].text).contains("一号线"));
    QCOMPARE(QString::fromStdString(Msgs().shown[1].text), QString("已将3个线元追加到平曲线参数表！"));
    // The table read back runs from 880 to 1077, the ZH and HZ stations shown on the screen.
    const auto table = ReadAlignment(app->ws.ParamFile(kAlignmentFile));
    QCOMPARE(table.size(), size_t(3));
    QCOMPARE(table[0].k0, 880.0);
    QCOMPARE(table[2].k1, 1077.0);
    // The table is used by the alignment lookup at once: the HZ point of the screen.
    app->mxk.StakeCoordinates(1077, 0, 90);
    // The lookup at station 1077 must match Text35 formatted to four decimals.
    QCOMPARE(QString::fromStdString(app->mxk.StakeText[1]), QString::fromStdString(FormatFixed(Text(w, "Text35").toDouble(), 4)));
  }
};

QTEST_MAIN(CalcIntersectionScreenTest)
#include "calc_intersection_screen_test.moc"
