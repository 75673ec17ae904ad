/*
 * Small constructors shared by the screens: line edits given an object name, an optional key
 * filter and a read-only result look; label-field pairs in a grid; and blocks of such pairs.
 * AddFields computes each spec's cell from its position in the list, and AddField lays out the
 * pair through MakeField.
 */
#include "screens/app/widgets.h"

namespace rs::ui {

void SetResultField(QLineEdit* e) {
  e->setReadOnly(true);
  QPalette pal = e->palette();
  // The Base role takes the Window colour, so the read-only field blends into the background.
  pal.setColor(QPalette::Base, pal.color(QPalette::Window));
  e->setPalette(pal);
}

QLineEdit* MakeField(QWidget* parent, const QString& name, KeyFilterFn filter, bool readOnly) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  if (filter) InstallKeyFilter(e, filter);
  if (readOnly) SetResultField(e);
  e->setMinimumWidth(120);
  return e;
}

QLineEdit* AddField(QGridLayout* grid, int row, int col, const QString& name, const QString& label,
                    KeyFilterFn filter, bool readOnly) {
  QWidget* parent = grid->parentWidget();
  auto* l = new QLabel(label, parent);
  auto* e = MakeField(parent, name, filter, readOnly);
  // The buddy lets the label's mnemonic move focus to the field.
  l->setBuddy(e);
  grid->addWidget(l, row, col);
  grid->addWidget(e, row, col + 1);
  return e;
}

void AddFields(QGridLayout* grid, int row, int col, int perRow, KeyFilterFn filter,
               std::initializer_list<FieldSpec> fields) {
  int i = 0;
  for (const FieldSpec& f : fields) {
    // Each pair spans two columns. Example: with perRow 2 from (0, 0), the fourth entry (i = 3)
    // goes to row 1 with its label in column 2 and its field in column 3.
    const int r = row + i / perRow, c = col + 2 * (i % perRow);
    ++i;
    // The index has already advanced, so an unnamed entry still takes up its cell and leaves a
    // gap.
    if (!f.name) continue;
    QLineEdit* e = AddField(grid, r, c, QString::fromUtf8(f.name), QString::fromUtf8(f.label),
                            f.kind == FieldSpec::Plain ? nullptr : filter, f.kind == FieldSpec::Result);
    if (f.to) *f.to = e;
  }
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const QString& name) {
  auto* l = new QLabel(text, parent);
  if (!name.isEmpty()) l->setObjectName(name);
  return l;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption, int minHeight) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  // Not auto-default, so the button never becomes the default button just because it has focus.
  b->setAutoDefault(false);
  if (minHeight > 0) b->setMinimumHeight(minHeight);
  return b;
}

QLabel* MakeHeading(QWidget* parent, const QString& text) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  // Headings are 1.4 times the widget's base point size, bold and centred.
  f.setPointSizeF(f.pointSizeF() * 1.4);
  f.setBold(true);
  l->setFont(f);
  l->setAlignment(Qt::AlignCenter);
  return l;
}

}  // namespace rs::ui
