// Batch commands of the stake-out, inverse and subgrade screens.
#include <cstdio>

#include "cli/cli.h"
#include "core/formats.h"
#include "platform/text_file.h"
#include "drawing/cad.h"
#include "stakeout/inverse_batch.h"
#include "stakeout/point_plot.h"
#include "stakeout/stake_batch.h"
#include "stakeout/stake_drawing.h"
#include "stakeout/stake_list.h"
#include "stakeout/subgrade.h"

namespace rs::cli {
namespace {

void PrintPath(const std::filesystem::path& p) { std::printf("%s\n", PathToUtf8(p).c_str()); }

// Every option is taken before NoMoreArguments, and the run texts become design stations only
// after RequireProject has selected the project.
int StakeBatch(Context& c) {
  StakeBatchInput in;
  const auto runTexts = c.TakeRunTexts();
  if (auto o = c.TakeOption("--offset")) in.offset = Context::Number(*o, "边距");
  // --mode defaults to coord; any text other than coord, elev or 3d throws.
  std::string mode = c.TakeOption("--mode").value_or("coord");
  if (mode == "coord") in.mode = StakeMode::Coordinates;
  else if (mode == "elev") in.mode = StakeMode::Elevation;
  else if (mode == "3d") in.mode = StakeMode::ThreeD;
  else throw CliError{"--mode 只能是 coord、elev 或 3d"};
  // Edge elevations are used unless --centre-elevation is given.
  in.edgeElevation = !c.TakeFlag("--centre-elevation");
  const auto format = TakePointFormat(c);
  // Elevation mode gives no coordinates, so a point file is refused before any work is done.
  if (format && in.mode == StakeMode::Elevation) throw CliError{"--mode elev 没有坐标，不能写点文件（--format）"};
  std::vector<FieldPoint> points;
  // in.points is set to the local vector only when a format was asked; the batch fills it and
  // WriteBatchPoints reads it afterwards.
  if (format) in.points = &points;
  c.NoMoreArguments();
  c.RequireProject({kAlignmentFile, kProfileFile, kLeftWidthFile, kRightWidthFile, kLeftSlopeFile, kRightSlopeFile});
  in.run = c.DesignRun(runTexts);
  TerminalProgress progress("批量坐标");
  auto r = RunStakeBatch(c.mxk, c.msgs, in, progress.Handle());
  progress.Done();
  // No result file means an error exit; a written but not completed run still prints its path and
  // writes its point file, then exits with kExitOutOfRange.
  if (!r.written) return kExitError;
  PrintPath(r.file);
  if (format) WriteBatchPoints(c, r.file, points, *format);
  return r.completed ? kExitOk : kExitOutOfRange;
}

int InverseBatch(Context& c) {
  std::string file = c.TakePositional("测量数据文件");
  int decimals = 3;
  // --decimals defaults to 3; a typed value goes through InverseDecimals.
  if (auto d = c.TakeOption("--decimals")) decimals = InverseDecimals(*d);
  c.NoMoreArguments();
  c.RequireProject({kAlignmentFile, kProfileFile});
  auto pf = ReadPointFile(PathFromUtf8(file));
  // An empty reader error falls back to a message naming the file.
  if (!pf.ok) throw CliError{pf.error.empty() ? "无法读取文件：" + file : pf.error};
  TerminalProgress progress("批量反算");
  auto r = RunInverseBatch(c.mxk, c.msgs, pf.points, decimals, progress.Handle());
  progress.Done();
  if (!r.written) return kExitError;
  PrintPath(r.file);
  // Marked rows are results too; say how many, as the screen does.
  if (r.outside > 0 || r.unreadable > 0) std::fprintf(stderr, "%s\n", InverseBatchSummary(r).c_str());
  // Exits ok even when rows were marked; their counts go only to stderr.
  return kExitOk;
}

// The batch fields of the subgrade screen from --from/--to/--step/--thickness/--offsets.
SubgradeBatchInput TakeSubgradeInput(Context& c, bool withOffsets) {
  SubgradeBatchInput in;
  // All three of --from, --to and --step are required and kept as typed texts; SubgradeBatch may
  // replace the ends with design stations.
  auto from = c.TakeOption("--from"), to = c.TakeOption("--to"), step = c.TakeOption("--step");
  if (!from || !to || !step) throw CliError{"需要 --from、--to 和 --step"};
  in.from = *from;
  in.to = *to;
  in.step = *step;
  if (auto t = c.TakeOption("--thickness")) in.thickness = Context::Number(*t, "结构层厚");
  // Offsets start from the defaults and are replaced only when offsets are wanted and --offsets is
  // given.
  in.offsets = DefaultSubgradeOffsets();
  if (withOffsets) {
    if (auto list = c.TakeOption("--offsets")) {
      std::vector<std::string> items;
      size_t start = 0;
      // Splits on every comma and keeps empty items: "1,,3" gives "1", "", "3"; a list without a
      // comma is one item.
      while (true) {
        size_t comma = list->find(',', start);
        items.push_back(list->substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
      // Exactly nine items, that is eight commas, are needed.
      if (items.size() != 9) throw CliError{"--offsets 需要9个偏距（可留空），按左宽4…右宽4的顺序"};
      // An empty item or one of spaces only becomes nullopt (no offset there); any other item must
      // parse as a number.
      for (size_t i = 0; i < 9; ++i)
        in.offsets[i] = items[i].find_first_not_of(" ") == std::string::npos
                            ? std::nullopt
                            : std::optional<double>(Context::Number(items[i], "偏距"));
    }
  }
  return in;
}

int SubgradeBatch(Context& c, bool sectionPoints) {
  // Section points take no --offsets, so their offsets stay at the defaults.
  SubgradeBatchInput in = TakeSubgradeInput(c, !sectionPoints);
  const auto format = TakePointFormat(c);
  std::vector<FieldPoint> points;
  if (format) in.points = &points;
  c.NoMoreArguments();
  c.RequireProject({kAlignmentFile, kProfileFile, kLeftWidthFile, kRightWidthFile, kLeftSlopeFile, kRightSlopeFile});
  // Ends as design stations (the typed texts unchanged when there is nothing to convert).
  const StationRun run = c.DesignRun({in.from, in.to, in.step});
  // The ends are rewritten as design stations with 6 decimals only when there is a station table
  // or continuous input; in.step keeps its typed text.
  if (!c.stations.Empty() || c.continuousInput) {
    in.from = DesignNumberText({run.from, run.fromSecond}, 6);
    in.to = DesignNumberText({run.to, run.toSecond}, 6);
  }
  TerminalProgress progress(sectionPoints ? "断面点" : "路基批量");
  // Both runners get the same input and points vector; only the runner and the progress label
  // differ.
  auto r = sectionPoints ? RunSectionPointsBatch(c.mxk, c.msgs, in, progress.Handle())
                         : RunSubgradeBatch(c.mxk, c.msgs, in, progress.Handle());
  progress.Done();
  if (!r.written) return kExitError;
  PrintPath(r.file);
  if (format) WriteBatchPoints(c, r.file, points, *format);
  return r.completed ? kExitOk : kExitOutOfRange;
}

// The stake list of a workbook, computed into a new workbook in the result folder.
int StakeList(Context& c) {
  std::string file = c.TakePositional("Excel文件");
  c.NoMoreArguments();
  // The extension check runs before RequireProject, so a wrong file type fails before the project
  // is selected.
  if (!IsStakeListFileName(file)) throw CliError{"只支持xls、xlsx格式的Excel文件：" + file};
  c.RequireProject({kAlignmentFile, kProfileFile, kLeftWidthFile, kRightWidthFile, kLeftSlopeFile, kRightSlopeFile});
  auto r = RunStakeList(c.mxk, c.msgs, PathFromUtf8(file));
  if (r.saved) PrintPath(*r.saved);
  // A saved but incomplete list prints its path yet exits with kExitError, unlike the batches,
  // which use kExitOutOfRange.
  return r.saved && r.completed ? kExitOk : kExitError;
}

// 展点: the points of a measurement file into the plan drawing, saved as the
// plan drawing after the question (--yes).
int PlotPointFile(Context& c) {
  std::string file = c.TakePositional("测量数据文件");
  c.NoMoreArguments();
  c.RequireProject({});  // measured points carry no stations
  auto pf = ReadPointFile(PathFromUtf8(file));
  if (!pf.ok) throw CliError{pf.error.empty() ? "无法读取文件：" + file : pf.error};
  DrawingSession session;
  Cad cad(&session, c.msgs);
  const PointPlotResult r = PlotPoints(c.ws, cad, c.msgs, pf.points);
  // The drawing's path is printed only when the plot saved it; a plot that was not saved still
  // exits ok.
  if (!r.plotted) return kExitError;
  if (r.saved) PrintPath(r.file);
  return kExitOk;
}

// 批量成图: the stakes of a run as one polyline with ticks and station labels.
// The screen leaves the drawing open; here it is written as a new drawing in
// the project's result folder.
int StakeDrawing(Context& c) {
  StakeDrawingInput in;
  const auto runTexts = c.TakeRunTexts();
  if (auto o = c.TakeOption("--offset")) in.offset = Context::Number(*o, "边距");
  in.labels = !c.TakeFlag("--no-labels");
  c.NoMoreArguments();
  c.RequireProject({kAlignmentFile});
  in.run = c.DesignRun(runTexts);
  DrawingSession session;
  Cad cad(&session, c.msgs);
  const StakeDrawingResult r = RunStakeDrawing(c.mxk, cad, c.msgs, in);
  // Nothing drawn: an error message gives kExitError; without one, a completed run gives
  // kExitError and an incomplete one kExitOutOfRange.
  if (!r.drawn) {
    if (!r.error.empty()) return kExitError;
    return r.completed ? kExitError : kExitOutOfRange;
  }
  std::error_code ec;
  // A failure to create the folder is ignored here; the save below then fails and gives
  // kExitError.
  std::filesystem::create_directories(c.ws.ResultFolder(), ec);
  // The drawing goes under a name from UniqueFileName in the result folder, not over the plan
  // drawing.
  const auto path = UniqueFileName(c.ws.ResultFolder(), "批量成图", ".dxf");
  if (!cad.SaveDrawingAs(path)) return kExitError;
  PrintPath(path);
  return r.completed ? kExitOk : kExitOutOfRange;
}

// Fills the command table during static initialisation; the flag itself is never read, and
// subgrade-batch and section-points differ only in SubgradeBatch's second argument.
const bool registered = [] {
  auto& m = Commands();
  m["stake-batch"] = StakeBatch;
  m["inverse-batch"] = InverseBatch;
  m["subgrade-batch"] = [](Context& c) { return SubgradeBatch(c, false); };
  m["section-points"] = [](Context& c) { return SubgradeBatch(c, true); };
  m["stake-list"] = StakeList;
  m["plot-points"] = PlotPointFile;
  m["stake-drawing"] = StakeDrawing;
  return true;
}();

}  // namespace
}  // namespace rs::cli
