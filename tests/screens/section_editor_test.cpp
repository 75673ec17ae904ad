// Form 路宽横坡 driven through its controls.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "core/mxk.h"
#include "editor_test_util.h"
#include "platform/text_file.h"
#include "screens/app/screen_registry.h"
#include "screens/editors/section_editor.h"

using namespace rs;

// The screen is constructed directly rather than through the registry, so cleanup closes and
// deletes it itself.
class SectionEditorTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::EditorFixture> f;
  SectionEditorScreen* screen = nullptr;
  QTableWidget* grid = nullptr;
  QLineEdit* box = nullptr;

  void Open() {
    screen = new SectionEditorScreen(f->app);
    screen->show();
    QApplication::setActiveWindow(screen);
    QVERIFY(QTest::qWaitForWindowExposed(screen));
    grid = screen->findChild<QTableWidget*>("Grid1");
    box = screen->findChild<QLineEdit*>("Text1");
    QVERIFY(grid && box);
  }
  QPushButton* Button(const char* name) { return screen->findChild<QPushButton*>(name); }
  std::filesystem::path File(const char* name) { return f->app.ws.ParamFile(name); }

 private slots:
  void init() { f = std::make_unique<test::EditorFixture>(); }
  void cleanup() {
    // A No is scripted before closing so that the save question writes nothing, and the screen is
    // deleted because this test owns it.
    if (screen) {
      f->msgs().Script(MsgAnswer::No);
      screen->close();
      delete screen;
      screen = nullptr;
    }
    f.reset();
  }

  // Tables typed in design stations, converted after a question: breaks
  // K0+400 = K0+450 (short, 50 m) and K0+700 = K0+680 (long, 20 m, at
  // continuous 650), so 600 → 550, 800 → 770, 690 → 640 or (#2) 660.
  void convertsDesignStationsOfEveryBlock() {
    // Each of the four width and slope files fills its own block of grid columns.
    WriteTextLines(f->app.ws.ParamFile(kAlignmentFile), {"0,1000,1000,2000,90,0,0"});
    WriteTextLines(File("左宽.txt"), {"0,3.75,0.75,1.5", "600,3.75,0.75,1.5"});
    WriteTextLines(File("右宽.txt"), {"0,3.75,0.75,1.5", "800,3.75,0.75,1.5"});
    WriteTextLines(File("左横.txt"), {"0,-2,-2,-4", "690,-2,-2,-4"});
    WriteTextLines(File("右横.txt"), {"0,-2,-2,-4", "690,-2,-2,-4"});
    WriteTextLines(File("断链.txt"), {"400,450", "700,680"});
    Open();
    f->msgs().Script(MsgAnswer::Ok);   // convert
    f->msgs().Script(MsgAnswer::Yes);  // 左横 690: the first pass
    f->msgs().Script(MsgAnswer::No);   // 右横 690: the second pass
    Button("设计桩号换算")->click();
    // Columns 2, 7, 12 and 17 hold the stations of 左宽, 右宽, 左横 and 右横. Row 2 carries each file's
    // second line: 600 → 550, 800 → 770, 690 → 640 (Yes) and 690 → 660 (No).
    QCOMPARE(test::Cell(grid, 2, 2) + " " + test::Cell(grid, 2, 7) + " " + test::Cell(grid, 2, 12) + " " +
                 test::Cell(grid, 2, 17),
             QString("550.000 770.000 640.000 660.000"));
    QCOMPARE(test::Cell(grid, 1, 2), QString("0.000"));
    // Four messages are shown: the conversion question, the two 690 questions and one more.
    QCOMPARE(f->msgs().shown.size(), size_t(4));
    QCOMPARE(ReadTextLines(File("左宽.txt"))[1], std::string("600,3.75,0.75,1.5"));  // until 保存
  }

  void opensWithoutFilesAndCreatesNone() {
    Open();
    QCOMPARE(screen->windowTitle(), QString("横断面宽度横坡参数编辑"));
    // The 21 columns are the row-number column plus four blocks, each made of one empty column and
    // four values: 1 + 4 × 5.
    QCOMPARE(grid->columnCount(), 21);
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->horizontalHeaderItem(12)->text(), QString("变化桩号"));
    QCOMPARE(grid->horizontalHeaderItem(18)->text(), QString("右坡1"));
    // With no files present, opening writes nothing into the parameter folder.
    QVERIFY(std::filesystem::is_empty(f->app.ws.ParamFolder()));
    QVERIFY(screen->findChild<QLabel*>("Label2")->text().startsWith("说明:横坡模块和宽度模块相对应"));
  }

  void blocksAreSavedUpToTheirFirstEmptyRow() {
    WriteTextLines(File("左宽.txt"), {"0,3.75,0.75,1.5", "100,3.75,0.75,1.5", "200,4,1,1.5"});
    WriteTextLines(File("右横.txt"), {"0,-2,-2,-4"});
    Open();
    // With some files present, opening creates the missing 右宽 and 左横 files.
    for (const char* name : {"右宽.txt", "左横.txt"}) QVERIFY(std::filesystem::exists(File(name)));
    // 左宽 has the most lines (three), so the grid shows those three rows plus one empty row.
    QCOMPARE(grid->rowCount(), 4);
    QCOMPARE(test::Cell(grid, 3, 2), QString("200.000"));
    // 右横 has only one line, so its station in row 2 is empty.
    QCOMPARE(test::Cell(grid, 2, 17), QString());
    // Empty a left width in row 2; type a left slope row; paste a right-width block over the spacer.
    test::ClickCell(grid, 2, 4);
    // Emptying a value in row 2 of 左宽 makes that row the block's first incomplete row, so only row
    // 1 of 左宽 is saved.
    QTest::keyClick(grid, Qt::Key_Backspace);
    test::TypeIntoCell(grid, box, 1, 12, "0");
    test::TypeIntoCell(grid, box, 1, 13, "-2");
    // The value is saved as 1.235 (three decimals), while -2 and -4 keep their typed form.
    test::TypeIntoCell(grid, box, 1, 14, "1.2346");
    test::TypeIntoCell(grid, box, 1, 15, "-4");
    test::ClickCell(grid, 1, 7);
    QApplication::clipboard()->setText("0\t3.75\t0.75\t1.5\n100\t3.75\t0.75\t1.5\n");
    // The paste starts at the current cell, column 7, and fills the first two rows of the 右宽 block
    // from the tab-separated text.
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    Button("Command1")->click();
    QCOMPARE(*ReadFileBytes(File("左宽.txt")), std::string("0.000,3.750,0.750,1.500\r\n"));
    QCOMPARE(*ReadFileBytes(File("右宽.txt")),
             std::string("0.000,3.750,0.750,1.500\r\n100.000,3.750,0.750,1.500\r\n"));
    QCOMPARE(*ReadFileBytes(File("左横.txt")), std::string("0.000,-2,1.235,-4\r\n"));
    // Stations are reformatted on save even when nothing else in the row changed.
    QCOMPARE(*ReadFileBytes(File("右横.txt")), std::string("0.000,-2,-2,-4\r\n"));
    QCOMPARE(f->msgs().Texts(), std::vector<std::string>{"保存完毕！"});
  }

  void insertMovesAllBlocksAndDoubleClickAppends() {
    Open();
    // Block 1 gets three rows and block 2 gets two, both starting at column 1 of row 1.
    test::FillRows(screen->cells(), 1,
                   {{"", "0", "1", "1", "1", "", "0", "2", "2", "2"},
                    {"", "10", "1", "1", "1", "", "10", "2", "2", "2"},
                    {"", "20", "1", "1", "1"}});
    const int rows = grid->rowCount();
    test::ClickCell(grid, 2, 8);
    // The current cell is in block 2, yet the insertion shifts block 1 down as well.
    Button("Command4")->click();
    QCOMPARE(grid->rowCount(), rows + 1);
    QCOMPARE(test::Cell(grid, 2, 2), QString());
    QCOMPARE(test::Cell(grid, 2, 7), QString());
    QCOMPARE(test::Cell(grid, 3, 2), QString("10"));
    QCOMPARE(test::Cell(grid, 3, 7), QString("10"));
    QCOMPARE(test::Cell(grid, 4, 2), QString("20"));
    QCOMPARE(grid->currentRow(), 1);  // the selected cell stays current
    QCOMPARE(grid->currentColumn(), 8);
    test::DoubleClickCell(grid, grid->rowCount(), 3);  // the last row always appends
    QCOMPARE(grid->rowCount(), rows + 2);
    // The appended row gets its number in column 0.
    QCOMPARE(test::Cell(grid, rows + 2, 0), QString::number(rows + 2));
  }

  void viewFilesAndClosing() {
    Open();
    Button("Command5")->click();
    // In this editor, Command5 opens the parameter folder, not a single file.
    QCOMPARE(f->desktop().opened.at(0), f->app.ws.ParamFolder());
    f->msgs().Script(MsgAnswer::Yes);
    // Yes saves during the close, and close() still returns true.
    QVERIFY(screen->close());
    QCOMPARE(f->msgs().Texts(),
             (std::vector<std::string>{"是否保存修改后的【路面宽度和横坡数据】？", "保存完毕！"}));
    // Saving creates 右横.txt even though its block was never filled.
    QVERIFY(std::filesystem::exists(File("右横.txt")));
  }
};

QTEST_MAIN(SectionEditorTest)
#include "section_editor_test.moc"
