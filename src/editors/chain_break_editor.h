#pragma once
// The station-equation editor's logic (form 断链): one break a row, back and
// ahead design station, loaded from and saved to "断链.txt" after its check.
#include <filesystem>
#include <string>
#include <vector>

#include "core/station_equation.h"
#include "editors/text_table.h"

namespace rs {

class Messages;
class Mxk;

inline constexpr int kChainBreakCols = 3;
const std::vector<std::string>& ChainBreakHeaders();
const std::vector<int>& ChainBreakColumnTwips();

TextTable NewChainBreakTable();
// The table of the file: one row a break (stations with three decimals) and an
// empty numbered row to type into. A missing file gives an empty table.
TextTable LoadChainBreakTable(const std::filesystem::path& file);
// The breaks of rows 1, 2, … up to the first row with an empty cell.
std::vector<ChainBreak> ChainBreakTableRows(const TextTable& t);
// Checks the rows against the current project's alignment and writes the
// file; an unsound table is refused with the check's message (naming the row
// as the line it would be saved on) and nothing is written.
bool SaveChainBreakTable(const TextTable& t, Mxk& mxk, Messages& msgs);

// A table editor's station column typed in design stations (a design
// document's profile or width table) converted in place to the continuous
// stations the tables hold, three decimals. Every non-empty cell of `column`
// from row 1 on is read as a design station ("#2" for a long chain's second
// pass; an unmarked one in the stretch asks which pass is meant). All or
// nothing: a cell that names no point is refused with a message naming its
// row, and the table is left as it was. Returns the number of cells converted,
// or -1 when refused.
int DesignStationsToContinuous(TextTable& t, int column, const StationEquation& eq, Messages& msgs,
                               std::string_view prefix);
// The editors' 设计桩号→连续桩号 over the station `columns` of a grid: with
// the project's breaks, after a question, every column converted (all or
// nothing) and a closing message; without breaks a message that there is
// nothing to convert. True when `t` was changed (the file waits for 保存).
bool ConvertTableDesignStations(TextTable& t, const std::vector<int>& columns, Mxk& mxk, Messages& msgs);

}  // namespace rs
