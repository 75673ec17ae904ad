#include "platform/text_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <unistd.h>

#include <chrono>
#include <set>

#include "test_util.h"

namespace rs {
namespace {

TEST(TextFile, WritesGb18030WithCrLfAndReadsBack) {
  test::TempDir dir;
  auto path = dir.path() / PathFromUtf8("项目名称.txt");
  ASSERT_TRUE(WriteTextLines(path, {"示例项目", "a,b"}));
  auto bytes = ReadFileBytes(path);
  ASSERT_TRUE(bytes);
  // 示 in GB18030 is CA BE; lines end in CR LF.
  EXPECT_EQ(static_cast<unsigned char>((*bytes)[0]), 0xCA);
  EXPECT_EQ(bytes->substr(bytes->size() - 2), "\r\n");
  EXPECT_EQ(ReadTextLines(path), (std::vector<std::string>{"示例项目", "a,b"}));
}

TEST(TextFile, DetectsUtf8WithAndWithoutBomAndGb18030) {
  EXPECT_EQ(DecodeText("\xEF\xBB\xBF平曲线"), "平曲线");
  EXPECT_EQ(DecodeText("平曲线"), "平曲线");
  EXPECT_EQ(DecodeText(Utf8ToGb18030("平曲线参数")), "平曲线参数");
  // GB18030 bytes that also happen to be well-formed UTF-8.
  for (const char* text : {"唯一", "唯一项目", "平面", "路基"})
    EXPECT_EQ(DecodeText(Utf8ToGb18030(text)), text) << text;
  EXPECT_EQ(DecodeText("012°34′56.78″ ±5‰"), "012°34′56.78″ ±5‰");
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd\r\n"), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(TextFile, FailedAtomicWriteLeavesOldFile) {
  test::TempDir dir;
  auto path = dir.path() / "t.txt";
  ASSERT_TRUE(WriteTextLines(path, {"old"}));
  std::string error;
  // A target that is a folder cannot be replaced by rename.
  auto folder = dir.path() / "sub";
  std::filesystem::create_directory(folder);
  std::filesystem::create_directory(folder / "x");
  EXPECT_FALSE(WriteFileAtomic(folder, "new", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadTextLines(path), (std::vector<std::string>{"old"}));
  // No temporary file stays behind.
  int count = 0;
  for (auto& e : std::filesystem::directory_iterator(folder.parent_path())) (void)e, ++count;
  EXPECT_EQ(count, 2);
}

// Pieces cut anywhere, even inside a character, give the bytes of the whole text encoded at once.
TEST(StreamedFile, PiecesCutInsideCharactersEncodeAsTheWholeText) {
  test::TempDir dir;
  std::string text;
  for (int i = 0; i < 3000; ++i) text += " " + std::to_string(i) + " ,K0+001.000,3200000.7071,045°00′00.00″,平曲线超限！\r\n";
  const std::string expected = Utf8ToGb18030(text);
  for (size_t piece : {1u, 2u, 7u, 4096u, 1u << 21}) {
    auto path = dir.path() / ("out" + std::to_string(piece) + ".csv");
    StreamedFile f(path);
    for (size_t i = 0; i < text.size(); i += piece) f.Write(std::string_view(text).substr(i, piece));
    ASSERT_TRUE(f.Commit());
    EXPECT_EQ(ReadFileBytes(path), expected) << piece;
  }
}

TEST(StreamedFile, TargetChangesOnlyOnCommit) {
  test::TempDir dir;
  auto path = dir.path() / "result.csv";
  ASSERT_TRUE(WriteFileAtomic(path, "old"));
  {
    StreamedFile f(path);
    f.Write(std::string(3u << 20, 'x'));  // well past the buffer: on disk, but in the temporary file
    EXPECT_EQ(ReadFileBytes(path), "old");
  }  // dropped without Commit
  EXPECT_EQ(ReadFileBytes(path), "old");
  int count = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++count;
  EXPECT_EQ(count, 1);  // no temporary file left

  // Raw bytes pass unchanged, large pieces included.
  StreamedFile raw(path, StreamedFile::Encoding::Raw);
  const std::string bytes = "\xCA\xBE" + std::string(2u << 20, 'y') + "平";
  raw << "a" << bytes;
  ASSERT_TRUE(raw.Commit());
  EXPECT_EQ(ReadFileBytes(path), "a" + bytes);

  // A folder that does not exist: failed at once, Commit reports it, nothing created.
  StreamedFile missing(dir.path() / "no" / "x.csv");
  EXPECT_TRUE(missing.failed());
  EXPECT_NE(missing.ErrorText().find("无法写入文件："), std::string::npos);
  missing.Write("a");
  std::string error;
  EXPECT_FALSE(missing.Commit(&error));
  EXPECT_EQ(error, missing.ErrorText());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "no"));
}

TEST(TextFile, AppendCompletesAnUnterminatedLastLine) {
  test::TempDir dir;
  auto path = dir.path() / "list.txt";
  ASSERT_TRUE(WriteFileAtomic(path, "a"));
  ASSERT_TRUE(AppendTextLine(path, "乙"));
  EXPECT_EQ(ReadTextLines(path), (std::vector<std::string>{"a", "乙"}));
}

TEST(TextFile, UniqueFileNameNeverReturnsAnExistingFile) {
  test::TempDir dir;
  auto first = UniqueFileName(dir.path(), "结果", ".csv");
  EXPECT_EQ(first.filename(), PathFromUtf8("结果.csv"));
  ASSERT_TRUE(EnsureFile(first));
  auto second = UniqueFileName(dir.path(), "结果", ".csv");
  EXPECT_NE(second, first);
  EXPECT_FALSE(std::filesystem::exists(second));
}

TEST(TextFile, BoundedReadRefusesFoldersDevicesAndLargeFiles) {
  test::TempDir dir;
  const auto small = dir.path() / "a.dat";
  ASSERT_TRUE(WriteFileAtomic(small, "0123456789"));
  const auto large = dir.path() / "big.dat";
  ASSERT_TRUE(WriteFileAtomic(large, ""));
  std::filesystem::resize_file(large, 1u << 30);  // sparse: nothing is written
  const struct {
    std::filesystem::path path;
    const char* reason;  // "" when the read succeeds
  } cases[] = {
      {small, ""},
      {dir.path() / "missing.dat", "文件不存在"},
      {dir.path(), "不是文件"},
      {"/dev/zero", "不是文件"},
      {large, "文件过大"},
  };
  for (const auto& c : cases) {
    std::string reason;
    auto bytes = ReadFileBytesLimited(c.path, 1u << 20, &reason);
    EXPECT_EQ(bytes.has_value(), *c.reason == 0) << c.path;
    EXPECT_EQ(reason, c.reason) << c.path;
  }
  // The unbounded reader refuses the same way instead of throwing.
  EXPECT_FALSE(ReadFileBytes(dir.path()));
  EXPECT_FALSE(ReadTextFile(dir.path()));
  std::string reason;
  EXPECT_EQ(*ReadFileBytesLimited(small, 10, &reason), "0123456789");
  EXPECT_FALSE(ReadFileBytesLimited(small, 9, &reason));
}

// Batch result names are taken by creating the file: two runs at once never
// get the same name, and a name that a link or a file holds is passed over.
TEST(TextFile, CountedFileNamesAreTakenExclusively) {
  test::TempDir dir;
  std::filesystem::create_symlink(dir.path() / "nowhere", dir.path() / "批量坐标2.csv");
  std::vector<std::filesystem::path> names;
  for (int i = 0; i < 3; ++i) names.push_back(CountedFileName(dir.path(), "批量坐标", ".csv"));
  EXPECT_EQ(names[0].filename(), PathFromUtf8("批量坐标1.csv"));
  EXPECT_EQ(names[1].filename(), PathFromUtf8("批量坐标3.csv"));
  EXPECT_EQ(names[2].filename(), PathFromUtf8("批量坐标4.csv"));
  for (const auto& n : names) EXPECT_TRUE(std::filesystem::is_regular_file(n));
  // A save fills the name; an unused one is given back.
  ASSERT_TRUE(WriteFileAtomic(names[0], "data"));
  DiscardCountedFile(names[0]);
  DiscardCountedFile(names[1]);
  EXPECT_TRUE(std::filesystem::exists(names[0]));
  EXPECT_FALSE(std::filesystem::exists(names[1]));
}

// Parallel processes: each of eight writers gets its own number.
TEST(TextFile, ParallelBatchesGetDifferentNames) {
  test::TempDir dir;
  std::vector<pid_t> children;
  for (int i = 0; i < 8; ++i) {
    pid_t pid = fork();
    if (pid == 0) {
      auto name = CountedFileName(dir.path(), "批量坐标", ".csv");
      _exit(WriteFileAtomic(name, std::to_string(i)) ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::set<std::string> contents;
  for (int n = 1; n <= 8; ++n) {
    auto bytes = ReadFileBytes(dir.path() / PathFromUtf8("批量坐标" + std::to_string(n) + ".csv"));
    ASSERT_TRUE(bytes) << n;
    contents.insert(*bytes);
  }
  EXPECT_EQ(contents.size(), 8u);
}

// Temporary files of a killed save go with the next save into the folder;
// fresh ones (a save in progress) and other files stay.
TEST(TextFile, StaleTemporaryFilesAreRemovedOnTheNextSave) {
  test::TempDir dir;
  const auto stale = dir.path() / PathFromUtf8(".~平曲线参数.txt.123456.tmp");
  const auto sheet = dir.path() / ".~rs-sheet.42.tmp";
  const auto fresh = dir.path() / ".~b.csv.777.tmp";
  const auto other = dir.path() / ".~notes.tmp";
  for (const auto& p : {stale, sheet, fresh, other}) ASSERT_TRUE(EnsureFile(p));
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
  for (const auto& p : {stale, sheet, other}) std::filesystem::last_write_time(p, old);
  EXPECT_TRUE(IsSaveTempName(".~a.csv.1.tmp"));
  EXPECT_FALSE(IsSaveTempName(".~a.csv.tmp"));
  EXPECT_FALSE(IsSaveTempName("a.csv.1.tmp"));
  ASSERT_TRUE(WriteFileAtomic(dir.path() / "a.csv", "x"));
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_FALSE(std::filesystem::exists(sheet));
  EXPECT_TRUE(std::filesystem::exists(fresh));
  EXPECT_TRUE(std::filesystem::exists(other));
}

// A line that does not fit is taken back whole: the file never ends in half
// a line. A file size limit stands in for a full disk (writes stop part way).
TEST(TextFile, FailedAppendLeavesNoHalfLine) {
  test::TempDir dir;
  const auto list = dir.path() / "项目名称.txt";
  ASSERT_TRUE(AppendTextLine(list, "甲"));
  const std::string before = *ReadFileBytes(list);
  pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{before.size() + 3, before.size() + 3};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    _exit(AppendTextLine(list, "一个很长的项目名称", &error) ? 1 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);  // reported as a failure
  EXPECT_EQ(*ReadFileBytes(list), before);
}

}  // namespace
}  // namespace rs
