#include "screens/structures/structure_widgets.h"

#include <QHBoxLayout>
#include <QPalette>

#include "platform/messages.h"
#include "screens/app/widgets.h"

namespace rs::structures_ui {

using ui::Q;

void SetLocked(QLineEdit* box, bool locked, bool colour) {
  box->setReadOnly(locked);
  if (!colour) return;
  QPalette pal = box->palette();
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
  const bool blocked = combo->blockSignals(true);
  combo->clear();
  for (const std::string& line : lines) combo->addItem(Q(line));
  int selected = -1;
  if (!lines.empty()) {
    selected = index < 0 ? 0 : (index >= static_cast<int>(lines.size()) ? static_cast<int>(lines.size()) - 1 : index);
    combo->setCurrentIndex(selected);
  }
  combo->blockSignals(blocked);
  return selected;
}

bool ConfirmQuit(Messages& msgs) {
  return msgs.Confirm("你确定要退出本应用程序吗？如果退出，请保存好数据哦", "保存提示", MsgButtons::OkCancel,
                      MsgIcon::Question);
}

}  // namespace rs::structures_ui
