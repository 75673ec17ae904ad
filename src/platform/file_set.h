#pragma once
// Replacing a set of files in one folder as a whole, with a backup first.
//
// An importer that rewrites several parameter files must never leave a mix
// of old and new files, and never lose what the user had. The current files
// are copied into a backup folder, the new contents are staged beside their
// targets, a journal naming the set is written, and only then is each staged
// file renamed over its target. An interruption before the journal leaves
// the old set (stale staged files are removed next time); after it, the swap
// is completed by CompleteFileReplacement, which every replacement and every
// project selection calls first.
#include <filesystem>
#include <string>
#include <vector>

namespace rs {

namespace fs = std::filesystem;

struct FileContent {
  std::string name;   // file name in the folder
  std::string bytes;  // the new content, as stored
};

struct FileSetReplacement {
  bool ok = false;
  fs::path backup;              // the folder the old files were copied into (empty when there were none)
  std::vector<fs::path> written;  // the replaced files, in the order given
  std::string error;            // why nothing was replaced
};

// Copies the files of `folder` named in `backupNames` that exist into a new
// folder `backupRoot`/<yyyymmdd-hhmmss>, then replaces the `files` as one set.
// On an error before the swap nothing in `folder` has changed.
FileSetReplacement ReplaceTableFilesWithBackup(const fs::path& folder, const std::vector<FileContent>& files,
                                               const std::vector<std::string>& backupNames,
                                               const fs::path& backupRoot);

// Finishes a replacement that was interrupted after its journal was written,
// and removes staged files of one interrupted before. True when the folder
// holds a whole set afterwards (or had nothing to finish).
bool CompleteFileReplacement(const fs::path& folder);

// The name of the journal and of a staged file (for tests).
inline constexpr const char* kReplaceJournal = ".~replace.journal";
std::string StagedName(const std::string& name);

}  // namespace rs
