#include "screens/app/translations.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstring>

namespace rs {
namespace {

// Texts of the file dialogs that Qt's Chinese catalogue does not carry.
class MissingDialogTexts : public QTranslator {
 public:
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                    int /*n*/) const override {
    if (std::strcmp(context, "QAbstractFileIconProvider") != 0) return {};
    static const struct {
      const char* source;
      const char* text;
    } kTexts[] = {
        {"Folder", "文件夹"}, {"Drive", "驱动器"}, {"File", "文件"}, {"Unknown", "未知"},
        {"Alias", "快捷方式"}, {"Shortcut", "快捷方式"},
    };
    for (const auto& t : kTexts)
      if (std::strcmp(source, t.source) == 0) return QString::fromUtf8(t.text);
    return {};
  }
};

}  // namespace

void PrepareChineseLocaleEnvironment() {
  // LC_ALL would override the time category: its value moves to LANG, which
  // then covers every category but time as before.
  const QByteArray all = qgetenv("LC_ALL");
  if (!all.isEmpty()) {
    qputenv("LANG", all);
    qunsetenv("LC_ALL");
  }
  qputenv("LC_TIME", "zh_CN.UTF-8");
}

void InstallChineseTranslations(QCoreApplication& app) {
  static bool installed = false;
  if (installed) return;
  installed = true;
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  QLocale::setDefault(chinese);
  static QTranslator qtbase;
  if (qtbase.load(chinese, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    app.installTranslator(&qtbase);
  // Installed last, asked first: only its own few texts, the rest falls through.
  static MissingDialogTexts missing;
  app.installTranslator(&missing);
}

}  // namespace rs
