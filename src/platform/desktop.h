#pragma once
// Opening folders and files with the desktop's default program.
#include <filesystem>
#include <string>
#include <vector>

namespace rs {

class Desktop {
 public:
  virtual ~Desktop() = default;
  virtual bool OpenFolder(const std::filesystem::path& folder) = 0;
  virtual bool OpenFile(const std::filesystem::path& file) = 0;
};

// Runs xdg-open with the path as a single argument (no shell involved).
class XdgDesktop : public Desktop {
 public:
  bool OpenFolder(const std::filesystem::path& folder) override;
  bool OpenFile(const std::filesystem::path& file) override;
};

// Records what would have been opened (tests, command-line tool).
class RecordingDesktop : public Desktop {
 public:
  bool OpenFolder(const std::filesystem::path& folder) override {
    opened.push_back(folder);
    return true;
  }
  bool OpenFile(const std::filesystem::path& file) override {
    opened.push_back(file);
    return true;
  }
  std::vector<std::filesystem::path> opened;
};

}  // namespace rs
