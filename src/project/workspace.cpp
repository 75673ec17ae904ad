/*
 * Keeps the on-disk layout of all projects under one root: a list file of project names, and one
 * folder per project holding a parameter and a result subfolder. PrepareRoot must run first to set
 * ProjectRoot. SelectProject or CreateProject then set CurrentProject, which every folder and file
 * helper below reads, so while no project is selected those helpers resolve directly under the
 * root. ProjectNameProblem guards each name before it becomes a path. DeleteProject rewrites the
 * list before it removes any file.
 */
#include "project/workspace.h"

#include <cstdlib>

#include "platform/file_set.h"
#include "platform/messages.h"
#include "platform/text_file.h"

namespace rs {

fs::path Workspace::DefaultRoot() {
  const char* home = std::getenv("HOME");
  // An unset or empty HOME falls back to the process's working directory.
  fs::path base = (home && *home) ? fs::path(home) : fs::current_path();
  return base / PathFromUtf8("线路放样");
}

void Workspace::PrepareRoot(const fs::path& root) {
  StationPrefix = "K";
  CurrentProject.clear();
  ProjectRoot = root;
  std::error_code ec;
  // A failure stays in ec; the existence check below then counts the list file as missing, so
  // EnsureFile is still attempted.
  fs::create_directories(ProjectRoot, ec);
  // An existing list file is left as it is, so its names survive restarts.
  if (!fs::exists(ListFile(), ec)) EnsureFile(ListFile());
}

fs::path Workspace::ListFile() const { return ProjectRoot / PathFromUtf8(kProjectListFile); }

std::vector<std::string> Workspace::ReadProjectList() const {
  std::vector<std::string> names;
  // Blank lines are dropped, so a trailing line break adds no empty name; duplicate names are kept
  // in file order.
  for (auto& line : ReadTextLines(ListFile()))
    if (!line.empty()) names.push_back(line);
  return names;
}

fs::path Workspace::ProjectFolder(const std::string& name) const { return ProjectRoot / PathFromUtf8(name); }
fs::path Workspace::ParamFolder() const { return ProjectFolder(CurrentProject) / PathFromUtf8(kParamFolder); }
fs::path Workspace::ResultFolder() const { return ProjectFolder(CurrentProject) / PathFromUtf8(kResultFolder); }
fs::path Workspace::ParamFile(const std::string& f) const { return ParamFolder() / PathFromUtf8(f); }
fs::path Workspace::ResultFile(const std::string& f) const { return ResultFolder() / PathFromUtf8(f); }
fs::path Workspace::RootFile(const std::string& f) const { return ProjectRoot / PathFromUtf8(f); }

std::optional<std::string> Workspace::ProjectNameProblem(const std::string& name) {
  // b is the first character that is neither space nor tab; an empty or all-blank name has none.
  size_t b = name.find_first_not_of(" \t");
  if (b == std::string::npos) return std::string("新建项目名称不能为空！");
  // Bytes are tested unsigned, so UTF-8 bytes of Chinese names (0x80 and up) pass, while ASCII
  // controls, DEL and both slash kinds are refused.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\')
      return std::string("项目名称不能含有“/”、“\\”或控制字符，请重新输入！");
  // The dot test looks past leading blanks, so " .x" is refused like ".x", and "." and ".." can
  // never name a folder.
  if (name[b] == '.') return std::string("项目名称不能以“.”开头，请重新输入！");
  // The limit counts bytes, not characters: 200 bytes is about 66 three-byte Chinese characters.
  if (name.size() > 200) return std::string("项目名称太长，请重新输入！");
  return std::nullopt;
}

bool Workspace::SelectProject(const std::string& name, Messages& msgs) {
  // Set before the checks because ParamFolder and ResultFolder read it; fail clears it again, so a
  // rejected name never stays selected.
  CurrentProject = name;
  auto fail = [&](const std::string& text) {
    msgs.Error(text);
    CurrentProject.clear();
    return false;
  };
  std::error_code ec;
  // A name refused by ProjectNameProblem is reported as a missing folder and is never turned into
  // a path.
  if (ProjectNameProblem(name) || !fs::is_directory(ProjectFolder(name), ec))
    return fail("您选择的【" + name + "】项目文件夹不存在，请检查！");
  if (!fs::is_directory(ParamFolder(), ec)) return fail("您选择的【" + name + "】项目下的【参数文件】文件夹不存在，请检查！");
  if (!fs::is_directory(ResultFolder(), ec)) return fail("您选择的【" + name + "】项目下的【计算结果】文件夹不存在，请检查！");
  // A replacement of the parameter files that was interrupted is finished
  // first, so that no computation reads a mixed set.
  CompleteFileReplacement(ParamFolder());
  return true;
}

bool Workspace::CreateProject(const std::string& name, Messages& msgs) {
  if (name.empty()) {
    msgs.Error("新建项目名称不能为空！");
    return false;
  }
  if (auto problem = ProjectNameProblem(name)) {
    msgs.Error(*problem);
    return false;
  }
  std::error_code ec;
  fs::path folder = ProjectFolder(name);
  // A dangling symlink makes exists false, so is_symlink is tested too; either one means the name
  // is taken.
  if (fs::exists(folder, ec) || fs::is_symlink(folder, ec)) {
    msgs.Error("新建的项目名称与现有的重复，请重新输入！");
    return false;
  }
  fs::create_directories(ProjectRoot, ec);
  // The three folders are made in order and creation stops at the first failure, whose cause stays
  // in ec for the message.
  if (!fs::create_directory(folder, ec) || !fs::create_directory(folder / PathFromUtf8(kParamFolder), ec) ||
      !fs::create_directory(folder / PathFromUtf8(kResultFolder), ec)) {
    msgs.Error("无法创建项目文件夹：" + PathToUtf8(folder) + "（" + ec.message() + "）");
    return false;
  }
  std::string error;
  // The name joins the list only after all three folders exist, and CurrentProject is set only on
  // full success.
  if (!AppendTextLine(ListFile(), name, &error)) {
    msgs.Error(error);
    return false;
  }
  msgs.Info("新建项目成功！");
  CurrentProject = name;
  return true;
}

namespace {
// Deletes the plain files directly in `folder`, then the folder if it is empty.
// Subfolders are left where they are, and so is the folder that holds them.
void RemoveFilesAndFolder(const fs::path& folder) {
  std::error_code ec;
  // A symlinked folder is not followed, so no files outside it are removed through the link.
  if (!fs::is_directory(folder, ec) || fs::is_symlink(folder, ec)) return;
  for (auto& entry : fs::directory_iterator(folder, ec)) {
    std::error_code e2;
    // Symlinks are removed as links, even ones that point at directories, since fs::remove deletes
    // the link and not its target.
    if (!entry.is_directory(e2) || entry.is_symlink(e2)) fs::remove(entry.path(), e2);
  }
  fs::remove(folder, ec);  // fails silently while subfolders remain
}
}  // namespace

bool Workspace::DeleteProject(Messages& msgs) {
  if (CurrentProject.empty()) {
    msgs.Info("请选择一个项目！");
    return false;
  }
  // Any answer other than Ok, including closing the box, leaves the list and the files as they
  // are.
  if (msgs.Show({"项目文件一旦删除，不可恢复，请先保存项目内的参数和计算结果文件！", "保存提示", MsgIcon::Question,
                 MsgButtons::OkCancel}) != MsgAnswer::Ok)
    return false;
  // The list is kept line by line, so a name with a comma stays one entry.
  std::vector<std::string> kept;
  // Every entry equal to the current name is dropped, duplicates included.
  for (auto& n : ReadProjectList())
    if (n != CurrentProject) kept.push_back(n);
  std::string error;
  // The list is rewritten before any file is touched; if that write fails, nothing is deleted and
  // the project stays selected.
  if (!WriteTextLines(ListFile(), kept, &error)) {
    msgs.Error(error);
    return false;
  }
  // Files are deleted only for a name that is valid as a folder name, so an entry such as ".."
  // never leads outside the root.
  if (!ProjectNameProblem(CurrentProject)) {
    fs::path folder = ProjectFolder(CurrentProject);
    std::error_code ec;
    if (fs::is_directory(folder, ec) && !fs::is_symlink(folder, ec)) {
      // Both subfolders are emptied first so that the last call can remove the project folder once
      // nothing else is in it.
      RemoveFilesAndFolder(folder / PathFromUtf8(kParamFolder));
      RemoveFilesAndFolder(folder / PathFromUtf8(kResultFolder));
      RemoveFilesAndFolder(folder);
    }
  }
  // The selection is cleared even when some files could not be removed.
  CurrentProject.clear();
  return true;
}

fs::path PlanDrawingPath(const Workspace& ws) { return ws.ResultFile("平面图【" + ws.CurrentProject + "】.dxf"); }
fs::path SectionDrawingPath(const Workspace& ws) {
  return ws.ResultFile("横断面图【" + ws.CurrentProject + "】.dxf");
}

void Workspace::SetStationPrefix(const std::string& text) { StationPrefix = text.empty() ? "K" : text; }

}  // namespace rs
