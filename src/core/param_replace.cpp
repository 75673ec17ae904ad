/*
 * Copies every regular file of the parameter folder into a new time-stamped backup folder, then
 * writes each replacement as a hidden ".staged" file beside its target and renames the staged
 * files into place in the order given. ReplaceParamFiles calls BackupParamFiles first, and an
 * empty returned path stops it before any file is written. If a rename fails, each target already
 * swapped is restored from the backup copy, or removed when the backup has no copy, and the staged
 * files not yet renamed are deleted.
 */
#include "core/param_replace.h"

#include <chrono>
#include <ctime>

#include "platform/text_file.h"
#include "project/workspace.h"

namespace rs {

namespace {

// Local time to the second, such as "20240101-093000" (15 characters, well within the 32-byte
// buffer); two backups in the same second get the same stamp, which the numbered-suffix loop below
// resolves.
std::string Stamp() {
  std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Every line gets CR LF, the last one included, so two lines give "a\r\nb\r\n".
std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

}  // namespace

fs::path BackupParamFiles(const Workspace& ws, std::string* error) {
  const fs::path params = ws.ParamFolder();
  const fs::path base = params / PathFromUtf8(kBackupFolder);
  std::error_code ec;
  fs::create_directories(base, ec);
  if (ec) {
    if (error) *error = "无法创建备份文件夹：" + PathToUtf8(base) + "（" + ec.message() + "）";
    return {};
  }
  const std::string stamp = Stamp();
  fs::path folder = base / stamp;
  // Tries "<stamp>(1)", "<stamp>(2)" and so on until the name is free.
  for (int n = 1; fs::exists(folder, ec); ++n) folder = base / (stamp + "(" + std::to_string(n) + ")");
  fs::create_directory(folder, ec);
  if (ec) {
    if (error) *error = "无法创建备份文件夹：" + PathToUtf8(folder) + "（" + ec.message() + "）";
    return {};
  }
  // Not recursive: subfolders, the backup folder among them, are skipped, so earlier backups are
  // never copied into new ones.
  for (const auto& entry : fs::directory_iterator(params, ec)) {
    if (!entry.is_regular_file()) continue;
    fs::copy_file(entry.path(), folder / entry.path().filename(), ec);
    if (ec) {
      if (error) *error = "备份失败：" + PathToUtf8(entry.path()) + "（" + ec.message() + "）";
      return {};
    }
  }
  // Reached only when opening or advancing the iterator failed, because a failed copy has already
  // returned.
  if (ec) {
    if (error) *error = "无法读取参数文件夹：" + PathToUtf8(params) + "（" + ec.message() + "）";
    return {};
  }
  return folder;
}

ParamReplaceResult ReplaceParamFiles(const Workspace& ws, const std::vector<ParamFileLines>& files) {
  ParamReplaceResult res;
  res.backupFolder = BackupParamFiles(ws, &res.error);
  // Backup failed and res.error is already set; no target has been touched.
  if (res.backupFolder.empty()) return res;

  // Stage every file; nothing in place is touched until all are written.
  std::vector<std::pair<fs::path, fs::path>> staged;  // temporary, target
  auto discard = [&] {
    std::error_code ec;
    for (const auto& s : staged) fs::remove(s.first, ec);
  };
  for (const auto& f : files) {
    const fs::path target = ws.ParamFile(f.fileName);
    // The staged file sits in the target's own folder, so the rename below stays within one
    // directory.
    const fs::path tmp = target.parent_path() / PathFromUtf8("." + f.fileName + ".staged");
    std::string error;
    if (!WriteFileAtomic(tmp, Utf8ToGb18030(JoinCrLf(f.lines)), &error)) {
      discard();
      res.error = "写入失败：" + PathToUtf8(target) + "（" + error + "）";
      return res;
    }
    staged.emplace_back(tmp, target);
  }
  for (size_t i = 0; i < staged.size(); ++i) {
    std::error_code ec;
    fs::rename(staged[i].first, staged[i].second, ec);
    if (ec) {
      res.error = "替换失败：" + PathToUtf8(staged[i].second) + "（" + ec.message() + "）";
      // Put back what was already replaced, from the backup.
      for (size_t j = 0; j < i; ++j) {
        // A target with no copy in the backup did not exist before this call, so undoing its
        // replacement means deleting it.
        const fs::path old = res.backupFolder / staged[j].second.filename();
        std::error_code e2;
        if (fs::exists(old, e2))
          fs::copy_file(old, staged[j].second, fs::copy_options::overwrite_existing, e2);
        else
          fs::remove(staged[j].second, e2);
      }
      for (size_t j = i; j < staged.size(); ++j) fs::remove(staged[j].first, ec);
      res.files.clear();
      return res;
    }
    res.files.push_back(staged[i].second);
  }
  res.ok = true;
  return res;
}

}  // namespace rs
