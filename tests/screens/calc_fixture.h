/*
 * SetUp makes a new temporary directory and an AppContext with recording messages and a recording
 * desktop, then prepares the workspace root there, so it must run before any other member is used.
 * Msgs and Desk cast back to those recording types, which holds only after SetUp. TearDown closes
 * the open screens, runs queued deletions, and drops the context before the directory. The lookups
 * stop the run with qFatal when a form or control is missing, so a renamed objectName fails with
 * its name instead of a null dereference.
 */
#pragma once
// Shared set-up of the calculator screen tests: an app context with recording
// messages and desktop over a temporary project root, and lookups by objectName.
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "platform/desktop.h"
#include "platform/messages.h"
#include "screens/app/app_context.h"
#include "screens/app/screen_registry.h"
#include "test_util.h"

namespace rs::test {

class CalcFixture {
 public:
  void SetUp() {
    dir = std::make_unique<TempDir>();
    app = std::make_unique<AppContext>(std::make_unique<RecordingMessages>(), std::make_unique<RecordingDesktop>());
    app->ws.PrepareRoot(dir->path());
  }
  void TearDown() {
    CloseAllScreens(nullptr);
    // Queued deferred deletions run now, while app still exists, so widgets waiting for deletion
    // are destroyed before the context they were built on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app.reset();
    dir.reset();
  }
  RecordingMessages& Msgs() { return static_cast<RecordingMessages&>(app->messages()); }
  RecordingDesktop& Desk() { return static_cast<RecordingDesktop&>(*app->desktop); }
  QStringList MsgTexts() {
    QStringList out;
    for (const auto& m : Msgs().shown) out << QString::fromStdString(m.text);
    return out;
  }
  QWidget* Open(const char* form) {
    QWidget* w = ShowScreen(*app, QString::fromUtf8(form));
    if (!w) qFatal("screen %s not registered", form);
    return w;
  }
  // T defaults to QLineEdit, which Field, Text and Set rely on.
  template <class T = QLineEdit>
  static T* Find(QWidget* w, const char* name) {
    auto* c = w->findChild<T*>(QString::fromUtf8(name));
    if (!c) qFatal("no control %s", name);
    return c;
  }
  static QLineEdit* Field(QWidget* w, const char* name) { return Find<QLineEdit>(w, name); }
  static QString Text(QWidget* w, const char* name) { return Field(w, name)->text(); }
  static void Set(QWidget* w, const char* name, const char* text) { Field(w, name)->setText(QString::fromUtf8(text)); }
  static void Click(QWidget* w, const char* name) { Find<QPushButton>(w, name)->click(); }

  std::unique_ptr<TempDir> dir;
  std::unique_ptr<AppContext> app;
};

}  // namespace rs::test
