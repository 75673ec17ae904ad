#pragma once
// routestake-cli: the command-line tool over the same code as the screens.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/mxk.h"
#include "core/station_equation.h"
#include "core/point_files.h"
#include "core/progress.h"
#include "platform/messages.h"
#include "project/workspace.h"

namespace rs::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitError = 1;
inline constexpr int kExitOutOfRange = 3;

// A usage or input error: printed, exit status 1.
struct CliError {
  std::string message;
  int status = kExitError;
};

struct Context {
  Workspace ws;
  StderrMessages msgs;
  Mxk mxk{ws, msgs};
  bool json = false;
  bool yes = false;
  bool continuousInput = false;  // --continuous: stations typed are continuous
  StationEquation stations;      // the project's breaks (filled by RequireProject)
  std::string project;
  std::vector<std::string> args;  // after the command name, options removed

  // Value of "--name VALUE" among the command's arguments (removed when taken).
  std::optional<std::string> TakeOption(const std::string& name);
  // True when "--name" is present (removed when taken).
  bool TakeFlag(const std::string& name);
  // The next positional argument, or a usage error naming it.
  std::string TakePositional(const std::string& what);
  // A strict number from an argument, or a usage error.
  static double Number(const std::string& text, const std::string& what);
  // Fails on arguments nobody took.
  void NoMoreArguments() const;
  // Selects -p PROJECT as the main window does, after the check of each named
  // parameter file (the same check the geometry core applies); an error in a
  // file throws a message naming file and line. Warnings are printed once by
  // the core when it reads the table.
  // The project's station equation (断链.txt, checked) goes to `stations`.
  void RequireProject(std::initializer_list<const char*> tables = {});
  // Selects -p PROJECT as the main window does, reading no table (commands
  // that replace or copy the tables as they are).
  void SelectProject();
  // A typed station (design, "K…+…" or metres, "#2" for a long chain's second
  // occurrence; a plain number under --continuous) as a continuous station.
  // A station no point has is an error with exit status 3.
  double ContinuousStation(const std::string& text, const std::string& what);
  // --from/--to/--step texts, read into a run once the project is selected:
  // design stations with their "#2" marks (continuous ones under --continuous).
  struct RunTexts {
    std::string from, to, step;
  };
  RunTexts TakeRunTexts();
  StationRun DesignRun(const RunTexts& t);
  // The design station text of a continuous station (prefix form).
  std::string StationText(double continuous) const { return stations.Format(continuous, ws.StationPrefix); }
};

// A progress line on standard error while a long job runs: shown only when
// standard error is a terminal (pipes and log files get nothing), redrawn at
// most ten times a second, ended with a line break when the job is done.
class TerminalProgress {
 public:
  explicit TerminalProgress(std::string label);
  ~TerminalProgress() { Done(); }
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;
  void Report(int done, int total, const std::string& detail = {});
  void Done();
  bool active() const { return active_; }
  // The Progress to hand to a job: each step shows its detail text, or its
  // station when it has none. Empty when standard error is no terminal.
  Progress Handle();

 private:
  std::string label_;
  bool active_ = false;
  bool shown_ = false;
  long long lastMs_ = -1000;
};

using Command = std::function<int(Context&)>;
// Every command by name; later features register theirs here.
std::map<std::string, Command>& Commands();

// "--format csv|dat|landxml" of the stake batch commands (nullopt: not given).
std::optional<PointFormat> TakePointFormat(Context& c);
// Writes the points of a batch as a point file beside its result file
// ("<result name>【放样点】.csv|.dat|.xml", never overwriting), prints its path
// and returns it; throws on a failed write.
std::filesystem::path WriteBatchPoints(Context& c, const std::filesystem::path& resultFile,
                                       const std::vector<FieldPoint>& points, PointFormat format);

// JSON helpers.
std::string JsonString(const std::string& s);
std::string JsonNumber(double v);

}  // namespace rs::cli
