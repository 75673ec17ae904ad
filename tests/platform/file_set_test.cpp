#include "platform/file_set.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/text_file.h"
#include "test_util.h"

namespace rs {
namespace {

struct FileSet : ::testing::Test {
  test::TempDir dir;
  fs::path folder = dir.path() / "params";
  fs::path backups = folder / "backup";
  FileSet() { fs::create_directories(folder); }
  void Put(const std::string& name, const std::string& bytes) { ASSERT_TRUE(WriteFileAtomic(folder / name, bytes)); }
  std::string Get(const std::string& name) { return ReadFileBytes(folder / name).value_or("<missing>"); }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(FileSet, BacksUpThenReplacesTheWholeSet) {
  Put("a.txt", "old a");
  Put("b.txt", "old b");
  Put("keep.txt", "kept");
  auto r = ReplaceTableFilesWithBackup(folder, {{"a.txt", "new a"}, {"b.txt", "new b"}, {"c.txt", "new c"}},
                                       {"a.txt", "b.txt", "c.txt", "keep.txt"}, backups);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.backup.parent_path(), backups);
  EXPECT_EQ(Get("a.txt"), "new a");
  EXPECT_EQ(Get("c.txt"), "new c");
  EXPECT_EQ(Get("keep.txt"), "kept");
  // The backup holds the files that existed, as they were.
  EXPECT_EQ(ReadFileBytes(r.backup / "a.txt").value_or(""), "old a");
  EXPECT_EQ(ReadFileBytes(r.backup / "keep.txt").value_or(""), "kept");
  EXPECT_FALSE(fs::exists(r.backup / "c.txt"));
  // Nothing of the swap is left behind; a second run gets its own backup folder.
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "b.txt", "backup", "c.txt", "keep.txt"}));
  auto again = ReplaceTableFilesWithBackup(folder, {{"a.txt", "newer a"}}, {"a.txt"}, backups);
  ASSERT_TRUE(again.ok);
  EXPECT_NE(again.backup, r.backup);
  EXPECT_EQ(ReadFileBytes(again.backup / "a.txt").value_or(""), "new a");
}

// A run killed at each point of the swap leaves the old set or the new set.
TEST_F(FileSet, AnInterruptedSwapEndsAsOneSet) {
  struct Case {
    const char* what;
    bool journal;   // the set was committed
    int renamed;    // staged files already renamed over their targets
    const char* a;  // contents expected after recovery
    const char* b;
  } cases[] = {
      {"killed while staging", false, 0, "old a", "old b"},
      {"killed after the journal", true, 0, "new a", "new b"},
      {"killed between the renames", true, 1, "new a", "new b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Put("a.txt", "old a");
    Put("b.txt", "old b");
    Put(StagedName("a.txt"), "new a");
    Put(StagedName("b.txt"), "new b");
    if (c.journal) {
      ASSERT_TRUE(WriteTextLines(folder / kReplaceJournal, {"a.txt", "b.txt"}));
    }
    if (c.renamed > 0) fs::rename(folder / StagedName("a.txt"), folder / "a.txt");
    EXPECT_TRUE(CompleteFileReplacement(folder));
    EXPECT_EQ(Get("a.txt"), c.a);
    EXPECT_EQ(Get("b.txt"), c.b);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "b.txt"}));
  }
}

TEST_F(FileSet, AJournalNeverMovesFilesOutOfTheFolder) {
  // ".~" + "../x" + ".staged" is a file in the folder ".~.." whose rename
  // target would be outside the folder.
  fs::create_directories(folder / ".~..");
  ASSERT_TRUE(WriteFileAtomic(folder / ".~.." / "x.staged", "staged"));
  ASSERT_TRUE(WriteTextLines(folder / kReplaceJournal, {"../x", ".."}));
  EXPECT_TRUE(CompleteFileReplacement(folder));
  EXPECT_FALSE(fs::exists(dir.path() / "x"));
  EXPECT_FALSE(fs::exists(folder / kReplaceJournal));
}

TEST_F(FileSet, AFailedStagingChangesNothing) {
  Put("a.txt", "old a");
  // A non-empty folder where a staged file should go: the write fails before the journal.
  fs::create_directories(folder / StagedName("b.txt") / "x");
  auto r = ReplaceTableFilesWithBackup(folder, {{"a.txt", "new a"}, {"b.txt", "new b"}}, {"a.txt"}, backups);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.empty());
  EXPECT_EQ(Get("a.txt"), "old a");
  EXPECT_FALSE(fs::exists(folder / StagedName("a.txt")));
  EXPECT_FALSE(fs::exists(folder / kReplaceJournal));
}

}  // namespace
}  // namespace rs
