#include "platform/text_file.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace rs
