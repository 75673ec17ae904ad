#include "screens/app/app_context.h"

#include <QPushButton>
#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

#include "platform/text_file.h"

namespace rs {

MsgAnswer QtMessages::Show(const Message& m) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(QString::fromStdString(m.title));
  box.setText(QString::fromStdString(m.text));
  switch (m.icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
  }
  switch (m.buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: {
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      // Esc and the title bar's close button answer neither Yes nor No: a
      // hidden Cancel takes them, so "save before closing?" can stay open.
      QPushButton* cancel = box.addButton(QMessageBox::Cancel);
      cancel->hide();
      box.setEscapeButton(cancel);
      break;
    }
    case MsgButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  switch (box.exec()) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    default: return m.buttons == MsgButtons::Ok ? MsgAnswer::Ok : SafeAnswer(m.buttons);
  }
}

bool QtDesktop::OpenFolder(const std::filesystem::path& folder) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(PathToUtf8(folder))));
}

bool QtDesktop::OpenFile(const std::filesystem::path& file) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(PathToUtf8(file))));
}

bool ConfirmCloseWithSave(Messages& msgs, const std::string& question, const std::function<bool()>& save) {
  switch (msgs.Show({question, "保存修改提示", MsgIcon::Question, MsgButtons::YesNo})) {
    case MsgAnswer::Yes: return save();  // the data stays on screen when it could not be written
    case MsgAnswer::No: return true;
    default: return false;  // Esc or the close button: the editor stays open with its edits
  }
}

}  // namespace rs
