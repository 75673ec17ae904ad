/*
 * Implements the shared batch helpers: the throttled progress display, event pumping while a batch
 * runs, the label texts, a file chooser, and a close that is refused while the window is busy.
 */
#include "screens/stakeout/batch_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>

#include "core/formats.h"

namespace rs {

void ThrottledProgress::Report(int done, int total, double station, bool now) {
  done_ = done;
  total_ = total;
  station_ = station;
  pending_ = true;
  // A row is shown at once when asked, on the first report while the timer is not yet started, at
  // the last row (done >= total), or once the interval (50 ms by default) has passed. Otherwise it
  // waits in pending_ for a later report or for Flush.
  if (now || !timer_.isValid() || done >= total || timer_.elapsed() >= intervalMs_) {
    timer_.start();
    Flush();
    PumpEvents();
  }
}

void ThrottledProgress::Flush() {
  if (!pending_) return;
  pending_ = false;
  show_(done_, total_, station_);
}

void PumpEvents() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

QString DateTimeText(const QDateTime& t) { return t.toString("yyyy/M/d H:mm:ss"); }

QString ElapsedText(const QElapsedTimer& t) { return "批量用时:" + QString::number(t.elapsed() / 1000) + "秒"; }

QString PercentText(int done, int total, int intDigits, int decimals) {
  // A zero total gives 0% rather than dividing by zero; 3 of 8 gives 37.5 before formatting.
  const double p = total > 0 ? 100.0 * done / total : 0;
  return QString::fromStdString(FormatPattern(p, intDigits, decimals)) + "%";
}

QString ChooseFile(QFileDialog* dialog, const QString& folder) {
  dialog->setDirectory(folder);
  if (dialog->exec() != QDialog::Accepted) return {};
  return dialog->selectedFiles().value(0);
}

void BatchWindow::closeEvent(QCloseEvent* event) {
  // While any Busy guard is alive, the close request is ignored and the window stays open.
  if (busy_ > 0) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

}  // namespace rs
