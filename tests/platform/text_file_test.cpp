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
