#pragma once
// The vertical-curve editor's logic (form 竖曲线) and its result table (form
// 竖曲线成果表): the grid of grade-change points as texts, the load and save
// of "竖曲线参数.txt", and the derived columns of the result table by the
// traditional (parabola) and the exact (circular arc) formulas.
//
// Editor grid: 4 columns (number, station, elevation, radius), row 0 the
// header; a row is complete when columns 1-3 are non-empty.
#include <filesystem>
#include <string>
#include <vector>

#include "core/tables.h"
#include "editors/text_table.h"

namespace rs {

class Messages;

inline constexpr int kProfileCols = 4;
const std::vector<std::string>& ProfileHeaders();
const std::vector<int>& ProfileColumnTwips();

TextTable NewProfileTable();
// The table of a profile file; a missing file is created empty. Blank lines
// are passed over.
TextTable LoadProfileTable(const std::filesystem::path& file);
// The complete rows in grid order.
std::vector<ProfilePoint> ProfileRowsToSave(const TextTable& t);
// Writes them (atomically, radius without sign) and shows "保存完毕！"; a
// failed write is reported and false returned.
bool SaveProfileTable(const TextTable& t, const std::filesystem::path& file, Messages& msgs);
// Double click on row r: appends a numbered row when r is the last row and
// the row above is complete.
bool ProfileDoubleClick(TextTable& t, int r);

// ---- Result table ----
inline constexpr int kProfileResultCols = 11;
const std::vector<std::string>& ProfileResultHeaders();
const std::vector<int>& ProfileResultColumnTwips();

enum class VcFormula { Traditional, Exact };  // 传统计算 / 精确计算

// The result table of an editor grid in its current state: the complete rows
// up to the first incomplete one, then one empty row; with four or more
// points the derived columns by `formula`.
TextTable ProfileResultTable(const TextTable& editor, VcFormula formula);
// Recomputes the derived columns from the table's own columns 1 to 3 for the
// points of rows 1 to Rows() - 2, only when there are more than three.
void ComputeProfileDerived(TextTable& result, VcFormula formula);

}  // namespace rs
