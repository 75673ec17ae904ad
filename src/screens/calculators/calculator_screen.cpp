/*
 * Builds the shared frame of the calculator windows. The constructor makes a top-level Qt::Window
 * named and titled after the form. Column installs the window's vertical layout and must be called
 * before Group without `into` and before ButtonRow, since both add to column_, which stays null
 * until then.
 */
#include "screens/calculators/calculator_screen.h"

#include <QGroupBox>

#include "screens/app/widgets.h"

namespace rs {

CalculatorScreen::CalculatorScreen(QWidget* parent, const char* form, const char* title)
    : QWidget(parent, Qt::Window) {
  setObjectName(QString::fromUtf8(form));
  setWindowTitle(QString::fromUtf8(title));
}

QVBoxLayout* CalculatorScreen::Column(const char* heading) {
  column_ = new QVBoxLayout(this);
  if (heading) column_->addWidget(ui::MakeHeading(this, QString::fromUtf8(heading)));
  return column_;
}

QGridLayout* CalculatorScreen::Group(const char* title, QBoxLayout* into) {
  // An untitled box is made when no title is given.
  auto* box = title ? new QGroupBox(QString::fromUtf8(title), this) : new QGroupBox(this);
  (into ? into : column_)->addWidget(box);
  // The grid is installed on the new box, which the caller fills.
  return new QGridLayout(box);
}

QHBoxLayout* CalculatorScreen::NewButtonRow(bool right) {
  auto* row = new QHBoxLayout;
  // A leading stretch pushes the buttons to the right.
  if (right) row->addStretch();
  column_->addLayout(row);
  return row;
}

QPushButton* CalculatorScreen::AddButton(QHBoxLayout* row, const char* name, const char* caption) {
  QPushButton* b = ui::MakeButton(this, QString::fromUtf8(name), QString::fromUtf8(caption));
  row->addWidget(b);
  return b;
}

}  // namespace rs
