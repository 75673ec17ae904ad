#pragma once
// The record files of the structure, bridge and bearing screens: one input
// set per line of a text file in the project's "参数文件" folder, fields as
// typed, separated by ",". The screens list the lines in a combo box, fill
// their fields from the chosen line and append new lines; nothing here ever
// rewrites a record file.
#include <filesystem>
#include <string>
#include <vector>

namespace rs {

class Messages;
class Mxk;

inline constexpr const char* kStructureRecordFile = "结构物参数.txt";
inline constexpr const char* kBridgeRecordFile = "桥梁参数.txt";
inline constexpr const char* kBearingRecordFile = "支座桩基参数.txt";

inline constexpr const char* kRecordAdded = "添加完毕！";
inline constexpr const char* kRecordComma = "数据中不能含有逗号“,”，请检查后重新记录！";

// Every line of a record file, each one list entry (empty when the file is missing).
std::vector<std::string> ReadRecordLines(const std::filesystem::path& file);
// The fields of one record line, split at ",".
std::vector<std::string> SplitRecord(const std::string& line);
// What one field of a record line must hold: any text, or a number (empty
// allowed: the screen then asks for it), optionally a whole number from
// `first` to `last`.
struct RecordField {
  bool number = true;
  int first = 0, last = -1;  // a choice when last >= first
  bool list = false;         // numbers separated by ";"
  bool station = false;      // a design station: a number, optionally followed by "#2"
};
// Why line `lineNo` (1-based) of a record file cannot be used as it stands,
// naming file, line and field; "" when every field is readable. A field that
// a number belongs in and that holds anything else (K1+250.5, 12m) would be
// read as another value, so it is refused instead.
std::string RecordLineProblem(const std::filesystem::path& file, int lineNo, const std::string& line,
                              const std::vector<RecordField>& layout);

// The list position label: selected number + "/" + count ("" for an empty list).
std::string RecordPosition(int selectedIndex, int count);

// The station range of the alignment as the project screens show it on
// loading ("【平:K0+000～K4+900】", design stations), or "" after the message
// "请检查项目的平曲线参数！" when the alignment has no range.
std::string AlignmentRangeLabel(Mxk& mxk, Messages& msgs);

// Appends one record built from `fields` (joined with ","). A field holding a
// "," or a line break would shift every later field of the record, so such a
// record is refused with a message. Write failures are shown too.
bool AppendRecord(const std::filesystem::path& file, const std::vector<std::string>& fields, Messages& msgs);

}  // namespace rs
