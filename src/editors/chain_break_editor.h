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

}  // namespace rs
