/*
 * Keeps two process-wide maps keyed by form name: the factories that screens register, and the
 * windows currently open. ShowScreen reuses an open window or builds one with its factory, marks
 * it delete-on-close and records it. The QPointer entry turns null once the window is deleted, so
 * the next ShowScreen builds a fresh window.
 */
#include "screens/app/screen_registry.h"

#include <QPointer>
#include <QWidget>

#include "screens/app/app_context.h"

namespace rs {

std::map<QString, ScreenFactory>& ScreenFactories() {
  // A function-local static, so registrations made from other files' static initialisers find the
  // map already constructed.
  static std::map<QString, ScreenFactory> factories;
  return factories;
}

bool RegisterScreen(const QString& formName, ScreenFactory factory) {
  // Registering the same name again replaces the earlier factory.
  ScreenFactories()[formName] = std::move(factory);
  // Always true, so the call can initialise a namespace-scope constant.
  return true;
}

namespace {
std::map<QString, QPointer<QWidget>>& OpenScreens() {
  static std::map<QString, QPointer<QWidget>> open;
  return open;
}
}  // namespace

QWidget* OpenScreen(const QString& formName) {
  auto it = OpenScreens().find(formName);
  // A closed window's entry still exists but holds null, so this returns nullptr for it too.
  return it == OpenScreens().end() ? nullptr : it->second.data();
}

QWidget* ShowScreen(AppContext& app, const QString& formName, QWidget* parent) {
  QWidget* w = OpenScreen(formName);
  if (!w) {
    auto it = ScreenFactories().find(formName);
    if (it == ScreenFactories().end()) return nullptr;
    w = it->second(app, parent);
    if (!w) return nullptr;
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (w->objectName().isEmpty()) w->setObjectName(formName);
    OpenScreens()[formName] = w;
  }
  w->show();
  // Clears only the minimised flag, so a minimised screen comes back in its earlier state and is
  // made active.
  w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  w->raise();
  w->activateWindow();
  return w;
}

void CloseAllScreens(QWidget* keep) {
  // Copy first: closing removes windows and may open questions.
  std::vector<QPointer<QWidget>> windows;
  for (auto& [name, w] : OpenScreens())
    if (w && w != keep) windows.push_back(w);
  for (auto& w : windows)
    if (w) w->close();
}

}  // namespace rs
