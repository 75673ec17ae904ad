/*
 * Runs the command-line plan, sections, plot-points and stake-drawing commands end to end against
 * a sample project that "new --sample" builds under a temporary root. Every call goes through the
 * fixture's Run, so all commands in a test share one root. Results are judged by exit status, the
 * output path printed on stdout, the error text, and by reloading the written DXF. Status 1 marks
 * refused arguments or a declined overwrite, and status 3 a station range that the project's
 * tables do not cover.
 */
#include <gtest/gtest.h>

#include "cli_runner.h"
#include "drawing/dxf.h"
#include "platform/text_file.h"
#include "test_util.h"

namespace rs {
namespace {

// dir is declared before root, so the temporary directory already exists when root is built from
// its path.
struct PlanCli : ::testing::Test {
  test::TempDir dir;
  std::string root = (dir.path() / "root").string();
  test::CliResult Run(std::vector<std::string> args) {
    // The root option goes in front of the caller's arguments, so each test passes only the
    // project and command.
    args.insert(args.begin(), {"--root", root});
    return test::RunCli(args);
  }
};

TEST_F(PlanCli, DrawsBothDrawingsAndAsksBeforeOverwriting) {
  ASSERT_EQ(Run({"new", "示例项目", "--sample"}).status, 0);
  const std::string plan = root + "/示例项目/计算结果/平面图【示例项目】.dxf";
  const std::string sections = root + "/示例项目/计算结果/横断面图【示例项目】.dxf";

  // On success the command prints only the saved path and a newline, which the next check compares
  // exactly.
  auto r = Run({"-p", "示例项目", "plan", "--width", "7.5", "--no-ten"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, plan + "\n");
  auto doc = LoadDxf(PathFromUtf8(plan));
  ASSERT_TRUE(doc);
  // The km post block in the loaded file shows that the plan, not just an empty file, was written.
  EXPECT_NE(doc->FindBlock("公里标"), nullptr);

  // Without --yes the overwrite question gets the safe answer: the file stays.
  const std::string before = *ReadFileBytes(PathFromUtf8(plan));
  // This is the second plan run without --yes, so it meets an existing file; status 1 with the
  // question on stderr means it declined.
  r = Run({"-p", "示例项目", "plan", "--no-table", "--no-special", "--km-height", "7"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("平面图已经存在，是否覆盖保存？"), std::string::npos);
  EXPECT_EQ(*ReadFileBytes(PathFromUtf8(plan)), before);
  // With --yes the overwrite question is answered yes, so the bytes change even though only the
  // table was dropped.
  r = Run({"-p", "示例项目", "plan", "--no-table", "--yes"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(*ReadFileBytes(PathFromUtf8(plan)), before);

  r = Run({"-p", "示例项目", "sections", "--from", "100", "--to", "600", "--step", "20"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, sections + "\n");
  // Repeating the same sections run without --yes is refused in the same way as the plan.
  EXPECT_EQ(Run({"-p", "示例项目", "sections", "--from", "100", "--to", "600", "--step", "20"}).status, 1);
  EXPECT_EQ(Run({"-p", "示例项目", "sections", "--from", "100", "--to", "600", "--step", "20", "--yes"}).status, 0);
}

// 展点 into the plan drawing and 批量成图 as a drawing of its own in the result folder.
TEST_F(PlanCli, PlotPointsAndStakeDrawing) {
  ASSERT_EQ(Run({"new", "示例项目", "--sample"}).status, 0);
  ASSERT_EQ(Run({"-p", "示例项目", "--yes", "plan"}).status, 0);
  const std::string plan = root + "/示例项目/计算结果/平面图【示例项目】.dxf";
  // The entity count before plotting fixes where the plotted points must appear: they are appended
  // at indices before and before+1.
  const size_t before = LoadDxf(PathFromUtf8(plan))->modelSpace.size();
  const auto points = dir.path() / "points.txt";
  ASSERT_TRUE(WriteTextLines(points, {"p1,code,438300.5,2856500.25,101.2", "p2,code,438310.5,2856510.25,101.5"}));
  auto r = Run({"-p", "示例项目", "--yes", "plot-points", points.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, plan + "\n");
  auto doc = LoadDxf(PathFromUtf8(plan));
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->modelSpace.size(), before + 2);
  // The file's Y (easting) is the drawing's x, X its y.
  const auto* first = doc->modelSpace[before].As<PointShape>();
  ASSERT_NE(first, nullptr);
  EXPECT_NEAR(first->p.x, 438300.5, 1e-9);
  EXPECT_NEAR(first->p.y, 2856500.25, 1e-9);
  EXPECT_EQ(Run({"-p", "示例项目", "plot-points", (dir.path() / "none.txt").string()}).status, 1);

  r = Run({"-p", "示例项目", "stake-drawing", "--from", "0", "--to", "500", "--step", "20", "--offset", "5"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string drawing = root + "/示例项目/计算结果/批量成图.dxf";
  EXPECT_EQ(r.out, drawing + "\n");
  auto stakes = LoadDxf(PathFromUtf8(drawing));
  ASSERT_TRUE(stakes);
  // The polyline's first vertex is the stake at K0+000, 5 m right: the same point the point command gives.
  const auto p0 = Run({"-p", "示例项目", "point", "0", "--offset", "5"}).out;
  // The point command prints the first coordinate, a tab, then the second; stod stops at the tab,
  // and the second value is parsed after it.
  const double x0 = std::stod(p0), y0 = std::stod(p0.substr(p0.find('\t') + 1));
  bool found = false;
  for (const Entity& e : stakes->modelSpace)
    if (const auto* line = e.As<PolylineShape>(); line && line->vertices.size() == 26) {
      found = true;
      // The drawing swaps the axes, so vertex x is compared with the second printed value and y
      // with the first.
      EXPECT_NEAR(line->vertices[0].x, y0, 1e-4);
      EXPECT_NEAR(line->vertices[0].y, x0, 1e-4);
    }
  EXPECT_TRUE(found);
  // A second run never replaces the first; a run beyond the alignment draws nothing.
  r = Run({"-p", "示例项目", "stake-drawing", "--from", "0", "--to", "100", "--step", "20", "--no-labels"});
  // The name already exists, so the new drawing gets the "(1)" suffix instead of replacing the
  // first one.
  EXPECT_EQ(r.out, root + "/示例项目/计算结果/批量成图(1).dxf\n");
  EXPECT_EQ(Run({"-p", "示例项目", "stake-drawing", "--from", "4800", "--to", "5200", "--step", "20"}).status, 3);
}

TEST_F(PlanCli, RefusesBadArguments) {
  ASSERT_EQ(Run({"new", "示例项目", "--sample"}).status, 0);
  // Each case pairs a command line with a fragment that the refusal message must contain.
  const struct {
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {{"-p", "示例项目", "plan", "--width", "-1"}, "单幅路宽不能为负数"},
      {{"-p", "示例项目", "plan", "--width", "abc"}, "单幅路宽不是数字"},
      {{"-p", "示例项目", "plan", "--frame"}, "多余的参数"},
      {{"-p", "示例项目", "sections", "--from", "100", "--to", "600"}, "需要 --from、--to 和 --step"},
      {{"-p", "示例项目", "sections", "--from", "600", "--to", "100", "--step", "20"}, "缺少起终点桩号和桩间距数据"},
      {{"plan"}, "请用 -p 选择一个项目"},
  };
  // Every case must stop with status 1 and name its reason on stderr.
  for (const auto& c : cases) {
    auto r = Run(c.args);
    EXPECT_EQ(r.status, 1) << c.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
  // A section range beyond the width tables stops with exit status 3 and saves nothing.
  auto r = Run({"-p", "示例项目", "sections", "--from", "4800", "--to", "5000", "--step", "50"});
  EXPECT_EQ(r.status, 3);
  // The stations run 4800, 4850, 4900, 4950 and 5000, and the error names K4+950 as the station
  // outside the tables.
  EXPECT_NE(r.err.find("K4+950超出路幅宽度或横坡参数的桩号范围"), std::string::npos) << r.err;
  // Empty stdout shows that no path was reported as saved.
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace rs
