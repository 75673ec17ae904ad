/*
 * Replaces a set of files in one folder through a journal. Existing files are first copied to a
 * new time-named backup folder, then the new contents are written as hidden staged files beside
 * the targets. A journal listing the names follows, and only then are the staged files renamed
 * over the targets. Because CompleteFileReplacement replays any journal it finds, a swap left half
 * done by an earlier run is finished before a new one starts.
 */
#include "platform/file_set.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "platform/text_file.h"

namespace rs {

namespace {

constexpr const char* kStagedSuffix = ".staged";

// Flushes the folder's entries (the renames) to disk; best effort.
void SyncFolder(const fs::path& folder) {
  // O_DIRECTORY makes the open fail for anything but a folder; every failure is ignored.
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string Timestamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  ::localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// A new folder under `root` named by the time (with -2, -3 … when taken).
bool MakeBackupFolder(const fs::path& root, fs::path& out, std::string& error) {
  std::error_code ec;
  fs::create_directories(root, ec);
  const std::string stamp = Timestamp();
  // create_directory returns false without an error when the name is taken, so the loop tries
  // stamp-2 up to stamp-999; a real error ends it.
  for (int i = 1; i < 1000; ++i) {
    fs::path candidate = root / (i == 1 ? stamp : stamp + "-" + std::to_string(i));
    if (fs::create_directory(candidate, ec)) {
      out = candidate;
      return true;
    }
    if (ec) break;
  }
  error = "无法建立备份文件夹：" + PathToUtf8(root) + (ec ? "（" + ec.message() + "）" : "");
  return false;
}

// Rejects lines containing a separator, as well as "." and "..".
std::vector<std::string> JournalNames(const fs::path& journal) {
  std::vector<std::string> names;
  // Only plain names of files in the folder itself: a journal never moves a
  // file anywhere else, whatever it says.
  for (auto& line : ReadTextLines(journal))
    if (!line.empty() && line.find('/') == std::string::npos && line.find('\\') == std::string::npos &&
        line != "." && line != "..")
      names.push_back(line);
  return names;
}

}  // namespace

// For example, "a.txt" gives ".~a.txt.staged".
std::string StagedName(const std::string& name) { return ".~" + name + kStagedSuffix; }

bool CompleteFileReplacement(const fs::path& folder) {
  std::error_code ec;
  const fs::path journal = folder / kReplaceJournal;
  bool whole = true;
  if (fs::exists(journal, ec)) {
    for (const auto& name : JournalNames(journal)) {
      const fs::path staged = folder / PathFromUtf8(StagedName(name));
      // A missing staged file was already renamed earlier and is skipped; only a failed rename
      // keeps the journal, so a later call retries.
      if (fs::exists(staged, ec) && ::rename(staged.c_str(), (folder / PathFromUtf8(name)).c_str()) != 0)
        whole = false;
    }
    SyncFolder(folder);
    if (whole) fs::remove(journal, ec);
  }
  if (!whole) return false;
  // Staged files without a journal belong to a replacement that never began.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string n = PathToUtf8(entry.path().filename());
    // Needs at least one name character between ".~" and ".staged"; runs only once no journal
    // remains.
    if (n.size() > 2 + std::string_view(kStagedSuffix).size() && n.compare(0, 2, ".~") == 0 &&
        n.compare(n.size() - std::string_view(kStagedSuffix).size(), std::string::npos, kStagedSuffix) == 0)
      fs::remove(entry.path(), ec);
  }
  return true;
}

FileSetReplacement ReplaceTableFilesWithBackup(const fs::path& folder, const std::vector<FileContent>& files,
                                               const std::vector<std::string>& backupNames,
                                               const fs::path& backupRoot) {
  FileSetReplacement res;
  // A pending swap finishes first, so its staged files are not mixed with this set's.
  if (!CompleteFileReplacement(folder)) {
    res.error = "上次未完成的参数文件替换无法完成，请检查文件夹：" + PathToUtf8(folder);
    return res;
  }
  std::error_code ec;
  // 1. The backup of what exists now.
  std::vector<std::string> present;
  // Only names that are regular files now are backed up; with none, no backup folder is made and
  // res.backup stays empty.
  for (const auto& name : backupNames)
    if (fs::is_regular_file(folder / PathFromUtf8(name), ec)) present.push_back(name);
  if (!present.empty()) {
    if (!MakeBackupFolder(backupRoot, res.backup, res.error)) return res;
    for (const auto& name : present) {
      auto bytes = ReadFileBytes(folder / PathFromUtf8(name));
      if (!bytes) {
        res.error = "无法读取文件：" + PathToUtf8(folder / PathFromUtf8(name));
        return res;
      }
      if (!WriteFileAtomic(res.backup / PathFromUtf8(name), *bytes, &res.error)) return res;
    }
  }
  // 2. The new set, staged beside the targets.
  auto unstage = [&] {
    for (const auto& f : files) fs::remove(folder / PathFromUtf8(StagedName(f.name)), ec);
  };
  for (const auto& f : files) {
    // One failure removes every staged name, including those never written.
    if (!WriteFileAtomic(folder / PathFromUtf8(StagedName(f.name)), f.bytes, &res.error)) {
      unstage();
      return res;
    }
  }
  // 3. The journal commits the set; 4. the swap.
  std::vector<std::string> names;
  for (const auto& f : files) names.push_back(f.name);
  // The journal is the commit point: once it exists, the swap completes even if this call stops
  // here.
  if (!WriteTextLines(folder / kReplaceJournal, names, &res.error)) {
    unstage();
    return res;
  }
  // The journal stays on failure, so the next call retries the renames before anything else.
  if (!CompleteFileReplacement(folder)) {
    res.error = "参数文件替换未能完成，请检查文件夹：" + PathToUtf8(folder);
    return res;
  }
  for (const auto& f : files) res.written.push_back(folder / PathFromUtf8(f.name));
  res.ok = true;
  return res;
}

}  // namespace rs
