#pragma once
// The about box (form 关于): the program's name, version and licence.
#include <QDialog>

namespace rs {

class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  explicit AboutDialog(QWidget* parent = nullptr);
};

}  // namespace rs
