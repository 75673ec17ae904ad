#pragma once
// Form 参数: the route-parameter workbook of the current project — backup of
// the parameter files into a workbook, conversion of the input workbook into
// the files, LandXML import and export of the route — and the doors to the
// three table editors.
#include <QWidget>

class QCheckBox;
class QFileDialog;
class QInputDialog;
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
  void ImportXml();
  void ExportXml();

  AppContext& app_;
  QLabel* location_;  // where the last workbook or files went
  QFileDialog* openXml_;      // LandXML file to import
  QFileDialog* saveXml_;      // LandXML file to write
  QInputDialog* chooseAlignment_;  // one alignment of a file that holds several
  QCheckBox* ignoreEquations_;
};

}  // namespace rs
