#pragma once
// The horizontal alignment editor's logic (form 平曲线): the grid of line
// elements as texts, its load and save of "平曲线参数.txt", the completion of
// the next element on a double click, the completion of the whole table, the
// end station from a length, a missing spiral radius, and row edits.
//
// Grid: 8 columns, row 0 the header, column 0 the row number, columns 1-7 the
// seven values of a line element (start and end station, start X and Y, start
// azimuth D.MMSS, start and end radius). Rows are 1-based as the grid shows them.
#include <filesystem>
#include <string>
#include <vector>

#include "core/tables.h"
#include "editors/text_table.h"

namespace rs {

class Messages;
class Mxk;

inline constexpr int kAlignmentCols = 8;
const std::vector<std::string>& AlignmentHeaders();
const std::vector<int>& AlignmentColumnTwips();

// Two rows: the header and one empty row numbered 1.
TextTable NewAlignmentTable();
// The table of an alignment file; a missing file is created empty (the table
// then has one empty row). Blank lines of the file are passed over.
TextTable LoadAlignmentTable(const std::filesystem::path& file);
// The rows with all seven values, in grid order (incomplete rows skipped).
std::vector<LineElement> AlignmentRowsToSave(const TextTable& t);
// Writes those rows (atomically) and shows "保存完毕！"; a failed write is
// reported and false returned, the old file staying as it was.
bool SaveAlignmentTable(const TextTable& t, const std::filesystem::path& file, Messages& msgs);

// Double click on row r with the edit box to follow: when r is the last row
// and the row above is complete, appends a numbered row and, with `autoFill`
// (自动计算线元) and r > 1, fills row r's start station, start point, start
// azimuth and start radius from the end of the element above.
struct AlignmentClickResult {
  bool appended = false;
  bool filled = false;
};
AlignmentClickResult AlignmentDoubleClick(TextTable& t, int r, bool autoFill, Mxk& mxk, Messages& msgs);

// 计算: completes the table row by row until a row without end station; only
// while `autoFill` is off. `chained` (依次精确计算) takes every start point
// from the computed end of the row above.
void CompleteAlignmentTable(TextTable& t, bool autoFill, bool chained, Mxk& mxk, Messages& msgs);

// 计算终点桩号: the end station of row r from the start (or the end of row
// r - 1) plus the length text.
void AlignmentEndStationFromLength(TextTable& t, int r, const std::string& lengthText, Messages& msgs);

// 计算小半径 (selector 1) / 计算大半径 (selector 2): the empty radius of row r
// from the other radius, its length and the spiral parameter text.
void AlignmentSpiralRadius(TextTable& t, int r, const std::string& parameterText, int selector, Mxk& mxk,
                           Messages& msgs);

// 删除一行 / 插入一行 (the insert only at the last row while `autoFill` is on).
bool AlignmentDeleteRow(TextTable& t, int r);
bool AlignmentInsertRow(TextTable& t, int r, bool autoFill);

// The texts handed to the two-point spiral screen (揪心) to find the first
// element's start azimuth.
struct TwoPointSpiralTexts {
  std::string x1, y1, r1, x2, y2, r2, l;
};
TwoPointSpiralTexts AlignmentTwoPointSpiral(const TextTable& t);

}  // namespace rs
