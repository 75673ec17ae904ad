#pragma once
// What the batch screens share: a window that stays open while a batch runs,
// a progress display throttled to about 20 updates a second, and the texts of
// the batch labels.
#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

class QCloseEvent;
class QFileDialog;
class QLabel;

namespace rs {

// The progress display of a batch, throttled: the first row, the last row and
// in between at most one update per interval are shown (then the window
// repaints), so repainting never slows a fast run. Flush shows the latest row
// when the batch ended before it was shown.
class ThrottledProgress {
 public:
  using ShowFn = std::function<void(int done, int total, double station)>;
  explicit ThrottledProgress(ShowFn show, int intervalMs = 50) : show_(std::move(show)), intervalMs_(intervalMs) {}
  // `now`: show this row at once.
  void Report(int done, int total, double station, bool now = false);
  void Flush();
  // As a batch's progress callback.
  std::function<void(int, int, double)> Fn() {
    return [this](int done, int total, double station) { Report(done, total, station); };
  }

 private:
  ShowFn show_;
  int intervalMs_;
  QElapsedTimer timer_;
  bool pending_ = false;
  int done_ = 0, total_ = 0;
  double station_ = 0;
};

// Repaints and runs timers while a batch works, without taking user input
// (while a window's batch runs, the one input it takes is its cancel key).
void PumpEvents();

// The system's date and time text of the batch labels.
QString DateTimeText(const QDateTime& t);
// "批量用时:" + whole seconds + "秒".
QString ElapsedText(const QElapsedTimer& t);
// 100 * done / total with `intDigits` zero-padded integer digits and `decimals` decimals, then "%".
QString PercentText(int done, int total, int intDigits, int decimals);

// CR LF (the line break of the system's texts) as a label shows it.
inline QString LabelText(const std::string& s) { return QString::fromStdString(s).replace("\r\n", "\n"); }

// Shows a file-open dialog on `folder`; the chosen path, or "" when cancelled.
QString ChooseFile(QFileDialog* dialog, const QString& folder);

// A screen window that stays open while one of its batches runs (the batch
// keeps the event loop turning for its progress display). Esc, or closing the
// window, asks the running batch to stop; other input waits for the batch.
class BatchWindow : public QWidget {
 public:
  explicit BatchWindow(QWidget* parent) : QWidget(parent, Qt::Window) {}
  ~BatchWindow() override;

 protected:
  // Marks the window busy for the lifetime of the guard.
  class Busy {
   public:
    explicit Busy(BatchWindow* w);
    ~Busy();
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

   private:
    BatchWindow* w_;
  };
  bool busy() const { return busy_ > 0; }
  // For a batch's cancel callback: true once the user asked to stop.
  std::function<bool()> CancelRequested() {
    return [this] { return cancelRequested_; };
  }
  void closeEvent(QCloseEvent* event) override;

 private:
  class InputGuard;
  int busy_ = 0;
  bool cancelRequested_ = false;
  InputGuard* guard_ = nullptr;
};

}  // namespace rs
