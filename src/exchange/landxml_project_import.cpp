// Importing a LandXML route into the current project: the file read and
// refused with its message, a summary and the question, then the parameter
// tables replaced all together after a backup of every table.
#include <optional>
#include <string>
#include <vector>

#include "core/mxk.h"
#include "core/station_equation.h"
#include "exchange/landxml.h"
#include "exchange/landxml_internal.h"
#include "platform/file_set.h"
#include "platform/messages.h"
#include "platform/text_file.h"
#include "project/workspace.h"

namespace rs {

namespace {

using namespace landxml;

// Files larger than 512 MiB (512 << 20 = 536,870,912 bytes) are refused before any byte is read.
constexpr std::uintmax_t kMaxLandXmlBytes = 512ull << 20;

}  // namespace

LandXmlImportResult ImportLandXml(const Workspace& ws, Messages& msgs, const fs::path& file,
                                  const LandXmlOptions& options) {
  LandXmlImportResult res;
  const std::string name = PathToUtf8(file);
  std::error_code ec;
  // The size is checked first, so a missing or oversized file is never read; a failed size query
  // also leaves bytes empty.
  const auto size = fs::file_size(file, ec);
  std::optional<std::string> bytes;
  if (!ec && size <= kMaxLandXmlBytes) bytes = ReadFileBytes(file);
  if (!bytes) {
    // A size error or an oversized file gets the "missing or too large" message; a file that
    // passed the size check but could not be read gets the plain one.
    res.error = ec || size > kMaxLandXmlBytes ? "无法读取文件（不存在或过大）：" + name : "无法读取文件：" + name;
    msgs.Error(res.error);
    return res;
  }
  res.route = ReadLandXmlRoute(*bytes, name, options);
  // A route the reader refuses ends the import as Refused with the reader's own message, before
  // any question is asked.
  if (!res.route.ok) {
    res.error = res.route.error;
    res.outcome = LandXmlImportOutcome::Refused;
    msgs.Error(res.error);
    return res;
  }
  const LandXmlRoute& r = res.route;
  std::string summary = "线形“" + r.alignment + "”：" + std::to_string(r.elements.size()) + "个线元，桩号 " +
                        FormatStation(r.elements.front().k0, ws.StationPrefix) + " 至 " +
                        FormatStation(r.elements.back().k1, ws.StationPrefix) + "；";
  summary += r.hasProfile ? std::to_string(r.profile.size()) + "个变坡点；" : "文件中没有纵断面，竖曲线参数不变；";
  // The old breaks belong to the old route: they never survive an import.
  if (!r.chainBreaks.empty())
    summary += std::to_string(r.chainBreaks.size()) + "处断链。";
  else if (ProjectHasChainBreaks(ws))
    summary += "导入后没有断链，本项目原有的断链（" + std::string(kChainBreakFile) + "）将清空。";
  else
    summary += "没有断链。";
  // The misfit is held in metres and shown in millimetres with two decimals, e.g. 0.0123 → "12.30
  // mm".
  summary += "\n线元终点与文件坐标最大相差 " + Fixed(r.worstMisfit * 1000, 2) + " mm";
  if (!r.worstMisfitAt.empty()) summary += "（" + r.worstMisfitAt + "）";
  summary += "。";
  if (!r.warnings.empty()) {
    std::string w = "导入提示：";
    for (const auto& s : r.warnings) w += "\n" + s;
    // Reader warnings come as their own message, one per line, before the replacement question.
    msgs.Show({w, "提示", MsgIcon::Warning, MsgButtons::Ok});
  }
  const std::string question = summary + "\n导入将替换本项目的平曲线参数、断链" +
                               std::string(r.hasProfile ? "和竖曲线参数" : "") +
                               "，原参数文件先备份到“参数文件/备份”。是否导入？";
  // Declining writes nothing and leaves every table as it was.
  if (!msgs.Confirm(question, "提示", MsgButtons::YesNo)) {
    res.outcome = LandXmlImportOutcome::Declined;
    return res;
  }
  std::vector<FileContent> files;
  std::string text;
  // Each table is written with CRLF line ends and encoded to GB18030.
  for (const auto& e : r.elements) text += AlignmentLine(e) + "\r\n";
  files.push_back({kAlignmentFile, Utf8ToGb18030(text)});
  text.clear();
  for (const auto& b : r.chainBreaks) text += ChainBreakLine(b) + "\r\n";
  // The chain-break file is always written, even when empty, so the old breaks are cleared.
  files.push_back({kChainBreakFile, Utf8ToGb18030(text)});
  // Without a profile in the file, the profile table is left out of the replacement and keeps its
  // current rows.
  if (r.hasProfile) {
    text.clear();
    for (const auto& p : r.profile) text += ProfileLine(p) + "\r\n";
    files.push_back({kProfileFile, Utf8ToGb18030(text)});
  }
  // Every parameter table is backed up, not only the two replaced, into the
  // same "参数文件/备份" as the route workbook conversion uses.
  const std::vector<std::string> tables = {kAlignmentFile,  kProfileFile,   kLeftSlopeFile, kRightSlopeFile,
                                           kLeftWidthFile, kRightWidthFile, kChainBreakFile};
  FileSetReplacement rep =
      ReplaceTableFilesWithBackup(ws.ParamFolder(), files, tables, ws.ParamFolder() / PathFromUtf8("备份"));
  // The backup folder is recorded before the success check, so a failed swap still reports where
  // the backup went.
  res.backupFolder = rep.backup;
  if (!rep.ok) {
    res.error = rep.error;
    msgs.Error(res.error);
    return res;
  }
  res.files = rep.written;
  res.outcome = LandXmlImportOutcome::Imported;
  msgs.Info("LandXML导入完毕，原参数文件已备份到：" + PathToUtf8(rep.backup));
  return res;
}

}  // namespace rs
