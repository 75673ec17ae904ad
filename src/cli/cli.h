#pragma once
// routestake-cli: the command-line tool over the same code as the screens.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/mxk.h"
#include "core/point_files.h"
#include "platform/messages.h"
#include "project/workspace.h"

namespace rs::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitError = 1;
inline constexpr int kExitOutOfRange = 3;

// A usage or input error: printed, exit status 1.
struct CliError {
  std::string message;
};

struct Context {
  Workspace ws;
  StderrMessages msgs;
  Mxk mxk{ws, msgs};
  bool json = false;
  bool yes = false;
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
  void RequireProject(std::initializer_list<const char*> tables = {});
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
