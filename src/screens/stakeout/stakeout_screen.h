#pragma once
// 三维: set-out data of the current project at one station, over a run of
// stations (CSV file or drawing), or for a stake list in a workbook.
#include <QElapsedTimer>
#include <optional>

#include "core/station_equation.h"
#include "screens/app/batch_window.h"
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
  // The point at design station `d` computed and shown.
  void ShowPoint(const StationEquation& eq, DesignStation d);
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
  // Controls by what they hold; the form's control code (the objectName) in the comment.
  QLineEdit* station_;        // PPP: station of the single computation
  QLineEdit* offset_;         // DDD: its offset, left negative
  QLineEdit* angle_;          // ZJJ: angle to the tangent, D.MMSS
  QLineEdit* stationStep_;    // PP: step of 上一桩号 / 下一桩号
  QLineEdit* resultX_;        // XX
  QLineEdit* resultY_;        // YY
  QLineEdit* resultZ_;        // ZZ
  QLineEdit* resultAzimuth_;  // MM: tangent azimuth
  QLineEdit* batchFrom_;      // Text1
  QLineEdit* batchTo_;        // Text2
  QLineEdit* batchOffset_;    // Text3
  QLineEdit* batchStep_;      // Text4
  QRadioButton* coordOption_;      // Option1: 坐标计算
  QRadioButton* elevationOption_;  // Option2: 高程计算
  QRadioButton* threeDOption_;     // Option3: 三维计算
  QCheckBox* labelStations_;  // Check1: 标注桩号 (drawing)
  QCheckBox* edgeElevation_;  // Check2: 边桩高程
  QLabel* rangeLabel_;        // Label13: station ranges of the project
  QLabel* percentLabel_;      // Label15
  QLabel* countLabel_;        // Label16: "done/total"
  QLabel* runLabel_;          // Label17: "[first--last]" of a finished run
  QLabel* startLabel_;        // Label18: 开始时间
  QLabel* endLabel_;          // Label19: 结束时间
  QLabel* statusLabel_;       // Label20: station while drawing, elapsed time, 批量已取消
  QLabel* listFile_;          // 表格文件: the file a batch or stake list wrote
  QProgressBar* progress_;    // ProgressBar1
  QFileDialog* listDialog_;   // BDP: the stake-list workbook
  QComboBox* pointFormat_;  // point file of the batch for field instruments
  // The station last computed and the text it was shown with: stepping keeps its pass.
  std::optional<DesignStation> shown_;
  QString shownText_;
};

}  // namespace rs
