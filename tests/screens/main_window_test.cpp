// The main window: projects, guarded actions, station ranges, prefix, closing.
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QtTest>
#include <map>
#include <memory>
#include <optional>

#include "platform/messages.h"
#include "platform/text_file.h"
#include "project/sample.h"
#include "screens/app/app_context.h"
#include "screens/app/screen_registry.h"
#include "screens/project/main_window.h"
#include "test_util.h"
#include "version.h"

namespace fs = std::filesystem;
using rs::MsgAnswer;

namespace {

// Buttons and menu items that open a screen, with the form they open.
struct Nav {
  const char* control;
  const char* form;
  bool guarded;
};
// Some forms appear twice: "正反" has both the button "坐标正反1" and the menu item "坐标正反".
// ScreenSwap::Fake therefore sees the same form more than once. everyEntryOpensItsRealScreen also
// requires every button and menu item of the window to be listed here, apart from its own
// notScreens set.
const Nav kNav[] = {
    {"线路参数", "参数", true},        {"平面成图", "平面图", true},      {"三维计算", "三维", true},
    {"结构计算", "结构", true},        {"桥梁计算", "桥梁", true},        {"路基路面", "路基", true},
    {"反算桩号", "反算", true},        {"平曲线参数", "平曲线", true},    {"竖曲线参数", "竖曲线", true},
    {"横断线参数", "路宽横坡", true},  {"竖曲线1", "单条竖曲线", false},  {"平交口1", "平交口", false},
    {"五金建材", "五金", false},       {"圆弧坐标1", "圆弧", false},      {"圆角弧弦高1", "弧弦高", false},
    {"交点转线元1", "交点线元", false}, {"计算线元1", "单线元", false},    {"计算结构1", "结构构", false},
    {"曲线参数1", "曲参", false},      {"揪心曲线1", "揪心", false},      {"坐标正反1", "正反", false},
    {"坐标正反", "正反", false},       {"揪心曲线", "揪心", false},       {"曲线参数", "曲参", false},
    {"计算结构", "结构构", false},     {"计算线元", "单线元", false},     {"交点转线元", "交点线元", false},
    {"圆角弧弦高", "弧弦高", false},   {"圆弧坐标", "圆弧", false},      {"关于", "关于", false},
};

// Puts plain widgets in place of some screens and restores
// the registry afterwards.
class ScreenSwap {
 public:
  // Saves the registry entry before overwriting it. Once saved, OpenScreen(form) finds a bare
  // widget whose objectName is the form name instead of the real screen.
  void Fake(const QString& form) {
    Save(form);
    // The lambda captures form by value because the factory is stored in the registry and called
    // long after Fake returns.
    rs::ScreenFactories()[form] = [form](rs::AppContext&, QWidget* parent) -> QWidget* {
      auto* w = new QWidget(parent);
      w->setObjectName(form);
      return w;
    };
  }
  // Runs when the test function returns, including an early return from a failed QVERIFY. A form
  // that had a factory gets it back, and one that had none is erased, so the registry ends as it
  // began.
  ~ScreenSwap() {
    for (auto& [form, factory] : saved_) {
      if (factory)
        rs::ScreenFactories()[form] = *factory;
      else
        rs::ScreenFactories().erase(form);
    }
  }

 private:
  void Save(const QString& form) {
    // Only the first call per form records anything. Otherwise a second Fake of the same form
    // would save the fake as the "original" and the destructor would leave it registered.
    if (saved_.count(form)) return;
    auto it = rs::ScreenFactories().find(form);
    // nullopt marks a form with no factory before the swap, which the destructor erases rather
    // than restores.
    saved_[form] = it == rs::ScreenFactories().end() ? std::nullopt : std::optional<rs::ScreenFactory>(it->second);
  }
  std::map<QString, std::optional<rs::ScreenFactory>> saved_;
};

// Converts std::string to QString so QCOMPARE failures print readable Chinese text on both sides.
QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<rs::test::TempDir> dir_;
  std::unique_ptr<rs::AppContext> app_;
  std::unique_ptr<rs::MainWindow> win_;

  // The static_cast is only valid because init always builds the context with RecordingMessages;
  // desktop() relies on RecordingDesktop the same way.
  rs::RecordingMessages& msgs() { return static_cast<rs::RecordingMessages&>(app_->messages()); }
  rs::RecordingDesktop& desktop() { return static_cast<rs::RecordingDesktop&>(*app_->desktop); }
  rs::Workspace& ws() { return app_->ws; }

  // Replaces any earlier window and shows it, so clicks, isVisible checks and close() act on a
  // live top-level window.
  rs::MainWindow* Open() {
    win_ = std::make_unique<rs::MainWindow>(*app_);
    win_->show();
    return win_.get();
  }
  template <class T = QWidget>
  T* Find(const char* name) {
    T* w = win_->findChild<T*>(QString::fromUtf8(name));
    // qFatal stops the whole run instead of returning null, so every caller can use the result
    // without a check.
    if (!w) qFatal("no control %s", name);
    return w;
  }
  QComboBox* Combo() { return Find<QComboBox>("Combo1"); }
  // A name is tried as a QPushButton first, then as a QAction. If it is neither, Find aborts the
  // run.
  void Click(const char* name) {
    if (auto* b = win_->findChild<QPushButton*>(QString::fromUtf8(name)))
      b->click();
    else
      Find<QAction>(name)->trigger();
  }
  // Chooses a project the way the user does: an item of the drop-down list.
  void Choose(const QString& name) {
    QComboBox* c = Combo();
    const int index = c->findText(name);
    QVERIFY2(index >= 0, qPrintable(name));
    // Opening the popup and clicking the item goes through the combo's user activation path, which
    // setCurrentIndex would not.
    c->showPopup();
    QAbstractItemView* view = c->view();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(index, 0)).center());
    // QTRY_VERIFY polls until the popup has hidden, so the selection's handlers have run before
    // the caller checks messages or labels.
    QTRY_VERIFY(!view->isVisible());
  }
  // After creating, the current project and message log are cleared so the window opens with
  // nothing selected and no leftover messages.
  void CreateProject(const std::string& name) {
    QVERIFY(ws().CreateProject(name, msgs()));
    ws().CurrentProject.clear();
    msgs().Clear();
  }
  void ExpectOneMessage(const std::string& text, const std::string& title) {
    QCOMPARE(msgs().shown.size(), size_t(1));
    QCOMPARE(Q(msgs().shown[0].text), Q(text));
    QCOMPARE(Q(msgs().shown[0].title), Q(title));
    // Clearing after the check lets the next ExpectOneMessage again demand exactly one message.
    msgs().Clear();
  }

 private slots:
  void initTestCase() {
    // The program's own font, so layouts are checked as users see them.
    if (QFontDatabase::families().contains("WenQuanYi Micro Hei")) {
      QFont f("WenQuanYi Micro Hei");
      f.setPointSize(10);
      QApplication::setFont(f);
    }
  }
  // Runs before each test: a fresh temporary folder and app context, with the workspace root named
  // 线路放样 inside it.
  void init() {
    dir_ = std::make_unique<rs::test::TempDir>();
    app_ = std::make_unique<rs::AppContext>(std::make_unique<rs::RecordingMessages>(),
                                            std::make_unique<rs::RecordingDesktop>());
    ws().PrepareRoot(dir_->path() / rs::PathFromUtf8("线路放样"));
  }
  // The order matters. Screens close first, then the window goes, and posted DeferredDelete events
  // are flushed so deleteLater'd widgets are destroyed. Only then are the app context and the
  // temporary folder freed.
  void cleanup() {
    rs::CloseAllScreens(nullptr);
    win_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app_.reset();
    dir_.reset();
  }

  void startFillsTheListAndShowsTheWindow() {
    CreateProject("甲");
    CreateProject("乙");
    QVERIFY(rs::ScreenFactories().count("线路放样"));
    rs::MainWindow* w = Open();
    QCOMPARE(w->objectName(), QString("线路放样"));
    QCOMPARE(w->windowTitle(), QString("线路放样 ") + ROUTESTAKE_VERSION);
    QCOMPARE(Combo()->count(), 2);
    QCOMPARE(Combo()->itemText(0), QString("甲"));
    QCOMPARE(Combo()->itemText(1), QString("乙"));
    // The prompt is a placeholder: the text itself is empty.
    QCOMPARE(Combo()->currentText(), QString());
    QCOMPARE(Combo()->lineEdit()->placeholderText(), QString("请选择项目！"));
    QVERIFY(Combo()->isEditable());
    QVERIFY(ws().CurrentProject.empty());
    QCOMPARE(Find<QLabel>("PK")->text(), QString());
    QCOMPARE(Find<QLabel>("SK")->text(), QString());
    QCOMPARE(Find<QLineEdit>("Text1")->text(), QString("K"));
    QCOMPARE(Find<QLineEdit>("Text1")->toolTip(), QString("桩号前缀"));
    QVERIFY(Find<QLabel>("Label3")->isHidden());
    QCOMPARE(Find<QPushButton>("新建项目")->text(), QString("新建"));
    QCOMPARE(Find<QPushButton>("删除项目")->text(), QString("删除"));
    QCOMPARE(Find<QPushButton>("曲线参数1")->text(), QString("缓和曲线A"));
    QCOMPARE(Find<QPushButton>("关闭窗")->text(), QString("关闭所有窗"));
    QCOMPARE(Find<QPushButton>("竖曲线1")->parentWidget(), Find("Frame1"));

    auto* timer = Find<QTimer>("Timer1");
    QCOMPARE(timer->interval(), 1000);
    QVERIFY(timer->isActive());
    // Example match: "2024-01-05 09:30:00  星期五". The date, the time, two spaces, then the weekday
    // character.
    const QRegularExpression clock("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d  星期[一二三四五六日]$");
    QVERIFY2(clock.match(Find<QLabel>("Label4")->text()).hasMatch(), qPrintable(Find<QLabel>("Label4")->text()));

    // Menus: the items as listed, no CMD entry; the about box names the licence.
    QStringList menuTitles;
    for (QAction* a : w->menuBar()->actions()) menuTitles << a->text();
    QCOMPARE(menuTitles, QStringList({"菜单(&C)", "工具(&G)", "关于(&B)"}));
    Click("关于");
    auto* about = qobject_cast<QDialog*>(rs::OpenScreen("关于"));
    QVERIFY(about);
    QStringList texts;
    for (QLabel* l : about->findChildren<QLabel*>()) texts << l->text();
    const QString all = texts.join("\n");
    QVERIFY(all.contains("线路放样"));
    QVERIFY(all.contains(ROUTESTAKE_VERSION));
    QVERIFY(all.contains("GPL-3.0-or-later"));
    QVERIFY(msgs().shown.empty());
  }

  void guardedActionsNeedAProject() {
    // Every form in kNav is faked, so the test checks only the project guard and builds no real
    // screen.
    ScreenSwap swap;
    for (const Nav& n : kNav) swap.Fake(n.form);
    Open();
    int guarded = 0;
    for (const Nav& n : kNav) {
      if (!n.guarded) continue;
      ++guarded;
      Click(n.control);
      ExpectOneMessage("请选择一个项目！", "提示");
      QVERIFY2(!rs::OpenScreen(n.form), n.form);
    }
    // The table has ten guarded entries: 线路参数 through 横断线参数. The count proves none was skipped.
    QCOMPARE(guarded, 10);
    for (const char* folderEntry : {"计算结果", "参数文件", "删除项目"}) {
      Click(folderEntry);
      ExpectOneMessage("请选择一个项目！", "提示");
    }
    QVERIFY(desktop().opened.empty());
    // Unguarded calculators open without a project.
    Click("坐标正反1");
    QVERIFY(rs::OpenScreen("正反"));
    QVERIFY(msgs().shown.empty());
  }

  void selectionChecksTheFolders_data() {
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("message");
    // An empty name leaves the joined path as the project folder itself, so the whole project is
    // removed.
    QTest::newRow("project") << "" << "您选择的【P】项目文件夹不存在，请检查！";
    QTest::newRow("params") << "参数文件" << "您选择的【P】项目下的【参数文件】文件夹不存在，请检查！";
    QTest::newRow("results") << "计算结果" << "您选择的【P】项目下的【计算结果】文件夹不存在，请检查！";
  }
  void selectionChecksTheFolders() {
    QFETCH(QString, removed);
    QFETCH(QString, message);
    CreateProject("P");
    fs::remove_all(ws().ProjectFolder("P") / rs::PathFromUtf8(removed.toStdString()));
    Open();
    Choose("P");
    ExpectOneMessage(message.toStdString(), "错误提示");
    QCOMPARE(Combo()->currentText(), QString());
    QVERIFY(ws().CurrentProject.empty());
    QCOMPARE(Find<QLabel>("PK")->text(), QString());
    Click("计算结果");
    ExpectOneMessage("请选择一个项目！", "提示");
    QVERIFY(desktop().opened.empty());
  }

  void sampleProjectShowsRangesAndOpensFolders() {
    // The sample project is made current only for CopySampleInto, which writes into the current
    // project. It is then cleared again so the window starts with no selection.
    CreateProject(rs::kSampleProjectName);
    ws().CurrentProject = rs::kSampleProjectName;
    QVERIFY(rs::CopySampleInto(ws(), nullptr));
    ws().CurrentProject.clear();
    CreateProject("空");
    Open();

    Choose(rs::kSampleProjectName);
    QVERIFY(msgs().shown.empty());
    QCOMPARE(Q(ws().CurrentProject), Q(rs::kSampleProjectName));
    QCOMPARE(Find<QLabel>("PK")->text(), QString("平:K0+000～K4+900"));
    QCOMPARE(Find<QLabel>("SK")->text(), QString("竖:K0+000～K4+900"));
    // Optional screenshot. The short wait lets the layout settle and paint before grab().
    if (qEnvironmentVariableIsSet("RS_MAINWINDOW_PNG")) {
      QTest::qWait(50);
      QVERIFY(win_->grab().save(qEnvironmentVariable("RS_MAINWINDOW_PNG")));
    }
    Click("计算结果");
    Click("参数文件");
    QCOMPARE(desktop().opened.size(), size_t(2));
    QCOMPARE(desktop().opened[0], ws().ResultFolder());
    QCOMPARE(desktop().opened[1], ws().ParamFolder());
    QVERIFY(fs::is_directory(desktop().opened[0]));

    // An empty alignment table: its message, and empty ranges.
    Choose("空");
    // "空" has only the empty alignment table created with the project. It still becomes current,
    // but its ranges stay empty.
    ExpectOneMessage("错误提示：请检查您的平曲线参数，坐标计算至少需要一条线元参数！", "提示");
    QCOMPARE(Q(ws().CurrentProject), QString("空"));
    QCOMPARE(Find<QLabel>("PK")->text(), QString());
    QCOMPARE(Find<QLabel>("SK")->text(), QString());
    QVERIFY(fs::exists(ws().ParamFile("平曲线参数.txt")));

    // A new prefix shows in the ranges of the next selection.
    auto* prefix = Find<QLineEdit>("Text1");
    // selectAll then typing replaces "K" with "DK". The next Choose rebuilds the range labels with
    // the new prefix.
    prefix->selectAll();
    QTest::keyClicks(prefix, "DK");
    Choose(rs::kSampleProjectName);
    QCOMPARE(Find<QLabel>("PK")->text(), QString("平:DK0+000～DK4+900"));
    QCOMPARE(Find<QLabel>("SK")->text(), QString("竖:DK0+000～DK4+900"));
  }

  void newProjectRefusesEmptyAndDuplicateNames() {
    CreateProject("旧");
    Open();
    QComboBox* c = Combo();
    // Straight after opening only the prompt shows: no project of that name.
    Click("新建项目");
    ExpectOneMessage("新建项目名称不能为空！", "错误提示");
    QVERIFY(!fs::exists(ws().ProjectFolder("请选择项目！")));

    // The space key is swallowed while typing a name.
    c->setFocus();
    QTest::keyClicks(c, "a b c");
    QCOMPARE(c->currentText(), QString("abc"));
    Click("新建项目");
    ExpectOneMessage("新建项目成功！", "提示");
    QCOMPARE(c->currentText(), QString("abc"));
    QCOMPARE(ws().CurrentProject, std::string("abc"));
    QCOMPARE(c->count(), 2);
    QCOMPARE(c->itemText(1), QString("abc"));
    QVERIFY(fs::is_directory(ws().ResultFolder()));
    QCOMPARE(ws().ReadProjectList(), (std::vector<std::string>{"旧", "abc"}));
    // The ranges stay as they were: a new project is not looked up.
    QCOMPARE(Find<QLabel>("PK")->text(), QString());

    for (const char* name : {"旧", "孤"}) {
      // "孤" has a folder but is missing from the project list, and it is still refused as a
      // duplicate.
      if (std::string(name) == "孤") fs::create_directory(ws().ProjectFolder(name));  // a folder missing from the list
      c->setEditText(name);
      Click("新建项目");
      ExpectOneMessage("新建的项目名称与现有的重复，请重新输入！", "错误提示");
    }
    QCOMPARE(ws().ReadProjectList(), (std::vector<std::string>{"旧", "abc"}));
    QCOMPARE(c->count(), 2);
  }

  void deletingTheOnlyProjectLeavesAnEmptyList() {
    CreateProject("唯一项目");
    Open();
    Choose("唯一项目");
    QVERIFY(msgs().shown.size() == 1);  // the empty-table message of the new project
    msgs().Clear();

    // Script queues the answer the next question receives. Cancel must leave the folder and the
    // list entry in place.
    msgs().Script(MsgAnswer::Cancel);
    Click("删除项目");
    ExpectOneMessage("项目文件一旦删除，不可恢复，请先保存项目内的参数和计算结果文件！", "保存提示");
    QVERIFY(fs::is_directory(ws().ProjectFolder("唯一项目")));
    QCOMPARE(Combo()->count(), 1);

    msgs().Script(MsgAnswer::Ok);
    Click("删除项目");
    QCOMPARE(msgs().shown.size(), size_t(1));
    // The list file is kept but emptied (size 0) once its last project is deleted.
    QVERIFY(fs::exists(ws().ListFile()));
    QCOMPARE(fs::file_size(ws().ListFile()), uintmax_t(0));
    QVERIFY(!fs::exists(ws().ProjectFolder("唯一项目")));
    QCOMPARE(Combo()->count(), 0);
    QCOMPARE(Combo()->currentText(), QString());
    QVERIFY(ws().CurrentProject.empty());
  }

  void prefixFieldTakesLettersAndFallsBackToK() {
    Open();
    auto* prefix = Find<QLineEdit>("Text1");
    prefix->selectAll();
    // Worked example: "d1 k+.Z" keeps only d, k, . and Z, giving "dk.Z". The digit, the space and
    // '+' are dropped as typed.
    QTest::keyClicks(prefix, "d1 k+.Z");
    QCOMPARE(prefix->text(), QString("dk.Z"));
    QCOMPARE(ws().StationPrefix, std::string("dk.Z"));
    prefix->selectAll();
    // Erasing the whole field falls back to "K" rather than leaving an empty prefix.
    QTest::keyClick(prefix, Qt::Key_Backspace);
    QCOMPARE(prefix->text(), QString("K"));
    QCOMPARE(ws().StationPrefix, std::string("K"));
    // A pasted text that cannot go into file names is taken back.
    prefix->setText("../x/");
    QCOMPARE(prefix->text(), QString("K"));
    QCOMPARE(ws().StationPrefix, std::string("K"));

    // The hint shows while the pointer is over the field.
    auto* hint = Find<QLabel>("Label3");
    // Enter and Leave are sent directly, because a synthetic mouse move need not produce hover
    // events in a test.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(prefix, &enter);
    QVERIFY(!hint->isHidden());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(prefix, &leave);
    QVERIFY(hint->isHidden());
  }

  void everyEntryOpensItsRealScreen() {
    CreateProject(rs::kSampleProjectName);
    ws().CurrentProject = rs::kSampleProjectName;
    QVERIFY(rs::CopySampleInto(ws(), nullptr));
    ws().CurrentProject.clear();
    Open();
    Choose(rs::kSampleProjectName);
    QVERIFY(msgs().shown.empty());

    // The table names every button and menu item of the window; the others
    // open folders or act on the project list.
    QSet<QString> listed;
    for (const Nav& n : kNav) listed.insert(QString::fromUtf8(n.control));
    const QSet<QString> notScreens = {"参数文件", "计算结果", "新建项目", "删除项目", "关闭窗"};
    // Menu-bar entries that own a menu contribute their items; plain entries count themselves.
    QList<QAction*> items;
    for (QAction* a : win_->menuBar()->actions())
      if (a->menu())
        items += a->menu()->actions();
      else
        items += a;
    // A lower bound so the coverage loops below cannot pass on an empty or unbuilt menu.
    QVERIFY(items.size() > 10);
    for (QAction* a : items)
      QVERIFY2(listed.contains(a->objectName()) || notScreens.contains(a->objectName()), qPrintable(a->text()));
    for (QPushButton* b : win_->findChildren<QPushButton*>())
      QVERIFY2(listed.contains(b->objectName()) || notScreens.contains(b->objectName()), qPrintable(b->text()));

    // Each opens the screen registered for its form, enabled and without a message.
    for (const Nav& n : kNav) {
      const QString form = QString::fromUtf8(n.form);
      QVERIFY2(rs::ScreenFactories().count(form), n.form);
      // The control's "enabled" property is read through QObject so buttons and actions share one
      // check.
      QObject* control = win_->findChild<QPushButton*>(n.control);
      if (!control) control = Find<QAction>(n.control);
      QVERIFY2(control->property("enabled").toBool(), n.control);
      Click(n.control);
      QWidget* screen = rs::OpenScreen(form);
      QVERIFY2(screen && screen->isVisible(), n.control);
      // A screen may carry either its form name or the control's name as objectName; both are
      // accepted.
      QVERIFY2(screen->objectName() == form || screen->objectName() == QString::fromUtf8(n.control), n.control);
      QVERIFY2(msgs().shown.empty(), qPrintable(QString::fromUtf8(n.control) + ": " +
                                                 (msgs().shown.empty() ? QString() : Q(msgs().shown[0].text))));
      screen->close();
      // Closing schedules deletion, and flushing DeferredDelete makes OpenScreen stop finding the
      // screen before the next entry is opened.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QVERIFY2(!rs::OpenScreen(form), n.control);
      msgs().Clear();  // an editor's closing question (its own tests answer it)
    }
  }

  void closingOtherWindowsAndTheMainWindow() {
    ScreenSwap swap;
    swap.Fake("正反");
    swap.Fake("圆弧");
    rs::MainWindow* w = Open();
    Click("坐标正反1");
    Click("圆弧坐标");
    QVERIFY(rs::OpenScreen("正反") && rs::OpenScreen("圆弧"));

    // No to the close-all question must leave the faked screens open.
    msgs().Script(MsgAnswer::No);
    Click("关闭窗");
    ExpectOneMessage("是否关闭线路放样打开的所有窗体和子窗体？", "所以窗体关闭提示");
    QVERIFY(rs::OpenScreen("正反")->isVisible());

    msgs().Script(MsgAnswer::Yes);
    Click("关闭窗");
    msgs().Clear();
    QTRY_VERIFY(!rs::OpenScreen("正反") && !rs::OpenScreen("圆弧"));
    QVERIFY(w->isVisible());

    // Closing the main window asks; No keeps everything open.
    Click("坐标正反1");
    msgs().Script(MsgAnswer::No);
    // close() returns false here because the No answer keeps the main window and its screens open.
    QVERIFY(!w->close());
    QCOMPARE(msgs().shown.size(), size_t(1));
    QCOMPARE(Q(msgs().shown[0].title), QString("退出提示"));
    // The exit question must offer Yes/No buttons, compared as ints because the enum has no
    // QCOMPARE printer.
    QCOMPARE(int(msgs().shown[0].buttons), int(rs::MsgButtons::YesNo));
    msgs().Clear();
    QVERIFY(w->isVisible());
    QVERIFY(rs::OpenScreen("正反"));

    msgs().Script(MsgAnswer::Yes);
    QVERIFY(w->close());
    QVERIFY(!w->isVisible());
    // Other screens close after the main window does, so the check polls until "正反" is gone.
    QTRY_VERIFY(!rs::OpenScreen("正反"));
  }
};

// The moc include is needed because the Q_OBJECT test class is defined in this .cpp file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
