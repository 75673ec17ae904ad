#pragma once
// Text and binary file access shared by every layer.
//
// Reading accepts UTF-8 (with or without BOM) and GB18030, detected per file,
// and always returns UTF-8. Writing encodes to GB18030 with CR LF line ends.
// Whole-file saves go through a temporary file in the same folder and a rename,
// so a failure leaves the old file untouched.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

namespace fs = std::filesystem;

// Converts between encodings with iconv. Characters that the target cannot
// hold make the conversion fail (nullopt).
std::optional<std::string> ConvertEncoding(std::string_view in, const char* from, const char* to);
std::string Gb18030ToUtf8(std::string_view bytes);
std::string Utf8ToGb18030(std::string_view utf8);
// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);
// Decodes file bytes: strips a UTF-8 BOM, keeps valid UTF-8, else reads GB18030.
std::string DecodeText(std::string_view bytes);

// Reads a whole regular file as bytes; nullopt when it cannot be opened or is
// no regular file (a folder, a device).
std::optional<std::string> ReadFileBytes(const fs::path& path);
// Reads a regular file of at most `maxBytes` bytes. A missing file, a folder,
// a device or a file over the bound gives nullopt with the reason in *reason
// ("文件不存在", "不是文件", "文件过大" …); nothing larger is ever read.
std::optional<std::string> ReadFileBytesLimited(const fs::path& path, std::uintmax_t maxBytes, std::string* reason);
// Reads a text file and returns its UTF-8 text; nullopt when it cannot be opened.
std::optional<std::string> ReadTextFile(const fs::path& path);
// Splits text into lines at CR LF, LF or CR; a final line end adds no empty line.
std::vector<std::string> SplitLines(std::string_view text);
// Lines of a text file (empty when the file is missing).
std::vector<std::string> ReadTextLines(const fs::path& path);

// Writes bytes atomically (temporary file in the same folder, flush, rename).
// On failure the old file stays and the error text is returned in *error.
bool WriteFileAtomic(const fs::path& path, std::string_view bytes, std::string* error = nullptr);
// A file written in pieces through the same atomic-save path: the pieces go
// to a temporary file in the target's folder, and Commit renames it over the
// target. Text is encoded from UTF-8 to GB18030 piece by piece (unless the
// file is opened Raw), so memory does not grow with the file. A file dropped
// without Commit removes its temporary file and leaves the target untouched.
class StreamedFile {
 public:
  enum class Encoding { Gb18030, Raw };
  explicit StreamedFile(const fs::path& path, Encoding encoding = Encoding::Gb18030);
  ~StreamedFile();
  StreamedFile(const StreamedFile&) = delete;
  StreamedFile& operator=(const StreamedFile&) = delete;

  // Adds text: UTF-8 (encoded on the way), or bytes as they are when Raw.
  void Write(std::string_view text);
  StreamedFile& operator<<(std::string_view text) {
    Write(text);
    return *this;
  }
  // Adds the whole content of the open file `fd`, from its start, as raw
  // bytes (copied within the kernel where the file system allows it).
  void AppendFileContents(int fd);
  // Writes what is buffered, syncs and renames. False, with the error text in
  // *error, when any step since opening failed; the target is then unchanged.
  bool Commit(std::string* error = nullptr);
  // True once opening or a write has failed (the pieces after it are dropped).
  bool failed() const { return fd_ < 0 && !committed_; }
  // The error text of a failure so far ("" when none).
  std::string ErrorText() const;

 private:
  void Encode(std::string_view utf8);
  void FlushBuffer();
  fs::path path_, tmp_;
  Encoding encoding_;
  int fd_ = -1;
  int errno_ = 0;
  bool committed_ = false;
  std::string buffer_;   // bytes ready for the file
  std::string pending_;  // an incomplete UTF-8 character at the end of the last piece
  struct EncodedCache;
  EncodedCache* cache_ = nullptr;  // GB18030 bytes of the characters seen so far
};

// Writes UTF-8 lines as GB18030, each ended by CR LF, atomically.
bool WriteTextLines(const fs::path& path, const std::vector<std::string>& lines,
                    std::string* error = nullptr);
// Appends one line (GB18030, CR LF) in a single write so it is never half written.
bool AppendTextLine(const fs::path& path, std::string_view utf8Line, std::string* error = nullptr);
// Creates an empty file when none exists; true when the file exists afterwards.
bool EnsureFile(const fs::path& path);

// Identity of a file on disk, used to key caches of parsed tables.
struct FileIdentity {
  bool exists = false;
  std::uintmax_t size = 0;
  std::int64_t mtimeNs = 0;
  std::uint64_t inode = 0;
  std::uint64_t device = 0;
  bool operator==(const FileIdentity&) const = default;
};
FileIdentity IdentifyFile(const fs::path& path);

// A path from a UTF-8 string and back (std::filesystem on Linux is byte based).
inline fs::path PathFromUtf8(std::string_view s) { return fs::path(std::u8string(s.begin(), s.end())); }
inline std::string PathToUtf8(const fs::path& p) {
  auto u = p.u8string();
  return std::string(u.begin(), u.end());
}

// Temporary files of a save that was killed stay behind under the names the
// saves use (".~" … ".tmp"); the next save into the folder removes those that
// no write has touched for `kStaleTempSeconds`.
inline constexpr long kStaleTempSeconds = 3600;
// True for a name of the saves' temporary files.
bool IsSaveTempName(std::string_view fileName);
// Removes the stale temporary files of the saves in `folder`; the count removed.
int RemoveStaleTempFiles(const fs::path& folder);

// A name in `folder` that does not exist yet: stem + ext, else stem + "(1)" + ext, ...
fs::path UniqueFileName(const fs::path& folder, std::string_view stem, std::string_view ext);
// The first of prefix + "1" + suffix, prefix + "2" + suffix, ... that does not
// exist in `folder` (the counter rule of batch result files). The name is
// taken by creating it empty with an exclusive create, so two runs at once
// never get the same name; the caller's save then replaces the empty file.
fs::path CountedFileName(const fs::path& folder, std::string_view prefix, std::string_view suffix);
// Removes a name taken by CountedFileName when no save filled it (empty file).
void DiscardCountedFile(const fs::path& path);

}  // namespace rs
