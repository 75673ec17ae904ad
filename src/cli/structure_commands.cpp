// Commands of the structure and bridge screens: one saved record computed
// and written to its result file (and, for a bridge, drawn into the plan).
#include <cstdio>

#include "cli/cli.h"
#include "core/formats.h"
#include "drawing/cad.h"
#include "platform/text_file.h"
#include "structures/bridge.h"
#include "structures/plan_file.h"
#include "structures/records.h"
#include "structures/structure.h"

namespace rs::cli {
namespace {

void PrintPath(const std::filesystem::path& p) { std::printf("%s\n", PathToUtf8(p).c_str()); }

// The number N of "--record N" (1-based line of a record file).
int TakeRecordNumber(Context& c) {
  auto text = c.TakeOption("--record");
  if (!text) throw CliError{"需要 --record N（记录文件中的行号，从1开始）"};
  const double n = Context::Number(*text, "记录行号");
  if (n < 1 || n != Int(n) || n > 1e9) throw CliError{"记录行号必须是正整数：" + *text};
  return static_cast<int>(n);
}

// Selects the project and returns line n of its record file.
std::string RecordLine(Context& c, int n, const char* file, std::vector<std::string> (*read)(const Workspace&)) {
  c.NoMoreArguments();
  c.RequireProject({{kAlignmentFile, 7}, {kProfileFile, 3}});
  const auto lines = read(c.ws);
  if (static_cast<size_t>(n) > lines.size())
    throw CliError{std::string(file) + " 中没有第 " + std::to_string(n) + " 条记录（共 " + std::to_string(lines.size()) +
                   " 条）"};
  return lines[static_cast<size_t>(n) - 1];
}

int Structure(Context& c) {
  const int n = TakeRecordNumber(c);
  const auto format = TakePointFormat(c);
  StructureFields f;
  ApplyStructureRecord(RecordLine(c, n, kStructureRecordFile, ReadStructureRecords), f);
  const StructureComputation r = ComputeStructure(c.mxk, c.msgs, f);
  if (r.stop == StructureComputation::Stop::OutOfRange) {
    std::fprintf(stderr, "错误: 结构桩号 %s 超出平曲线范围\n", FormatStation(f.pk, c.ws.StationPrefix).c_str());
    return kExitOutOfRange;
  }
  if (!r.points) return kExitError;
  std::filesystem::path file;
  if (!WriteStructureResult(c.ws, f.pk, BoxesOf(*r.points), c.msgs, &file)) return kExitError;
  PrintPath(file);
  if (format)
    WriteBatchPoints(c, file, StructureFieldPoints(TextToNumber(f.pk), c.ws.StationPrefix, BoxesOf(*r.points)), *format);
  return kExitOk;
}

int Bridge(Context& c) {
  const int n = TakeRecordNumber(c);
  const bool dxf = c.TakeFlag("--dxf");
  const auto format = TakePointFormat(c);
  std::vector<FieldPoint> points;
  BridgeFields f;
  ApplyBridgeRecord(RecordLine(c, n, kBridgeRecordFile, ReadBridgeRecords), f);
  DrawingSession session;
  Cad cad(&session, c.msgs);
  const BridgeBatchResult r = RunBridgeBatch(c.mxk, c.msgs, f, dxf ? &cad : nullptr, {}, format ? &points : nullptr);
  if (!r.written) return kExitError;
  PrintPath(r.file);
  if (format) WriteBatchPoints(c, r.file, points, *format);
  if (r.saved) PrintPath(PlanDrawingPath(c.ws));
  return r.completed ? kExitOk : kExitOutOfRange;
}

const bool registered = [] {
  auto& m = Commands();
  m["structure"] = Structure;
  m["bridge"] = Bridge;
  return true;
}();

}  // namespace
}  // namespace rs::cli
