#pragma once
// The widget kit of every screen: labelled fields with their
// object names and key filters, buttons, and text conversions.
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <string>

#include "screens/app/key_filter.h"

namespace rs::ui {

inline QString Q(const char* s) { return QString::fromUtf8(s); }
inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QLineEdit* e) { return e->text().toStdString(); }

// A line edit named `name` with an optional key filter.
QLineEdit* MakeField(QWidget* parent, const QString& name, KeyFilterFn filter = nullptr, bool readOnly = false);
// A label and a field side by side in a grid at (row, col), (row, col + 1).
QLineEdit* AddField(QGridLayout* grid, int row, int col, const QString& name, const QString& label,
                    KeyFilterFn filter = nullptr, bool readOnly = false);
// A label named `name` (empty name: unnamed).
QLabel* MakeLabel(QWidget* parent, const QString& text, const QString& name = {});
// A button named `name`; never the default button; at least `minHeight` pixels high when given.
QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption, int minHeight = 0);
// A bold heading line.
QLabel* MakeHeading(QWidget* parent, const QString& text);

}  // namespace rs::ui
