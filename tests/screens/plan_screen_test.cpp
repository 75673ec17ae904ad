// 平面图: fields, drawing and saving the plan, the overwrite question, viewing it.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "drawing/drawing.h"
#include "plan/plan_drawing.h"
#include "platform/desktop.h"
#include "platform/messages.h"
#include "platform/text_file.h"
#include "project/sample.h"
#include "screens/app/app_context.h"
#include "screens/app/screen_registry.h"
#include "test_util.h"

using rs::MsgAnswer;

// Each slot builds its own temporary root and AppContext, with recording messages and a recording
// desktop, and creates its project inside that root.
class PlanScreenTest : public QObject {
  Q_OBJECT

 private:
  // cleanup resets app_ before dir_, so the context is gone before its temporary root is removed.
  std::unique_ptr<rs::test::TempDir> dir_;
  std::unique_ptr<rs::AppContext> app_;

  // The cast holds because init always installs a RecordingMessages.
  rs::RecordingMessages& Msgs() { return static_cast<rs::RecordingMessages&>(app_->messages()); }
  template <class T>
  static T* Find(QWidget* w, const char* name) {
    auto* c = w->findChild<T*>(QString::fromUtf8(name));
    // qFatal aborts the whole run, unlike QVERIFY, so a renamed control stops every later slot as
    // well.
    if (!c) qFatal("no control %s", name);
    return c;
  }
  static QString Text(QWidget* w, const char* label) { return Find<QLabel>(w, label)->text(); }
  QWidget* Open() {
    QWidget* w = rs::ShowScreen(*app_, QStringLiteral("平面图"));
    if (!w) qFatal("平面图 not registered");
    return w;
  }
  // The helper creates and selects the project, optionally copies the sample into it, then clears
  // the messages so that only the screen's own messages are checked.
  void NewProject(const char* name, bool sample) {
    QVERIFY(app_->ws.CreateProject(name, Msgs()));
    QVERIFY(app_->ws.SelectProject(name, Msgs()));
    if (sample) {
      std::string error;
      QVERIFY(rs::CopySampleInto(app_->ws, &error));
    }
    Msgs().Clear();
  }

 private slots:
  void init() {
    dir_ = std::make_unique<rs::test::TempDir>();
    app_ = std::make_unique<rs::AppContext>(std::make_unique<rs::RecordingMessages>(),
                                            std::make_unique<rs::RecordingDesktop>());
    // Every project the tests create lives under this temporary root.
    app_->ws.PrepareRoot(dir_->path());
  }
  void cleanup() {
    rs::CloseAllScreens(nullptr);
    // Closed screens are deleted here, before the context they use is destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app_.reset();
    dir_.reset();
  }

  void drawsSavesAndOpensThePlan() {
    NewProject("北环", true);
    QWidget* w = Open();
    QCOMPARE(w->objectName(), QStringLiteral("平面图"));
    QCOMPARE(w->windowTitle(), QStringLiteral("线路平面图"));
    // With the sample project, the label shows the alignment's station range as soon as the form
    // opens.
    QCOMPARE(Text(w, "Label19"), QStringLiteral("【平:K0+000～K4+900】"));
    QCOMPARE(Find<QComboBox>(w, "ZT1")->currentText(), QStringLiteral("4"));
    QCOMPARE(Find<QComboBox>(w, "ZT2")->currentText(), QStringLiteral("5"));
    QCOMPARE(Find<QComboBox>(w, "ZT3")->currentText(), QStringLiteral("3"));
    // ZT1 offers six choices. The defaults shown are what the form sets when it opens.
    QCOMPARE(Find<QComboBox>(w, "ZT1")->count(), 6);
    for (const char* c : {"Check1", "Check2", "Check3"}) QVERIFY(Find<QCheckBox>(w, c)->isChecked());
    QVERIFY(Msgs().shown.empty());

    // The width takes digits and a point only.
    auto* lk = Find<QLineEdit>(w, "LK");
    // keyClicks sends one key per character. The field accepts only digits and the point, so
    // "-12.5a" becomes "12.5".
    QTest::keyClicks(lk, "-12.5a");
    QCOMPARE(lk->text(), QStringLiteral("12.5"));
    // A text height of 7 and Check1 off are changed away from their defaults so that their effect
    // can be found in the drawing.
    Find<QComboBox>(w, "ZT2")->setCurrentText("7");
    Find<QCheckBox>(w, "Check1")->setChecked(false);

    Find<QPushButton>(w, "平面图绘制")->click();
    const auto file = rs::PlanDrawingPath(app_->ws);
    // The file name is built from the project name 北环.
    QCOMPARE(QString::fromStdString(rs::PathToUtf8(file.filename())), QStringLiteral("平面图【北环】.dxf"));
    QVERIFY(std::filesystem::exists(file));
    QCOMPARE(Msgs().shown.size(), size_t(1));
    QCOMPARE(QString::fromStdString(Msgs().shown[0].text), QStringLiteral("平面图已保存，请自己查看！"));
    QCOMPARE(QString::fromStdString(Msgs().shown[0].title), QStringLiteral("提示"));
    QVERIFY(Text(w, "Label4").startsWith(QStringLiteral("平面绘图用时:")));
    QVERIFY(Text(w, "Label4").endsWith(QStringLiteral("秒")));
    // The last pass: the 491 marks of K0+000 to K4+900.
    QCOMPARE(Text(w, "Label2"), QStringLiteral("100.0%"));
    QCOMPARE(Text(w, "Label3"), QStringLiteral("491/491"));
    auto* bar = Find<QProgressBar>(w, "ProgressBar1");
    QCOMPARE(bar->value(), bar->maximum());

    // The fields reached the drawing: width 12.5, post text height 7, no ten-metre ticks.
    const rs::Drawing& doc = *app_->drawing.ActiveDocument();
    const rs::Block* post = doc.FindBlock(rs::kKmPostBlock);
    QVERIFY(post);
    // The first line of the kilometre-post block ends at width + 5 + text height, which here is
    // 12.5 + 5 + 7 = 24.5.
    QCOMPARE(post->entities.front().As<rs::LineShape>()->b.y, 12.5 + 5 + 7);
    int ticks = 0;
    for (const rs::Entity& e : doc.modelSpace)
      if (const auto* l = e.As<rs::LineShape>(); l && e.layer == "桩号标注" && std::hypot(l->b.x - l->a.x, l->b.y - l->a.y) < 1.5)
        ++ticks;
    QCOMPARE(ticks, 0);

    // Drawing again: Cancel keeps the file as it was.
    const std::string before = *rs::ReadFileBytes(file);
    lk->setText("3");
    Msgs().Clear();
    // The single scripted Cancel answers the overwrite question.
    Msgs().Script(MsgAnswer::Cancel);
    Find<QPushButton>(w, "平面图绘制")->click();
    QCOMPARE(Msgs().shown.size(), size_t(1));
    QCOMPARE(QString::fromStdString(Msgs().shown[0].text), QStringLiteral("平面图已经存在，是否覆盖保存？"));
    QCOMPARE(QString::fromStdString(Msgs().shown[0].title), QStringLiteral("覆盖提示"));
    QCOMPARE(*rs::ReadFileBytes(file), before);

    // "查看平面图" puts the saved file in the drawing session.
    app_->drawing.SetActiveDocument(std::make_shared<rs::Drawing>());
    Msgs().Clear();
    Find<QPushButton>(w, "查看平面图")->click();
    QVERIFY(Msgs().shown.empty());
    QCOMPARE(app_->drawing.ActiveDocument()->path, file);
    QVERIFY(app_->drawing.ActiveDocument()->FindBlock(rs::kKmPostBlock));

    Find<QPushButton>(w, "查看文件夹")->click();
    // The cast holds because init always installs a RecordingDesktop.
    auto& desk = static_cast<rs::RecordingDesktop&>(*app_->desktop);
    QCOMPARE(desk.opened.size(), size_t(1));
    QCOMPARE(desk.opened[0], app_->ws.ResultFolder());
  }

  // Esc, or closing the window, stops the drawing: no file, no message, and
  // the window stays and draws the whole plan when asked again.
  void drawingStopsOnEscapeOrClose() {
    NewProject("北环", true);
    QWidget* w = Open();
    // The first pass stops the drawing with Esc, the second by closing the window.
    for (bool escape : {true, false}) {
      // The zero-delay timer can only fire if the drawing processes events while click() is still
      // running. That is how the stop reaches the drawing in the middle of a run.
      QTimer::singleShot(0, w, [w, escape] {
        if (escape) QTest::keyClick(w, Qt::Key_Escape);
        else w->close();
      });
      Find<QPushButton>(w, "平面图绘制")->click();
      QCOMPARE(Text(w, "Label4"), QStringLiteral("绘图已取消"));
      // Closing during a drawing stops the drawing but leaves the window shown.
      QVERIFY(w->isVisible());
      QVERIFY(!std::filesystem::exists(rs::PlanDrawingPath(app_->ws)));
      QVERIFY(Msgs().shown.empty());
    }
    // With no timer armed, a third click runs to the end and writes the file.
    Find<QPushButton>(w, "平面图绘制")->click();
    QVERIFY(std::filesystem::exists(rs::PlanDrawingPath(app_->ws)));
    QCOMPARE(Text(w, "Label3"), QStringLiteral("491/491"));
  }

  void projectWithoutAlignment() {
    NewProject("空", false);
    QWidget* w = Open();
    // Opening alone already reports the missing alignment. Other messages may come first, so only
    // the last one is checked.
    QVERIFY(Msgs().Texts().size() >= 1);
    QCOMPARE(QString::fromStdString(Msgs().Texts().back()), QStringLiteral("请检查项目的平曲线参数！"));
    QCOMPARE(QString::fromStdString(Msgs().shown.back().title), QStringLiteral("错误提示"));
    QVERIFY(Text(w, "Label19").isEmpty());

    Msgs().Clear();
    // With no saved plan, 查看平面图 answers with a message instead of loading a file.
    Find<QPushButton>(w, "查看平面图")->click();
    QCOMPARE(Msgs().shown.size(), size_t(1));
    QCOMPARE(QString::fromStdString(Msgs().shown[0].text), QStringLiteral("平面图不存在，请点击<平面图绘制>！"));

    Msgs().Clear();
    Find<QPushButton>(w, "平面图绘制")->click();
    // Drawing repeats the alignment message and writes nothing.
    QCOMPARE(Msgs().Texts(), std::vector<std::string>{"请检查项目的平曲线参数！"});
    QVERIFY(!std::filesystem::exists(rs::PlanDrawingPath(app_->ws)));
  }
};

QTEST_MAIN(PlanScreenTest)
#include "plan_screen_test.moc"
