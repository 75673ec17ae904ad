// Reads legacy XLS workbooks (BIFF in an OLE2 compound file) with freexl:
// sheet names in order and cell values.
//
// freexl (1.0.6) overruns its buffers and frees bad pointers on some damaged
// files, which would take the whole program down. It therefore runs in a
// child process of its own: the child reads the file and sends the sheets
// and cells back through a pipe in a small length-prefixed form, which the
// parent checks field by field. A child that crashes, hangs past a time
// limit or sends too much gives "文件已损坏"; the program goes on.
#include <fcntl.h>
#include <freexl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "sheet/sheet_internal.h"

namespace rs::sheet {

namespace {

// Upper bound, in seconds, on how long Collect waits for the whole reply; a child still running
// after that is killed and the read fails.
constexpr int kChildSeconds = 30;

// Messages from the child: a tag byte, then fixed-size fields in the host's
// byte order (both ends are the same program).
enum Tag : char {
  kSheet = 'S',   // u32 length, name bytes
  kNumber = 'N',  // u32 row, u16 column, double
  kText = 'T',    // u32 row, u16 column, u32 length, bytes
  kFail = 'E',    // i32 reason code
  kEnd = 'Z',
};
// Reason codes the child sends in a kFail record; Unpacker turns each into its error text, and any
// other code falls back to the generic corrupt-file text.
enum FailCode : std::int32_t { kPassword = 1, kNoSheets = 2, kBadSize = 3, kTooLarge = 4, kMemory = 5, kCharset = 6, kOther = 7 };

// Holds workbook bytes in an anonymous memory file so freexl, which opens files by name, can read
// them through a /proc/self/fd path. A failed creation or write leaves path() empty, which ReadXls
// reports. After fork the child has the same descriptor number, so the same path names the same
// file there.
class MemoryFile {
 public:
  explicit MemoryFile(std::string_view bytes) {
    fd_ = ::memfd_create("rs-sheet-xls", MFD_CLOEXEC);
    if (fd_ < 0) return;
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      // An interrupted write is retried; a zero-length or failed write abandons the file.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ::close(fd_);
        fd_ = -1;
        return;
      }
      done += static_cast<std::size_t>(n);
    }
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  ~MemoryFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

// Appends the raw object bytes of v in host order, the layout Unpacker::Get reads back with
// memcpy.
template <class T>
void Put(std::string& out, T v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Writes all of s, retrying after signals and continuing after short writes; any other failure
// gives false.
bool WriteAll(int fd, const std::string& s) {
  for (std::size_t done = 0; done < s.size();) {
    const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Runs in the child: reads the file with freexl and writes the messages.
int ChildRead(const char* source, int out) {
  // The whole reply is built in memory and written once at the end, so the parent gets either a
  // finished message or a single failure record.
  std::string msg;
  // A failure drops everything gathered so far and sends only the reason record; exit status 0
  // after a successful write tells the parent to take the reason from the message.
  auto fail = [&](std::int32_t code) {
    msg.clear();
    msg += kFail;
    Put(msg, code);
    return WriteAll(out, msg) ? 0 : 1;
  };
  const void* h = nullptr;
  const int rc = freexl_open(source, &h);
  if (rc != FREEXL_OK) {
    if (rc == FREEXL_INSUFFICIENT_MEMORY) return fail(kMemory);
    if (rc == FREEXL_UNSUPPORTED_CHARSET || rc == FREEXL_INVALID_CHARACTER) return fail(kCharset);
    return fail(kOther);
  }
  unsigned int info = 0;
  if (freexl_get_info(h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
    return fail(kPassword);
  unsigned int sheets = 0;
  if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0) return fail(kNoSheets);
  std::size_t items = 0;
  // Sheet indexes are passed to freexl as unsigned short, hence the cap at 65535 sheets.
  for (unsigned int i = 0; i < sheets && i < 65535; ++i) {
    const auto index = static_cast<unsigned short>(i);
    const char* name = nullptr;
    // A missing name is sent with length zero; Unpacker then names the sheet "SheetN" by its
    // position.
    if (freexl_get_worksheet_name(h, index, &name) != FREEXL_OK || !name) name = "";
    const std::size_t nameLen = std::strlen(name);
    msg += kSheet;
    Put(msg, static_cast<std::uint32_t>(nameLen));
    msg.append(name, nameLen);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(h, index) != FREEXL_OK ||
        freexl_worksheet_dimensions(h, &rows, &columns) != FREEXL_OK)
      return fail(kOther);
    // Dimensions beyond the model's row and column limits end the read with kBadSize before any
    // cell of a huge grid is walked.
    if (rows > static_cast<unsigned>(kMaxRows) || columns > kMaxColumns) return fail(kBadSize);
    for (unsigned int r = 0; r < rows; ++r) {
      for (unsigned short c = 0; c < columns; ++c) {
        FreeXL_CellValue cell;
        // A cell freexl cannot read is skipped instead of failing the sheet.
        if (freexl_get_cell_value(h, r, c, &cell) != FREEXL_OK) continue;
        const char* text = nullptr;
        switch (cell.type) {
          case FREEXL_CELL_INT:
            msg += kNumber;
            Put(msg, static_cast<std::uint32_t>(r));
            Put(msg, static_cast<std::uint16_t>(c));
            Put(msg, static_cast<double>(cell.value.int_value));
            break;
          case FREEXL_CELL_DOUBLE:
            msg += kNumber;
            Put(msg, static_cast<std::uint32_t>(r));
            Put(msg, static_cast<std::uint16_t>(c));
            Put(msg, cell.value.double_value);
            break;
          case FREEXL_CELL_TEXT:
          case FREEXL_CELL_SST_TEXT:
          // freexl hands dates and times back as text, so they are sent as text cells.
          case FREEXL_CELL_DATE:
          case FREEXL_CELL_DATETIME:
          case FREEXL_CELL_TIME:
            text = cell.value.text_value;
            // Empty or missing text makes no record, the same as a blank cell.
            if (!text || !*text) continue;
            msg += kText;
            Put(msg, static_cast<std::uint32_t>(r));
            Put(msg, static_cast<std::uint16_t>(c));
            Put(msg, static_cast<std::uint32_t>(std::strlen(text)));
            msg.append(text);
            break;
          default: continue;
        }
        // Checked after each record: more than kMaxCells cells or a message over kMaxTotalBytes
        // replaces the whole reply with kTooLarge.
        if (++items > kMaxCells || msg.size() > kMaxTotalBytes) return fail(kTooLarge);
      }
    }
  }
  freexl_close(h);
  msg += kEnd;
  return WriteAll(out, msg) ? 0 : 1;
}

// Reads everything the child sends, within the size and time limits.
bool Collect(int fd, pid_t child, std::string* data) {
  // One deadline covers the whole read; each poll waits only for the time that remains.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kChildSeconds);
  char buf[1 << 16];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // End of file means the child closed its end of the pipe, normally by exiting; ReadXls still
    // checks the exit status.
    if (n == 0) return true;
    // A finished reply never exceeds kMaxTotalBytes plus the end tag, so the 1024 bytes of slack
    // accept it while a child that keeps writing is cut off.
    if (n < 0 || data->size() + static_cast<std::size_t>(n) > kMaxTotalBytes + 1024) break;
    data->append(buf, static_cast<std::size_t>(n));
  }
  ::kill(child, SIGKILL);
  return false;
}

// Checks and unpacks the child's messages into a workbook.
class Unpacker {
 public:
  explicit Unpacker(std::string_view d) : d_(d) {}

  // Reads records until the end tag; a short field, an unknown tag, a cell before the first sheet
  // or an address out of range gives the corrupt-file text.
  std::optional<Workbook> Run(ReadError* err) {
    Workbook book;
    Worksheet* ws = nullptr;
    std::size_t items = 0;
    auto corrupt = [&] {
      err->reason = "文件已损坏";
      return std::nullopt;
    };
    for (;;) {
      char tag;
      if (!Get(&tag)) return corrupt();
      if (tag == kEnd) {
        // The end tag must be the last byte, and at least one sheet must have come before it.
        if (pos_ != d_.size() || book.SheetCount() == 0) return corrupt();
        return book;
      }
      if (tag == kFail) {
        std::int32_t code = 0;
        // A missing code leaves 0, which the default case reports as a corrupt file.
        Get(&code);
        switch (code) {
          case kPassword: err->reason = "工作簿有密码保护"; break;
          case kNoSheets: err->reason = "工作簿中没有工作表"; break;
          case kBadSize: err->reason = "文件已损坏（工作表尺寸无效）"; break;
          case kTooLarge: err->reason = "工作簿内容过大"; break;
          case kMemory: err->reason = "内存不足"; break;
          case kCharset: err->reason = "文件已损坏（字符编码无效）"; break;
          default: err->reason = "文件已损坏"; break;
        }
        return std::nullopt;
      }
      if (tag == kSheet) {
        std::string name;
        if (!GetString(&name)) return corrupt();
        name = ValidUtf8(name);
        if (name.empty()) name = "Sheet" + std::to_string(book.SheetCount() + 1);
        // Later cell records go to this sheet until the next kSheet record.
        ws = SheetAccess::AddUnchecked(book, name);
        continue;
      }
      std::uint32_t row;
      std::uint16_t column;
      if ((tag != kNumber && tag != kText) || !ws || !Get(&row) || !Get(&column) ||
          row >= static_cast<std::uint32_t>(kMaxRows) || column >= kMaxColumns)
        return corrupt();
      CellValue v;
      if (tag == kNumber) {
        double number;
        if (!Get(&number)) return corrupt();
        v = CellValue::Number(number);
      } else {
        std::string text;
        if (!GetString(&text)) return corrupt();
        v = CellValue::Text(text);
      }
      // The cell limit is counted again on this side, across all sheets together.
      if (++items > kMaxCells) {
        err->reason = "工作簿内容过大";
        return std::nullopt;
      }
      // The child sends 0-based rows and columns and the model takes 1-based ones, so row 0,
      // column 0 becomes cell (1, 1).
      SheetAccess::SetCell(*ws, static_cast<int>(row) + 1, column + 1, v, CellFormat{});
    }
  }

 private:
  template <class T>
  bool Get(T* v) {
    // pos_ never passes d_.size(), so the subtraction cannot wrap; a field cut short leaves pos_
    // unchanged and returns false.
    if (d_.size() - pos_ < sizeof(T)) return false;
    std::memcpy(v, d_.data() + pos_, sizeof(T));
    pos_ += sizeof(T);
    return true;
  }
  bool GetString(std::string* s) {
    std::uint32_t len;
    // The length prefix is checked against the bytes that remain before anything is copied.
    if (!Get(&len) || d_.size() - pos_ < len) return false;
    s->assign(d_.data() + pos_, len);
    pos_ += len;
    return true;
  }
  std::string_view d_;
  std::size_t pos_ = 0;
};

}  // namespace

std::optional<Workbook> ReadXls(std::string_view bytes, const std::filesystem::path* path, ReadError* err) {
  std::optional<MemoryFile> memory;
  std::string source;
  // A file on disk is opened by freexl directly; bytes in memory go through a MemoryFile, which
  // must stay alive until the child is done.
  if (path) {
    source = path->string();
  } else {
    memory.emplace(bytes);
    source = memory->path();
    if (source.empty()) {
      err->reason = "无法创建临时文件";
      return std::nullopt;
    }
  }

  int fds[2];
  // O_CLOEXEC keeps both pipe ends out of any program the process starts later.
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    err->reason = std::string("无法读取：") + std::strerror(errno);
    return std::nullopt;
  }
  const pid_t child = ::fork();
  if (child < 0) {
    const int e = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    err->reason = std::string("无法读取：") + std::strerror(e);
    return std::nullopt;
  }
  // In the child: drop the read end, restore the default SIGPIPE action so writing to a pipe the
  // parent has closed ends the child, and leave with _exit so no exit handlers or destructors of
  // the copied parent state run.
  if (child == 0) {
    ::close(fds[0]);
    ::signal(SIGPIPE, SIG_DFL);
    ::_exit(ChildRead(source.c_str(), fds[1]));
  }
  ::close(fds[1]);
  std::string data;
  // The parent's write end is already closed, so the read sees end of file once the child exits or
  // dies.
  const bool complete = Collect(fds[0], child, &data);
  ::close(fds[0]);
  int status = 0;
  // Reaps the child, retrying after signals; this also collects a child Collect has killed.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // An incomplete reply, a crash, a signal or a nonzero status all give the same corrupt-file
  // text.
  if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    err->reason = "文件已损坏";
    return std::nullopt;
  }
  return Unpacker(data).Run(err);
}

}  // namespace rs::sheet
