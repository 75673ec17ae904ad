/*
 * Edits four station-keyed blocks side by side in one grid: left and right widths, and left and
 * right slopes, each with a change station and three values. SectionBlocks gives each block's
 * start column and file. Narrow spacer columns separate the blocks. Each block loads and saves
 * independently, so blocks may have different lengths.
 */
#include "editors/section_editor.h"

#include "core/formats.h"
#include "core/tables.h"
#include "platform/messages.h"
#include "platform/text_file.h"

namespace rs {

const std::vector<std::string>& SectionHeaders() {
  static const std::vector<std::string> h = {
      "序号", "", "变化桩号", "左宽1", "左宽2", "左宽3", "", "变化桩号", "右宽1", "右宽2", "右宽3",
      "",     "变化桩号", "左坡1", "左坡2", "左坡3", "", "变化桩号", "右坡1", "右坡2", "右坡3"};
  return h;
}

const std::vector<int>& SectionColumnTwips() {
  static const std::vector<int> w = {500, 10,  1200, 800, 800, 800, 30,  1200, 800, 800, 800,
                                     30,  1200, 800, 800, 800, 30,  1200, 800, 800, 800};
  return w;
}

const std::vector<int>& SectionSpacerColumns() {
  // Narrow unlabelled columns between the blocks.
  static const std::vector<int> s = {1, 6, 11, 16};
  return s;
}

const std::vector<SectionBlock>& SectionBlocks() {
  // Each block is its station column, the three value columns after it, its file, and whether it
  // holds slopes.
  static const std::vector<SectionBlock> b = {
      {2, "左宽.txt", false}, {7, "右宽.txt", false}, {12, "左横.txt", true}, {17, "右横.txt", true}};
  return b;
}

TextTable NewSectionTable() {
  TextTable t(2, kSectionCols);
  t.SetHeader(SectionHeaders());
  t.NumberRow(1);
  return t;
}

TextTable LoadSectionTable(const std::filesystem::path& folder) {
  TextTable t = NewSectionTable();
  std::error_code ec;
  bool any = false;
  // When none of the four files exists the empty table is returned and no file is created.
  // Otherwise any missing file is created empty.
  for (const auto& b : SectionBlocks()) any = any || std::filesystem::exists(folder / PathFromUtf8(b.fileName), ec);
  if (!any) return t;
  std::vector<std::vector<std::vector<std::string>>> files;
  size_t longest = 0;
  for (const auto& b : SectionBlocks()) {
    const auto path = folder / PathFromUtf8(b.fileName);
    if (!std::filesystem::exists(path, ec)) EnsureFile(path);
    std::vector<std::vector<std::string>> rows;
    for (const auto& line : ReadTextLines(path)) {
      auto fields = SplitFields(line);
      if (!fields.empty()) rows.push_back(std::move(fields));
    }
    longest = std::max(longest, rows.size());
    files.push_back(std::move(rows));
  }
  // Sized for the longest file plus header and one empty row; shorter blocks leave their lower
  // cells empty.
  t.SetRows(static_cast<int>(longest) + 2);
  for (size_t k = 0; k < files.size(); ++k) {
    const int col = SectionBlocks()[k].stationCol;
    int a = 0;
    for (const auto& fields : files[k]) {
      ++a;
      t.NumberRow(a);
      t.Set(a, col, FormatFixed(TextToNumber(fields[0]), 3));
      for (int v = 1; v <= 3; ++v)
        if (static_cast<size_t>(v) < fields.size()) t.Set(a, col + v, fields[v]);
    }
    // Numbers the row after this block's data, so every row up to longest + 1 ends up numbered.
    t.NumberRow(a + 1);
  }
  return t;
}

std::vector<std::string> SectionBlockLines(const TextTable& t, const SectionBlock& b) {
  std::vector<std::string> lines;
  // Stops at this block's first incomplete row, so each block saves only its own leading complete
  // rows.
  for (int r = 1; r < t.Rows() && t.Complete(r, b.stationCol, b.stationCol + 3); ++r) {
    WidthRow row{t.Number(r, b.stationCol), {t.Number(r, b.stationCol + 1), t.Number(r, b.stationCol + 2),
                                             t.Number(r, b.stationCol + 3)}};
    lines.push_back(b.slopes ? SlopeLine(row) : WidthLine(row));
  }
  return lines;
}

bool SaveSectionTable(const TextTable& t, const std::filesystem::path& folder, Messages& msgs) {
  // Files are written one after another; a failure stops there, leaving the files already written
  // in place.
  for (const auto& b : SectionBlocks()) {
    std::string error;
    if (!WriteTextLines(folder / PathFromUtf8(b.fileName), SectionBlockLines(t, b), &error)) {
      msgs.Error("保存失败：" + error);
      return false;
    }
  }
  msgs.Info("保存完毕！");
  return true;
}

bool SectionDoubleClick(TextTable& t, int r) { return AppendRowOnDoubleClick(t, r, 1, 0); }

}  // namespace rs
