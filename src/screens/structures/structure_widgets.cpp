/*
 * Shared widget helpers for the record-list screens. They build a row with a record combo and two
 * labels, refill the combo without emitting its signals, check the selected line through a
 * caller-supplied function, and show the selection's position. LoadRecordList chains these steps:
 * fill, then the caller's apply callback, then the position label. DesignStationBox::Resolve
 * checks a typed station against the project's station equation before a computation, and
 * remembers a first-pass answer for as long as the text is unchanged.
 */
#include "screens/structures/structure_widgets.h"

#include <QHBoxLayout>
#include <QPalette>

#include "core/mxk.h"
#include "core/station_equation.h"
#include "platform/messages.h"
#include "project/workspace.h"
#include "screens/app/widgets.h"
#include "structures/records.h"

namespace rs::structures_ui {

using ui::Q;

void SetLocked(QLineEdit* box, bool locked, bool colour) {
  box->setReadOnly(locked);
  if (!colour) return;
  QPalette pal = box->palette();
  // The locked background uses the box's own button colour. An unlocked box gets white.
  pal.setColor(QPalette::Base, locked ? box->palette().color(QPalette::Button) : QColor(Qt::white));
  box->setPalette(pal);
}

RecordRow AddRecordRow(QWidget* parent, QBoxLayout* top, const QString& caption, int minWidth) {
  auto* row = new QHBoxLayout;
  row->addWidget(ui::MakeLabel(parent, caption));
  RecordRow r{new QComboBox(parent), ui::MakeLabel(parent, "", "Label7"), ui::MakeLabel(parent, "", "Label19")};
  r.combo->setObjectName("Combo1");
  r.combo->setMinimumWidth(minWidth);
  row->addWidget(r.combo, 1);
  row->addWidget(r.position);
  row->addWidget(r.range);
  top->addLayout(row);
  return r;
}

int FillRecordList(QComboBox* combo, const std::vector<std::string>& lines, int index) {
  // blockSignals returns the previous state, so restoring it at the end keeps an outer block in
  // effect.
  const bool blocked = combo->blockSignals(true);
  combo->clear();
  for (const std::string& line : lines) combo->addItem(Q(line));
  int selected = -1;
  if (!lines.empty()) {
    // The index is clamped to the list. With 5 lines, an index of 7 selects 4 and an index of -3
    // selects 0.
    selected = index < 0 ? 0 : (index >= static_cast<int>(lines.size()) ? static_cast<int>(lines.size()) - 1 : index);
    combo->setCurrentIndex(selected);
  }
  combo->blockSignals(blocked);
  return selected;
}

void LoadRecordList(QComboBox* combo, QLabel* position, const std::vector<std::string>& lines, int index,
                    const std::function<void()>& applySelected) {
  // The callback runs only when something is selected. The position label is updated even for an
  // empty list.
  if (FillRecordList(combo, lines, index) >= 0) applySelected();
  ShowRecordPosition(position, combo);
}

std::optional<std::string> SelectedRecord(QComboBox* combo, Messages& msgs, const std::filesystem::path& file,
                                          RecordProblemFn problem) {
  if (combo->currentIndex() < 0) return std::nullopt;
  std::string line = combo->currentText().toStdString();
  // The checker gets a 1-based line number, which is the combo index plus 1. Non-empty text means
  // a problem, and that problem is shown as an error.
  if (const std::string text = problem(file, combo->currentIndex() + 1, line); !text.empty()) {
    msgs.Error(text);
    return std::nullopt;
  }
  return line;
}

void ShowRecordPosition(QLabel* position, QComboBox* combo) {
  position->setText(Q(RecordPosition(combo->currentIndex(), combo->count())));
}

bool ConfirmQuit(Messages& msgs) {
  return msgs.Confirm("你确定要退出本应用程序吗？如果退出，请保存好数据哦", "保存提示", MsgButtons::OkCancel,
                      MsgIcon::Question);
}

bool DesignStationBox::Resolve(Mxk& mxk, Messages& msgs) {
  std::string problem;
  const StationEquation eq = ProjectStationEquation(mxk, &problem);
  // A problem reading the station equation stops the computation.
  if (!problem.empty()) {
    msgs.Error(problem, "错误提示");
    return false;
  }
  if (eq.Empty()) return true;
  const QString text = box_->text();
  // The same text that was already answered with the first pass is accepted without asking again.
  if (!firstPass_.isEmpty() && text == firstPass_) return true;
  const std::string typed = text.toStdString();
  const auto d = ChooseFieldStation(eq, typed, msgs, mxk.workspace().StationPrefix);
  if (!d) return false;
  if (d->second) {
    // The second-pass mark is appended only when the typed text does not already carry it.
    if (!DesignStationOrNumber(typed).second) box_->setText(text.trimmed() + kSecondOccurrenceMark);
  } else if (eq.ToContinuous(*d).ambiguous) {
    firstPass_ = text;
  }
  return true;
}

}  // namespace rs::structures_ui
