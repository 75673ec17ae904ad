// 正反 and 五金.
#include <QComboBox>
#include <QRadioButton>

#include "calc_fixture.h"
#include "platform/text_file.h"

using namespace rs;

// Each slot opens one calculator screen in a fresh context and drives it through setText, key
// clicks and button clicks.
class CalcSmallScreensTest : public QObject, public test::CalcFixture {
  Q_OBJECT
 private slots:
  void init() { SetUp(); }
  void cleanup() { TearDown(); }

  void forwardAndInverse() {
    QWidget* w = Open("正反");
    QCOMPARE(w->windowTitle(), QString("坐标正反算"));
    // Here the hint is real text in Text4, not a placeholder as on 平交口, until it is overwritten
    // below.
    QCOMPARE(Text(w, "Text4"), QString("格式:D.MMSS"));
    for (const char* ro : {"Text5", "Text6", "Text11", "Text12"}) QVERIFY(Field(w, ro)->isReadOnly());
    QCOMPARE(Find<QPushButton>(w, "Command1")->text(), QString("计算&A)"));
    Set(w, "Text1", "0");
    Set(w, "Text2", "0");
    Set(w, "Text3", "100");
    Set(w, "Text4", "90");
    Click(w, "Command1");
    // From (0, 0), a distance of 100 at azimuth 90 lands at X 0, Y 100.
    QCOMPARE(Text(w, "Text5"), QString("0.0000"));
    QCOMPARE(Text(w, "Text6"), QString("100.0000"));
    Set(w, "Text9", "100");
    Set(w, "Text10", "100");
    Click(w, "Command3");  // A left empty reads (0, 0)
    // From (0, 0) to (100, 100): distance 100·√2 = 141.4214 with the unit appended, azimuth 45° in
    // degrees, minutes and seconds.
    QCOMPARE(Text(w, "Text11"), QString("141.4214m"));
    QCOMPARE(Text(w, "Text12"), QString("045°00′00.00″"));
    // The key filter lets signs through and swallows letters.
    Field(w, "Text7")->clear();
    QTest::keyClicks(Field(w, "Text7"), "-1a2");
    QCOMPARE(Text(w, "Text7"), QString("-12"));
    Click(w, "Command4");
    // QTRY_VERIFY keeps polling until the closed screen is no longer found, since that can happen
    // only later in the event loop.
    QTRY_VERIFY(!OpenScreen("正反"));
  }

  void steelWeights() {
    QWidget* w = Open("五金");
    QCOMPARE(w->windowTitle(), QString("线路放样-五金建材查询"));
    auto* combo = Find<QComboBox>(w, "Combo1");
    // 34 entries with a heading shown first; the list takes no typed text.
    QCOMPARE(combo->count(), 34);
    QCOMPARE(combo->currentText(), QString("工字钢型号"));
    QTest::keyClicks(combo, "12");  // typing into the list is discarded
    QCOMPARE(combo->currentText(), QString("工字钢型号"));
    for (const char* ro : {"B1", "B2", "B3", "B5"}) QVERIFY(Field(w, ro)->isReadOnly());

    Set(w, "A1", "20");
    // B4 follows whichever unit result changed last, here B1's 2.466.
    QCOMPARE(Text(w, "B1"), QString("2.466"));
    QCOMPARE(Text(w, "B4"), QString("2.466"));
    Set(w, "A2", "100");
    QCOMPARE(Text(w, "B2"), QString());  // wall still empty
    Set(w, "A3", "5");
    // The pipe needs both diameter A2 and wall A3 before B2 appears; its 11.714 then replaces B4.
    QCOMPARE(Text(w, "B2"), QString("11.714"));
    QCOMPARE(Text(w, "B4"), QString("11.714"));

    // setCurrentIndex alone does not emit activated, so the signal is emitted by hand to run the
    // lookup.
    combo->setCurrentIndex(5);
    emit combo->activated(5);
    QCOMPARE(combo->currentText(), QString("工20a"));
    QCOMPARE(Text(w, "B3"), QString("27.929"));
    QCOMPARE(Text(w, "B4"), QString("27.929"));
    Set(w, "A4", "2");
    Set(w, "A5", "10");
    QCOMPARE(Text(w, "B5"), QString());
    Set(w, "A6", "6");
    // B5 appears only once A4, A5 and A6 are all set; with B4 at 27.929 it gives 3.351, a factor
    // of about 0.12.
    QCOMPARE(Text(w, "B5"), QString("3.351"));
    // A unit weight typed by hand overrides until a unit result changes again.
    Set(w, "B4", "10");
    // B4 typed as 10 gives 10 × 0.12 = 1.200; A1 changed to 10, half of 20, then sets B4 to 0.617,
    // a quarter of 2.466, and B5 to 0.617 × 0.12 = 0.074.
    QCOMPARE(Text(w, "B5"), QString("1.200"));
    Set(w, "A1", "10");
    QCOMPARE(Text(w, "B4"), QString("0.617"));
    QCOMPARE(Text(w, "B5"), QString("0.074"));
    // Emptying a box keeps the last result.
    Set(w, "A6", "");
    QCOMPARE(Text(w, "B5"), QString("0.074"));
    // A wall thicker than half the diameter is refused in the pipe's box and feeds no total.
    Set(w, "A6", "6");
    Set(w, "A3", "60");
    // 60 is more than 100/2, so the pipe box shows the refusal text and B4 and B5 are emptied.
    QCOMPARE(Text(w, "B2"), QString("圆管“壁厚(mm)”不能大于直径的一半！"));
    QCOMPARE(Text(w, "B4"), QString());
    QCOMPARE(Text(w, "B5"), QString());
  }

  void singleElement() {
    QWidget* w = Open("单线元");
    QCOMPARE(w->windowTitle(), QString("单条线元要素计算"));
    for (const char* ro : {"Text2", "Text3", "Text4"}) QVERIFY(Field(w, ro)->isReadOnly());
    const std::pair<const char*, const char*> element[] = {{"KK1", "0"}, {"XXX", "0"}, {"YYY", "0"},
                                                            {"MMM", "0"}, {"BBB", "0"}, {"CCC", "100"}};
    for (const auto& [n, t] : element) Set(w, n, t);
    // Typing the end station into KK2 copies it into PK, so the point is taken at 50 unless PK is
    // changed.
    QTest::keyClicks(Field(w, "KK2"), "50");
    QCOMPARE(Text(w, "PK"), QString("50"));
    Set(w, "PD", "5");
    Click(w, "计算");
    QCOMPARE(MsgTexts(), QStringList{"计算完毕！"});
    QCOMPARE(Text(w, "Text2"), QString("48.4514"));
    QCOMPARE(Text(w, "Text3"), QString("8.9927"));
    QCOMPARE(Text(w, "Text4"), QString("014°19′26.20″"));
    // The next element starts at the point; the end station and radii wait for new input.
    Click(w, "下一组");
    QCOMPARE(Text(w, "KK1"), QString("50"));
    QCOMPARE(Text(w, "XXX"), QString("48.4514"));
    // MMM takes the azimuth in D.MMSS form: 014°19′26.20″ becomes 14.192620.
    QCOMPARE(Text(w, "MMM"), QString("14.192620"));
    for (const char* e : {"KK2", "PK", "BBB", "CCC"}) QVERIFY(Text(w, e).isEmpty());
    // An incomplete spiral typed in "0A" notation; the end station is missing.
    Msgs().Clear();
    Set(w, "BBB", "100");
    Set(w, "CCC", "0150");
    Click(w, "计算");
    QCOMPARE(MsgTexts(), QStringList{"缺少数据，请检查七要素的数据完整性，起终点桩号不能相同！"});
    QCOMPARE(Text(w, "Text2"), QString("48.4514"));  // results unchanged
    QCOMPARE(Text(w, "CCC"), QString("128.571429"));  // Le = |0 − 50|: 100·150²/(150² − 100·50)
    Click(w, "清空");
    for (const char* e : {"KK1", "XXX", "YYY", "MMM", "KK2", "PK", "BBB", "CCC"}) QVERIFY(Text(w, e).isEmpty());
    QCOMPARE(Text(w, "PD"), QString("5"));
  }

  void arcChordHeight() {
    QWidget* w = Open("弧弦高");
    QCOMPARE(w->windowTitle(), QString("拱架圆心角对应的弧长弦长弦高计算"));
    QVERIFY(Find<QRadioButton>(w, "Option1")->isChecked());
    QVERIFY(Find<QRadioButton>(w, "Option6")->isChecked());
    QCOMPARE(Find<QLabel>(w, "A2")->text(), QString("圆心角α:"));
    QCOMPARE(Find<QLabel>(w, "Label18")->text(), QString("2m内弦高"));
    for (const char* ro : {"B3", "B7", "Text5", "Text12"}) QVERIFY(Field(w, ro)->isReadOnly());
    QVERIFY(!Field(w, "B1")->isReadOnly());
    Set(w, "B1", "10");
    Set(w, "B2", "90.0000");
    // With R 10 and α 90°: chord 2·10·sin 45° = 14.1421, height 10·(1 − cos 45°) = 2.9289, arc
    // 10·π/2 = 15.7080, B7 100·π/4 = 78.5398, and B6 = 78.5398 − 10·10/2 = 28.5398.
    QCOMPARE(Text(w, "B3"), QString("14.1421"));
    QCOMPARE(Text(w, "B4"), QString("2.9289"));
    QCOMPARE(Text(w, "B5"), QString("15.7080"));
    QCOMPARE(Text(w, "B6"), QString("28.5398"));
    QCOMPARE(Text(w, "B7"), QString("78.5398"));
    // Choosing an option relabels the boxes and recomputes with the same texts.
    Find<QRadioButton>(w, "Option4")->click();
    QCOMPARE(Find<QLabel>(w, "A1")->text(), QString("弦长L:"));
    QCOMPARE(Find<QLabel>(w, "A3")->text(), QString("圆半径R:"));
    Set(w, "B1", "14.1421");
    Set(w, "B2", "2.9289");
    QCOMPARE(Text(w, "B3"), QString("10.0000"));
    // Inputs rounded to four decimals come back as R 10.0000 but an angle a few seconds short of
    // 90°.
    QCOMPARE(Text(w, "B5"), QString("089°59′57.53″"));

    // Frame: the wheel spacing relabels its height; digits-only boxes refuse signs.
    Set(w, "Text1", "5");
    Set(w, "Text2", "90");
    QTest::keyClicks(Field(w, "Text3"), "-4");
    QCOMPARE(Text(w, "Text3"), QString("4"));
    Set(w, "Text4", "10");
    Set(w, "Text14", "200");
    Set(w, "Text13", "2");
    // Label18 names the spacing in Text13 and keeps 2m until that value changes to 1.5.
    QCOMPARE(Find<QLabel>(w, "Label18")->text(), QString("2m内弦高"));
    QCOMPARE(Text(w, "Text8"), QString("1.943"));
    QCOMPARE(Text(w, "Text12"), QString("0.1010"));
    Set(w, "Text13", "1.5");
    QCOMPARE(Find<QLabel>(w, "Label18")->text(), QString("1.5m内弦高"));
    // Switching to the chord mode reinterprets the same text as a chord of 90 m, longer than
    // the diameter: refused in the first result box, the others emptied.
    Find<QRadioButton>(w, "Option7")->click();
    QCOMPARE(Find<QLabel>(w, "Label8")->text(), QString("圆心弦高"));
    QCOMPARE(Text(w, "Text2"), QString("90"));
    QCOMPARE(Text(w, "Text5"), QString("“圆心弦高”（整榀拱架的弦长）不能为负数，也不能大于内弧直径2R！"));
    QCOMPARE(Text(w, "Text8"), QString(""));
    // 7.0710678118655 = 2·5·sin 45°, the chord for the 90° used before, so Text8 returns to 1.943.
    Set(w, "Text2", "7.0710678118655");
    QCOMPARE(Text(w, "Text8"), QString("1.943"));
  }

  void singleVerticalCurve() {
    QWidget* w = Open("单条竖曲线");
    QCOMPARE(w->windowTitle(), QString("单条竖曲线高程计算"));
    QVERIFY(Find<QRadioButton>(w, "Option1")->isChecked());
    for (const char* ro : {"A8", "A9", "A10", "A11", "A12"}) QVERIFY(Field(w, ro)->isReadOnly());
    const std::pair<const char*, const char*> curve[] = {
        {"A1", "100"}, {"A2", "102"}, {"A3", "5000"}, {"A4", "2"}, {"A5", "-2"}, {"A6", "100"}};
    for (const auto& [n, t] : curve) Set(w, n, t);
    Click(w, "Command1");
    // The same input gives 101.0000 under Option1 and 101.0001 under Option2.
    QCOMPARE(Text(w, "A8"), QString("101.0000"));
    QCOMPARE(Text(w, "A9"), QString("凸"));
    QCOMPARE(Text(w, "A10"), QString("1"));
    QCOMPARE(Text(w, "A12"), QString("100.000"));
    Find<QRadioButton>(w, "Option2")->click();
    Click(w, "Command1");
    QCOMPARE(Text(w, "A8"), QString("101.0001"));
    QCOMPARE(Text(w, "A11"), QString("99.980"));

    // The batch needs a start station, spacing and end station; without A7 and A13 it only reports
    // and opens nothing.
    Click(w, "Command2");
    QCOMPARE(MsgTexts(), QStringList{"缺少批量计算数据，请输入起点桩号、桩间距、终点桩号！"});
    QVERIFY(Desk().opened.empty());
    Msgs().Clear();
    // Start 0, spacing 50 and end 200 write the workbook into the temporary root, open it, and
    // name its path in the message.
    Set(w, "A6", "0");
    Set(w, "A7", "50");
    Set(w, "A13", "200");
    Click(w, "Command2");
    const auto file = dir->path() / "单条竖曲线批量计算.xlsx";
    QVERIFY(std::filesystem::exists(file));
    QCOMPARE(Desk().opened, std::vector<std::filesystem::path>{file});
    QVERIFY(MsgTexts().at(0).contains(QString::fromStdString(PathToUtf8(file))));
  }
};

QTEST_MAIN(CalcSmallScreensTest)
#include "calc_small_screens_test.moc"
