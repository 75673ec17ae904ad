#pragma once
// Replacing parameter files of the current project as one step, for every
// conversion that writes whole tables (imports of other files):
//
//  1. the project's current parameter files are copied into
//     "参数文件/备份/<date-time>/" (a backup the user can go back to);
//  2. every new file is written as a temporary file beside its target;
//  3. only when all of them are written are they renamed into place. A rename
//     that fails puts the files already replaced back from the backup.
//
// Asking the user is the caller's part (one question before this runs).
#include <filesystem>
#include <string>
#include <vector>

namespace rs {

namespace fs = std::filesystem;
class Workspace;

inline constexpr const char* kBackupFolder = "备份";

struct ParamFileLines {
  std::string fileName;            // name in the project's "参数文件" folder
  std::vector<std::string> lines;  // UTF-8 lines, written as GB18030 with CR LF
};

struct ParamReplaceResult {
  bool ok = false;
  fs::path backupFolder;        // where the old files went (empty when there were none)
  std::vector<fs::path> files;  // files replaced, in the order given
  std::string error;
};

// Copies every file directly in the project's "参数文件" folder into a new
// folder 参数文件/备份/<YYYYMMDD-HHMMSS> (with "(1)", "(2)" ... when taken).
// Returns the folder, or an empty path with *error set.
fs::path BackupParamFiles(const Workspace& ws, std::string* error);

// Backup, stage, swap (see above).
ParamReplaceResult ReplaceParamFiles(const Workspace& ws, const std::vector<ParamFileLines>& files);

}  // namespace rs
