#pragma once
// 平面图: the alignment plan drawing of the current project.
#include "screens/app/batch_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;

namespace rs {

struct AppContext;
struct PlanDrawingInput;
struct ProgressStep;

class PlanScreen : public BatchWindow {
 public:
  PlanScreen(AppContext& app, QWidget* parent);

  // The fields as the plan drawing takes them.
  PlanDrawingInput Input() const;

 private:
  void Draw();
  void ViewPlan();
  void ShowProgress(const ProgressStep& step);

  AppContext& app_;
  QLineEdit* roadWidth_;       // LK: the width of one carriageway
  QComboBox* textHeights_[3];  // ZT1-ZT3: text heights of special stakes, kilometre posts, hundred-metre stakes
  QCheckBox* options_[3];      // Check1-Check3: ten-metre stakes, special stakes, element table
  QLabel* rangeLabel_;         // Label19: the alignment's station range
  QLabel* percentLabel_;       // Label2
  QLabel* countLabel_;         // Label3
  QLabel* statusLabel_;        // Label4: the item drawn, then the time taken
  QProgressBar* progress_;
};

}  // namespace rs
