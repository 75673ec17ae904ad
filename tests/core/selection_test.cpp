/*
 * Tests project selection: StationRangeText span formatting, the key filters for project-name and
 * station-prefix input, and SelectProjectWithRanges, which sets the current project and reports
 * alignment and profile ranges. Each fixture test runs in a fresh workspace under a temporary
 * directory.
 */
#include "core/selection.h"

#include <gtest/gtest.h>

#include "platform/messages.h"
#include "platform/text_file.h"
#include "project/sample.h"
#include "test_util.h"

namespace rs {
namespace {

namespace fs = std::filesystem;

TEST(StationRangeText, FormsAndEmptyRange) {
  struct Case {
    double start, end;
    const char* prefix;
    const char* text;
  };
  // Cases: fractions to three decimals, a two-letter prefix, a negative start with its minus
  // before the prefix, and a 0..0 range giving empty text.
  for (const Case& c : std::vector<Case>{
           {0, 4900, "K", "平:K0+000～K4+900"},
           {1250.5, 12345.678, "K", "平:K1+250.500～K12+345.678"},
           {0, 87, "DK", "平:DK0+000～DK0+087"},
           {-30, 0, "K", "平:-K0+030～K0+000"},
           {0, 0, "K", ""},
       }) {
    EXPECT_EQ(StationRangeText("平:", c.start, c.end, c.prefix), c.text) << c.start << " " << c.end;
  }
}

TEST(ProjectKeyFilters, NameSwallowsSpacePrefixTakesLettersAndPoint) {
  // Only space is swallowed; the other keys tested, control keys and a CJK character included,
  // pass through.
  EXPECT_EQ(KeyProjectName(' '), 0);
  for (int key : std::vector<int>{'a', '1', '-', '_', kKeyBackspace, kKeyEnter, 0x9879 /* 项 */}) EXPECT_EQ(KeyProjectName(key), key);
  for (int key : std::vector<int>{'a', 'z', 'A', 'Z', 'k', '.', kKeyBackspace, kKeyEnter}) EXPECT_EQ(KeyStationPrefix(key), key);
  for (int key : std::vector<int>{' ', '0', '9', '+', '-', '_', '@', '[', '`', '{', 0x9879}) EXPECT_EQ(KeyStationPrefix(key), 0) << key;
}

struct SelectionTest : ::testing::Test {
  test::TempDir dir;
  Workspace ws;
  RecordingMessages msgs;
  Mxk mxk{ws, msgs};
  SelectionTest() { ws.PrepareRoot(dir.path() / PathFromUtf8("线路放样")); }
};

TEST_F(SelectionTest, SampleProjectShowsBothRangesWithThePrefix) {
  ASSERT_TRUE(ws.CreateProject(kSampleProjectName, msgs));
  ASSERT_TRUE(CopySampleInto(ws, nullptr));
  // Cleared so the check below proves selection sets the current project.
  ws.CurrentProject.clear();
  msgs.Clear();
  ProjectSelection s = SelectProjectWithRanges(mxk, kSampleProjectName);
  EXPECT_TRUE(s.selected);
  EXPECT_EQ(ws.CurrentProject, kSampleProjectName);
  EXPECT_EQ(s.alignmentRange, "平:K0+000～K4+900");
  EXPECT_EQ(s.profileRange, "竖:K0+000～K4+900");
  EXPECT_TRUE(msgs.shown.empty());
  // The new prefix shows in the range text on the next selection.
  ws.SetStationPrefix("ZK");
  s = SelectProjectWithRanges(mxk, kSampleProjectName);
  EXPECT_EQ(s.alignmentRange, "平:ZK0+000～ZK4+900");
}

TEST_F(SelectionTest, EmptyTablesGiveEmptyRangesAndMissingAlignmentFileIsCreated) {
  ASSERT_TRUE(ws.CreateProject("空", msgs));
  msgs.Clear();
  ProjectSelection s = SelectProjectWithRanges(mxk, "空");
  EXPECT_TRUE(s.selected);
  EXPECT_EQ(s.alignmentRange, "");
  EXPECT_EQ(s.profileRange, "");
  EXPECT_EQ(msgs.Texts(), (std::vector<std::string>{"错误提示：请检查您的平曲线参数，坐标计算至少需要一条线元参数！"}));
  EXPECT_TRUE(fs::exists(ws.ParamFile("平曲线参数.txt")));
}

// Without the result folder selection fails early: no project becomes current and no alignment
// file is created.
TEST_F(SelectionTest, FailedFolderCheckSelectsNothingAndLooksUpNothing) {
  ASSERT_TRUE(ws.CreateProject("P", msgs));
  fs::remove(ws.ResultFolder());
  msgs.Clear();
  ProjectSelection s = SelectProjectWithRanges(mxk, "P");
  EXPECT_FALSE(s.selected);
  EXPECT_TRUE(ws.CurrentProject.empty());
  EXPECT_EQ(msgs.Texts(), (std::vector<std::string>{"您选择的【P】项目下的【计算结果】文件夹不存在，请检查！"}));
  EXPECT_FALSE(fs::exists(ws.ProjectFolder("P") / PathFromUtf8("参数文件") / PathFromUtf8("平曲线参数.txt")));
}

}  // namespace
}  // namespace rs
