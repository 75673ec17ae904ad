// Form 平曲线 driven through its controls.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "core/mxk.h"
#include "editor_test_util.h"
#include "platform/text_file.h"
#include "screens/app/screen_registry.h"
#include "screens/editors/alignment_editor.h"

using namespace rs;

// init rebuilds the fixture for every test, so each starts with no parameter file and empty
// recorded messages and desktop; grid and box stay null until a test calls Open.
class AlignmentEditorTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::EditorFixture> f;
  // The screen is owned here and deleted in cleanup; grid and box are children found by
  // objectName, so they go with it and are never deleted on their own.
  AlignmentEditorScreen* screen = nullptr;
  QTableWidget* grid = nullptr;
  QLineEdit* box = nullptr;

  // The editor is made the active window before waiting for exposure, so later QTest key and mouse
  // events reach its widgets; a failed QVERIFY returns only from this helper and leaves grid or
  // box null for the caller.
  void Open() {
    screen = new AlignmentEditorScreen(f->app);
    screen->show();
    QApplication::setActiveWindow(screen);
    QVERIFY(QTest::qWaitForWindowExposed(screen));
    grid = screen->findChild<QTableWidget*>("Grid1");
    box = screen->findChild<QLineEdit*>("Text1");
    QVERIFY(grid && box);
  }
  QPushButton* Button(const char* name) { return screen->findChild<QPushButton*>(name); }
  QCheckBox* Check(const char* name) { return screen->findChild<QCheckBox*>(name); }
  // The alignment parameter file under the fixture's workspace, read back by size or byte for
  // byte.
  std::filesystem::path File() { return f->app.ws.ParamFile(kAlignmentFile); }
  // Three straights to the north; rows 2 and 3 carry hand-typed start points.
  void ThreeStraights() {
    // FillRows writes straight into the screen's cell store from row 1, bypassing the edit box;
    // the seven values go to columns 1 to 7 (start and end station, start X and Y, start azimuth,
    // start and end radius), and column 0 keeps the row number. Row 3's start 5, 6 lies far from
    // where row 2 ends, so a recomputed start point is easy to tell from the typed one.
    test::FillRows(screen->cells(), 1,
                   {{"0", "100", "1000", "2000", "0", "0", "0"},
                    {"100", "200", "1100.5", "2000.5", "0", "0", "0"},
                    {"200", "300", "5", "6", "0", "0", "0"}});
  }

 private slots:
  void init() { f = std::make_unique<test::EditorFixture>(); }
  // Scripting No first answers the save question asked on close, so a test that left edits neither
  // writes the file nor waits on a dialog; the fixture is reset only after the screen is gone.
  void cleanup() {
    if (screen) {
      f->msgs().Script(MsgAnswer::No);
      screen->close();
      delete screen;
      screen = nullptr;
    }
    f.reset();
  }

  // With no file, opening creates it empty, and the empty file yields a single numbered blank row.
  void opensWithoutFileAsOneNumberedRow() {
    QVERIFY(!std::filesystem::exists(File()));
    Open();
    QVERIFY(std::filesystem::exists(File()));
    QCOMPARE(std::filesystem::file_size(File()), std::uintmax_t(0));
    QCOMPARE(screen->windowTitle(), QString("平曲线参数编辑"));
    QCOMPARE(screen->objectName(), QString("平曲线"));
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->columnCount(), 8);
    QCOMPARE(test::RowTexts(grid, 1), QStringList({"1", "", "", "", "", "", "", ""}));
    QStringList headers;
    for (int c = 0; c < 8; ++c) headers << grid->horizontalHeaderItem(c)->text();
    QCOMPARE(headers, QStringList({"序号", "起点桩号", "终点桩号", "起点坐标X", "起点坐标Y", "起点方位角", "起点半径",
                                   "终点半径"}));
    QVERIFY(Check("Check1")->isChecked());
    QVERIFY(!Check("Check2")->isChecked());
    QCOMPARE(Check("Check1")->text(), QString("自动计算线元"));
    QCOMPARE(Button("Command10")->text(), QString("A"));
    QCOMPARE(Button("Command11")->text(), QString("清空选中"));
    QVERIFY(screen->findChild<QLabel*>("Label1")->text() == "平曲线线元法数据录入");
  }

  // The stored texts come back unchanged, not reformatted, and a numbered blank row is added for
  // new input.
  void loadsTheFileWithOneEmptyRowBelow() {
    WriteTextLines(File(), {"0.000,150.000,3456789.1234,512345.6789,45.302150,0,-600"});
    Open();
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(test::RowTexts(grid, 1),
             QStringList({"1", "0.000", "150.000", "3456789.1234", "512345.6789", "45.302150", "0", "-600"}));
    QCOMPARE(test::RowTexts(grid, 2), QStringList({"2", "", "", "", "", "", "", ""}));
  }

  void typingAndDoubleClickCompleteTheNextRow() {
    Open();
    const QStringList values = {"0", "100", "1000", "2000", "0", "0", "0"};
    // TypeIntoCell goes through the edit box, the same path a user takes, unlike FillRows.
    for (int c = 1; c <= 7; ++c) test::TypeIntoCell(grid, box, 1, c, values[c - 1]);
    QCOMPARE(test::RowTexts(grid, 1), QStringList({"1", "0", "100", "1000", "2000", "0", "0", "0"}));
    // The empty row under the complete row: double click appends a row and fills row 2.
    // Double-clicking the only row appends one (the header row counts as complete).
    test::DoubleClickCell(grid, 1, 1);
    QCOMPARE(grid->rowCount(), 2);
    test::DoubleClickCell(grid, 2, 2);
    QCOMPARE(grid->rowCount(), 3);
    // Row 2 starts where row 1 ends: station 100 with three decimals, X 1000 + 100 along azimuth 0
    // = 1100.0000, Y unchanged at 2000.0000; azimuth and start radius carry over as 0, while end
    // station and end radius stay empty for the user.
    QCOMPARE(test::RowTexts(grid, 2), QStringList({"2", "100.000", "", "1100.0000", "2000.0000", "0", "0", ""}));
    QCOMPARE(test::RowTexts(grid, 3), QStringList({"3", "", "", "", "", "", "", ""}));
    // The edit box opened over the double-clicked cell.
    QVERIFY(box->isVisible());
    // The helpers number rows from 1 but the model from 0, so index(1, 2) is the cell
    // double-clicked as (2, 2).
    QCOMPARE(box->geometry(), grid->visualRect(grid->model()->index(1, 2)));
    QTest::keyClicks(box, "250");
    // Each key typed into the box is written through to the cell at once.
    QCOMPARE(test::Cell(grid, 2, 2), QString("250"));
    QVERIFY(f->msgs().shown.empty());
  }

  void saveSkipsIncompleteRows() {
    Open();
    test::FillRows(screen->cells(), 1,
                   {{"0", "150", "3456789.12346", "512345.6789", "45.30215", "0", "-600"},
                    {"150", "300", "1", "2", "3", "-600", ""},
                    {"300", "450.5", "7", "8", "9.1", "-1500.12345678", "0"}});
    // Cleared so the count below sees only the message of the save.
    f->msgs().Clear();
    Button("Command1")->click();
    // Row 2 is dropped for its empty end radius. Stations get three decimals, coordinates four
    // with rounding (3456789.12346 becomes 3456789.1235), the azimuth six, a radius with more than
    // six decimals is rounded to six while 0 and -600 keep their text, and each line ends in CRLF.
    QCOMPARE(*ReadFileBytes(File()), std::string("0.000,150.000,3456789.1235,512345.6789,45.302150,0,-600\r\n"
                                                 "300.000,450.500,7.0000,8.0000,9.100000,-1500.123457,0\r\n"));
    QCOMPARE(f->msgs().shown.size(), size_t(1));
    QCOMPARE(f->msgs().shown[0].text, std::string("保存完毕！"));
    QCOMPARE(f->msgs().shown[0].title, std::string("提示"));
  }

  void completeTableFollowsCheck1AndCheck2() {
    Open();
    ThreeStraights();
    Button("Command2")->click();  // Check1 checked: nothing happens
    QCOMPARE(test::Cell(grid, 4, 1), QString());
    QCOMPARE(test::Cell(grid, 3, 3), QString("5"));

    // With Check1 off, Command2 appends row 4 from row 3 and keeps row 3's typed start, so row 4
    // begins at station 300.000 and X 5 + 100 = 105.0000, Y 6.0000.
    Check("Check1")->setChecked(false);
    Button("Command2")->click();
    QCOMPARE(test::Cell(grid, 3, 3), QString("5"));  // typed start point kept
    QCOMPARE(test::Cell(grid, 3, 4), QString("6"));
    QCOMPARE(test::RowTexts(grid, 4), QStringList({"4", "300.000", "", "105.0000", "6.0000", "0", "0", ""}));

    // With Check2 also on, the start points are recomputed from the rows above: rows 2, 3 and 4
    // get X 1100, 1200 and 1300, and row 3's typed 5, 6 is replaced.
    Check("Check2")->setChecked(true);
    Button("Command2")->click();
    QCOMPARE(test::Cell(grid, 2, 3), QString("1100.0000"));
    QCOMPARE(test::Cell(grid, 3, 3), QString("1200.0000"));
    QCOMPARE(test::Cell(grid, 3, 4), QString("2000.0000"));
    QCOMPARE(test::Cell(grid, 4, 3), QString("1300.0000"));
    QVERIFY(f->msgs().shown.empty());
  }

  void endStationAndSpiralRadius() {
    Open();
    test::FillRows(screen->cells(), 1, {{"0", "300", "1", "2", "0", "0", "0"}, {"", "", "", "", "", "", "600"}});
    auto* text2 = screen->findChild<QLineEdit*>("Text2");
    auto* text3 = screen->findChild<QLineEdit*>("Text3");
    QTest::keyClicks(text2, "1-50");  // the filter lets no sign through
    QCOMPARE(text2->text(), QString("150"));
    // Row 2's own start station is empty; Command6 writes 450 into its end station, which equals
    // row 1's end 300 plus the 150 in Text2.
    test::ClickCell(grid, 2, 1);
    Button("Command6")->click();
    QCOMPARE(test::Cell(grid, 2, 2), QString("450"));

    // Row 2 from 1000 to 1100 with end radius 600 and A = 300: start radius 360.
    test::FillRows(screen->cells(), 2, {{"1000", "1100"}});
    QTest::keyClicks(text3, "300");
    test::ClickCell(grid, 2, 6);
    // With A² = 90000 and L = 100, 90000/R1 − 90000/600 = 100 gives 90000/R1 = 250, so R1 = 360,
    // written into the clicked column 6.
    Button("Command7")->click();
    QCOMPARE(test::Cell(grid, 2, 6), QString("360"));
    Button("Command8")->click();  // both radii now filled
    QCOMPARE(f->msgs().Texts(), std::vector<std::string>{"清空起点半径或者终点半径数据再重新计算！"});
    QCOMPARE(f->msgs().shown[0].title, std::string("错误提示"));
  }

  void deleteInsertAndClear() {
    Open();
    ThreeStraights();
    // Command3 later removes the clicked row 2: the old row 3 moves up and is renumbered 2, and
    // the blank last row stays, leaving three rows.
    test::ClickCell(grid, 2, 3);
    Button("Command4")->click();  // Check1 on and not the last row: nothing
    QCOMPARE(grid->rowCount(), 4);
    Button("Command3")->click();
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(test::RowTexts(grid, 2), QStringList({"2", "200", "300", "5", "6", "0", "0", "0"}));
    // Drag from row 1 column 3 to row 2 column 4 and empty that rectangle.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, test::CellCentre(grid, 1, 3));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, test::CellCentre(grid, 2, 4));
    // Command11 empties only the dragged rectangle, columns 3 and 4 of rows 1 and 2; stations,
    // azimuth and radii stay.
    Button("Command11")->click();
    QCOMPARE(test::RowTexts(grid, 1), QStringList({"1", "0", "100", "", "", "0", "0", "0"}));
    QCOMPARE(test::RowTexts(grid, 2), QStringList({"2", "200", "300", "", "", "0", "0", "0"}));
  }

  void pasteOfABlockGrowsTheGrid() {
    Open();
    // The paste starts at the clicked cell, row 1 column 1: three CRLF-ended lines fill columns 1
    // and 2 of rows 1 to 3, the final line break adds no row, and one blank row follows.
    test::ClickCell(grid, 1, 1);
    QApplication::clipboard()->setText("0\t100\r\n100\t250.5\r\n250.5\t400\r\n");
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(grid->rowCount(), 4);
    QCOMPARE(test::RowTexts(grid, 1), QStringList({"1", "0", "100", "", "", "", "", ""}));
    QCOMPARE(test::RowTexts(grid, 3), QStringList({"3", "250.5", "400", "", "", "", "", ""}));
    QCOMPARE(test::RowTexts(grid, 4), QStringList({"4", "", "", "", "", "", "", ""}));
  }

  void viewDataAndSpiralScreens() {
    Open();
    test::FillRows(screen->cells(), 1,
                   {{"420", "560", "2856688.91734", "438547.9988", "", "0", "800"},
                    {"560", "940", "2856771.2198", "438661.19321", "", "800", "800"}});
    // Command5 hands the parameter file to the desktop, which only records the request.
    Button("Command5")->click();
    QCOMPARE(f->desktop().opened.size(), size_t(1));
    QCOMPARE(f->desktop().opened[0], File());
    // Command9 carries the rows into the spiral screen: row 1's start X rounded to four decimals,
    // row 2's start Y, radii 0 and 800, and L = 560 − 420 = 140 from row 1's stations.
    Button("Command9")->click();
    QWidget* spiral = OpenScreen("揪心");
    QVERIFY(spiral);
    auto text = [&](const char* name) { return spiral->findChild<QWidget*>(name)->property("text").toString(); };
    QCOMPARE(text("X1"), QString("2856688.9173"));
    QCOMPARE(text("Y2"), QString("438661.1932"));
    QCOMPARE(text("R1"), QString("0"));
    QCOMPARE(text("R2"), QString("800"));
    QCOMPARE(text("L"), QString("140"));
    spiral->close();
    // OpenScreen looks the 曲参 screen up again so it can be closed.
    Button("Command10")->click();
    QVERIFY(OpenScreen("曲参"));
    OpenScreen("曲参")->close();
  }

  void closingAsksAndSavesOnYes() {
    Open();
    test::FillRows(screen->cells(), 1, {{"0", "100", "1", "2", "3", "0", "0"}});
    // Answering No lets the editor close without writing, so the file stays empty.
    f->msgs().Script(MsgAnswer::No);
    QVERIFY(screen->close());
    QCOMPARE(f->msgs().shown.size(), size_t(1));
    QCOMPARE(f->msgs().shown[0].text, std::string("是否保存修改后的【平曲线数据】？"));
    QCOMPARE(f->msgs().shown[0].title, std::string("保存修改提示"));
    QVERIFY(f->msgs().shown[0].buttons == MsgButtons::YesNo);
    QCOMPARE(std::filesystem::file_size(File()), std::uintmax_t(0));

    // The same window is shown again with its edits; this time Yes saves before closing, giving
    // the question and then the save message, in that order.
    screen->show();
    f->msgs().Clear();
    f->msgs().Script(MsgAnswer::Yes);
    QVERIFY(screen->close());
    QCOMPARE(f->msgs().Texts(), (std::vector<std::string>{"是否保存修改后的【平曲线数据】？", "保存完毕！"}));
    QCOMPARE(*ReadFileBytes(File()), std::string("0.000,100.000,1.0000,2.0000,3.000000,0,0\r\n"));
  }

  // Esc or the close button of the question cancels the closing: the editor
  // stays open with its edits and nothing is written.
  void escapeKeepsTheEditorOpen() {
    Open();
    test::FillRows(screen->cells(), 1, {{"0", "100", "1", "2", "3", "0", "0"}});
    // Cancel makes close() return false.
    f->msgs().Script(MsgAnswer::Cancel);
    QVERIFY(!screen->close());
    QVERIFY(screen->isVisible());
    QCOMPARE(test::Cell(grid, 1, 3), QString("1"));
    QCOMPARE(std::filesystem::file_size(File()), std::uintmax_t(0));

    // The message box itself answers Cancel to Esc and to its close button.
    QtMessages real;
    // For each way of dismissing, the zero-delay timer fires inside the box's own modal loop, so
    // activeModalWidget is the question box itself.
    for (bool byEscape : {true, false}) {
      QTimer::singleShot(0, [byEscape] {
        QWidget* box = QApplication::activeModalWidget();
        QVERIFY(box);
        if (byEscape) QTest::keyClick(box, Qt::Key_Escape);
        else box->close();
      });
      QVERIFY(real.Show({"是否保存修改后的【平曲线数据】？", "保存修改提示", MsgIcon::Question, MsgButtons::YesNo}) ==
              MsgAnswer::Cancel);
    }
  }
};

QTEST_MAIN(AlignmentEditorTest)
#include "alignment_editor_test.moc"
