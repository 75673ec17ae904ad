/*
 * Turns the command-line words into typed values and prepares the project state that commands
 * compute with, and holds a few shared output helpers. Context keeps the remaining arguments in
 * `args`; each Take method removes what it consumes, so a command takes its options and
 * positionals first and then calls NoMoreArguments to reject leftovers. RequireProject selects the
 * project, refuses bad parameter tables and builds `stations`, which ContinuousStation and
 * DesignRun then use, so it must run before them. TerminalProgress draws a self-overwriting
 * progress line on standard error, and JsonString and JsonNumber build JSON text by hand.
 */
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>

#include "cli/cli.h"
#include "core/formats.h"
#include "core/tables.h"

namespace rs::cli {

// A function-local static is built on first use, so the registration lambdas in other files can
// fill the map during static initialisation whatever order those files are initialised in.
std::map<std::string, Command>& Commands() {
  static std::map<std::string, Command> commands;
  return commands;
}

// Removes the first occurrence of the option and the word after it, taken verbatim even if it
// looks like another option; e.g. args {"K1+000","--offset","5"} returns "5" and leaves
// {"K1+000"}. A repeated option leaves its second copy for NoMoreArguments to reject.
std::optional<std::string> Context::TakeOption(const std::string& name) {
  auto it = std::find(args.begin(), args.end(), name);
  if (it == args.end()) return std::nullopt;
  if (it + 1 == args.end()) throw CliError{"选项 " + name + " 缺少参数"};
  std::string v = *(it + 1);
  args.erase(it, it + 2);
  return v;
}

// Only the first occurrence is removed, so a repeated flag is later reported as a surplus
// argument.
bool Context::TakeFlag(const std::string& name) {
  auto it = std::find(args.begin(), args.end(), name);
  if (it == args.end()) return false;
  args.erase(it);
  return true;
}

std::string Context::TakePositional(const std::string& what) {
  for (auto it = args.begin(); it != args.end(); ++it) {
    const std::string& a = *it;
    // Only words longer than two characters that start with "--" are skipped, so "-5", "-x" and a
    // bare "--" are all taken as positionals.
    if (a.size() > 2 && a[0] == '-' && a[1] == '-') continue;
    std::string v = a;
    args.erase(it);
    return v;
  }
  throw CliError{"缺少参数：" + what};
}

// Static: it reads only its text, so commands also use it for values checked before any project is
// loaded.
double Context::Number(const std::string& text, const std::string& what) {
  auto v = ParseNumberStrict(text);
  if (!v) throw CliError{what + "不是数字：" + text};
  // Stations, offsets, angles and sizes beyond this are typos, and their
  // results would overflow.
  if (std::fabs(*v) > 1e9) throw CliError{what + "超出合理范围：" + text};
  return *v;
}

// Reports only the first leftover word.
void Context::NoMoreArguments() const {
  if (!args.empty()) throw CliError{"多余的参数：" + args.front()};
}

void Context::SelectProject() {
  if (project.empty()) throw CliError{"请用 -p 选择一个项目！"};
  // Selection messages go to standard error; a failed selection is an error.
  if (!ws.SelectProject(project, msgs)) throw CliError{"无法选择项目：" + project};
}

void Context::RequireProject(std::initializer_list<const char*> tables) {
  SelectProject();
  // The core reads, checks and caches each named table once, the very table
  // the command then computes with; its check has shown what is wrong (file,
  // line, field) on standard error, and an error stops the command here.
  bool refused = false;
  for (const char* name : tables) {
    const std::string_view file = name;
    const TableReport* report = nullptr;
    std::optional<TableReport> other;
    // The six route tables come from the core's cached reports; any other table is checked afresh
    // into `other`, which lives through this iteration so `report` can point at it.
    if (file == kAlignmentFile) report = &mxk.AlignmentReport();
    else if (file == kProfileFile) report = &mxk.ProfileReport();
    else if (file == kLeftWidthFile) report = &mxk.SideReport(0);
    else if (file == kRightWidthFile) report = &mxk.SideReport(1);
    else if (file == kLeftSlopeFile) report = &mxk.SideReport(2);
    else if (file == kRightSlopeFile) report = &mxk.SideReport(3);
    if (!report) {
      other = CheckTable(TableKindOfFile(file), ws.ParamFile(name));
      if (!other->ok()) std::fprintf(stderr, "%s\n", other->Text().c_str());
      report = &*other;
    }
    // Every listed table is checked before refusing, so all of their problems are shown in one
    // run.
    refused = refused || !report->ok();
  }
  if (refused) throw CliError{"参数文件有误，未计算"};
  mxk.StakeCoordinates(0, 0, 0);
  mxk.DesignElevation(0);
  std::string problem;
  // ContinuousStation and DesignRun read `stations`; calling them before this line would use an
  // equation for no project.
  stations = ProjectStationEquation(mxk, &problem);
  if (!problem.empty()) throw CliError{problem};
}

// With --continuous the number is used as given, with only the range check of Number; otherwise a
// design station such as K5+060#2 is mapped through the equation, and one the equation refuses
// exits with kExitOutOfRange.
double Context::ContinuousStation(const std::string& text, const std::string& what) {
  if (continuousInput) return Number(text, what);
  auto d = ParseDesignStation(text);
  if (!d) throw CliError{what + "不是数字或桩号：" + text};
  auto c = stations.ToContinuous(*d);
  if (c.status != StationEquation::Status::Ok)
    throw CliError{stations.Refusal(c, *d, ws.StationPrefix), kExitOutOfRange};
  return c.station;
}

Context::RunTexts Context::TakeRunTexts() {
  // All three are taken before the check, so none is left behind in `args` when one is missing.
  auto from = TakeOption("--from"), to = TakeOption("--to"), step = TakeOption("--step");
  if (!from || !to || !step) throw CliError{"需要 --from、--to 和 --step"};
  return {*from, *to, *step};
}

// Both ends come back as design stations: continuous input is converted to design, while design
// input is kept as typed after confirming it converts. The step is only checked as a number.
StationRun Context::DesignRun(const RunTexts& t) {
  StationRun run;
  run.step = Number(t.step, "桩号间距");
  auto end = [&](const std::string& text, const std::string& what, double& station, bool& second) {
    DesignStation d;
    if (continuousInput) {
      d = stations.ToDesign(Number(text, what));
    } else {
      auto parsed = ParseDesignStation(text);
      if (!parsed) throw CliError{what + "不是数字或桩号：" + text};
      d = *parsed;
      auto c = stations.ToContinuous(d);
      if (c.status != StationEquation::Status::Ok)
        throw CliError{stations.Refusal(c, d, ws.StationPrefix), kExitOutOfRange};
    }
    station = d.station;
    second = d.second;
  };
  end(t.from, "起点桩号", run.from, run.fromSecond);
  end(t.to, "终点桩号", run.to, run.toSecond);
  return run;
}

// Active only when standard error is a terminal, so redirected output carries no progress lines.
TerminalProgress::TerminalProgress(std::string label) : label_(std::move(label)), active_(::isatty(STDERR_FILENO) == 1) {}

void TerminalProgress::Report(int done, int total, const std::string& detail) {
  if (!active_) return;
  const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
  // Updates come at most every 100 ms, but the final one (done >= total) always shows.
  if (done < total && now - lastMs_ < 100) return;
  lastMs_ = now;
  // The leading carriage return lets each update overwrite the previous one on the same line.
  std::string line =
      "\r" + label_ + " " + CountText(done, total) + " (" + PercentText(done, total, 1, PercentForm::Plain) + ")";
  if (!detail.empty()) line += " " + detail;
  line += "\x1b[K";  // clear what a longer earlier line left
  std::fputs(line.c_str(), stderr);
  shown_ = true;
  // A finished pass ends its line, so messages that follow start on their own.
  if (done >= total) Done();
  std::fflush(stderr);
}

// Resetting `shown_` makes a second call print nothing, so a caller may call it after a pass that
// already ended its line.
void TerminalProgress::Done() {
  if (shown_) std::fputs("\n", stderr);
  shown_ = false;
}

// An inactive instance hands out an empty Progress; an active one captures `this`, so the
// TerminalProgress must outlive every use of the handle.
Progress TerminalProgress::Handle() {
  if (!active_) return {};
  return Progress([this](const ProgressStep& s) {
    Report(s.done, s.total, s.detail.empty() ? FormatStation(s.station, "K") : s.detail);
  });
}

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// JSON has no NaN or infinity, so they become null; 17 significant digits round-trip a double,
// e.g. 0.1 prints as 0.10000000000000001.
std::string JsonNumber(double v) {
  if (!std::isfinite(v)) return "null";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

}  // namespace rs::cli
