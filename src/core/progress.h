#pragma once
// Progress of a long job (stake, subgrade and inverse batches, drawings,
// bridge and bearing runs): what the job tells its display after each item,
// how it learns that the user asked it to stop, and the texts of a display.
#include <functional>
#include <string>

namespace rs {

// One report: item `done` of `total` in pass `pass` of the job.
struct ProgressStep {
  ProgressStep() = default;
  ProgressStep(int pass, int done, int total, double station = 0, std::string detail = {}, std::string counter = {})
      : pass(pass), done(done), total(total), station(station), detail(std::move(detail)),
        counter(std::move(counter)) {}

  int pass = 1;         // jobs of one pass report 1; a drawing's labelling pass is 2
  int done = 0;
  int total = 0;
  double station = 0;   // continuous station of the item; 0 when the item has none
  std::string detail;   // text of the item a display shows as it is (station, element values); may be empty
  std::string counter;  // a second counter of the item ("2/4" entries of a pier, "15/11" serial of a bridge)
};

// What a job is handed to report progress and to ask whether to stop. Both
// parts may be empty: a job nobody watches reports nothing, texts made only
// for the display are skipped (test the Progress first), and it never stops.
class Progress {
 public:
  using ReportFn = std::function<void(const ProgressStep&)>;
  using CancelFn = std::function<bool()>;
  // A job asks whether to stop before item 0 and every this many items after.
  static constexpr int kCancelEvery = 1024;

  Progress() = default;
  explicit Progress(ReportFn report, CancelFn cancel = {}) : report_(std::move(report)), cancel_(std::move(cancel)) {}

  // True when a display listens.
  explicit operator bool() const { return static_cast<bool>(report_); }
  void Report(const ProgressStep& step) const {
    if (report_) report_(step);
  }
  // Asked before item `i`: true when the user asked the job to stop. Asked
  // only at every kCancelEvery-th item, so a fast loop does not pay for it.
  bool StopBefore(int i) const { return cancel_ && i % kCancelEvery == 0 && cancel_(); }

 private:
  ReportFn report_;
  CancelFn cancel_;
};

// How PercentText writes the number.
enum class PercentForm {
  Padded,  // at least two integer digits, rounded half away from zero: "05.3%", "100.0%"
  Plain,   // no padding, correctly rounded: "5.30%"
};
// 100 * done / total (0 when total is 0) with `decimals` decimals, then "%".
std::string PercentText(int done, int total, int decimals, PercentForm form = PercentForm::Padded);
// "done/total".
std::string CountText(int done, int total);

}  // namespace rs
