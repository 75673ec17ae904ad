// routestake-cli structure / bridge: one saved record computed and written,
// a bridge optionally drawn into the plan drawing.
#include <gtest/gtest.h>

#include "cli_runner.h"
#include "drawing/dxf.h"
#include "platform/text_file.h"
#include "test_util.h"

namespace rs {
namespace {

using test::RunCli;

struct StructureCli : ::testing::Test {
  test::TempDir dir;
  std::filesystem::path root = dir.path() / "root";
  std::filesystem::path project = root / PathFromUtf8("示例项目");
  StructureCli() { EXPECT_EQ(Run({"new", "示例项目", "--sample"}).status, 0); }
  test::CliResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--root", root.string()});
    return RunCli(args);
  }
  std::filesystem::path Param(const char* name) { return project / PathFromUtf8("参数文件") / PathFromUtf8(name); }
  std::filesystem::path Result(const std::string& name) { return project / PathFromUtf8("计算结果") / PathFromUtf8(name); }
};

TEST_F(StructureCli, StructureRecordToResultFile) {
  WriteTextLines(Param("结构物参数.txt"), {"1250.5,90,,,30,,,6,6,4,4,2,1", "5000,90,,,30,,,6,6,4,4,2,1"});
  auto r = Run({"-p", "示例项目", "structure", "--record", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto file = Result("结构物坐标[K1+250.500].csv");
  EXPECT_EQ(r.out, PathToUtf8(file) + "\n");
  auto lines = ReadTextLines(file);
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[0], "结构物K1+250.500,");
  EXPECT_TRUE(lines[13].starts_with("12,八右后6,28"));

  r = Run({"-p", "示例项目", "structure", "--record", "2"});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("超出平曲线范围"), std::string::npos) << r.err;
  r = Run({"-p", "示例项目", "structure", "--record", "3"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("没有第 3 条记录（共 2 条）"), std::string::npos) << r.err;
  EXPECT_EQ(Run({"-p", "示例项目", "structure"}).status, 1);
  EXPECT_EQ(Run({"-p", "示例项目", "structure", "--record", "1.5"}).status, 1);

  // A station written as a station text is refused, not computed at K0+000.
  WriteTextLines(Param("结构物参数.txt"), {"1250.5,90,,,30,,,6,6,4,4,2,1", "K1+250.5,90,,,30,,,6,6,4,4,2,1"});
  r = Run({"-p", "示例项目", "structure", "--record", "2"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("记录文件【结构物参数.txt】第2行第1个数据不是数字：K1+250.5"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(Result("结构物坐标[K0+000.000].csv")));
}

TEST_F(StructureCli, BridgeRecordToResultFileAndPlanDrawing) {
  WriteTextLines(Param("桥梁参数.txt"), {"北桥,100,400,30,1,90,90,90,1,5,2,90,1.5,4,1.2,,,,,,,0",
                                        "南桥,4800,5000,30,1,90,90,90,1,5,2,90,1.5,4,1.2,90,90,90,0.5,6,3,1"});
  auto r = Run({"-p", "示例项目", "bridge", "--record", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, PathToUtf8(Result("【北桥】坐标.csv")) + "\n");
  EXPECT_EQ(ReadTextLines(Result("【北桥】坐标.csv")).size(), 2u + 11 * 13);

  // Outside the alignment: the piers before it are written, exit status 3.
  r = Run({"-p", "示例项目", "bridge", "--record", "2"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(ReadTextLines(Result("【南桥】坐标.csv")).size(), 2u + 4 * 21);
  EXPECT_NE(r.err.find("K4+920.000"), std::string::npos) << r.err;

  // --dxf draws into the existing plan drawing and saves it on --yes.
  Drawing plan;
  plan.AddLine(plan.modelSpace, {438215.647, 2856432.125, 0}, {441036.1829, 2858631.1167, 0});
  const auto planPath = Result("平面图【示例项目】.dxf");
  ASSERT_TRUE(SaveDxf(plan, planPath));
  r = Run({"-p", "示例项目", "bridge", "--record", "1", "--dxf"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(LoadDxf(planPath)->modelSpace.size(), 1u);  // asked, not saved
  r = Run({"-p", "示例项目", "bridge", "--record", "1", "--dxf", "--yes"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, PathToUtf8(Result("【北桥】坐标.csv")) + "\n" + PathToUtf8(planPath) + "\n");
  auto saved = LoadDxf(planPath);
  ASSERT_TRUE(saved);
  // The old line, then per pier: 2 cap outlines, the cap axis, 4 columns, the
  // column axis, the serial with its circle and the station label.
  EXPECT_EQ(saved->modelSpace.size(), 1u + 11 * 11);
  int onCaps = 0;
  for (const Entity& e : saved->modelSpace) onCaps += e.layer == "桥盖梁垫石柱";
  EXPECT_EQ(onCaps, 11 * 6);
}

}  // namespace
}  // namespace rs
