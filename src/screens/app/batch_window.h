#pragma once
// What the screens of long jobs share: a window that stays open while a job
// runs and can stop it, a progress display throttled to about 20 updates a
// second, and the texts of the batch labels.
#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "core/progress.h"

class QCloseEvent;
class QFileDialog;
class QLabel;

namespace rs {

// The progress display of a job, throttled: the first step, the last of each
// pass and in between at most one step per interval are shown (then the
// window repaints), so repainting never slows a fast run. A new pass shows
// the last step of the one before and its own first step at once. Flush shows
// the latest step when the job ended before it was shown. An interval of 0
// shows every step.
class ThrottledProgress {
 public:
  using ShowFn = std::function<void(const ProgressStep&)>;
  explicit ThrottledProgress(ShowFn show, int intervalMs = 50) : show_(std::move(show)), intervalMs_(intervalMs) {}
  void Report(const ProgressStep& step);
  void Flush();
  // The Progress to hand to a job: its steps come here, and it stops once
  // `cancel` answers true.
  Progress Handle(Progress::CancelFn cancel = {}) {
    return Progress([this](const ProgressStep& step) { Report(step); }, std::move(cancel));
  }

 private:
  ShowFn show_;
  int intervalMs_;
  QElapsedTimer timer_;
  bool pending_ = false;
  ProgressStep step_;
};

// Repaints and runs timers while a batch works, without taking user input
// (while a window's batch runs, the one input it takes is its cancel key).
void PumpEvents();

// The system's date and time text of the batch labels.
QString DateTimeText(const QDateTime& t);
// "批量用时:" + whole seconds + "秒".
QString ElapsedText(const QElapsedTimer& t);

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
