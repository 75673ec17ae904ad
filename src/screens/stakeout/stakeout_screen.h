#pragma once
// 三维: set-out data of the current project at one station, over a run of
// stations (CSV file or drawing), or for a stake list in a workbook.
#include <QElapsedTimer>

#include "screens/app/batch_window.h"
#include "core/station_equation.h"
#include "stakeout/stake_batch.h"

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;

namespace rs {

struct AppContext;

class StakeoutScreen : public BatchWindow {
 public:
  StakeoutScreen(AppContext& app, QWidget* parent);

 private:
  void Build();
  void Open();
  void OnOption(int option);
  void ClearResults();
  // The chosen option; 0 when none.
  int Option() const;
  void Single();
  void Step(int direction);
  void Batch();
  void Draw();
  void ExcelList();
  void ShowProgress(int done, int total, const QString& percent);
  // The ends of the run for the batch (first the last from its own number).
  void EndLabels(const StationRun& run, double last, const QDateTime& start, const QElapsedTimer& timer);
  // The project's station equation; false after the message of an unsound break file.
  bool Stations(StationEquation& eq);
  // The batch fields as a run in design stations (asking for a long chain's pass).
  bool RunEnds(StationRun& run);

  AppContext& app_;
  QLineEdit *ppp_, *ddd_, *zjj_, *pp_, *xx_, *yy_, *zz_, *mm_;
  QLineEdit *text1_, *text2_, *text3_, *text4_;
  QRadioButton *option1_, *option2_, *option3_;
  QCheckBox *check1_, *check2_;
  QLabel *label13_, *label15_, *label16_, *label17_, *label18_, *label19_, *label20_, *listFile_;
  QProgressBar* progress_;
  QFileDialog* bdp_;
  QComboBox* pointFormat_;  // point file of the batch for field instruments
};

}  // namespace rs
