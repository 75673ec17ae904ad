#pragma once
// 路基: the cross-section at a station as a labelled sketch, stepping along the
// route, and the two subgrade batches (centre and edge stakes, section-change points).
#include <array>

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
  QLineEdit *pd_, *pdj_, *pq_, *pz_, *pjj_, *ph_;
  std::array<QLineEdit*, 9> offsets_{};  // LZ4 … LY4
  QLabel *label11_, *label20_, *label21_, *label22_;
  QProgressBar* progress_;
  QComboBox* pointFormat_;  // point file of the batches for field instruments
};

}  // namespace rs
