// Forms 竖曲线 and 竖曲线成果表 driven through their controls.
#include "screens/editors/profile_editor.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "core/mxk.h"
#include "core/station_equation.h"
#include "editor_test_util.h"
#include "platform/text_file.h"
#include "screens/app/screen_registry.h"

using namespace rs;

// init makes only the fixture. Each slot calls Open itself, so it can write parameter files before
// the screen reads them.
class ProfileEditorTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::EditorFixture> f;
  QWidget* screen = nullptr;
  QTableWidget* grid = nullptr;
  QLineEdit* box = nullptr;

  // The screen is made active and the helper waits until it is exposed, so that QTest key events
  // reach it. Grid1 is the grid and Text1 the edit box placed over its cells.
  void Open() {
    screen = ShowScreen(f->app, "竖曲线");
    QVERIFY(screen);
    QApplication::setActiveWindow(screen);
    QVERIFY(QTest::qWaitForWindowExposed(screen));
    grid = screen->findChild<QTableWidget*>("Grid1");
    box = screen->findChild<QLineEdit*>("Text1");
    QVERIFY(grid && box);
  }
  // The cast assumes the 竖曲线 registry entry builds a ProfileEditorScreen. FillRows uses this
  // editor to set cells without typing.
  GridCellEditor& Cells() { return static_cast<ProfileEditorScreen*>(screen)->cells(); }
  QPushButton* Button(const char* name) { return screen->findChild<QPushButton*>(name); }
  std::filesystem::path File() { return f->app.ws.ParamFile(kProfileFile); }

 private slots:
  void init() { f = std::make_unique<test::EditorFixture>(); }
  void cleanup() {
    // One No answers the close question, so cleanup never saves.
    f->msgs().Script(MsgAnswer::No);
    CloseAllScreens(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    screen = nullptr;
    f.reset();
  }

  // A profile typed in design stations, converted after a question. Breaks:
  // a short chain K0+400 = K0+450 (50 m) and a long chain K0+700 = K0+680
  // (20 m, at continuous 650): 600 → 550, 690#2 → 660, 800 → 770 by hand.
  void convertsDesignStationsToContinuous() {
    // Only an alignment file exists at first. The breaks file is added after the first click.
    WriteTextLines(f->app.ws.ParamFile(kAlignmentFile), {"0,1000,1000,2000,90,0,0"});
    Open();
    // FillRows starts at row 1 and fills columns 1 to 3 of each row, since column 0 holds the row
    // number.
    test::FillRows(Cells(), 1,
                   {{"0", "100", "0"}, {"600", "101", "3000"}, {"690", "102", "3000"}, {"800", "103", "0"}});
    Button("设计桩号换算")->click();  // no breaks: nothing to convert
    // With no breaks file, the value keeps its typed text "600" and is not reformatted.
    QCOMPARE(test::Cell(grid, 2, 1), QString("600"));
    WriteTextLines(f->app.ws.ParamFile(kChainBreakFile), {"400,450", "700,680"});
    f->msgs().Clear();
    f->msgs().Script(MsgAnswer::Ok);  // convert
    f->msgs().Script(MsgAnswer::No);  // 690: the second pass
    Button("设计桩号换算")->click();
    // Converted stations are written back to the grid with three decimals, including the unchanged
    // first one ("0.000").
    QCOMPARE(test::Cell(grid, 1, 1) + " " + test::Cell(grid, 2, 1) + " " + test::Cell(grid, 3, 1) + " " +
                 test::Cell(grid, 4, 1),
             QString("0.000 550.000 660.000 770.000"));
    // Three messages are shown in all; two of them are the scripted questions.
    QCOMPARE(f->msgs().shown.size(), size_t(3));
    QVERIFY(ReadTextLines(File()).empty());  // the file waits for 保存
  }

  void opensEmptyAndSavesCompleteRows() {
    Open();
    // Unlike the section editor, opening creates the profile file at once.
    QVERIFY(std::filesystem::exists(File()));
    QCOMPARE(screen->windowTitle(), QString("竖曲线参数编辑"));
    QCOMPARE(test::RowTexts(grid, 1), QStringList({"1", "", "", ""}));
    QCOMPARE(Button("成果")->text(), QString("参数成果表"));
    // Typed rows: the middle one lacks its radius; the last radius is negative.
    const QStringList r1 = {"0", "125", "0"}, r3 = {"1500", "124.7", "-8000"};
    // Row 1 is typed cell by cell through the edit box, the way a user would enter it.
    for (int c = 1; c <= 3; ++c) test::TypeIntoCell(grid, box, 1, c, r1[c - 1]);
    test::DoubleClickCell(grid, 1, 1);  // appends row 2 under the complete row
    QCOMPARE(grid->rowCount(), 2);
    test::TypeIntoCell(grid, box, 2, 1, "650");
    test::TypeIntoCell(grid, box, 2, 2, "131.5");
    test::DoubleClickCell(grid, 2, 3);  // the row above (row 1) is complete
    QCOMPARE(grid->rowCount(), 3);
    test::DoubleClickCell(grid, 3, 1);  // row 2 is incomplete: no row added
    QCOMPARE(grid->rowCount(), 3);
    for (int c = 1; c <= 3; ++c) test::TypeIntoCell(grid, box, 3, c, r3[c - 1]);
    Button("Command1")->click();
    // The row that lacks its radius is dropped. Stations are saved with three decimals and
    // elevations with four, the typed -8000 is saved as 8000, and every line ends in CRLF.
    QCOMPARE(*ReadFileBytes(File()), std::string("0.000,125.0000,0\r\n1500.000,124.7000,8000\r\n"));
    QCOMPARE(f->msgs().Texts(), std::vector<std::string>{"保存完毕！"});
  }

  void resultTableByBothFormulas() {
    Open();
    // Only the second point has a radius (5000), so only row 2 of the result gets a full curve.
    test::FillRows(Cells(), 1, {{"0", "100", "0"}, {"100", "102", "5000"}, {"200", "100", "0"}, {"300", "101", "0"}});
    Button("成果")->click();
    QWidget* result = OpenScreen("竖曲线成果表");
    QVERIFY(result);
    QCOMPARE(result->windowTitle(), QString("竖曲线成果表"));
    auto* table = result->findChild<QTableWidget*>("Grid1");
    auto* option1 = result->findChild<QRadioButton*>("Option1");
    auto* option2 = result->findChild<QRadioButton*>("Option2");
    QVERIFY(table && option1 && option2);
    QVERIFY(option1->isChecked());
    // The table has one row more than there are points: four points give five rows, and three
    // points give four.
    QCOMPARE(table->rowCount(), 5);
    // Column 6 agrees with the grades from the data: (102 − 100) / 100 = 2.000 in row 2, and (100
    // − 102) / 100 = −2.000 in row 3.
    QCOMPARE(test::RowTexts(table, 2), QStringList({"2", "K0+100.000", "102", "5000", "凸", "100.000", "2.000",
                                                    "0.000", "100.000", "100.000", "1.000"}));
    QCOMPARE(test::Cell(table, 3, 4), QString("凹"));
    QCOMPARE(test::Cell(table, 3, 5), QString("100.000"));
    QCOMPARE(test::Cell(table, 3, 6), QString("-2.000"));
    // The second formula changes only columns 7 to 9 of row 2. Switching back restores 100.000, so
    // the table is recomputed on every toggle.
    option2->setChecked(true);
    QCOMPARE(test::RowTexts(table, 2), QStringList({"2", "K0+100.000", "102", "5000", "凸", "100.000", "2.000",
                                                    "0.020", "99.980", "99.980", "1.000"}));
    option1->setChecked(true);
    QCOMPARE(test::Cell(table, 2, 8), QString("100.000"));

    // Three points: the derived columns stay empty.
    test::FillRows(Cells(), 4, {{"", "", ""}});
    // The same result form is refreshed: the pointers taken earlier are still used, option1 stays
    // checked, and there is one row fewer.
    Button("成果")->click();
    QVERIFY(option1->isChecked());
    QCOMPARE(table->rowCount(), 4);
    QCOMPARE(test::Cell(table, 2, 8), QString());
  }

  void deleteAndInsertRows() {
    Open();
    // Three filled rows leave four grid rows, with an empty row after the last filled one.
    test::FillRows(Cells(), 1, {{"0", "1", "0"}, {"100", "2", "0"}, {"200", "3", "0"}});
    QCOMPARE(grid->rowCount(), 4);
    test::ClickCell(grid, 1, 2);
    // With row 1 current, Command3 deletes it, and column 0 is renumbered.
    Button("Command3")->click();
    QCOMPARE(test::RowTexts(grid, 1), QStringList({"1", "100", "2", "0"}));
    QCOMPARE(test::RowTexts(grid, 2), QStringList({"2", "200", "3", "0"}));
    QCOMPARE(grid->rowCount(), 3);
    test::ClickCell(grid, 2, 1);
    // Command4 inserts an empty row above current row 2 and moves the old row 2 down to row 3.
    Button("Command4")->click();
    QCOMPARE(test::RowTexts(grid, 2), QStringList({"2", "", "", ""}));
    QCOMPARE(test::RowTexts(grid, 3), QStringList({"3", "200", "3", "0"}));
    QCOMPARE(test::RowTexts(grid, 4), QStringList({"4", "", "", ""}));
    // Backspace on the grid empties the current cell; Enter does nothing.
    test::ClickCell(grid, 1, 1);
    QTest::keyClick(grid, Qt::Key_Return);
    QVERIFY(!box->isVisible());
    QTest::keyClick(grid, Qt::Key_Backspace);
    QCOMPARE(test::Cell(grid, 1, 1), QString());
    QTest::keyClick(grid, Qt::Key_A);  // not a number key: ignored
    QVERIFY(!box->isVisible());
  }

  void clickingAnotherCellEndsTheEdit() {
    Open();
    test::FillRows(Cells(), 1, {{"0", "1", "0"}, {"100", "2", "0"}});
    test::ClickCell(grid, 1, 2);
    // A digit key on the grid opens the edit box with that digit, and later keys go into the box.
    QTest::keyClick(grid, '7');
    QVERIFY(box->isVisible());
    QTest::keyClicks(box, "5.5");
    QCOMPARE(test::Cell(grid, 1, 2), QString("75.5"));  // copied while typing
    test::ClickCell(grid, 2, 1);
    // Clicking another cell hides the box and keeps the edited value in its cell.
    QVERIFY(!box->isVisible());
    QCOMPARE(test::Cell(grid, 1, 2), QString("75.5"));
    QCOMPARE(test::Cell(grid, 2, 1), QString("100"));
    QCOMPARE(box->text(), QString("100"));  // the box follows the current cell
    // A starting key replaces the box's text. "-" followed by the filtered "x3" leaves "-3", not
    // "100-3".
    QTest::keyClick(grid, '-');
    QTest::keyClicks(box, "x3");  // letters are filtered out
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(test::Cell(grid, 2, 1), QString("-3"));
  }

  void closingAsks() {
    Open();
    // Command5 asks the desktop to open the profile file itself.
    Button("Command5")->click();
    QCOMPARE(f->desktop().opened.at(0), File());
    f->msgs().Script(MsgAnswer::No);
    // After the scripted No, close() still returns true, so declining to save does not keep the
    // window open.
    QVERIFY(screen->close());
    QCOMPARE(f->msgs().Texts(), std::vector<std::string>{"是否保存修改后的【竖曲线数据】？"});
    QCOMPARE(f->msgs().shown[0].title, std::string("保存修改提示"));
  }
};

QTEST_MAIN(ProfileEditorTest)
#include "profile_editor_test.moc"
