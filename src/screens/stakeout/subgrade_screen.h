#pragma once
// 路基: the cross-section at a station as a labelled sketch, stepping along the
// route, and the two subgrade batches (centre and edge stakes, section-change points).
#include <array>
#include <optional>

#include "core/station_equation.h"
#include "screens/app/batch_window.h"
#include "stakeout/subgrade.h"

class QLabel;
class QLineEdit;
class QComboBox;
class QProgressBar;

namespace rs {

struct AppContext;
class SectionSketch;

class SubgradeScreen : public BatchWindow {
 public:
  SubgradeScreen(AppContext& app, QWidget* parent);

 private:
  void Build();
  void Open();
  void ShowSection(double station);
  void Step(int direction);
  // The batch end fields as design station texts ("#2" for a long chain's
  // second pass, after asking); false when refused.
  bool DesignEnds(std::string& from, std::string& to);
  SubgradeBatchInput Input() const;
  // The bar, percentage and count of a step.
  void ShowProgress(const ProgressStep& step);
  void RunBatch(bool sectionPoints);
  // "绘横断面图": the cross-sections of the batch range into the drawing session.
  void DrawSections();

  AppContext& app_;
  SectionSketch* sketch_;
  // Controls by what they hold; the form's control code (the objectName) in the comment.
  QLineEdit* sectionStation_;  // PD: station of the section shown
  QLineEdit* sectionStep_;     // PDJ: step of 上一桩号 / 下一桩号
  QLineEdit* batchFrom_;       // PQ
  QLineEdit* batchTo_;         // PZ
  QLineEdit* batchStep_;       // PJJ
  QLineEdit* thickness_;       // PH: structure layer thickness
  // The station last stepped to and its text: the next step keeps its pass.
  std::optional<DesignStation> shown_;
  QString shownText_;
  std::array<QLineEdit*, 9> offsets_{};  // LZ4 … LY4
  QLabel* rangeLabel_;         // Label11: caption of PQ, then the station ranges of the project
  QLabel* percentLabel_;       // Label20
  QLabel* countLabel_;         // Label21: "done/total"
  QLabel* statusLabel_;        // Label22: station while running, elapsed time, 批量已取消
  QProgressBar* progress_;     // ProgressBar1
  QComboBox* pointFormat_;  // point file of the batches for field instruments
};

}  // namespace rs
