#pragma once
// Form 参数: the route-parameter workbook of the current project — backup of
// the parameter files into a workbook, conversion of the input workbook into
// the files — and the doors to the three table editors.
#include <QWidget>

class QLabel;

namespace rs {

struct AppContext;

class ParamsScreen : public QWidget {
  Q_OBJECT
 public:
  ParamsScreen(AppContext& app, QWidget* parent = nullptr);

 private:
  void Backup();
  void Convert();

  AppContext& app_;
  QLabel* location_;  // where the last workbook or files went
};

}  // namespace rs
