#pragma once
// 平面图: the alignment plan drawing of the current project.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;

namespace rs {

struct AppContext;
struct PlanDrawingInput;
struct ProgressStep;

class PlanScreen : public QWidget {
 public:
  PlanScreen(AppContext& app, QWidget* parent);

  // The fields as the plan drawing takes them.
  PlanDrawingInput Input() const;

 private:
  void Draw();
  void ViewPlan();
  void ShowProgress(const ProgressStep& step);

  AppContext& app_;
  QLineEdit* lk_;
  QComboBox* zt_[3];
  QCheckBox* check_[3];
  QLabel* label19_;
  QLabel* label2_;
  QLabel* label3_;
  QLabel* label4_;
  QProgressBar* progress_;
};

}  // namespace rs
