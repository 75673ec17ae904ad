// Qt's own dialog texts in Chinese: the file list of a file dialog shows
// Chinese column titles, "文件夹" for folders and dates in the Chinese format.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QtTest>

#include "screens/app/translations.h"
#include "test_util.h"

class TranslationsTest : public QObject {
  Q_OBJECT
 private slots:
  void fileListsReadInChinese() {
    rs::test::TempDir dir;
    std::filesystem::create_directory(dir.path() / "sub");
    const QString root = QString::fromStdString(dir.path().string());
    QFileSystemModel model;
    const QModelIndex top = model.setRootPath(root);
    QTRY_COMPARE(model.rowCount(top), 1);
    const QModelIndex sub = model.index(0, 0, top);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString("名称"));
    QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QString("修改日期"));
    QCOMPARE(model.data(sub.siblingAtColumn(2)).toString(), QString("文件夹"));
    const QDateTime modified = QFileInfo(root + "/sub").lastModified();
    QCOMPARE(model.data(sub.siblingAtColumn(3)).toString(),
             QLocale(QLocale::Chinese, QLocale::China).toString(modified, QLocale::ShortFormat));
    // Standard buttons too.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("取消"));
  }
};

int main(int argc, char** argv) {
  rs::PrepareChineseLocaleEnvironment();
  QApplication app(argc, argv);
  rs::InstallChineseTranslations(app);
  TranslationsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "translations_test.moc"
