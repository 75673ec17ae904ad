#include "structures/records.h"

#include "core/formats.h"
#include "core/mxk.h"
#include "platform/messages.h"
#include "project/workspace.h"
#include "platform/text_file.h"

namespace rs {

std::vector<std::string> ReadRecordLines(const std::filesystem::path& file) { return ReadTextLines(file); }

std::vector<std::string> SplitRecord(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return fields;
}

std::string RecordPosition(int selectedIndex, int count) {
  if (count <= 0 || selectedIndex < 0) return {};
  return std::to_string(selectedIndex + 1) + "/" + std::to_string(count);
}

std::string AlignmentRangeLabel(Mxk& mxk, Messages& msgs) {
  mxk.RefreshAlignmentRange();
  if (mxk.AlignmentStartStation == 0 && mxk.AlignmentEndStation == 0) {
    msgs.Error("请检查项目的平曲线参数！", "错误提示");
    return {};
  }
  const std::string& prefix = mxk.workspace().StationPrefix;
  return "【平:" + FormatStationSigned(mxk.AlignmentStartStation, prefix) + "～" +
         FormatStationSigned(mxk.AlignmentEndStation, prefix) + "】";
}

bool AppendRecord(const std::filesystem::path& file, const std::vector<std::string>& fields, Messages& msgs) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].find_first_of(",\r\n") != std::string::npos) {
      msgs.Error(kRecordComma);
      return false;
    }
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
