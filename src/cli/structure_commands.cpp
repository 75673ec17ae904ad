// Commands of the structure and bridge screens: one saved record computed
// and written to its result file (and, for a bridge, drawn into the plan).
#include <cmath>
#include <cstdio>
#include <optional>

#include "cli/cli.h"
#include "core/formats.h"
#include "drawing/cad.h"
#include "platform/text_file.h"
#include "structures/bearing.h"
#include "structures/bridge.h"
#include "structures/corners.h"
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

using RecordCheck = std::string (*)(const std::filesystem::path&, int, const std::string&);

// Selects the project and returns line n of its record file, after checking
// every field of it. The stations of a record are design stations, as typed
// on the screen; --continuous does not apply to them.
std::string RecordLine(Context& c, int n, const char* file, std::vector<std::string> (*read)(const Workspace&),
                       RecordCheck check) {
  c.NoMoreArguments();
  if (c.continuousInput) throw CliError{std::string(file) + " 中的桩号是设计桩号，不能与 --continuous 同用"};
  c.RequireProject({kAlignmentFile, kProfileFile});
  const auto lines = read(c.ws);
  if (static_cast<size_t>(n) > lines.size())
    throw CliError{std::string(file) + " 中没有第 " + std::to_string(n) + " 条记录（共 " + std::to_string(lines.size()) +
                   " 条）"};
  const std::string& line = lines[static_cast<size_t>(n) - 1];
  if (std::string problem = check(c.ws.ParamFile(file), n, line); !problem.empty()) throw CliError{problem};
  return line;
}

// A record's station fields must name points: a station in a short chain's
// gap (or a misplaced "#2") stops the command with exit status 3.
void CheckRecordStations(Context& c, std::initializer_list<std::pair<const std::string*, const char*>> fields) {
  for (const auto& [text, what] : fields) c.ContinuousStation(*text, what);
}

// Record n of the structure file computed into `r`: the exit status when it
// cannot be (its message shown), else 0.
int ComputeStructureRecord(Context& c, int n, StructureFields& f, StructureComputation& r) {
  ApplyStructureRecord(RecordLine(c, n, kStructureRecordFile, ReadStructureRecords, StructureRecordProblem), f);
  CheckRecordStations(c, {{&f.station, "结构桩号"}});
  r = ComputeStructure(c.mxk, c.msgs, f);
  if (r.stop == StructureComputation::Stop::NoSuchStation) return kExitOutOfRange;  // its message is shown
  if (r.stop == StructureComputation::Stop::OutOfRange) {
    std::fprintf(stderr, "错误: 结构桩号 %s 超出平曲线范围\n", FieldStationText(f.station, c.ws.StationPrefix).c_str());
    return kExitOutOfRange;
  }
  return r.points ? kExitOk : kExitError;
}

int Structure(Context& c) {
  const int n = TakeRecordNumber(c);
  const auto format = TakePointFormat(c);
  StructureFields f;
  StructureComputation r;
  if (const int status = ComputeStructureRecord(c, n, f, r); status != kExitOk) return status;
  std::filesystem::path file;
  if (!WriteStructureResult(c.ws, f.station, BoxesOf(*r.points), c.msgs, &file)) return kExitError;
  PrintPath(file);
  if (format)
    WriteBatchPoints(c, file,
                     StructureFieldPoints(DesignStationOrNumber(f.station), c.ws.StationPrefix, BoxesOf(*r.points)),
                     *format);
  return kExitOk;
}

// The plan drawing's modification time, to tell whether a run saved it.
std::filesystem::file_time_type PlanStamp(const Workspace& ws) {
  std::error_code ec;
  const auto t = std::filesystem::last_write_time(PlanDrawingPath(ws), ec);
  return ec ? std::filesystem::file_time_type::min() : t;
}
void PrintPlanIfSaved(const Workspace& ws, std::filesystem::file_time_type before) {
  if (PlanStamp(ws) != before) PrintPath(PlanDrawingPath(ws));
}

// 平面展图 of a structure record: computed, drawn into the plan drawing, saved
// after the question (--yes).
int StructurePlot(Context& c) {
  const int n = TakeRecordNumber(c);
  StructureFields f;
  StructureComputation r;
  if (const int status = ComputeStructureRecord(c, n, f, r); status != kExitOk) return status;
  DrawingSession session;
  Cad cad(&session, c.msgs);
  const auto before = PlanStamp(c.ws);
  if (!DrawStructure(cad, c.ws, c.msgs,
                     {r.centre, r.tangent, *r.points, FieldStationText(f.station, c.ws.StationPrefix),
                      TextToNumber(f.crossingAngle)}))
    return kExitError;
  PrintPlanIfSaved(c.ws, before);
  return kExitOk;
}

// Bearing pads or piles of a record, pier by pier, into the plan drawing.
int Bearings(Context& c, bool pads) {
  const int n = TakeRecordNumber(c);
  BearingFields f;
  ApplyBearingRecord(RecordLine(c, n, kBearingRecordFile, ReadBearingRecords, BearingRecordProblem), f);
  CheckRecordStations(c, {{&f.firstPierStation, "起点桩号"}, {&f.lastPierStation, "终点桩号"}});
  DrawingSession session;
  Cad cad(&session, c.msgs);
  const auto before = PlanStamp(c.ws);
  const BearingRunResult r = DrawBearings(c.mxk, cad, c.msgs, f, pads, !pads);
  if (pads ? r.pierPads == 0 : r.pierPiles == 0) return r.stopStation != 0 ? kExitOutOfRange : kExitError;
  if (c.json)
    std::printf("{\"piers\":%d,\"%s\":%d,\"completed\":%s}\n", pads ? r.pierPads : r.pierPiles, pads ? "pads" : "piles",
                pads ? r.pads : r.piles, r.completed ? "true" : "false");
  else
    std::printf("%d\t%d\n", pads ? r.pierPads : r.pierPiles, pads ? r.pads : r.piles);
  PrintPlanIfSaved(c.ws, before);
  return r.completed ? kExitOk : kExitOutOfRange;
}

// The stand-alone corner calculator: four corners from a centre point, written
// to 结构物坐标.csv in the root folder.
int Corners(Context& c) {
  auto num = [&](const char* option, const char* what, bool required = true) {
    auto v = c.TakeOption(option);
    if (!v) {
      if (required) throw CliError{std::string("缺少选项 ") + option + "（" + what + "）"};
      return std::string();
    }
    Context::Number(*v, what);
    return *v;
  };
  CornerFields f;
  f.centreX = num("--x", "中心X");
  f.centreY = num("--y", "中心Y");
  f.tangentAzimuth = num("--azimuth", "切线方位角");
  if (auto pj = num("--angle", "斜交角", false); !pj.empty()) f.crossingAngle = pj;
  f.leftLength = num("--left", "左长a");
  f.rightLength = num("--right", "右长b");
  f.frontWidth = num("--front", "前宽c");
  f.backWidth = num("--back", "后宽d");
  f.square = c.TakeFlag("--square");
  c.NoMoreArguments();
  auto t = ComputeCorners(f, c.msgs);
  if (!t) return kExitError;
  static const char* const kNames[] = {"", "左前", "左后", "右前", "右后"};
  if (c.json) {
    std::string out = "{";
    for (int i = 1; i <= 4; ++i)
      out += std::string(i > 1 ? "," : "") + JsonString(kNames[i]) + ":[" + JsonString(t->x[i]) + "," +
             JsonString(t->y[i]) + "]";
    std::printf("%s}\n", out.c_str());
  } else {
    for (int i = 1; i <= 4; ++i) std::printf("%s\t%s\t%s\n", kNames[i], t->x[i].c_str(), t->y[i].c_str());
  }
  if (!WriteCornerResult(c.ws, *t, c.msgs)) return kExitError;
  PrintPath(c.ws.RootFile(kCornerFile));
  return kExitOk;
}

// One pier of a bridge record, as the screen's stepping shows it.
int BridgePier(Context& c, const BridgeFields& f, int serial) {
  auto step = PierBySerial(c.mxk, c.msgs, f, serial);
  if (!step) return kExitError;
  const PierBoxes& b = step->boxes;
  struct Row {
    std::string name;
    int box;
  };
  std::vector<Row> rows;
  for (int i = 1; i <= 8; ++i) rows.push_back({"盖梁" + std::to_string(i) + "#", i});
  for (int i = 0; i < 4; ++i) rows.push_back({"立柱" + std::to_string(i), 10 + i});
  if (f.pileCaps)
    for (int i = 1; i <= 8; ++i) rows.push_back({"承台" + std::to_string(i) + "#", 20 + i});
  if (c.json) {
    std::string out = "{\"station\":" + JsonString(step->qzh) + ",\"serial\":" + JsonString(step->qxh) +
                      ",\"x\":" + JsonString(b.x0) + ",\"y\":" + JsonString(b.y0) + ",\"azimuth\":" + JsonString(b.m0) +
                      ",\"elevation\":" + JsonString(b.z0) + ",\"points\":{";
    if (step->pier.inRange)
      for (size_t i = 0; i < rows.size(); ++i)
        out += std::string(i ? "," : "") + JsonString(rows[i].name) + ":[" + JsonString(b.x[rows[i].box]) + "," +
               JsonString(b.y[rows[i].box]) + "]";
    std::printf("%s}}\n", out.c_str());
  } else {
    std::printf("%s\t%s\n%s\t%s\t%s\t%s\n", step->qzh.c_str(), step->qxh.c_str(), b.x0.c_str(), b.y0.c_str(),
                b.m0.c_str(), b.z0.c_str());
    if (step->pier.inRange)
      for (const Row& r : rows)
        std::printf("%s\t%s\t%s\n", r.name.c_str(), b.x[r.box].c_str(), b.y[r.box].c_str());
  }
  return step->pier.inRange ? kExitOk : kExitOutOfRange;
}

int Bridge(Context& c) {
  const int n = TakeRecordNumber(c);
  std::optional<int> pier;
  if (auto k = c.TakeOption("--pier")) {
    const double v = Context::Number(*k, "墩号");
    if (v != Int(v) || std::fabs(v) > 1e9) throw CliError{"墩号必须是整数：" + *k};
    pier = static_cast<int>(v);
  }
  const bool dxf = c.TakeFlag("--dxf");
  if (pier && dxf) throw CliError{"--pier 与 --dxf 不能同时使用"};
  const auto format = TakePointFormat(c);
  std::vector<FieldPoint> points;
  BridgeFields f;
  ApplyBridgeRecord(RecordLine(c, n, kBridgeRecordFile, ReadBridgeRecords, BridgeRecordProblem), f);
  CheckRecordStations(c, {{&f.firstPierStation, "起点桩号"}, {&f.lastPierStation, "终点桩号"}});
  if (pier) return BridgePier(c, f, *pier);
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
  m["structure-plot"] = StructurePlot;
  m["pads"] = [](Context& c) { return Bearings(c, true); };
  m["piles"] = [](Context& c) { return Bearings(c, false); };
  m["corners"] = Corners;
  return true;
}();

}  // namespace
}  // namespace rs::cli
