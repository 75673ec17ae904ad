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
  // Controls by what they hold; the form's control code (the objectName) in the comment.
  QComboBox* pointList_;          // Combo1: lines of the loaded point file
  QLabel* pointPosition_;         // Label5: "i/n" of the chosen line
  QLabel* percentLabel_;          // Label6
  QLabel* countLabel_;            // Label7: "done/total"
  QLabel* statusLabel_;           // Label8: point being computed, elapsed time, 批量已取消
  QLineEdit* pointX_;             // UU: measured X
  QLineEdit* pointY_;             // VV: measured Y
  QLineEdit* resultStation_;      // KK
  QLineEdit* resultOffset_;       // DD
  QLineEdit* decimalsField_;      // Text1: decimals of the results
  QProgressBar* progress_;        // ProgressBar1
  QFileDialog* pointFileDialog_;  // DKBC
};

}  // namespace rs
