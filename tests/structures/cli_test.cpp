// routestake-cli structure / bridge: one saved record computed and written,
// a bridge optionally drawn into the plan drawing.
#include <cmath>

#include <gtest/gtest.h>

#include "cli_runner.h"
#include "drawing/dxf.h"
#include "platform/text_file.h"
#include "test_util.h"

namespace rs {
namespace {

using test::RunCli;

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) out.push_back(text.substr(start, nl - start));
  return out;
}
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
    out.push_back(line.substr(start, tab - start));
  out.push_back(line.substr(start));
  return out;
}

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

// The jobs only the structure screens reached before: plan plotting of a
// structure, pads and piles, the corner calculator and one pier of a bridge.
TEST_F(StructureCli, PlanPlottingCornersAndOnePier) {
  WriteTextLines(Param("结构物参数.txt"), {"1250.5,90,,,30,,,6,6,4,4,2,1"});
  WriteTextLines(Param("支座桩基参数.txt"), {"北桥,100,400,30,1,90,-3;3,0.5,0.6,0.4,90,-3;3,1,1.2"});
  WriteTextLines(Param("桥梁参数.txt"), {"北桥,100,400,30,1,90,90,90,1,5,2,90,1.5,4,1.2,,,,,,,0"});
  ASSERT_EQ(Run({"-p", "示例项目", "--yes", "plan"}).status, 0);
  const auto planPath = Result("平面图【示例项目】.dxf");
  const size_t planEntities = LoadDxf(planPath)->modelSpace.size();

  // Asked before saving: unchanged without --yes, saved with it.
  auto r = Run({"-p", "示例项目", "structure-plot", "--record", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(LoadDxf(planPath)->modelSpace.size(), planEntities);
  r = Run({"-p", "示例项目", "--yes", "structure-plot", "--record", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, PathToUtf8(planPath) + "\n");
  const size_t withStructure = LoadDxf(planPath)->modelSpace.size();
  EXPECT_GT(withStructure, planEntities);

  // Two pads (or piles) per offset entry and side, 11 piers from 100 to 400 by 30.
  r = Run({"-p", "示例项目", "--yes", "pads", "--record", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "11\t88\n" + PathToUtf8(planPath) + "\n");
  r = Run({"-p", "示例项目", "--yes", "--json", "piles", "--record", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "{\"piers\":11,\"piles\":88,\"completed\":true}\n" + PathToUtf8(planPath) + "\n");
  EXPECT_GT(LoadDxf(planPath)->modelSpace.size(), withStructure);

  // Corners of a barrel 6 + 6 long and 4 + 4 wide: each at √52 from the centre, opposite ones symmetric.
  r = Run({"corners", "--x", "1000", "--y", "2000", "--azimuth", "45", "--left", "6", "--right", "6", "--front", "4",
           "--back", "4"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto rows = [](const std::string& out) {
    std::vector<std::vector<std::string>> v;
    for (const auto& line : SplitLines(out)) v.push_back(SplitTabs(line));
    return v;
  }(r.out);
  ASSERT_EQ(rows.size(), 5u);
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(std::hypot(std::stod(rows[i][1]) - 1000, std::stod(rows[i][2]) - 2000), std::sqrt(52.0), 1e-4);
  EXPECT_NEAR(std::stod(rows[0][1]) + std::stod(rows[3][1]), 2000, 1e-4);  // 左前 and 右后
  EXPECT_EQ(rows[4][0], PathToUtf8(root / PathFromUtf8("结构物坐标.csv")));
  EXPECT_EQ(Run({"corners", "--x", "1000", "--y", "2000", "--azimuth", "45", "--left", "6", "--right", "6",
                 "--front", "4", "--back", "4", "--angle", "0"}).status, 1);

  // Pier 3 of the bridge: station 160 (KQ + 2 spans), centred on the alignment point.
  r = Run({"-p", "示例项目", "bridge", "--record", "1", "--pier", "3"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto pier = SplitLines(r.out);
  ASSERT_EQ(pier.size(), 2u + 8 + 4);
  EXPECT_EQ(pier[0], "K0+160.000\t3");
  const auto point = SplitTabs(SplitLines(Run({"-p", "示例项目", "point", "160"}).out)[0]);
  const auto centre = SplitTabs(pier[1]);
  EXPECT_EQ(centre[0], point[0]);
  EXPECT_EQ(centre[1], point[1]);
  // Columns 1 and 2 stand 2 × 1.5 m apart, symmetric about the centre.
  const auto c1 = SplitTabs(pier[11]), c2 = SplitTabs(pier[12]);
  EXPECT_EQ(c1[0], "立柱1");
  EXPECT_NEAR(std::hypot(std::stod(c1[1]) - std::stod(c2[1]), std::stod(c1[2]) - std::stod(c2[2])), 3.0, 2e-4);
  EXPECT_NEAR((std::stod(c1[1]) + std::stod(c2[1])) / 2, std::stod(centre[0]), 1e-4);
  r = Run({"-p", "示例项目", "bridge", "--record", "1", "--pier", "12"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("墩号12不在起终点桩号之间（1～11）！"), std::string::npos) << r.err;
}

// A project with one short and one long chain: the records' stations are
// design stations, the files and drawing labels print design stations. The
// route runs east from (1000, 2000), so Y is 2000 + the continuous station;
// K3+456.789 = K3+500 (short, 43.211 m), K5+100 = K5+050 (long, 50 m; at
// continuous 5056.789).
TEST(StructureCliChains, RecordsAndFilesInDesignStations) {
  test::TempDir dir;
  const auto root = dir.path() / "root";
  auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--root", root.string(), "-p", "断链"});
    return RunCli(args);
  };
  ASSERT_EQ(RunCli({"--root", root.string(), "new", "断链"}).status, 0);
  const auto project = root / PathFromUtf8("断链");
  auto param = [&](const char* name) { return project / PathFromUtf8("参数文件") / PathFromUtf8(name); };
  auto result = [&](const std::string& name) { return project / PathFromUtf8("计算结果") / PathFromUtf8(name); };
  WriteTextLines(param("平曲线参数.txt"), {"0,10000,1000,2000,90,0,0"});
  WriteTextLines(param("竖曲线参数.txt"), {"0,100,0", "10000,100,0"});
  WriteTextLines(param("断链.txt"), {"3456.789,3500", "5100,5050"});
  const std::string tail = ",1,90,90,90,1,5,2,90,1.5,4,1.2,,,,,,,0";
  WriteTextLines(param("桥梁参数.txt"),
                 {"长链桥,5000,5150,30" + tail, "短链桥,3400,3600,20" + tail, "缺口桥,3480,3600,20" + tail});
  WriteTextLines(param("结构物参数.txt"), {"5060#2,90,,,30,,,6,6,4,4,2,1", "3480,90,,,30,,,6,6,4,4,2,1"});

  // The bridge files: station and centre Y of each pier line.
  auto piers = [&](const std::string& file) {
    std::vector<std::string> out;
    for (const auto& line : ReadTextLines(result(file))) {
      std::vector<std::string> fields;
      size_t start = 0;
      for (size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
        fields.push_back(line.substr(start, comma - start));
      if (fields.size() > 4 && fields[2] == "设计中桩") out.push_back(fields[1] + " " + fields[4]);
    }
    return out;
  };
  auto r = run({"bridge", "--record", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(piers("【长链桥】坐标.csv"),
            (std::vector<std::string>{"K5+000.000 6956.7890", "K5+030.000 6986.7890", "K5+060.000 7016.7890",
                                      "K5+090.000 7046.7890", "K5+070.000#2 7076.7890", "K5+100.000#2 7106.7890",
                                      "K5+130.000 7136.7890"}));
  r = run({"bridge", "--record", "2"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(piers("【短链桥】坐标.csv"),
            (std::vector<std::string>{"K3+400.000 5400.0000", "K3+420.000 5420.0000", "K3+440.000 5440.0000",
                                      "K3+503.211 5460.0000", "K3+523.211 5480.0000", "K3+543.211 5500.0000",
                                      "K3+563.211 5520.0000", "K3+583.211 5540.0000"}));
  r = run({"bridge", "--record", "3"});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("在断链的短链范围内"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(result("【缺口桥】坐标.csv")));
  r = run({"bridge", "--record", "1", "--pier", "6"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(SplitLines(r.out)[0], "K5+100.000#2\t6");
  EXPECT_EQ(SplitTabs(SplitLines(r.out)[1])[1], "7106.7890");
  EXPECT_EQ(run({"--continuous", "bridge", "--record", "1"}).status, 1);

  // The structure at the second pass of K5+060: its file is named by it.
  r = run({"structure", "--record", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadTextLines(result("结构物坐标[K5+060.000#2].csv"))[0], "结构物K5+060.000#2,");
  r = run({"structure", "--record", "2"});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("K3+480.000"), std::string::npos) << r.err;

  // Drawn into the plan: the station labels are design stations.
  ASSERT_EQ(run({"--yes", "plan"}).status, 0);
  r = run({"--yes", "bridge", "--record", "1", "--dxf"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto plan = LoadDxf(result("平面图【断链】.dxf"));
  ASSERT_TRUE(plan);
  std::vector<std::string> labels;
  for (const Entity& e : plan->modelSpace)
    if (const auto* t = e.As<TextShape>(); t && e.layer == "桥桩序号" && t->text.starts_with("K"))
      labels.push_back(t->text);
  EXPECT_EQ(labels,
            (std::vector<std::string>{"K5+000", "K5+030", "K5+060", "K5+090", "K5+070#2", "K5+100#2", "K5+130"}));
}

}  // namespace
}  // namespace rs
