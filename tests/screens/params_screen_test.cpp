// Form 参数 driven through its buttons.
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "editor_test_util.h"
#include "params/route_workbook.h"
#include "platform/text_file.h"
#include "project/sample.h"
#include "screens/app/screen_registry.h"
#include "screens/params/params_screen.h"
#include "sheet/workbook_file.h"

using namespace rs;
namespace fs = std::filesystem;

// Before every slot, init builds a new EditorFixture and shows the 参数 screen. After every slot,
// cleanup tears both down, so each slot starts from the fixture's fresh workspace.
class ParamsScreenTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::EditorFixture> f;
  QWidget* screen = nullptr;

  // QVERIFY2 inside this void helper returns only from the helper. A missing button is recorded as
  // a failure carrying its name, and the calling slot keeps running.
  void Click(const char* name) {
    auto* b = screen->findChild<QPushButton*>(QString::fromUtf8(name));
    QVERIFY2(b, name);
    b->click();
  }
  // This is the text of the 文件位置 label, which reports the file that the last action produced.
  // After a stopped conversion it is expected to be empty.
  QString Location() { return screen->findChild<QLabel*>("文件位置")->text(); }
  fs::path Param(const char* name) { return f->app.ws.ParamFile(name); }
  // The recording desktop keeps every path the screen asked to open, in order, so the tests
  // compare the whole list and not just its last entry.
  std::vector<fs::path>& Opened() { return f->desktop().opened; }
  // The path goes through PathToUtf8, so non-ASCII folder names compare equal to the label text.
  QString Path(const fs::path& p) { return QString::fromStdString(PathToUtf8(p)); }

 private slots:
  void init() {
    f = std::make_unique<test::EditorFixture>();
    screen = ShowScreen(f->app, "参数");
    QVERIFY(screen);
  }
  void cleanup() {
    // Four No answers are queued so that editor forms opened during a slot answer their
    // save-on-close question without saving. captionsAndDoors opens three of them.
    for (int i = 0; i < 4; ++i) f->msgs().Script(MsgAnswer::No);  // editors' closing questions
    CloseAllScreens(nullptr);
    // Screens scheduled with deleteLater are destroyed here, before the fixture and the context
    // they refer to are reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    screen = nullptr;
    f.reset();
  }

  void captionsAndDoors() {
    QCOMPARE(screen->objectName(), QString("参数"));
    QCOMPARE(screen->windowTitle(), QString("线路设计参数数据录入"));
    // Each pair is a button's object name and its expected caption.
    const std::pair<const char*, const char*> buttons[] = {
        {"生成参数", "平竖横宽数据备份Excel表格"}, {"生成文本", "Excel表格数据生成txt文本参数"},
        {"平曲1", "平曲线"}, {"竖曲1", "竖曲线"}, {"超高加宽1", "超高加宽"}, {"参数1", "参数文件"}};
    for (auto [name, caption] : buttons)
      QCOMPARE(screen->findChild<QPushButton*>(QString::fromUtf8(name))->text(), QString::fromUtf8(caption));
    QCOMPARE(screen->findChild<QLabel*>("Label0")->text(), QString("线路放样--线路数据输入"));
    // The note is split over Label2 and Label3, so the two texts are joined and compared as one
    // sentence.
    QCOMPARE(screen->findChild<QLabel*>("Label2")->text() + screen->findChild<QLabel*>("Label3")->text(),
             QString("说明:显示.7改成0.7的的设置（控制面板-区域和语言选项-区域选项-自定义-数字-零起始显示-选0.7）"));

    // The 超高加宽1 button opens the form registered as 路宽横坡, not one named after its caption.
    const std::pair<const char*, const char*> editors[] = {{"平曲1", "平曲线"}, {"竖曲1", "竖曲线"}, {"超高加宽1", "路宽横坡"}};
    for (auto [button, form] : editors) {
      // Checking that the form is absent first proves that the click, not init, opened it.
      QVERIFY(!OpenScreen(QString::fromUtf8(form)));
      Click(button);
      QVERIFY2(OpenScreen(QString::fromUtf8(form)), form);
    }
    Click("参数1");
    QCOMPARE(Opened(), std::vector<fs::path>{f->app.ws.ParamFolder()});
    QVERIFY(f->msgs().shown.empty());
  }

  void backupIsWrittenOpenedAndShown() {
    // Sample data must be present for 生成参数 to have something to back up. A null error pointer
    // means the reason for a failure is not collected.
    QVERIFY(CopySampleInto(f->app.ws, nullptr));
    Click("生成参数");
    QCOMPARE(f->msgs().shown.size(), size_t(1));
    QCOMPARE(f->msgs().shown[0].text, std::string("txt文本数据转换Excek表格数据完毕，请自行查看！"));
    QCOMPARE(f->msgs().shown[0].title, std::string("错误提示"));
    const fs::path backup = Param("线路参数.xlsx");
    QVERIFY(fs::exists(backup));
    QCOMPARE(Opened(), std::vector<fs::path>{backup});
    QCOMPARE(Location(), "线路参数备份：" + Path(backup));
  }

  // The test clicks 生成文本 four times with different outcomes: decline the template, accept it,
  // refuse it while unmodified, and convert it after it is edited.
  void templateOnFirstUseThenConversion() {
    // Declined: nothing written, nothing opened.
    Click("生成文本");
    // No answer is scripted for this first OK/Cancel question, and the slot expects it to be taken
    // as declined.
    QCOMPARE(f->msgs().shown.size(), size_t(1));
    QCOMPARE(f->msgs().shown[0].buttons, MsgButtons::OkCancel);
    QVERIFY(QString::fromStdString(f->msgs().shown[0].text).startsWith("本项目参数文件内没有找到'线路参数录入'表格"));
    QVERIFY(!fs::exists(Param("线路参数录入.xlsx")));
    QVERIFY(Opened().empty());

    // Clearing the record makes shown[0] and Texts() refer only to the next click. Ok then accepts
    // writing the template.
    f->msgs().Clear();
    f->msgs().Script(MsgAnswer::Ok);
    Click("生成文本");
    const fs::path input = Param("线路参数录入.xlsx");
    QVERIFY(fs::exists(input));
    QCOMPARE(Opened(), std::vector<fs::path>{input});
    QCOMPARE(Location(), "线路参数录入表格：" + Path(input));
    // Accepting only writes and opens the template. No text parameter file exists yet.
    QVERIFY(!fs::exists(Param("平曲线参数.txt")));

    // The template as written is refused; edited, it converts.
    f->msgs().Clear();
    Click("生成文本");
    QCOMPARE(f->msgs().Texts(), std::vector<std::string>{
                                    "线路参数录入表格仍是未修改的样本数据，请先修改成本项目的参数并保存，再生成文本参数！"});
    QVERIFY(!fs::exists(Param("平曲线参数.txt")));
    {
      std::string error;
      // The block scope ends the workbook's lifetime before the next click reads the same file.
      auto book = ReadWorkbook(input, &error);
      QVERIFY(book);
      // Changing one profile cell is enough to make the workbook differ from the untouched
      // template.
      book->Worksheets(kProfileSheet)->Cells(3, 3).SetValue(126.0);
      QVERIFY(WriteWorkbook(*book, input));
    }
    f->msgs().Clear();
    Click("生成文本");
    QCOMPARE(f->msgs().Texts(),
             std::vector<std::string>{"Excek表格【线路参数录入】数据转换成txt文本数据完毕，请自行查看！"});
    QCOMPARE(f->msgs().shown[0].title, std::string("线路放样提示"));
    QCOMPARE(ReadTextLines(Param("平曲线参数.txt")),
             std::vector<std::string>{"0.000,420.000,2856432.1250,438215.6470,052.183045,0,0"});
    // The location label starts with the parameter folder path. Only this prefix is checked, not
    // the file name.
    QVERIFY(Location().startsWith("文本参数：" + Path(f->app.ws.ParamFolder())));
    // Opened() still holds only the template from the second click, so the conversion itself opens
    // nothing.
    QCOMPARE(Opened().size(), size_t(1));
  }

  void stoppedConversionKeepsTheFiles() {
    QVERIFY(CopySampleInto(f->app.ws, nullptr));
    // The sample's bytes are captured before the run. They are compared afterwards to show that a
    // stopped conversion leaves the old text file untouched.
    const auto before = ReadFileBytes(Param("平曲线参数.txt"));
    // The template is built in memory and written over 线路参数录入.xlsx, so no question about a missing
    // workbook is asked.
    Workbook book = RouteWorkbookTemplate("K");
    Worksheet& h = *book.Worksheets(kAlignmentSheet);
    h.Cells(3, 3).SetText("K0+000.000");  // start and end station equal
    QVERIFY(WriteWorkbook(book, Param("线路参数录入.xlsx")));
    Click("生成文本");
    QCOMPARE(f->msgs().Texts(),
             std::vector<std::string>{"缺少数据，请检查线路参数【平曲线 】第3行数据的完整性并且起终点桩号不能相同！"});
    QCOMPARE(f->msgs().shown[0].title, std::string("错误提示"));
    QCOMPARE(ReadFileBytes(Param("平曲线参数.txt")), before);
    QVERIFY(Location().isEmpty());
    QVERIFY(Opened().empty());
  }
};

// QTEST_MAIN creates the application object and runs every private slot between init and cleanup.
// The .moc include is needed because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(ParamsScreenTest)
#include "params_screen_test.moc"
