#include "platform/text_file.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <random>
#include <unordered_map>

namespace rs {

std::optional<std::string> ConvertEncoding(std::string_view in, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  out.resize(in.size() * 4 + 16);
  char* inPtr = const_cast<char*>(in.data());
  size_t inLeft = in.size();
  char* outPtr = out.data();
  size_t outLeft = out.size();
  bool ok = true;
  while (inLeft > 0) {
    size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) {
        size_t used = out.size() - outLeft;
        out.resize(out.size() * 2);
        outPtr = out.data() + used;
        outLeft = out.size() - used;
        continue;
      }
      ok = false;
      break;
    }
  }
  if (ok) {
    // Flush any shift state.
    size_t r = iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    if (r == static_cast<size_t>(-1)) ok = false;
  }
  iconv_close(cd);
  if (!ok) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    int len;
    uint32_t cp;
    if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + len > n) return false;
    for (int k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
        cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

std::string Gb18030ToUtf8(std::string_view bytes) {
  if (auto r = ConvertEncoding(bytes, "GB18030", "UTF-8")) return *r;
  // Undecodable bytes: keep the ASCII, drop the rest rather than fail the read.
  std::string out;
  for (char c : bytes)
    if (static_cast<unsigned char>(c) < 0x80) out += c;
  return out;
}

std::string Utf8ToGb18030(std::string_view utf8) {
  // GB18030 covers all of Unicode, so this only fails on malformed UTF-8.
  if (auto r = ConvertEncoding(utf8, "UTF-8", "GB18030")) return *r;
  return std::string(utf8);
}

namespace {

// Code points that Chinese survey files plausibly hold: ASCII, Latin-1 signs
// (°, ±), general punctuation (′ ″ ‰), letterlike symbols (℃), arrows and
// operators, CJK symbols, ideographs and fullwidth forms.
bool PlausibleCodePoint(uint32_t cp) {
  return cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF) || (cp >= 0x2000 && cp <= 0x22FF) ||
         (cp >= 0x2460 && cp <= 0x24FF) || (cp >= 0x2500 && cp <= 0x25FF) || (cp >= 0x3000 && cp <= 0x303F) ||
         (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
         (cp >= 0xFF00 && cp <= 0xFFEF) || cp == 0xFEFF;
}

// Number of code points of well-formed UTF-8 text that are not plausible.
size_t ImplausibleCount(std::string_view utf8) {
  size_t count = 0;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    int len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len && i + k < utf8.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    if (!PlausibleCodePoint(cp)) ++count;
    i += static_cast<size_t>(len);
  }
  return count;
}

}  // namespace

std::string DecodeText(std::string_view bytes) {
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
      static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF)
    return std::string(bytes.substr(3));
  // Plain ASCII reads the same in every encoding.
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return std::string(bytes);
  if (!IsValidUtf8(bytes)) return Gb18030ToUtf8(bytes);
  // Short Chinese texts in GB18030 can also be well-formed UTF-8 ("唯一" is
  // CE A8 D2 BB, which reads as "Ψһ"): take the reading whose characters are
  // the plausible ones.
  size_t asUtf8 = ImplausibleCount(bytes);
  if (asUtf8 == 0) return std::string(bytes);
  auto gb = ConvertEncoding(bytes, "GB18030", "UTF-8");
  if (gb && ImplausibleCount(*gb) < asUtf8) return *gb;
  return std::string(bytes);
}


std::optional<std::string> ReadFileBytesLimited(const fs::path& path, std::uintmax_t maxBytes, std::string* reason) {
  auto fail = [&](std::string text) -> std::optional<std::string> {
    if (reason) *reason = std::move(text);
    return std::nullopt;
  };
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail(errno == ENOENT ? "文件不存在" : std::strerror(errno));
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail("不是文件");
  }
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return fail("文件过大");
  }
  std::string data;
  data.resize(static_cast<size_t>(st.st_size) + 1);
  size_t got = 0;
  // A file that grows while it is read stops at the bound all the same.
  while (true) {
    if (got == data.size()) {
      if (data.size() > maxBytes) break;
      data.resize(std::min<std::uintmax_t>(maxBytes + 1, data.size() * 2 + 4096));
    }
    ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int e = errno;
      ::close(fd);
      return fail(std::strerror(e));
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (got > maxBytes) return fail("文件过大");
  data.resize(got);
  return data;
}

std::optional<std::string> ReadFileBytes(const fs::path& path) {
  // Through the bounded reader: a folder or a device is refused there instead
  // of throwing from inside the stream library.
  return ReadFileBytesLimited(path, std::numeric_limits<std::uintmax_t>::max() / 2, nullptr);
}

std::optional<std::string> ReadTextFile(const fs::path& path) {
  auto bytes = ReadFileBytes(path);
  if (!bytes) return std::nullopt;
  return DecodeText(*bytes);
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::vector<std::string> ReadTextLines(const fs::path& path) {
  auto text = ReadTextFile(path);
  if (!text) return {};
  return SplitLines(*text);
}

namespace {

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t w = ::write(fd, p, left);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    left -= static_cast<size_t>(w);
  }
  return true;
}

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

}  // namespace

namespace {

std::string WriteErrorText(const fs::path& path, int err) {
  return "无法写入文件：" + PathToUtf8(path) + "（" + std::strerror(err) + "）";
}

// Bytes of a UTF-8 character from its lead byte (0 for a byte that cannot lead one).
size_t Utf8Length(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) return 2;
  if ((c & 0xF0) == 0xE0) return 3;
  if ((c & 0xF8) == 0xF0) return 4;
  return 0;
}

constexpr size_t kStreamBuffer = 1 << 20;

}  // namespace

struct StreamedFile::EncodedCache {
  std::unordered_map<std::uint32_t, std::string> map;  // key: the UTF-8 bytes of one character
};

StreamedFile::StreamedFile(const fs::path& path, Encoding encoding) : path_(path), encoding_(encoding) {
  fs::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  RemoveStaleTempFiles(folder);
  std::random_device rd;
  for (int attempt = 0; attempt < 20 && fd_ < 0; ++attempt) {
    tmp_ = folder / (".~" + path.filename().string() + "." + std::to_string(rd() % 1000000) + ".tmp");
    fd_ = ::open(tmp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    errno_ = errno;
    tmp_.clear();
  }
  if (encoding_ == Encoding::Gb18030) cache_ = new EncodedCache;
}

StreamedFile::~StreamedFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !tmp_.empty()) ::unlink(tmp_.c_str());
  delete cache_;
}

std::string StreamedFile::ErrorText() const { return errno_ ? WriteErrorText(path_, errno_) : std::string(); }

void StreamedFile::Encode(std::string_view in) {
  size_t i = 0;
  if (!pending_.empty()) {
    // Complete the character cut at the end of the last piece.
    const size_t need = Utf8Length(static_cast<unsigned char>(pending_[0]));
    while (pending_.size() < need && i < in.size()) pending_ += in[i++];
    if (pending_.size() < need) return;
    std::string head = std::move(pending_);
    pending_.clear();
    Encode(head);
  }
  const size_t n = in.size();
  while (i < n) {
    // Runs of ASCII are the same bytes in GB18030.
    size_t j = i;
    while (j < n && static_cast<unsigned char>(in[j]) < 0x80) ++j;
    buffer_.append(in.data() + i, j - i);
    i = j;
    if (i >= n) break;
    const size_t len = Utf8Length(static_cast<unsigned char>(in[i]));
    if (len == 0) {
      buffer_ += in[i++];  // not UTF-8: kept as it is
      continue;
    }
    if (i + len > n) {
      pending_.assign(in.substr(i));
      break;
    }
    std::uint32_t key = 0;
    for (size_t k = 0; k < len; ++k) key = (key << 8) | static_cast<unsigned char>(in[i + k]);
    auto it = cache_->map.find(key);
    if (it == cache_->map.end()) {
      // One character at a time gives the same bytes as the whole text: GB18030 has no shift state.
      auto gb = ConvertEncoding(in.substr(i, len), "UTF-8", "GB18030");
      it = cache_->map.emplace(key, gb ? *gb : std::string(in.substr(i, len))).first;
    }
    buffer_ += it->second;
    i += len;
  }
}

void StreamedFile::FlushBuffer() {
  if (fd_ >= 0 && !WriteAll(fd_, buffer_)) {
    errno_ = errno;
    ::close(fd_);
    fd_ = -1;
  }
  buffer_.clear();
}

void StreamedFile::Write(std::string_view text) {
  if (fd_ < 0) return;
  if (encoding_ == Encoding::Raw && buffer_.size() + text.size() >= kStreamBuffer) {
    // A large piece goes to the file as it is, without a copy.
    FlushBuffer();
    if (fd_ >= 0 && !WriteAll(fd_, text)) {
      errno_ = errno;
      ::close(fd_);
      fd_ = -1;
    }
    return;
  }
  if (encoding_ == Encoding::Raw) buffer_.append(text);
  else Encode(text);
  if (buffer_.size() >= kStreamBuffer) FlushBuffer();
}

void StreamedFile::AppendFileContents(int fd) {
  FlushBuffer();
  if (fd_ < 0) return;
  auto fail = [&] {
    errno_ = errno ? errno : EIO;
    ::close(fd_);
    fd_ = -1;
  };
  off_t in = 0;
  while (true) {
    const ssize_t n = ::copy_file_range(fd, &in, fd_, nullptr, 64 * kStreamBuffer, 0);
    if (n > 0) continue;
    if (n == 0) return;
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL) return fail();
    break;  // not between these two files: by hand from where it stopped
  }
  std::string piece(kStreamBuffer, '\0');
  while (true) {
    const ssize_t n = ::pread(fd, piece.data(), piece.size(), in);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail();
    if (n == 0) return;
    if (!WriteAll(fd_, std::string_view(piece.data(), static_cast<size_t>(n)))) return fail();
    in += n;
  }
}

bool StreamedFile::Commit(std::string* error) {
  if (committed_) return true;
  if (!pending_.empty()) {
    buffer_ += pending_;  // a cut character at the very end: its bytes as they are
    pending_.clear();
  }
  if (fd_ >= 0) FlushBuffer();
  bool ok = fd_ >= 0 && ::fsync(fd_) == 0;
  if (fd_ >= 0 && !ok) errno_ = errno;
  if (fd_ >= 0 && ::close(fd_) != 0 && ok) {
    errno_ = errno;
    ok = false;
  }
  fd_ = -1;
  if (ok) {
    // Keep the permissions of the file being replaced.
    struct stat st;
    if (::stat(path_.c_str(), &st) == 0) ::chmod(tmp_.c_str(), st.st_mode & 07777);
    if (::rename(tmp_.c_str(), path_.c_str()) != 0) {
      errno_ = errno;
      ok = false;
    }
  }
  if (!ok) {
    if (!tmp_.empty()) ::unlink(tmp_.c_str());
    tmp_.clear();
    SetError(error, WriteErrorText(path_, errno_ ? errno_ : EIO));
    return false;
  }
  committed_ = true;
  return true;
}

bool WriteFileAtomic(const fs::path& path, std::string_view bytes, std::string* error) {
  StreamedFile file(path, StreamedFile::Encoding::Raw);
  file.Write(bytes);
  return file.Commit(error);
}

bool WriteTextLines(const fs::path& path, const std::vector<std::string>& lines, std::string* error) {
  std::string text;
  for (const auto& line : lines) {
    text += line;
    text += "\r\n";
  }
  return WriteFileAtomic(path, Utf8ToGb18030(text), error);
}

bool AppendTextLine(const fs::path& path, std::string_view utf8Line, std::string* error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    SetError(error, "无法写入文件：" + PathToUtf8(path) + "（" + std::strerror(errno) + "）");
    return false;
  }
  // A file whose last line lacks its line end gets one first, so lines never merge.
  struct stat st;
  st.st_size = -1;
  std::string prefix;
  if (::fstat(fd, &st) != 0) st.st_size = -1;
  if (st.st_size > 0) {
    int rfd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (rfd >= 0) {
      char last = '\n';
      if (::pread(rfd, &last, 1, st.st_size - 1) == 1 && last != '\n' && last != '\r') prefix = "\r\n";
      ::close(rfd);
    }
  }
  std::string bytes = prefix + Utf8ToGb18030(utf8Line) + "\r\n";
  bool ok = WriteAll(fd, bytes);
  int savedErrno = errno;
  // A line that did not fit (full disk) is taken back whole.
  if (!ok && st.st_size >= 0) {
    if (::ftruncate(fd, st.st_size) != 0) { /* nothing more can be done */ }
  }
  ok = (::close(fd) == 0) && ok;
  if (!ok) SetError(error, "无法写入文件：" + PathToUtf8(path) + "（" + std::strerror(savedErrno) + "）");
  return ok;
}

bool EnsureFile(const fs::path& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

FileIdentity IdentifyFile(const fs::path& path) {
  FileIdentity id;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return id;
  id.exists = true;
  id.size = static_cast<std::uintmax_t>(st.st_size);
  id.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  id.inode = st.st_ino;
  id.device = st.st_dev;
  return id;
}

fs::path UniqueFileName(const fs::path& folder, std::string_view stem, std::string_view ext) {
  fs::path candidate = folder / PathFromUtf8(std::string(stem) + std::string(ext));
  std::error_code ec;
  for (int n = 1; fs::exists(candidate, ec); ++n)
    candidate = folder / PathFromUtf8(std::string(stem) + "(" + std::to_string(n) + ")" + std::string(ext));
  return candidate;
}

fs::path CountedFileName(const fs::path& folder, std::string_view prefix, std::string_view suffix) {
  for (long n = 1;; ++n) {
    fs::path candidate = folder / PathFromUtf8(std::string(prefix) + std::to_string(n) + std::string(suffix));
    // O_EXCL also fails on a symbolic link, dangling or not.
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      return candidate;
    }
    // A folder that cannot be written: the save that follows reports it.
    if (errno != EEXIST) return candidate;
  }
}

void DiscardCountedFile(const fs::path& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) ::unlink(path.c_str());
}

bool IsSaveTempName(std::string_view name) {
  // ".~" + anything + "." + digits + ".tmp"
  if (name.size() < 8 || !name.starts_with(".~") || !name.ends_with(".tmp")) return false;
  std::string_view body = name.substr(2, name.size() - 6);
  size_t dot = body.rfind('.');
  if (dot == std::string_view::npos || dot + 1 == body.size()) return false;
  for (char c : body.substr(dot + 1))
    if (c < '0' || c > '9') return false;
  return true;
}

int RemoveStaleTempFiles(const fs::path& folder) {
  std::error_code ec;
  int removed = 0;
  const auto now = std::chrono::system_clock::now();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (!IsSaveTempName(p.filename().native())) continue;
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    const auto mtime = std::chrono::system_clock::from_time_t(st.st_mtim.tv_sec);
    if (now - mtime < std::chrono::seconds(kStaleTempSeconds)) continue;  // a save may be writing it
    if (::unlink(p.c_str()) == 0) ++removed;
  }
  return removed;
}

}  // namespace rs
