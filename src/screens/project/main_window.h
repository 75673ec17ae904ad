#pragma once
// The main window (form 线路放样): creates, selects and deletes projects, shows
// the station ranges of the selected project, holds the station prefix, shows
// the clock and opens every other screen.
#include <QMainWindow>
#include <QString>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QObject;
class QPushButton;
class QTimer;

namespace rs {

struct AppContext;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(AppContext& app, QWidget* parent = nullptr);

  // What choosing an item of Combo1 does: the folder checks, then the ranges.
  void SelectProject(const QString& name);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A button or menu item that opens a screen (form) or a project folder.
  enum class Folder { None, Params, Results };
  struct Entry {
    QObject* control;              // QPushButton or QAction
    QString form;                  // the screen it opens; empty for a folder
    bool guarded;                  // needs a selected project
    Folder folder = Folder::None;  // the project folder it opens instead
  };

  void BuildMenus();
  QWidget* BuildCentral();
  QPushButton* AddButton(const QString& name, const QString& caption, const QString& form, bool guarded,
                         Folder folder = Folder::None);
  QAction* AddAction(QMenu* menu, const QString& name, const QString& caption, const QString& form, bool guarded,
                     Folder folder = Folder::None);
  void Open(const Entry& entry);
  bool HasProject();
  void ReloadList();
  void NewProject();
  void DeleteProject();
  void PrefixChanged(const QString& text);
  void CloseOthers();
  void Tick();

  AppContext& app_;
  QComboBox* combo_ = nullptr;
  QLabel* alignmentRange_ = nullptr;  // PK: 平曲线 station range
  QLabel* profileRange_ = nullptr;    // SK: 竖曲线 station range
  QLineEdit* prefix_ = nullptr;
  QLabel* prefixHint_ = nullptr;
  QLabel* clock_ = nullptr;
  QTimer* timer_ = nullptr;
  std::vector<Entry> entries_;
};

}  // namespace rs
