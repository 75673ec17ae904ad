/*
 * Runs a screen's long job inside its own window while keeping the display alive.
 * ThrottledProgress picks which steps to show, and after each shown step it pumps events. For the
 * outermost batch only, a Busy guard installs an application-wide filter that drops user input and
 * turns Esc into a cancel request. PumpEvents lets user input reach the event loop only while such
 * a filter exists to drop it; otherwise it holds that input back.
 */
#include "screens/app/batch_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QKeyEvent>


namespace rs {

void ThrottledProgress::Report(const ProgressStep& step) {
  // Shown at once: the first step (timer not yet started), a step that completes its pass, or one
  // arriving an interval after the last shown. At 50 ms, steps 10 ms apart show about every fifth.
  bool now = !timer_.isValid() || step.done >= step.total || timer_.elapsed() >= intervalMs_;
  // A change of pass first shows the held step of the old pass, then the new pass's first step.
  if (step.pass != step_.pass) {
    Flush();
    now = true;
  }
  step_ = step;
  pending_ = true;
  if (now) {
    timer_.start();
    Flush();
    // Events are pumped only after a shown step, so a skipped step costs no repaint.
    PumpEvents();
  }
}

void ThrottledProgress::Flush() {
  // Nothing held means the latest step was already shown, so no step is shown twice.
  if (!pending_) return;
  pending_ = false;
  show_(step_);
}

namespace {
int guardsActive = 0;  // batches whose input guard filters the user's input
}  // namespace

// While a batch runs, user input is dropped before it reaches any window,
// except Esc, which asks the batch to stop.
class BatchWindow::InputGuard : public QObject {
 public:
  explicit InputGuard(BatchWindow* w) : w_(w) {
    QCoreApplication::instance()->installEventFilter(this);
    ++guardsActive;
  }
  ~InputGuard() override {
    --guardsActive;
    QCoreApplication::instance()->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) w_->cancelRequested_ = true;
        // Every key press is consumed; Esc only sets the flag that the batch's cancel callback
        // reads.
        return true;
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TabletPress:
      case QEvent::TabletRelease:
        return true;
      default:
        // Paint, timer and other non-input events pass, so the progress display keeps updating.
        return false;
    }
  }

 private:
  BatchWindow* w_;
};

void PumpEvents() {
  QCoreApplication::processEvents(guardsActive > 0 ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

BatchWindow::Busy::Busy(BatchWindow* w) : w_(w) {
  // Nested Busy guards share one filter: only the outermost one clears the cancel flag and creates
  // the filter, and only the last destructor removes it.
  if (w_->busy_++ == 0) {
    w_->cancelRequested_ = false;
    w_->guard_ = new InputGuard(w_);
  }
}

BatchWindow::Busy::~Busy() {
  if (--w_->busy_ == 0) {
    delete w_->guard_;
    w_->guard_ = nullptr;
  }
}

BatchWindow::~BatchWindow() { delete guard_; }

QString DateTimeText(const QDateTime& t) { return t.toString("yyyy/M/d H:mm:ss"); }

// Integer division truncates, so 59999 ms shows 59 seconds.
QString ElapsedText(const QElapsedTimer& t) { return "批量用时:" + QString::number(t.elapsed() / 1000) + "秒"; }

QString ChooseFile(QFileDialog* dialog, const QString& folder) {
  dialog->setDirectory(folder);
  if (dialog->exec() != QDialog::Accepted) return {};
  return dialog->selectedFiles().value(0);
}

void BatchWindow::closeEvent(QCloseEvent* event) {
  if (busy_ > 0) {
    // Closing stops the batch; the window closes once it has (by a second close).
    cancelRequested_ = true;
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

}  // namespace rs
