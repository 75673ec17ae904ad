/*
 * Reads, checks and appends the comma-separated record files of the structure, bridge and bearing
 * screens, and builds two labels those screens show. A screen reads lines with ReadRecordLines
 * and, before splitting a chosen line into its boxes, checks it with RecordLineProblem against a
 * per-field RecordField layout. New lines go through AppendRecord, which refuses any field that
 * would upset that splitting.
 */
#include "structures/records.h"

#include "core/formats.h"
#include "core/mxk.h"
#include "core/station_equation.h"
#include "platform/messages.h"
#include "platform/text_file.h"
#include "project/workspace.h"

namespace rs {

std::vector<std::string> ReadRecordLines(const std::filesystem::path& file) { return ReadTextLines(file); }

std::vector<std::string> SplitRecord(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  // Empty fields are kept: "a,,b," gives "a", "", "b", "", and an empty line gives one empty
  // field.
  while (true) {
    size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return fields;
}

std::string RecordLineProblem(const std::filesystem::path& file, int lineNo, const std::string& line,
                              const std::vector<RecordField>& layout) {
  const std::string where = "记录文件【" + PathToUtf8(file.filename()) + "】第" + std::to_string(lineNo) + "行";
  const auto fields = SplitRecord(line);
  // Only surplus fields are refused. A shorter line passes, and its missing trailing fields are
  // left to the screen.
  if (fields.size() > layout.size())
    return where + "有" + std::to_string(fields.size()) + "个数据，多于" + std::to_string(layout.size()) +
           "个，请检查：" + PathToUtf8(file);
  for (size_t i = 0; i < fields.size(); ++i) {
    const RecordField& spec = layout[i];
    const std::string& text = fields[i];
    // Text fields and blank number fields need no check.
    if (!spec.number || text.find_first_not_of(" \t") == std::string::npos) continue;
    const std::string field = "第" + std::to_string(i + 1) + "个数据";
    if (spec.list) {
      size_t start = 0;
      // Using <= also checks the entry after the last ";". Blank entries are skipped, so "1;;2;"
      // passes.
      while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        const std::string entry = text.substr(start, end - start);
        if (entry.find_first_not_of(" \t") != std::string::npos && !ParseNumberStrict(entry))
          return where + field + "不是以“;”分隔的数字：" + text + "，请检查：" + PathToUtf8(file);
        start = end + 1;
      }
      continue;
    }
    std::string_view number = text;
    if (spec.station) {
      // A long chain's second pass is written "5060#2".
      const std::string_view mark = kSecondOccurrenceMark;
      // Trailing blanks are cut first, and the mark is removed only when something precedes it:
      // "5060#2 " is read as 5060, while a bare "#2" stays and fails as a number.
      const size_t end = number.find_last_not_of(" \t");
      number = number.substr(0, end + 1);
      if (number.size() > mark.size() && number.substr(number.size() - mark.size()) == mark)
        number.remove_suffix(mark.size());
    }
    const auto value = ParseNumberStrict(number);
    if (!value) return where + field + "不是数字：" + text + "，请检查：" + PathToUtf8(file);
    // A choice field must be whole and within range. With first 1 and last 3, "2" passes, while
    // "2.5" and "4" are refused.
    if (spec.last >= spec.first && (*value != Int(*value) || *value < spec.first || *value > spec.last))
      return where + field + "只能是" + std::to_string(spec.first) + "～" + std::to_string(spec.last) +
             "的整数：" + text + "，请检查：" + PathToUtf8(file);
  }
  return {};
}

std::string RecordPosition(int selectedIndex, int count) {
  // Index 0 of 5 gives "1/5". No selection (−1) or an empty list gives "".
  if (count <= 0 || selectedIndex < 0) return {};
  return std::to_string(selectedIndex + 1) + "/" + std::to_string(count);
}

std::string AlignmentRangeLabel(Mxk& mxk, Messages& msgs) {
  mxk.RefreshAlignmentRange();
  // Both ends at zero is taken to mean the alignment has no range.
  if (mxk.AlignmentStartStation == 0 && mxk.AlignmentEndStation == 0) {
    msgs.Error("请检查项目的平曲线参数！", "错误提示");
    return {};
  }
  // In design stations, as every station these screens take and show.
  const StationEquation eq = ProjectStationEquation(mxk, nullptr);
  const std::string& prefix = mxk.workspace().StationPrefix;
  return "【平:" + eq.Text(eq.ToDesign(mxk.AlignmentStartStation), prefix, true) + "～" +
         eq.Text(eq.ToDesign(mxk.AlignmentEndStation), prefix, true) + "】";
}

bool AppendRecord(const std::filesystem::path& file, const std::vector<std::string>& fields, Messages& msgs) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    // Every field is checked before anything is written, so a refused record leaves the file
    // untouched.
    if (fields[i].find_first_of(",\r\n") != std::string::npos) {
      msgs.Error(kRecordComma);
      return false;
    }
    // Commas go only between fields, so a record line has no trailing comma.
    if (i) line += ',';
    line += fields[i];
  }
  std::string error;
  if (!AppendTextLine(file, line, &error)) {
    msgs.Error("记录文件写入失败：" + error);
    return false;
  }
  return true;
}

}  // namespace rs
