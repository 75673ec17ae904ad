// 线路放样: the desktop program.
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>

#include "platform/text_file.h"
#include "screens/app/app_context.h"
#include "screens/app/screen_registry.h"
#include "screens/drawing/drawing_window.h"
#include "version.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(ROUTESTAKE_NAME));
  QApplication::setApplicationVersion(ROUTESTAKE_VERSION);

  // Qt's own buttons and dialogs in Chinese.
  QTranslator qtTranslator;
  // Loads the Chinese (China) qtbase translation from Qt's translation folder. If it is not found,
  // no translator is installed.
  if (qtTranslator.load(QLocale(QLocale::Chinese, QLocale::China), "qtbase", "_",
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    app.installTranslator(&qtTranslator);
  // A CJK font when the system offers one.
  for (const char* family : {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Source Han Sans SC"}) {
    // The first installed family in the list wins. With none found, the default application font
    // stays.
    if (QFontDatabase::families().contains(family)) {
      QFont f(family);
      f.setPointSize(10);
      app.setFont(f);
      break;
    }
  }

  std::string root;
  const QStringList args = app.arguments();
  // Index 1 skips the program name. A --root with no value after it is ignored.
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--root" && i + 1 < args.size()) {
      root = args[++i].toStdString();
    } else if (args[i] == "--help" || args[i] == "-h") {
      std::printf("用法: routestake [--root DIR]\n");
      return 0;
    } else if (args[i] == "--version") {
      std::printf("routestake %s\n", ROUTESTAKE_VERSION);
      return 0;
    }
  }

  // ctx lives in main until exec returns, so the screens given a reference to it can use it for
  // the whole run.
  rs::AppContext ctx(std::make_unique<rs::QtMessages>(), std::make_unique<rs::QtDesktop>());
  // An empty or absent --root falls back to the workspace default root.
  ctx.ws.PrepareRoot(root.empty() ? rs::Workspace::DefaultRoot() : rs::PathFromUtf8(root));
  rs::AttachDrawingWindow(ctx);
  QWidget* main = rs::ShowScreen(ctx, QString::fromUtf8("线路放样"));
  // Exit code 1 when the main form could not be shown.
  if (!main) {
    std::fprintf(stderr, "主窗口不可用\n");
    return 1;
  }
  return app.exec();
}
