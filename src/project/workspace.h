#pragma once
// The project workspace: the project root, the project list "项目名称.txt",
// the project folders, and the current project and station prefix that every
// screen and the geometry core read.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rs {

namespace fs = std::filesystem;
class Messages;

inline constexpr const char* kProjectListFile = "项目名称.txt";
inline constexpr const char* kParamFolder = "参数文件";
inline constexpr const char* kResultFolder = "计算结果";

class Workspace {
 public:
  fs::path ProjectRoot;        // folder holding every project
  std::string CurrentProject;  // empty: no project selected
  std::string StationPrefix = "K";

  // ~/线路放样 (the root when none is given).
  static fs::path DefaultRoot();

  // Start of the program: prefix "K", no project, root and list file created when missing.
  void PrepareRoot(const fs::path& root);

  fs::path ListFile() const;
  // Names of "项目名称.txt" in file order (blank lines skipped). Each line is
  // decoded on its own; a line that is not text in any encoding the files use
  // is left out and *complete set to false, so the list is never rewritten
  // from such a reading.
  std::vector<std::string> ReadProjectList(bool* complete = nullptr) const;

  fs::path ProjectFolder(const std::string& name) const;
  // Folders and files of the current project.
  fs::path ParamFolder() const;
  fs::path ResultFolder() const;
  fs::path ParamFile(const std::string& fileName) const;   // .../参数文件/<fileName>
  fs::path ResultFile(const std::string& fileName) const;  // .../计算结果/<fileName>
  fs::path RootFile(const std::string& fileName) const;    // files of the stand-alone calculators

  // Why a name cannot be a project folder name, or nullopt when it can.
  static std::optional<std::string> ProjectNameProblem(const std::string& name);

  // Selects a project: the three folder checks with their messages. On failure
  // CurrentProject is emptied and false returned.
  bool SelectProject(const std::string& name, Messages& msgs);
  // Creates the folder with its two subfolders and appends the name to the
  // list. A failure on the way (full disk) is reported and undoes what was
  // made: no folder and no list line remain.
  bool CreateProject(const std::string& name, Messages& msgs);
  // Asks, then removes the current project from the list and deletes its files.
  bool DeleteProject(Messages& msgs);

  // Why a text cannot be the station prefix (it goes into file names), or
  // nullopt when it can: no path separators, control characters or broken text.
  static std::optional<std::string> StationPrefixProblem(const std::string& text);
  // Sets the prefix from the main window's field: an empty text means "K".
  // A text with a problem is refused (false) and the prefix stays.
  bool SetStationPrefix(const std::string& text);
};

// The drawings of the current project: 计算结果/平面图【project】.dxf and
// 计算结果/横断面图【project】.dxf.
fs::path PlanDrawingPath(const Workspace& ws);
fs::path SectionDrawingPath(const Workspace& ws);

}  // namespace rs
