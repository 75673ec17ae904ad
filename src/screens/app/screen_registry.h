#pragma once
// Screens by form name. Each screen file registers its factory; the main
// window opens a screen by its form name.
#include <QString>
#include <functional>
#include <map>

class QWidget;

namespace rs {

struct AppContext;

using ScreenFactory = std::function<QWidget*(AppContext& app, QWidget* parent)>;

std::map<QString, ScreenFactory>& ScreenFactories();

// For use at namespace scope in a screen's source file:
//   static const bool reg = RegisterScreen("平曲线", [](AppContext& a, QWidget* p) { return new ...; });
bool RegisterScreen(const QString& formName, ScreenFactory factory);

// Shows the screen of that form: an open one is brought forward, otherwise it
// is created (modeless) and remembered. Returns nullptr for an unknown form
// and when the factory makes no window.
QWidget* ShowScreen(AppContext& app, const QString& formName, QWidget* parent = nullptr);
// The open screen of that form, or nullptr.
QWidget* OpenScreen(const QString& formName);
// Closes every open screen except `keep` (each runs its own closing questions).
void CloseAllScreens(QWidget* keep);

}  // namespace rs
