#pragma once
// The frame of the stand-alone calculators: a top-level window with the
// form's object name and title, a column with an optional heading, framed
// groups of fields and rows of named buttons.
#include <QBoxLayout>
#include <QGridLayout>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <cstddef>
#include <utility>

namespace rs {

class CalculatorScreen : public QWidget {
 protected:
  CalculatorScreen(QWidget* parent, const char* form, const char* title);

  // The window's column, with the heading on top when one is given.
  QVBoxLayout* Column(const char* heading = nullptr);
  // A group box (titled when `title` is given) added to `into` (the window's
  // column when null), and the grid that lays out its contents.
  QGridLayout* Group(const char* title = nullptr, QBoxLayout* into = nullptr);
  // Buttons (object name, caption) in one row at the foot of the window's
  // column, pushed to the right when `right`; returned in order.
  template <std::size_t N>
  std::array<QPushButton*, N> ButtonRow(const std::pair<const char*, const char*> (&buttons)[N], bool right = false) {
    std::array<QPushButton*, N> out{};
    QHBoxLayout* row = NewButtonRow(right);
    for (std::size_t i = 0; i < N; ++i) out[i] = AddButton(row, buttons[i].first, buttons[i].second);
    return out;
  }

 private:
  QHBoxLayout* NewButtonRow(bool right);
  QPushButton* AddButton(QHBoxLayout* row, const char* name, const char* caption);
  QVBoxLayout* column_ = nullptr;
};

}  // namespace rs
