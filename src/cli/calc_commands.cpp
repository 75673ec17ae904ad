// The stand-alone calculators: "calc NAME OPTIONS". Each runs the same
// computation as its screen and prints the screen's result texts, one per
// line, or with --json an object with English keys. A refused input prints the
// screen's message on standard error and exits with status 1. Tables and
// drawings are written where the screens write them (the root folder), and
// their paths printed.
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "calculators/arc_chord.h"
#include "calculators/circular_arc.h"
#include "calculators/crossing.h"
#include "calculators/forward_inverse.h"
#include "calculators/intersection_elements.h"
#include "calculators/single_element.h"
#include "calculators/single_vcurve.h"
#include "calculators/spiral_params.h"
#include "calculators/steel_weight.h"
#include "calculators/two_point_spiral.h"
#include "cli/cli.h"
#include "core/formats.h"
#include "drawing/cad.h"
#include "platform/text_file.h"

namespace rs::cli {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Prints the result texts: one per line, or one JSON object.
int Print(const Context& c, const Fields& fields) {
  // With --json the fields become one object whose keys keep the order of `fields`. Every value
  // goes through JsonString, so numeric results come out as strings, exactly as the result box
  // shows them.
  if (c.json) {
    std::string out = "{";
    for (size_t i = 0; i < fields.size(); ++i) {
      // The comma goes before every pair but the first, so an empty field list prints {}.
      if (i) out += ",";
      out += JsonString(fields[i].first) + ":" + JsonString(fields[i].second);
    }
    std::printf("%s}\n", out.c_str());
  } else {
    // Without --json only the values are printed and the keys are dropped, so a caller reads each
    // result by its position in `fields`.
    for (const auto& [key, value] : fields) std::printf("%s\n", value.c_str());
  }
  return kExitOk;
}

// A refusal that has no message of its own on the screen (the result boxes
// carry it there): printed on standard error.
int Refuse(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return kExitError;
}

// The text of a numeric option as typed (the calculators read it as the box
// text); refused when it is not a number. Empty when the option is absent and
// not required.
std::string Num(Context& c, const std::string& option, bool required = true) {
  // TakeOption removes the option from c.args when found, so the later NoMoreArguments call does
  // not count it as left over.
  auto v = c.TakeOption(option);
  if (!v) {
    if (required) throw CliError{"缺少选项 " + option};
    return {};
  }
  // Number is called only to check the text; it throws a usage error on a non-number. Its double
  // is discarded and the text is returned as typed (for example "12.50" stays "12.50"), so the
  // calculator parses it just as it would parse the box text.
  Context::Number(*v, option);
  return *v;
}

void PrintPath(const std::filesystem::path& p) { std::printf("%s\n", PathToUtf8(p).c_str()); }

// A batch range: all three of --from, --to, --step, or none.
struct Range {
  std::string from, to, step;
  bool given = false;
};
Range TakeRange(Context& c) {
  Range r;
  r.from = Num(c, "--from", false);
  r.to = Num(c, "--to", false);
  r.step = Num(c, "--step", false);
  // Each non-empty text adds 1 through the bool-to-int conversion. For example, --from 0 --to 100
  // without --step gives n = 2, which is refused; n = 0 means no batch.
  const int n = !r.from.empty() + !r.to.empty() + !r.step.empty();
  if (n != 0 && n != 3) throw CliError{"批量计算需要 --from、--to 和 --step"};
  r.given = n == 3;
  return r;
}

// Saves the drawing the calculator made under a new name in the root folder.
int SaveDrawing(Context& c, Cad& cad, const char* stem) {
  // The drawing is saved under the project root. Its path is printed only when SaveDrawingAs
  // succeeds, and a failed save returns status 1 without printing anything.
  const auto path = UniqueFileName(c.ws.ProjectRoot, stem, ".dxf");
  if (!cad.SaveDrawingAs(path)) return kExitError;
  PrintPath(path);
  return kExitOk;
}

int CoordForward(Context& c) {
  // A braced initializer evaluates the Num calls left to right, so a missing option is reported in
  // the order of ForwardInput's members.
  ForwardInput in{Num(c, "--x1"), Num(c, "--y1"), Num(c, "--distance"), Num(c, "--azimuth")};
  c.NoMoreArguments();
  const ForwardResult r = ForwardCoordinates(in);
  return Print(c, {{"x2", r.x2}, {"y2", r.y2}});
}

int CoordInverse(Context& c) {
  InverseInput in{Num(c, "--x1"), Num(c, "--y1"), Num(c, "--x2"), Num(c, "--y2")};
  c.NoMoreArguments();
  const InverseResult r = InverseCoordinates(in, c.mxk);
  return Print(c, {{"distance", r.distance}, {"azimuth", r.azimuth}});
}

int VerticalCurve(Context& c) {
  SingleVcInput in;
  in.k = Num(c, "--pvi-station");
  in.h = Num(c, "--pvi-elevation");
  in.r = Num(c, "--radius");
  in.i1 = Num(c, "--grade-in");
  in.i2 = Num(c, "--grade-out");
  // --exact is a plain flag. Like every option, it must be taken before NoMoreArguments, or it
  // would be reported as unused.
  in.exact = c.TakeFlag("--exact");
  const Range range = TakeRange(c);
  // --station is required only without a batch range. With a range it must be absent, which the
  // next line enforces.
  in.s = Num(c, "--station", !range.given);
  if (range.given && !in.s.empty()) throw CliError{"--station 与 --from/--to/--step 不能同时使用"};
  c.NoMoreArguments();
  if (range.given) {
    // The batch table starts at --from (the station box doubles as its start).
    in.s = range.from;
    in.end = range.to;
    in.interval = range.step;
    // SingleVcBatch returns the path of the table it wrote, or nullopt after its messages have
    // gone through c.msgs; nullopt exits with status 1.
    auto path = SingleVcBatch(in, c.mxk, c.ws.ProjectRoot, c.msgs);
    if (!path) return kExitError;
    PrintPath(*path);
    return kExitOk;
  }
  auto p = SingleVcCompute(in, c.mxk, c.msgs);
  if (!p) return kExitError;
  return Print(c, {{"elevation", p->elevation}, {"kind", p->shape}, {"external", p->external}, {"t1", p->t1},
                   {"t2", p->t2}});
}

int IntersectionElements(Context& c) {
  IntersectionInput in;
  in.k = Num(c, "--station");
  in.x = Num(c, "--x");
  in.y = Num(c, "--y");
  in.azimuth = Num(c, "--azimuth");
  in.t1 = Num(c, "--tangent", false);
  in.ls1 = Num(c, "--spiral-in", false);
  in.l = Num(c, "--length");
  in.ls2 = Num(c, "--spiral-out", false);
  in.r = Num(c, "--radius");
  in.a1 = Num(c, "--param-in", false);
  in.a2 = Num(c, "--param-out", false);
  // Both flags are inverted. Without --from-start the station is taken as the intersection's, and
  // without --left the curve turns right.
  in.fromIntersection = !c.TakeFlag("--from-start");
  in.turnRight = !c.TakeFlag("--left");
  // The curve counts as complete only when neither --param-in nor --param-out is given; either
  // parameter alone makes it incomplete.
  in.complete = in.a1.empty() && in.a2.empty();
  const bool save = c.TakeFlag("--save");
  const bool append = c.TakeFlag("--append");
  c.NoMoreArguments();
  // The elements extend the alignment table, whose stations are continuous
  // ones: the join check against the table's last element holds them to it.
  if (append) c.RequireProject({kAlignmentFile});
  const IntersectionResult r = ConvertIntersection(in, c.mxk, c.msgs);
  // Any status other than Converted exits with 1; the reason has already been shown through
  // c.msgs.
  if (r.status != IntersectionStatus::Converted) return kExitError;

  // These are the names of the seven values in each column, in the order r.columns[col] holds
  // them.
  static const char* const kKeys[] = {"start_station", "end_station", "x",         "y",
                                      "azimuth",       "start_radius", "end_radius"};
  if (c.json) {
    std::string out = "{\"columns\":[";
    bool first = true;
    // There are at most four columns, and a column with an empty heading is skipped in both
    // outputs. The JSON "columns" array therefore holds only the filled ones.
    for (size_t col = 0; col < 4; ++col) {
      if (r.headings[col].empty()) continue;
      out += first ? "{" : ",{";
      first = false;
      out += "\"heading\":" + JsonString(r.headings[col]);
      for (size_t row = 0; row < 7; ++row) out += "," + JsonString(kKeys[row]) + ":" + JsonString(r.columns[col][row]);
      out += "}";
    }
    std::printf("%s]}\n", out.c_str());
  } else {
    for (size_t col = 0; col < 4; ++col) {
      if (r.headings[col].empty()) continue;
      std::string line = r.headings[col];
      // Each plain line holds the heading followed by the column's seven values, separated by
      // tabs.
      for (const auto& v : r.columns[col]) line += "\t" + v;
      std::printf("%s\n", line.c_str());
    }
  }
  // --save and --append are independent and may both run, save first. A failure in either exits
  // with 1 after the table has already been printed.
  if (save) {
    const auto file = c.ws.RootFile(kIntersectionElementsFile);
    if (!SaveIntersectionElements(file, r.columns, c.msgs)) return kExitError;
    PrintPath(file);
  }
  if (append) {
    if (!AppendToProjectAlignment(c.ws, r.columns, c.msgs)) return kExitError;
    PrintPath(c.ws.ParamFile(kAlignmentFile));
  }
  return kExitOk;
}

int SingleElement(Context& c) {
  // The radii are taken as typed: "0A" notation (the parameter after a 0) is a text form.
  SingleElementInput in;
  in.startStation = Num(c, "--start-station");
  in.endStation = Num(c, "--end-station");
  in.startX = Num(c, "--x");
  in.startY = Num(c, "--y");
  in.startAzimuth = Num(c, "--azimuth");
  in.startRadius = Num(c, "--start-radius");
  in.endRadius = Num(c, "--end-radius");
  in.pointStation = Num(c, "--station", false);
  if (in.pointStation.empty()) in.pointStation = in.endStation;  // the point defaults to the element's end
  in.offset = Num(c, "--offset", false);
  c.NoMoreArguments();
  const SingleElementResult r = ComputeSingleElement(in, c.mxk, c.msgs);
  // When computed is false, the refusal has already been shown through c.msgs.
  if (!r.computed) return kExitError;
  Fields f{{"x", r.x}, {"y", r.y}, {"azimuth", r.azimuth}};
  // The radii appear only when the result carries them, so plain output has three to five lines.
  if (r.startRadius) f.push_back({"start_radius", *r.startRadius});
  if (r.endRadius) f.push_back({"end_radius", *r.endRadius});
  return Print(c, f);
}

// A result box text that is not a number is the screen's answer to a bad input.
bool IsNumberText(const std::string& s) { return ParseNumberStrict(s).has_value(); }

int SpiralParams(Context& c) {
  // The given options decide the mode. Any of --r1, --r2 or --ls selects the incomplete spiral;
  // otherwise --egg selects the egg curve; otherwise the complete spiral is used. Options
  // belonging to the other modes are taken but ignored.
  const std::string r1 = Num(c, "--r1", false), r2 = Num(c, "--r2", false), ls = Num(c, "--ls", false);
  const bool egg = c.TakeFlag("--egg");
  const std::string radius = Num(c, "--radius", false), length = Num(c, "--length", false),
                    parameter = Num(c, "--parameter", false);
  c.NoMoreArguments();
  Fields f;
  if (!r1.empty() || !r2.empty() || !ls.empty()) {
    if (r1.empty() || r2.empty() || ls.empty()) throw CliError{"不完整缓和曲线需要 --r1、--r2 和 --ls"};
    const IncompleteSpiralResult r = IncompleteSpiral({r1, r2, ls});
    // A refusal comes back as result text. When r.a is not a number, r.a followed by r.lo is
    // printed as the message.
    if (!IsNumberText(r.a)) return Refuse(r.a + r.lo);
    f = {{"parameter", r.a}, {"complete_length", r.lo}};
  } else if (egg) {
    if (radius.empty() || parameter.empty() || length.empty())
      throw CliError{"卵形曲线需要 --radius、--parameter 和 --length"};
    const EggSpiralResult r = EggSpiralRadii({radius, parameter, length});
    if (!IsNumberText(r.smaller) || !IsNumberText(r.larger)) return Refuse(r.smaller + " " + r.larger);
    f = {{"smaller_radius", r.smaller}, {"larger_radius", r.larger}};
  } else {
    // Exactly two of the three complete-spiral values must be given, and the missing one is
    // solved. For example, --radius and --length compute the parameter.
    const int given = !radius.empty() + !length.empty() + !parameter.empty();
    if (given != 2) throw CliError{"完整缓和曲线需要 --radius、--length、--parameter 中的两项"};
    std::string key, value;
    if (parameter.empty()) {
      key = "parameter";
      value = CompleteSpiralParameter(radius, length);
    } else if (radius.empty()) {
      key = "radius";
      value = CompleteSpiralRadius(parameter, length);
    } else {
      key = "length";
      value = CompleteSpiralLength(parameter, radius);
    }
    // An empty result gets a message of its own (no real square root); any other non-number is
    // itself the message.
    if (!IsNumberText(value)) return Refuse(value.empty() ? "没有实数解（负数不能开平方）" : value);
    f = {{key, value}};
  }
  return Print(c, f);
}

int TwoPointSpiral(Context& c) {
  TwoPointSpiralInput in{Num(c, "--x1"), Num(c, "--y1"), Num(c, "--r1"), Num(c, "--x2"),
                         Num(c, "--y2"), Num(c, "--r2"), Num(c, "--length", false)};
  const std::string at = Num(c, "--at", false), offset = Num(c, "--offset", false);
  std::string angle = Num(c, "--angle", false);
  // Without --angle, the offset is taken at 90 degrees (D.MMSS) from the tangent.
  if (angle.empty()) angle = "90";
  c.NoMoreArguments();
  const TwoPointSpiralResult r = SolveTwoPointSpiral(in, c.mxk, c.msgs);
  // SolveTwoPointSpiral fills all four texts on success and leaves them empty on a rejection, so
  // an empty q1 means the input was refused.
  if (r.q1.empty()) return kExitError;
  Fields f{{"parameter", r.a}, {"turn", r.o}, {"start_azimuth", r.q1}, {"end_azimuth", r.q2}};
  if (r.l) {
    f.push_back({"length", *r.l});
    // For a straight or an arc the solver writes the length back. Copying it into `in` lets the
    // point calculation use it when --length was omitted.
    in.l = *r.l;
  }
  if (!at.empty()) {
    // The point is laid out from the solved start azimuth text r.q1, using the input updated
    // above.
    const TwoPointSpiralPointResult p = TwoPointSpiralPoint({in, r.q1, at, offset, angle}, c.mxk);
    f.push_back({"point_x", p.x});
    f.push_back({"point_y", p.y});
    f.push_back({"point_azimuth", p.azimuth});
  }
  return Print(c, f);
}

int CircularArc(Context& c) {
  ArcInput in{Num(c, "--x1"), Num(c, "--y1"), Num(c, "--x2"), Num(c, "--y2"), Num(c, "--radius"),
              Num(c, "--length", false), Num(c, "--offset", false), c.TakeFlag("--longer")};
  // When --length or --offset is absent, it is passed on as "0".
  if (in.l.empty()) in.l = "0";
  if (in.d.empty()) in.d = "0";
  const bool dxf = c.TakeFlag("--dxf"), pointDxf = c.TakeFlag("--point-dxf");
  const Range range = TakeRange(c);
  std::string edge = Num(c, "--edge", false);
  if (edge.empty()) edge = "0";
  c.NoMoreArguments();
  ArcResult r = ConstructArc(in, c.mxk, c.msgs);
  if (!r.ok) return kExitError;
  // The results are printed before the batch and the drawing run. Print's status is ignored, so a
  // later failure leaves these lines on standard output while the exit status is 1.
  Print(c, {{"arc_length", r.arcLength},
            {"centre_x", r.centreX},
            {"centre_y", r.centreY},
            {"x", r.pointX},
            {"y", r.pointY},
            {"azimuth", r.pointAzimuth}});
  if (range.given) {
    // The batch reuses r.state from ConstructArc, with its texts in the order from, to, edge,
    // step.
    auto path = ArcBatch(r.state, {range.from, range.to, edge, range.step}, c.mxk, c.ws.ProjectRoot, c.msgs);
    if (!path) return kExitError;
    PrintPath(*path);
  }
  if (dxf || pointDxf) {
    // One session and one Cad hold both the arc and the point when both flags are given, so they
    // are saved to a single file.
    DrawingSession session;
    Cad cad(&session, c.msgs);
    if (dxf) DrawArc(r.state, cad);
    if (pointDxf) DrawArcPoint(r.state, cad);
    return SaveDrawing(c, cad, "圆弧");
  }
  return kExitOk;
}

int ArcChord(Context& c) {
  if (c.TakeFlag("--frame")) {
    ArchFrameInput in;
    in.radius = Num(c, "--radius");
    const std::string angle = Num(c, "--angle", false), chord = Num(c, "--chord", false);
    // Exactly one of --angle and --chord is required; equal emptiness means both were given or
    // neither.
    if (angle.empty() == chord.empty()) throw CliError{"拱架需要 --angle（圆心角D.MMSS）或 --chord（整榀弦长）之一"};
    in.chordMode = !chord.empty();
    in.angleOrChord = in.chordMode ? chord : angle;
    in.segments = Num(c, "--segments", false);
    in.plate = Num(c, "--plate", false);
    in.wheel = Num(c, "--wheel", false);
    in.beamHeight = Num(c, "--beam-height", false);
    c.NoMoreArguments();
    const ArchFrameResult r = ComputeArchFrame(in);
    if (!r.error.empty()) return Refuse(r.error);
    // Each key is paired with a pointer to its optional box. Only the boxes the result filled are
    // printed, so the set of keys varies.
    const std::pair<const char*, const std::optional<std::string>*> boxes[] = {
        {"outer_arc", &r.outerArc},     {"outer_chord", &r.outerChord}, {"outer_height", &r.outerHeight},
        {"inner_arc", &r.innerArc},     {"inner_chord", &r.innerChord}, {"inner_height", &r.innerHeight},
        {"height_1m", &r.height1m},     {"height_wheel", &r.heightWheel}};
    Fields f;
    for (const auto& [key, box] : boxes)
      if (*box) f.push_back({key, **box});
    return Print(c, f);
  }
  const std::string radius = Num(c, "--radius", false), angle = Num(c, "--angle", false),
                    chord = Num(c, "--chord", false), height = Num(c, "--height", false),
                    arc = Num(c, "--arc", false);
  c.NoMoreArguments();
  auto has = [](const std::string& s) { return !s.empty(); };
  // Counts the known quantities given, each non-empty text adding 1.
  const int given = has(radius) + has(angle) + has(chord) + has(height) + has(arc);
  // The five pairs of the screen's options, and the keys of B3, B4, B5 for each.
  struct Pair {
    bool match;
    int option;
    std::string b1, b2;
    const char* keys[3];
  } pairs[] = {
      {has(radius) && has(angle), 1, radius, angle, {"chord", "height", "arc"}},
      {has(radius) && has(arc), 2, radius, arc, {"chord", "height", "angle"}},
      {has(radius) && has(chord), 3, radius, chord, {"arc", "height", "angle"}},
      {has(chord) && has(height), 4, chord, height, {"radius", "arc", "angle"}},
      {has(arc) && has(chord), 5, arc, chord, {"radius", "height", "angle"}},
  };
  // With exactly two values given, at most one pair can match. Two values forming no pair (for
  // example radius and height), or three or more values, fall through to the usage error below.
  for (const auto& p : pairs) {
    if (!p.match || given != 2) continue;
    const SegmentResult r = ComputeSegment({p.option, p.b1, p.b2});
    if (!r.error.empty()) return Refuse(r.error);
    Fields f;
    // The three computed boxes, printed under this pair's keys and in the same order, skipping any
    // box the result left empty.
    const std::optional<std::string>* boxes[] = {&r.b3, &r.b4, &r.b5};
    for (int i = 0; i < 3; ++i)
      if (*boxes[i]) f.push_back({p.keys[i], **boxes[i]});
    // The areas appear only when the result filled them.
    if (r.b6) f.push_back({"segment_area", *r.b6});
    if (r.b7) f.push_back({"sector_area", *r.b7});
    return Print(c, f);
  }
  throw CliError{"弧弦高需要两项已知量：--radius 与 --angle、--radius 与 --arc、--radius 与 --chord、"
                 "--chord 与 --height、--arc 与 --chord；拱架加工用 --frame"};
}

int Crossing(Context& c) {
  CrossingInput in;
  in.x0 = Num(c, "--x");
  in.y0 = Num(c, "--y");
  in.theta = Num(c, "--azimuth");
  in.beta = Num(c, "--angle");
  in.r1 = Num(c, "--r1");
  in.r2 = Num(c, "--r2");
  in.r3 = Num(c, "--r3");
  in.r4 = Num(c, "--r4");
  in.l1 = Num(c, "--width-main");
  in.l2 = Num(c, "--width-side");
  in.stakeTable = !c.TakeFlag("--no-table");
  // --step is required only when the stake table is made. With --no-table it may be absent, and it
  // then becomes "0".
  in.interval = Num(c, "--step", in.stakeTable);
  if (in.interval.empty()) in.interval = "0";
  c.NoMoreArguments();
  DrawingSession session;
  Cad cad(&session, c.msgs);
  const auto workbook = c.ws.RootFile(kCrossingWorkbook);
  // The workbook's modification time is recorded before the run, using the minimum time when the
  // file does not exist. Its path is then printed only if RunCrossing changed the file.
  const auto before = std::filesystem::exists(workbook) ? std::filesystem::last_write_time(workbook)
                                                        : std::filesystem::file_time_type::min();
  if (!RunCrossing(in, c.mxk, cad, workbook, c.msgs)) return kExitError;
  // The drawing is saved whether or not a table was asked for, and its status becomes the
  // command's exit status.
  const int status = SaveDrawing(c, cad, "平交口");
  if (in.stakeTable && std::filesystem::exists(workbook) && std::filesystem::last_write_time(workbook) != before)
    PrintPath(workbook);
  return status;
}

int Steel(Context& c) {
  const std::string bar = Num(c, "--bar", false);
  const std::string pipe = Num(c, "--pipe", false), wall = Num(c, "--wall", false);
  const auto model = c.TakeOption("--ibeam");
  const std::string bundles = Num(c, "--bundles", false), pieces = Num(c, "--pieces", false),
                    length = Num(c, "--length", false);
  std::string perMetre = Num(c, "--per-metre", false);
  c.NoMoreArguments();
  Fields f;
  std::string unit;  // the last unit weight, as the screen copies it into the total's box
  if (!bar.empty()) {
    unit = *RoundBarWeight(bar);
    f.push_back({"bar_weight", unit});
  }
  if (!pipe.empty() || !wall.empty()) {
    if (pipe.empty() || wall.empty()) throw CliError{"圆管需要 --pipe（直径mm）和 --wall（壁厚mm）"};
    // PipeProblem returns empty text for acceptable sizes; otherwise its text is the refusal
    // message.
    if (const std::string problem = PipeProblem(pipe, wall); !problem.empty()) return Refuse(problem);
    unit = *PipeWeight(pipe, wall);
    f.push_back({"pipe_weight", unit});
  }
  if (model) {
    const auto models = IBeamModels();
    int index = -1;
    for (size_t i = 0; i < models.size(); ++i)
      if (models[i] == *model || models[i] == "工" + *model) index = static_cast<int>(i);
    if (index < 0) throw CliError{"没有这个工字钢型号：" + *model};
    unit = IBeamWeight(index);
    f.push_back({"ibeam_weight", unit});
  }
  if (!bundles.empty() || !pieces.empty() || !length.empty()) {
    // Without --per-metre, the total uses the last unit weight computed above, where the later
    // steps override the earlier ones: I-beam over pipe over bar.
    if (perMetre.empty()) perMetre = unit;
    auto total = TotalWeight(bundles, pieces, length, perMetre);
    // TotalWeight returns nullopt when a needed value is missing, which becomes a usage error.
    if (!total) throw CliError{"总重量需要 --bundles、--pieces、--length 和延米重量（--per-metre 或一种钢材）"};
    f.push_back({"total_weight", *total});
  }
  // With no option from any group, nothing was computed and the command is a usage error.
  if (f.empty()) throw CliError{"请给出 --bar、--pipe/--wall、--ibeam 或 --bundles/--pieces/--length"};
  return Print(c, f);
}

const std::vector<std::pair<std::string, Command>>& Calculators() {
  // The name-to-command table is a function-local static, built once on first use. Its order is
  // also the order of the names listed in the unknown-calculator error.
  static const std::vector<std::pair<std::string, Command>> list = {
      {"ip-elements", IntersectionElements}, {"element", SingleElement},   {"spiral-params", SpiralParams},
      {"two-point-spiral", TwoPointSpiral},  {"arc", CircularArc},         {"arc-chord", ArcChord},
      {"crossing", Crossing},                {"coord-forward", CoordForward}, {"coord-inverse", CoordInverse},
      {"steel", Steel},                      {"vcurve", VerticalCurve}};
  return list;
}

int Calc(Context& c) {
  // The calculator's name comes right after "calc".
  if (c.args.empty() || c.args.front().rfind("--", 0) == 0) throw CliError{"缺少参数：计算器名称"};
  const std::string name = c.args.front();
  // The name is removed, so the chosen calculator sees only its own options and NoMoreArguments
  // does not count the name.
  c.args.erase(c.args.begin());
  for (const auto& [n, run] : Calculators())
    if (n == name) return run(c);
  std::string names;
  // The names are joined with 、 for the error message, in the table's order.
  for (const auto& [n, run] : Calculators()) names += (names.empty() ? "" : "、") + n;
  throw CliError{"未知计算器：" + name + "（可用：" + names + "）"};
}

// Initializing this namespace-scope constant registers "calc" in the command map as a side effect;
// nothing else refers to the value.
const bool registered = [] {
  Commands()["calc"] = Calc;
  return true;
}();

}  // namespace
}  // namespace rs::cli
