#pragma once
// Small pieces shared by the structure and bridge screens: locking a box
// (read-only, optionally with the button-face background), the record list
// combo box, the closing question.
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rs {

class Messages;
class Mxk;

namespace structures_ui {

// Locks or unlocks a box; with `colour` a locked box gets the button-face
// background and an unlocked one white.
void SetLocked(QLineEdit* box, bool locked, bool colour);

// Refills the record list from `lines` with signals blocked, selects `index`
// (clamped; nothing for an empty list) and returns the index selected (-1 when empty).
int FillRecordList(QComboBox* combo, const std::vector<std::string>& lines, int index);
// Refills the list (FillRecordList), applies the selected record to the
// fields through `applySelected` and shows the position in `position`.
void LoadRecordList(QComboBox* combo, QLabel* position, const std::vector<std::string>& lines, int index,
                    const std::function<void()>& applySelected);
// The selected record's line of `file` when every field reads; otherwise its
// problem (file, line, field) is shown and nothing is returned, so the fields
// stay as they are. Nothing either when the list is empty.
using RecordProblemFn = std::string (*)(const std::filesystem::path& file, int lineNo, const std::string& line);
std::optional<std::string> SelectedRecord(QComboBox* combo, Messages& msgs, const std::filesystem::path& file,
                                          RecordProblemFn problem);
// "第i条/共n条" of the list's selection in `position`.
void ShowRecordPosition(QLabel* position, QComboBox* combo);

// The record list row of a screen: its caption, the list `Combo1`, the
// position label `Label7` and the range label `Label19`, added to `top`.
struct RecordRow {
  QComboBox* combo;
  QLabel* position;
  QLabel* range;
};
RecordRow AddRecordRow(QWidget* parent, QBoxLayout* top, const QString& caption, int minWidth);

// The closing question of the 退出 buttons; true on OK.
bool ConfirmQuit(Messages& msgs);

// A station box of design stations, checked before a computation: a station
// in a short chain's gap is refused with its message; one in a long chain's
// repeated stretch asks which pass is meant, once per text: the second pass
// is written into the box ("5060#2", so records and results carry it), the
// first is remembered while the text stays as it is. Without station
// equations nothing is asked. False when the computation must not go on.
class DesignStationBox {
 public:
  explicit DesignStationBox(QLineEdit* box) : box_(box) {}
  bool Resolve(Mxk& mxk, Messages& msgs);

 private:
  QLineEdit* box_;
  QString firstPass_;  // the text last answered with the first pass
};

}  // namespace structures_ui
}  // namespace rs
