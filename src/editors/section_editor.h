#pragma once
// The width and slope editor's logic (form 路宽横坡): the four cross-section
// tables side by side in one grid of 21 columns, as four blocks of four
// columns (station and three bands) separated by spacer columns, with their
// load from and save to "左宽.txt", "右宽.txt", "左横.txt" and "右横.txt".
#include <filesystem>
#include <string>
#include <vector>

#include "editors/text_table.h"

namespace rs {

class Messages;

inline constexpr int kSectionCols = 21;
const std::vector<std::string>& SectionHeaders();
const std::vector<int>& SectionColumnTwips();
// The spacer columns between the blocks (1, 6, 11, 16).
const std::vector<int>& SectionSpacerColumns();

struct SectionBlock {
  int stationCol;        // first of its four columns
  const char* fileName;  // in the project's "参数文件"
  bool slopes;           // slope block: values saved rounded to 3 decimals in shortest form
};
// Left widths, right widths, left slopes, right slopes, in that order.
const std::vector<SectionBlock>& SectionBlocks();

TextTable NewSectionTable();
// The table of the four files of `paramFolder`. When none exists the table is
// empty and nothing is created; otherwise the missing ones are created empty.
TextTable LoadSectionTable(const std::filesystem::path& paramFolder);
// The lines of one block as they are saved: rows 1, 2, ... up to the first row
// with an empty cell in the block.
std::vector<std::string> SectionBlockLines(const TextTable& t, const SectionBlock& block);
// Writes the four files (each atomically) and shows "保存完毕！"; a failed
// write is reported and false returned.
bool SaveSectionTable(const TextTable& t, const std::filesystem::path& paramFolder, Messages& msgs);
// Double click on the last row always appends a numbered row.
bool SectionDoubleClick(TextTable& t, int r);

}  // namespace rs
