#pragma once
// The widget kit of every screen: labelled fields with their
// object names and key filters, buttons, and text conversions.
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <initializer_list>
#include <string>

#include "screens/app/key_filter.h"

namespace rs::ui {

inline QString Q(const char* s) { return QString::fromUtf8(s); }
inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QLineEdit* e) { return e->text().toStdString(); }

// Makes a field a result field: read-only, with the window's background so
// that it does not look like a field to type into (its text can still be
// selected and copied).
void SetResultField(QLineEdit* e);
// A line edit named `name` with an optional key filter.
QLineEdit* MakeField(QWidget* parent, const QString& name, KeyFilterFn filter = nullptr, bool readOnly = false);
// A label and a field side by side in a grid at (row, col), (row, col + 1).
QLineEdit* AddField(QGridLayout* grid, int row, int col, const QString& name, const QString& label,
                    KeyFilterFn filter = nullptr, bool readOnly = false);
// One labelled field of a block (AddFields): where its pointer goes, its
// object name and its label. Inputs and results take the block's key filter,
// results are read-only; plain fields take any key. An entry without a name
// leaves its cell empty.
struct FieldSpec {
  enum Kind { Input, Result, Plain };
  QLineEdit** to = nullptr;
  const char* name = nullptr;
  const char* label = nullptr;
  Kind kind = Input;
};
// Labelled fields laid out from (row, col), `perRow` label-field pairs a row,
// in reading order (each as AddField makes it).
void AddFields(QGridLayout* grid, int row, int col, int perRow, KeyFilterFn filter,
               std::initializer_list<FieldSpec> fields);
// A label named `name` (empty name: unnamed).
QLabel* MakeLabel(QWidget* parent, const QString& text, const QString& name = {});
// A button named `name`; never the default button; at least `minHeight` pixels high when given.
QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption, int minHeight = 0);
// A bold heading line.
QLabel* MakeHeading(QWidget* parent, const QString& text);

}  // namespace rs::ui
