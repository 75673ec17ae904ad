/*
 * Reads and writes workbook files in Chinese-language error terms. ReadWorkbook resolves the path
 * between its .xls and .xlsx forms, checks it, loads the bytes and passes them to ReadBytes, which
 * picks the XLSX or XLS reader from the leading signature. Saving always serialises to XLSX
 * through sheet::WriteXlsxBytes first. WriteWorkbook replaces one fixed path, while
 * SaveWorkbookUnique uses WriteNewFile to claim the first free numbered name. Workbook::Open, Save
 * and SaveAs wrap these, and SaveAs moves Path() only after a successful write.
 */
#include "sheet/workbook_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "platform/text_file.h"
#include "sheet/sheet_internal.h"

namespace rs {

namespace {

// Lowercases ASCII letters only, so ".XLSX" becomes ".xlsx".
std::string LowerExtension(const fs::path& p) {
  std::string e = p.extension().string();
  for (char& ch : e)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return e;
}

std::string ReadFailure(const fs::path& path, const std::string& reason) {
  return "无法读取工作簿：" + PathToUtf8(path) + "（" + reason + "）";
}

std::string SaveFailure(const fs::path& path, const std::string& reason) {
  return "无法保存工作簿：" + PathToUtf8(path) + "（" + reason + "）";
}

// A null error pointer means the caller wants no message.
void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

std::optional<Workbook> ReadBytes(std::string_view bytes, const fs::path* path, sheet::ReadError* err) {
  // XLSX is a ZIP container, an empty archive starts with the end record, and XLS is an OLE
  // compound file, so the reader is chosen by content, not by extension.
  static constexpr std::string_view kZip = "PK\x03\x04";
  static constexpr std::string_view kEmptyZip = "PK\x05\x06";
  static constexpr std::string_view kOle = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
  if (bytes.empty()) {
    err->reason = "文件为空";
    return std::nullopt;
  }
  // The size is checked here as well because ReadWorkbookBytes gets its bytes from memory, with no
  // file-size check before.
  if (bytes.size() > sheet::kMaxFileBytes) {
    err->reason = "文件过大";
    return std::nullopt;
  }
  if (bytes.starts_with(kZip) || bytes.starts_with(kEmptyZip)) return sheet::ReadXlsx(bytes, err);
  // Only the XLS reader receives the path, which is null when the bytes came from memory.
  if (bytes.starts_with(kOle)) return sheet::ReadXls(bytes, path, err);
  err->reason = "不是Excel工作簿";
  return std::nullopt;
}

// Writes bytes to a new file in `folder` named by `nameFor`(0, 1, 2 …),
// taking the first name that no file holds. The file is written completely
// under a temporary name first and then linked to its final name, which
// fails instead of replacing a file that exists.
std::optional<fs::path> WriteNewFile(const fs::path& folder, const std::function<fs::path(int)>& nameFor,
                                     std::string_view bytes, std::string* reason) {
  RemoveStaleTempFiles(folder);
  std::random_device rd;
  fs::path tmp;
  int fd = -1;
  // O_EXCL guarantees a fresh file under the random temporary name. Up to 20 names are tried, but
  // only a name clash leads to another try.
  for (int attempt = 0; attempt < 20 && fd < 0; ++attempt) {
    tmp = folder / (".~rs-sheet." + std::to_string(rd() % 1000000) + ".tmp");
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    *reason = std::strerror(errno);
    return std::nullopt;
  }
  bool ok = true;
  // Short writes continue from where they stopped, and EINTR retries. A zero-byte write counts as
  // failure, so the loop cannot spin.
  for (std::size_t done = 0; ok && done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<std::size_t>(n);
  }
  // The data are flushed before the file gets its final name.
  if (ok && ::fsync(fd) != 0) ok = false;
  // errno is saved because close may overwrite it. A close failure is reported only when nothing
  // failed before.
  int savedErrno = errno;
  if (::close(fd) != 0 && ok) ok = false, savedErrno = errno;
  if (!ok) {
    ::unlink(tmp.c_str());
    *reason = std::strerror(savedErrno);
    return std::nullopt;
  }
  for (int n = 0; n < 100000; ++n) {
    const fs::path candidate = nameFor(n);
    // link refuses an existing name with EEXIST, so no file is replaced. After success the
    // temporary name is removed and the data stay under the new name.
    if (::link(tmp.c_str(), candidate.c_str()) == 0) {
      ::unlink(tmp.c_str());
      return candidate;
    }
    if (errno == EEXIST) continue;
    // File systems without hard links: a rename that refuses to replace.
    if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0) return candidate;
    if (errno == EEXIST) continue;
    // When the no-replace rename is unsupported, the code checks for the name and then uses a
    // plain rename.
    if (errno == EINVAL || errno == ENOSYS) {
      // Neither is supported: the best that remains is to look first.
      std::error_code ec;
      if (fs::exists(candidate, ec)) continue;
      if (::rename(tmp.c_str(), candidate.c_str()) == 0) return candidate;
    }
    // Any other error ends the search and removes the temporary file.
    savedErrno = errno;
    ::unlink(tmp.c_str());
    *reason = std::strerror(savedErrno);
    return std::nullopt;
  }
  ::unlink(tmp.c_str());
  *reason = "没有可用的文件名";
  return std::nullopt;
}

}  // namespace

std::optional<Workbook> ReadWorkbookBytes(std::string_view bytes, std::string* error) {
  sheet::ReadError err;
  auto book = ReadBytes(bytes, nullptr, &err);
  if (!book) SetError(error, "无法读取工作簿（" + err.reason + "）");
  return book;
}

std::optional<Workbook> ReadWorkbook(const fs::path& requested, std::string* error) {
  std::error_code ec;
  // A name that does not exist is tried in its other .xls/.xlsx form.
  const fs::path path = fs::exists(requested, ec) ? requested : WorkbookPathOnDisk(requested);
  const auto status = fs::status(path, ec);
  if (!fs::exists(status)) {
    // The message names the path the caller asked for.
    SetError(error, ReadFailure(requested, "文件不存在"));
    return std::nullopt;
  }
  if (!fs::is_regular_file(status)) {
    SetError(error, ReadFailure(path, "不是文件"));
    return std::nullopt;
  }
  const auto size = fs::file_size(path, ec);
  // The size is checked before reading. If file_size fails, reading goes ahead and ReadBytes
  // checks the size again.
  if (!ec && size > sheet::kMaxFileBytes) {
    SetError(error, ReadFailure(path, "文件过大"));
    return std::nullopt;
  }
  auto bytes = ReadFileBytes(path);
  if (!bytes) {
    SetError(error, ReadFailure(path, std::string("无法打开文件：") + std::strerror(errno)));
    return std::nullopt;
  }
  sheet::ReadError err;
  auto book = ReadBytes(*bytes, &path, &err);
  if (!book) {
    SetError(error, ReadFailure(path, err.reason));
    return std::nullopt;
  }
  // Path() becomes the file actually read, so Save writes beside it (an .xls name is saved as
  // .xlsx).
  SheetAccess::SetPath(*book, path);
  return book;
}

std::optional<std::string> WorkbookBytes(const Workbook& book, std::string* error) {
  std::string bytes, why;
  if (!sheet::WriteXlsxBytes(book, &bytes, &why)) {
    SetError(error, "无法保存工作簿（" + why + "）");
    return std::nullopt;
  }
  return bytes;
}

bool WriteWorkbook(const Workbook& book, const fs::path& path, std::string* error) {
  std::string bytes, why;
  if (!sheet::WriteXlsxBytes(book, &bytes, &why)) {
    SetError(error, SaveFailure(path, why));
    return false;
  }
  return WriteFileAtomic(path, bytes, error);
}

std::optional<fs::path> SaveWorkbookUnique(const Workbook& book, const fs::path& folder, std::string_view stem,
                                           std::string* error) {
  const fs::path first = folder / PathFromUtf8(std::string(stem) + ".xlsx");
  std::string bytes, why;
  // Serialising first means a failure leaves the folder untouched.
  if (!sheet::WriteXlsxBytes(book, &bytes, &why)) {
    SetError(error, SaveFailure(first, why));
    return std::nullopt;
  }
  // Candidates are "stem.xlsx", then "stem(1).xlsx", "stem(2).xlsx" and so on.
  auto nameFor = [&](int n) {
    if (n == 0) return first;
    return folder / PathFromUtf8(std::string(stem) + "(" + std::to_string(n) + ").xlsx");
  };
  auto written = WriteNewFile(folder, nameFor, bytes, &why);
  if (!written) SetError(error, SaveFailure(first, why));
  return written;
}

fs::path WorkbookPathOnDisk(const fs::path& path) {
  const std::string ext = LowerExtension(path);
  if (ext != ".xls" && ext != ".xlsx") return path;
  // The name as given counts for its own kind ("X.XLSX" stays as it is).
  fs::path xlsx = path, xls = path;
  // Only the other kind's extension is replaced, so the given name keeps its own case.
  if (ext != ".xlsx") xlsx.replace_extension(".xlsx");
  if (ext != ".xls") xls.replace_extension(".xls");
  std::error_code ec;
  // .xlsx wins when both exist. When neither exists, the .xlsx form is returned.
  if (fs::exists(xlsx, ec)) return xlsx;
  if (fs::exists(xls, ec)) return xls;
  return xlsx;
}

fs::path XlsxPathFor(const fs::path& path) {
  // Only ".xls" in any case changes, so "a.XLS" becomes "a.xlsx".
  if (LowerExtension(path) != ".xls") return path;
  fs::path p = path;
  p.replace_extension(".xlsx");
  return p;
}

// ---------------------------------------------------------------- Workbook members

std::optional<Workbook> Workbook::Open(const fs::path& path, std::string* error) { return ReadWorkbook(path, error); }

bool Workbook::Save(std::string* error) {
  if (path_.empty()) {
    SetError(error, "无法保存工作簿（工作簿还没有文件名）");
    return false;
  }
  return SaveAs(path_, error);
}

bool Workbook::SaveAs(const fs::path& path, std::string* error) {
  const fs::path target = XlsxPathFor(path);
  if (!WriteWorkbook(*this, target, error)) return false;
  // Path() changes only after the write succeeded, so a failed SaveAs keeps the old path.
  path_ = target;
  return true;
}

}  // namespace rs
