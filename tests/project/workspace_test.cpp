#include "project/workspace.h"

#include <gtest/gtest.h>

#include "core/mxk.h"
#include "platform/messages.h"
#include "platform/text_file.h"
#include "project/sample.h"
#include "test_util.h"

namespace rs {
namespace {

namespace fs = std::filesystem;

struct WorkspaceTest : ::testing::Test {
  test::TempDir dir;
  Workspace ws;
  RecordingMessages msgs;
  WorkspaceTest() { ws.PrepareRoot(dir.path() / PathFromUtf8("线路放样")); }
};

TEST_F(WorkspaceTest, PrepareCreatesRootAndEmptyList) {
  EXPECT_TRUE(fs::is_directory(ws.ProjectRoot));
  EXPECT_TRUE(fs::exists(ws.ListFile()));
  EXPECT_TRUE(ws.ReadProjectList().empty());
  EXPECT_EQ(ws.StationPrefix, "K");
  ws.SetStationPrefix("");
  EXPECT_EQ(ws.StationPrefix, "K");
  ws.SetStationPrefix("DK");
  EXPECT_EQ(ws.StationPrefix, "DK");
}

TEST_F(WorkspaceTest, CreateSelectAndDelete) {
  ASSERT_TRUE(ws.CreateProject("甲", msgs));
  ASSERT_TRUE(ws.CreateProject("乙,丙", msgs));
  EXPECT_EQ(msgs.Texts(), (std::vector<std::string>{"新建项目成功！", "新建项目成功！"}));
  EXPECT_EQ(ws.CurrentProject, "乙,丙");
  EXPECT_TRUE(fs::is_directory(ws.ParamFolder()));
  EXPECT_TRUE(fs::is_directory(ws.ResultFolder()));
  EXPECT_EQ(ws.ReadProjectList(), (std::vector<std::string>{"甲", "乙,丙"}));

  msgs.Clear();
  EXPECT_FALSE(ws.CreateProject("甲", msgs));
  EXPECT_EQ(msgs.Texts(), (std::vector<std::string>{"新建的项目名称与现有的重复，请重新输入！"}));
  // A folder that exists but is missing from the list is a duplicate too.
  fs::create_directory(ws.ProjectFolder("丁"));
  EXPECT_FALSE(ws.CreateProject("丁", msgs));

  // Deleting asks first; Cancel keeps everything.
  msgs.Clear();
  EXPECT_FALSE(ws.DeleteProject(msgs));
  EXPECT_EQ(msgs.shown.at(0).title, "保存提示");
  EXPECT_TRUE(fs::exists(ws.ProjectFolder("乙,丙")));
  // A name with a comma stays one entry; a subfolder of the user's survives.
  fs::create_directory(ws.ParamFolder() / "mine");
  WriteTextLines(ws.ParamFile("a.txt"), {"x"});
  msgs.Script(MsgAnswer::Ok);
  EXPECT_TRUE(ws.DeleteProject(msgs));
  EXPECT_EQ(ws.ReadProjectList(), (std::vector<std::string>{"甲"}));
  EXPECT_TRUE(ws.CurrentProject.empty());
  EXPECT_FALSE(fs::exists(ws.ProjectFolder("乙,丙") / PathFromUtf8("参数文件") / "a.txt"));
  EXPECT_TRUE(fs::exists(ws.ProjectFolder("乙,丙") / PathFromUtf8("参数文件") / "mine"));

  ASSERT_TRUE(ws.SelectProject("甲", msgs));
  msgs.Script(MsgAnswer::Ok);
  EXPECT_TRUE(ws.DeleteProject(msgs));
  EXPECT_TRUE(ws.ReadProjectList().empty());
  EXPECT_FALSE(fs::exists(ws.ProjectFolder("甲")));
}

TEST_F(WorkspaceTest, SelectionChecksTheThreeFolders) {
  ASSERT_TRUE(ws.CreateProject("P", msgs));
  msgs.Clear();
  fs::remove(ws.ResultFolder());
  EXPECT_FALSE(ws.SelectProject("P", msgs));
  EXPECT_TRUE(ws.CurrentProject.empty());
  fs::remove(ws.ProjectFolder("P") / PathFromUtf8("参数文件"));
  EXPECT_FALSE(ws.SelectProject("P", msgs));
  EXPECT_FALSE(ws.SelectProject("无", msgs));
  EXPECT_EQ(msgs.Texts(), (std::vector<std::string>{"您选择的【P】项目下的【计算结果】文件夹不存在，请检查！",
                                                    "您选择的【P】项目下的【参数文件】文件夹不存在，请检查！",
                                                    "您选择的【无】项目文件夹不存在，请检查！"}));
  EXPECT_EQ(msgs.shown[0].title, "错误提示");
  // The guarded delete answers as the main window does.
  msgs.Clear();
  EXPECT_FALSE(ws.DeleteProject(msgs));
  EXPECT_EQ(msgs.Texts(), (std::vector<std::string>{"请选择一个项目！"}));
}

TEST_F(WorkspaceTest, NamesThatCouldLeaveTheRootAreRefused) {
  fs::path outside = dir.path() / "outside";
  for (const std::string& bad : std::vector<std::string>{"", "   ", "../outside", "a/b", "a\\b", ".hidden", "..", std::string("a\x01", 2), "x\ny", "x\xff", "\xe4\xb8"}) {
    msgs.Clear();
    EXPECT_FALSE(ws.CreateProject(bad, msgs)) << bad;
    EXPECT_EQ(msgs.shown.size(), 1u);
    EXPECT_FALSE(ws.SelectProject(bad, msgs));
  }
  EXPECT_FALSE(fs::exists(outside));
  EXPECT_TRUE(ws.ReadProjectList().empty());
  // Only the root's own entries exist.
  int entries = 0;
  for (auto& e : fs::directory_iterator(ws.ProjectRoot)) (void)e, ++entries;
  EXPECT_EQ(entries, 1);
}

// The list is read line by line: a line that is no text in any encoding is
// left out of the reading, and a delete then refuses to rewrite the list
// rather than drop the other projects with it.
TEST_F(WorkspaceTest, AnUnreadableListLineBlocksTheRewrite) {
  ASSERT_TRUE(ws.CreateProject("甲", msgs));
  ASSERT_TRUE(ws.CreateProject("乙", msgs));
  ASSERT_TRUE(AppendTextLine(ws.ListFile(), "丙"));
  // A stray line written by another program: not UTF-8, not GB18030.
  {
    std::string bytes = *ReadFileBytes(ws.ListFile());
    ASSERT_TRUE(WriteFileAtomic(ws.ListFile(), bytes + "x\xff\r\n"));
  }
  bool complete = true;
  EXPECT_EQ(ws.ReadProjectList(&complete), (std::vector<std::string>{"甲", "乙", "丙"}));
  EXPECT_FALSE(complete);
  const std::string before = *ReadFileBytes(ws.ListFile());
  ASSERT_TRUE(ws.SelectProject("乙", msgs));
  msgs.Clear();
  msgs.Script(MsgAnswer::Ok);
  EXPECT_FALSE(ws.DeleteProject(msgs));
  ASSERT_EQ(msgs.shown.size(), 2u);
  EXPECT_NE(msgs.shown[1].text.find("无法识别的行"), std::string::npos);
  EXPECT_EQ(*ReadFileBytes(ws.ListFile()), before);
  EXPECT_TRUE(fs::is_directory(ws.ProjectFolder("乙")));
}

// A full disk while the name is listed: the failure is reported and no half
// project (folders without a list line) remains.
TEST_F(WorkspaceTest, NewProjectOnAFullDiskLeavesNothing) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  fs::remove(ws.ListFile());
  fs::create_symlink("/dev/full", ws.ListFile());
  EXPECT_FALSE(ws.CreateProject("满", msgs));
  ASSERT_EQ(msgs.shown.size(), 1u);
  EXPECT_NE(msgs.shown[0].text, "新建项目成功！");
  EXPECT_FALSE(fs::exists(ws.ProjectFolder("满")));
  EXPECT_TRUE(ws.CurrentProject.empty());
}

TEST_F(WorkspaceTest, StationPrefixesThatCouldNameOtherPathsAreRefused) {
  for (const std::string& bad : {std::string("/../x/"), std::string("a\\b"), std::string("K\n"), std::string("\xff")}) {
    EXPECT_TRUE(Workspace::StationPrefixProblem(bad)) << bad;
    EXPECT_FALSE(ws.SetStationPrefix(bad));
    EXPECT_EQ(ws.StationPrefix, "K");
  }
  for (const char* good : {"DK", "ZK.", "匝道K", ""}) EXPECT_FALSE(Workspace::StationPrefixProblem(good)) << good;
}

TEST_F(WorkspaceTest, SampleProjectDescribesAFullRoute) {
  ASSERT_TRUE(ws.CreateProject(kSampleProjectName, msgs));
  ASSERT_TRUE(CopySampleInto(ws, nullptr));
  Mxk mxk(ws, msgs);
  mxk.StakeCoordinates(0, 0, 0);
  mxk.DesignElevation(0);
  EXPECT_EQ(mxk.AlignmentStartStation, 0);
  EXPECT_GE(mxk.AlignmentEndStation, 4500);
  EXPECT_EQ(mxk.ProfileEndStation, mxk.AlignmentEndStation);
  const auto& rows = mxk.AlignmentTable();
  int left = 0, right = 0, egg = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].r1 < 0 || rows[i].r2 < 0) ++left;
    if (rows[i].r1 > 0 || rows[i].r2 > 0) ++right;
    if (rows[i].r1 != 0 && rows[i].r2 != 0 && rows[i].r1 != rows[i].r2) ++egg;
    if (i > 0) {
      EXPECT_EQ(rows[i].k0, rows[i - 1].k1);
    }
  }
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
  EXPECT_EQ(egg, 1);
  EXPECT_GE(mxk.ProfileTable().size(), 8u);  // at least six PVIs between the ends
  // Every element starts where the previous one ends (to the saved 4 decimals).
  for (size_t i = 1; i < rows.size(); ++i) {
    ElementResult end = ComputeElementPoint(rows[i - 1], rows[i - 1].k1, 0, 90);
    EXPECT_NEAR(end.centreX, rows[i].x0, 6e-5);
    EXPECT_NEAR(end.centreY, rows[i].y0, 6e-5);
  }
}

}  // namespace
}  // namespace rs
