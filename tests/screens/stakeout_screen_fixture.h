#pragma once
// A project for the stake-out screens: a straight east from (1000, 2000),
// a flat profile at 100 m and 3.75/0.75/1.5 m bands at -2/-2/-4 % each side.
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "core/mxk.h"
#include "platform/messages.h"
#include "platform/text_file.h"
#include "screens/app/app_context.h"
#include "screens/app/screen_registry.h"
#include "test_util.h"

namespace rs::test {

struct ScreenProject {
  TempDir dir;
  std::unique_ptr<AppContext> app;

  // `alignEnd`, `profileFrom`, `profileTo`: the ranges of the two tables.
  ScreenProject(double alignEnd = 1000, double profileFrom = 50, double profileTo = 900) {
    app = std::make_unique<AppContext>(std::make_unique<RecordingMessages>(), std::make_unique<RecordingDesktop>());
    app->ws.PrepareRoot(dir.path() / "root");
    app->ws.CreateProject("测试", app->messages());
    auto num = [](double v) { return FormatGeneral(v); };
    Param(kAlignmentFile, {"0," + num(alignEnd) + ",1000,2000,90,0,0"});
    Param(kProfileFile, {num(profileFrom) + ",100,0", num(profileTo) + ",100,0"});
    for (const char* f : {kLeftWidthFile, kRightWidthFile}) Param(f, {"0,3.75,0.75,1.5", "2000,3.75,0.75,1.5"});
    for (const char* f : {kLeftSlopeFile, kRightSlopeFile}) Param(f, {"0,-2,-2,-4", "2000,-2,-2,-4"});
    Msgs().Clear();
  }
  void Param(const std::string& file, const std::vector<std::string>& lines) {
    WriteTextLines(app->ws.ParamFile(file), lines);
  }
  RecordingMessages& Msgs() { return static_cast<RecordingMessages&>(app->messages()); }
  RecordingDesktop& Desk() { return static_cast<RecordingDesktop&>(*app->desktop); }
  QStringList Texts() {
    QStringList out;
    for (const auto& m : Msgs().shown) out << QString::fromStdString(m.text);
    return out;
  }
  std::filesystem::path Result(const char* name) { return app->ws.ResultFile(name); }
  std::filesystem::path Folder() { return app->ws.ProjectFolder(app->ws.CurrentProject); }
};

inline QWidget* OpenForm(AppContext& app, const char* form) {
  QWidget* w = ShowScreen(app, QString::fromUtf8(form));
  if (!w) qFatal("screen %s not registered", form);
  return w;
}
template <class T = QLineEdit>
T* Child(QWidget* w, const char* name) {
  auto* c = w->findChild<T*>(QString::fromUtf8(name));
  if (!c) qFatal("no control %s", name);
  return c;
}
inline QString Text(QWidget* w, const char* name) {
  if (auto* e = w->findChild<QLineEdit*>(QString::fromUtf8(name))) return e->text();
  return Child<QLabel>(w, name)->text();
}
inline void Set(QWidget* w, const char* name, const QString& text) { Child(w, name)->setText(text); }
inline void Click(QWidget* w, const char* name) { Child<QPushButton>(w, name)->click(); }

// Answers the next run of the file dialog `name` of screen `w` with `path`
// ("" cancels it).
inline void AnswerFileDialog(QWidget* w, const char* name, const QString& path) {
  QTimer::singleShot(0, w, [w, name, path] {
    auto* d = Child<QFileDialog>(w, name);
    if (path.isEmpty()) {
      d->reject();
    } else {
      // Typed into the name field, as a user would (selectFile ignores
      // entries the dialog has not listed yet).
      Child<QLineEdit>(d, "fileNameEdit")->setText(path);
      static_cast<QDialog*>(d)->accept();
    }
  });
}

inline std::vector<std::string> Lines(const std::filesystem::path& p) { return ReadTextLines(p); }

inline void CloseScreens() {
  CloseAllScreens(nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace rs::test
