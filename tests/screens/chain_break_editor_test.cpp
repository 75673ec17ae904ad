// Form 断链 driven through its controls.
#include <QApplication>
#include <QPushButton>
#include <QtTest>

#include "core/mxk.h"
#include "core/station_equation.h"
#include "editor_test_util.h"
#include "platform/text_file.h"
#include "screens/app/screen_registry.h"
#include "screens/editors/chain_break_editor.h"

using namespace rs;

// Drives the 断链 editor through its grid and buttons. EditorFixture supplies the app context and
// the recording messages.
class ChainBreakEditorTest : public QObject {
  Q_OBJECT

 private slots:
  void typedBreaksAreCheckedSavedAndReloaded() {
    test::EditorFixture f;
    // Writes an alignment file into the project before any breaks exist.
    WriteTextLines(f.app.ws.ParamFile(kAlignmentFile), {"0.000,10000.000,0,0,0,0,0"});
    // The structure screen is open before the project gets its breaks (it takes design stations).
    QVERIFY(ShowScreen(f.app, "结构"));
    auto* screen = new ChainBreakEditorScreen(f.app);
    screen->show();
    QCOMPARE(screen->windowTitle(), QString("断链参数编辑"));
    auto* grid = screen->findChild<QTableWidget*>("Grid1");
    QVERIFY(grid);
    // The second row's before-station, 3400, is lower than the first row's 3456.789. Command1
    // rejects this with one message naming row 2, and no file is written.
    test::FillRows(screen->cells(), 1, {{"3456.789", "3500"}, {"3400", "3300"}});
    screen->findChild<QPushButton*>("Command1")->click();
    QCOMPARE(f.msgs().shown.size(), size_t(1));
    QVERIFY(QString::fromStdString(f.msgs().shown[0].text).contains(QString::fromUtf8("断链.txt 第2行断前桩号")));
    QVERIFY(!std::filesystem::exists(f.app.ws.ParamFile(kChainBreakFile)));

    // Overwriting row 2 with 5100/5050 makes the stations rise, so the next save succeeds.
    test::FillRows(screen->cells(), 2, {{"5100", "5050"}});
    f.msgs().Clear();
    screen->findChild<QPushButton*>("Command1")->click();
    // Saved stations are written with three decimals, one pair per line, with CRLF line endings.
    QCOMPARE(*ReadTextFile(f.app.ws.ParamFile(kChainBreakFile)), std::string("3456.789,3500.000\r\n5100.000,5050.000\r\n"));
    QCOMPARE(f.msgs().shown.size(), size_t(1));  // saved; the structure screen stays open
    // Flushes deferred deletes so that OpenScreen reflects whether 结构 was destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(OpenScreen("结构"));

    // Scripts a No answer in case closing asks a question, so close() does not wait on a dialog.
    f.msgs().Script(MsgAnswer::No);
    screen->close();
    delete screen;
    // A fresh editor loads the saved file; row 2 shows its index and both stations in three
    // decimals.
    ChainBreakEditorScreen again(f.app);
    auto* g = again.findChild<QTableWidget*>("Grid1");
    QCOMPARE(test::RowTexts(g, 2), (QStringList{"2", "5100.000", "5050.000"}));
    f.msgs().Script(MsgAnswer::No);
  }

  // Esc on the closing question keeps the editor open with its edits; No
  // closes it without saving.
  void escapeOnTheClosingQuestionKeepsTheEdits() {
    test::EditorFixture f;
    ChainBreakEditorScreen screen(f.app);
    screen.show();
    test::FillRows(screen.cells(), 1, {{"3456.789", "3500"}});
    // Cancel makes close() return false and leaves the editor visible with its unsaved row.
    f.msgs().Script(MsgAnswer::Cancel);
    QVERIFY(!screen.close());
    QVERIFY(screen.isVisible());
    QCOMPARE(test::RowTexts(screen.findChild<QTableWidget*>("Grid1"), 1)[1], QString("3456.789"));
    f.msgs().Script(MsgAnswer::No);
    // No closes the editor and discards the edits, so the break file is never created.
    QVERIFY(screen.close());
    QVERIFY(!std::filesystem::exists(f.app.ws.ParamFile(kChainBreakFile)));
  }
};

QTEST_MAIN(ChainBreakEditorTest)
#include "chain_break_editor_test.moc"
