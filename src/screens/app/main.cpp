// 线路放样: the desktop program.
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <cstdio>

#include "platform/text_file.h"
#include "screens/app/app_context.h"
#include "screens/app/screen_registry.h"
#include "screens/project/main_window.h"
#include "screens/drawing/drawing_window.h"
#include "version.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(ROUTESTAKE_NAME));
  QApplication::setApplicationVersion(ROUTESTAKE_VERSION);

  // Qt's own buttons and dialogs in Chinese.
  QTranslator qtTranslator;
  if (qtTranslator.load(QLocale(QLocale::Chinese, QLocale::China), "qtbase", "_",
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    app.installTranslator(&qtTranslator);
  // A CJK font when the system offers one.
  for (const char* family : {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Source Han Sans SC"}) {
    if (QFontDatabase::families().contains(family)) {
      QFont f(family);
      f.setPointSize(10);
      app.setFont(f);
      break;
    }
  }

  // An option that takes a value is read only when another argument follows it; a trailing option
  // without its value, and any unknown argument, are ignored.
  std::string root;
  QString project, screenshot, drawing;
  QStringList openForms;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--root" && i + 1 < args.size()) {
      root = args[++i].toStdString();
    } else if (args[i] == "--project" && i + 1 < args.size()) {
      project = args[++i];
    } else if (args[i] == "--screenshot" && i + 1 < args.size()) {
      screenshot = args[++i];
    } else if (args[i] == "--open" && i + 1 < args.size()) {
      // --open may repeat; the forms are shown in the order given, after the main window.
      openForms << args[++i];
    } else if (args[i] == "--drawing" && i + 1 < args.size()) {
      drawing = args[++i];
    } else if (args[i] == "--help" || args[i] == "-h") {
      std::printf(
          "用法: routestake [--root DIR] [--project NAME] [--drawing FILE.dxf] [--open FORM]... [--screenshot FILE.png]\n"
          "  --project NAME       启动后选择项目\n"
          "  --drawing FILE       启动后在图形窗口中打开DXF图形文件\n"
          "  --open FORM          启动后打开窗体（如 平曲线、三维）\n"
          "  --screenshot FILE    把打开的窗口截图保存为 FILE-窗体名.png 后退出\n");
      // --help and --version exit before any workspace or window exists.
      return 0;
    } else if (args[i] == "--version") {
      std::printf("routestake %s\n", ROUTESTAKE_VERSION);
      return 0;
    }
  }

  rs::AppContext ctx(std::make_unique<rs::QtMessages>(), std::make_unique<rs::QtDesktop>());
  // An absent or empty --root falls back to Workspace::DefaultRoot().
  ctx.ws.PrepareRoot(root.empty() ? rs::Workspace::DefaultRoot() : rs::PathFromUtf8(root));
  rs::AttachDrawingWindow(ctx);
  // The main window is itself a registered screen, looked up by its form name; without it the
  // program exits with 1.
  QWidget* main = rs::ShowScreen(ctx, QString::fromUtf8("线路放样"));
  if (!main) {
    std::fprintf(stderr, "主窗口不可用\n");
    return 1;
  }
  if (!project.isEmpty()) {
    // --project is applied only when the main screen really is a MainWindow.
    if (auto* mw = qobject_cast<rs::MainWindow*>(main)) mw->SelectProject(project);
  }
  if (!drawing.isEmpty()) {
    rs::Cad cad(&ctx.drawing, ctx.messages());
    cad.CadOpen();
    // The drawing file is opened only when CadOpen left CadFailed unset.
    if (!cad.CadFailed) cad.OpenDrawing(rs::PathFromUtf8(drawing.toStdString()));
  }
  for (const QString& form : openForms)
    if (!rs::ShowScreen(ctx, form)) std::fprintf(stderr, "没有窗体：%s\n", form.toUtf8().constData());
  if (!screenshot.isEmpty()) {
    // Grabs every open top-level window once the event loop has laid them out.
    QTimer::singleShot(800, &app, [&] {
      QString base = screenshot;
      // Example: --screenshot out.png with a visible window named 平曲线 saves out-平曲线.png; a name
      // without .png is used as the base unchanged.
      if (base.endsWith(".png")) base.chop(4);
      for (QWidget* w : QApplication::topLevelWidgets()) {
        // Hidden windows and windows without an object name are skipped.
        if (!w->isVisible() || w->objectName().isEmpty()) continue;
        const QString file = base + "-" + w->objectName() + ".png";
        if (!w->grab().save(file)) std::fprintf(stderr, "无法保存截图：%s\n", file.toUtf8().constData());
        else std::printf("%s\n", file.toUtf8().constData());
      }
      // Exits with 0 whether or not every grab was saved.
      QApplication::exit(0);
    });
  }
  return app.exec();
}
