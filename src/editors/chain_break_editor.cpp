/*
 * Edits station-equation breaks: each grid row holds a back and an ahead station. Rows are read up
 * to the first incomplete one and saved only after CheckChainBreaks accepts them against the
 * station range of the project's alignment. The same file also converts design stations typed in
 * other editors' grids into continuous stations. That conversion uses the project's
 * StationEquation and works on a copy, so a refusal leaves the grid unchanged.
 */
#include "editors/chain_break_editor.h"

#include <algorithm>

#include "core/formats.h"
#include "core/mxk.h"
#include "platform/messages.h"
#include "platform/text_file.h"
#include "project/workspace.h"

namespace rs {

const std::vector<std::string>& ChainBreakHeaders() {
  static const std::vector<std::string> h = {"序号", "断前桩号", "断后桩号"};
  return h;
}

const std::vector<int>& ChainBreakColumnTwips() {
  static const std::vector<int> w = {500, 1500, 1500};
  return w;
}

TextTable NewChainBreakTable() {
  TextTable t(2, kChainBreakCols);
  t.SetHeader(ChainBreakHeaders());
  t.NumberRow(1);
  return t;
}

TextTable LoadChainBreakTable(const std::filesystem::path& file) {
  TextTable t = NewChainBreakTable();
  const auto rows = ReadChainBreaks(file);
  // Header, one row per break, plus one empty numbered row to type into.
  t.SetRows(static_cast<int>(rows.size()) + 2);
  for (size_t i = 0; i < rows.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    t.NumberRow(r);
    t.Set(r, 1, FormatFixed(rows[i].back, 3));
    t.Set(r, 2, FormatFixed(rows[i].ahead, 3));
  }
  t.NumberRow(static_cast<int>(rows.size()) + 1);
  return t;
}

std::vector<ChainBreak> ChainBreakTableRows(const TextTable& t) {
  std::vector<ChainBreak> rows;
  // Unlike the alignment grid, reading stops at the first incomplete row, so rows after a gap are
  // not saved.
  for (int r = 1; r < t.Rows() && t.Complete(r, 1, 2); ++r) rows.push_back({t.Number(r, 1), t.Number(r, 2)});
  return rows;
}

bool SaveChainBreakTable(const TextTable& t, Mxk& mxk, Messages& msgs) {
  const auto rows = ChainBreakTableRows(t);
  double start = 0, end = 0;
  const auto& table = mxk.AlignmentTable();
  if (!table.empty()) {
    // Min and max take the range whether the alignment runs up or down; an empty alignment leaves
    // the range 0 to 0.
    start = std::min(table.front().k0, table.back().k1);
    end = std::max(table.front().k0, table.back().k1);
  }
  std::vector<int> lines;
  // Line numbers are the 1-based positions the rows will have in the saved file.
  for (size_t i = 0; i < rows.size(); ++i) lines.push_back(static_cast<int>(i) + 1);
  if (std::string problem = CheckChainBreaks(rows, lines, kChainBreakFile, start, end); !problem.empty()) {
    msgs.Error(problem + "，未保存！");
    return false;
  }
  std::string error;
  // Written to the workspace's parameter file rather than a path passed in.
  if (!WriteChainBreaks(mxk.workspace().ParamFile(kChainBreakFile), rows, &error)) {
    msgs.Error("保存失败：" + error);
    return false;
  }
  msgs.Info("保存完毕！");
  return true;
}

int DesignStationsToContinuous(TextTable& t, int column, const StationEquation& eq, Messages& msgs,
                               std::string_view prefix) {
  std::vector<std::pair<int, double>> converted;
  for (int r = 1; r < t.Rows(); ++r) {
    const std::string& text = t.At(r, column);
    // Cells holding only spaces or tabs are skipped and not counted.
    if (text.find_first_not_of(" \t") == std::string::npos) continue;
    DesignStation d = DesignStationOrNumber(text);
    const auto c = eq.ToContinuous(d);
    if (c.status != StationEquation::Status::Ok) {
      msgs.Error("第" + std::to_string(r) + "行桩号：" + eq.Refusal(c, d, prefix), "断链提示");
      return -1;
    }
    double station = c.station;
    // An ambiguous station with no pass mark makes the user choose; cancelling refuses the whole
    // column.
    if (c.ambiguous && !d.second) {
      const auto chosen = ChooseDesignStation(eq, d.station, msgs, prefix);
      if (!chosen) return -1;
      station = eq.ToContinuous(*chosen).station;
    }
    converted.push_back({r, station});
  }
  // Cells are written only after every cell has converted, which keeps the column all or nothing.
  for (const auto& [r, station] : converted) t.Set(r, column, FormatFixed(station, 3));
  return static_cast<int>(converted.size());
}

bool ConvertTableDesignStations(TextTable& t, const std::vector<int>& columns, Mxk& mxk, Messages& msgs) {
  std::string problem;
  const StationEquation eq = ProjectStationEquation(mxk, &problem);
  if (!problem.empty()) {
    msgs.Error(problem);
    return false;
  }
  if (eq.Empty()) {
    msgs.Info("本项目没有断链，设计桩号即连续桩号，无需换算。", "提示");
    return false;
  }
  if (!msgs.Confirm("将表中的桩号视为设计桩号，换算为连续桩号？\r\n换算后请核对再保存；不保存则参数文件不变。", "提示",
                    MsgButtons::OkCancel))
    return false;
  // Works on a copy so that a refusal in a later column also leaves the earlier columns unchanged.
  TextTable converted = t;
  int n = 0;
  for (int column : columns) {
    const int k = DesignStationsToContinuous(converted, column, eq, msgs, mxk.workspace().StationPrefix);
    if (k < 0) return false;
    n += k;
  }
  t = converted;
  msgs.Info("已将" + std::to_string(n) + "个桩号换算为连续桩号，请核对后保存。", "提示");
  return true;
}

}  // namespace rs
