#pragma once
// 反算: stations and offsets of measured points, one typed in or a file of
// points from a data collector, with a CSV table and a plot into the plan drawing.
#include <vector>

#include "screens/app/batch_window.h"
#include "stakeout/inverse_batch.h"

class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QProgressBar;

namespace rs {

struct AppContext;

class InverseScreen : public BatchWindow {
 public:
  InverseScreen(AppContext& app, QWidget* parent);

 private:
  void Build();
  void Choose(int index);
  void ClearResults();
  void Single();
  void Load();
  void Batch();
  void Plot();
  void ShowProgress(int done, int total);

  AppContext& app_;
  int decimals_ = 3;
  std::vector<MeasuredPoint> points_;
  QComboBox* combo1_;
  QLabel *label5_, *label6_, *label7_, *label8_;
  QLineEdit *uu_, *vv_, *kk_, *dd_, *text1_;
  QProgressBar* progress_;
  QFileDialog* dkbc_;
};

}  // namespace rs
