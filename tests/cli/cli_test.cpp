#include <gtest/gtest.h>

#include "cli_runner.h"
#include "platform/text_file.h"
#include "test_util.h"

namespace rs {
namespace {

using test::RunCli;

struct Cli : ::testing::Test {
  test::TempDir dir;
  std::string root = (dir.path() / "root").string();
  test::CliResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--root", root});
    return RunCli(args);
  }
};

TEST_F(Cli, ProjectsSampleAndComputations) {
  EXPECT_EQ(Run({"new", "示例项目", "--sample"}).status, 0);
  EXPECT_EQ(Run({"new", "空"}).status, 0);
  auto r = Run({"projects"});
  EXPECT_EQ(r.out, "示例项目\n空\n");
  EXPECT_EQ(Run({"--json", "projects"}).out, "[\"示例项目\",\"空\"]\n");

  r = Run({"-p", "示例项目", "--json", "range"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "{\"alignment\":[0,4900],\"profile\":[0,4900]}\n");
  r = Run({"-p", "示例项目", "--prefix", "DK", "range"});
  EXPECT_EQ(r.out, "平:DK0+000～DK4+900\n竖:DK0+000～DK4+900\n");

  r = Run({"-p", "示例项目", "point", "100"});
  EXPECT_EQ(r.status, 0);
  // The first element is a straight from the start point at 52°18′30.45″.
  EXPECT_EQ(r.out, "2856493.2660\t438294.7784\t052°18′30.45″\n");
  r = Run({"-p", "示例项目", "--json", "point", "100", "--offset", "0"});
  EXPECT_NE(r.out.find("\"status\":0"), std::string::npos);
  EXPECT_NE(r.out.find("\"text\":[\"2856493.2660\",\"438294.7784\",\"052°18′30.45″\"]"), std::string::npos);
  r = Run({"-p", "示例项目", "point", "5000"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "平曲线超限！\t平曲线超限！\t平曲线超限！\n");

  r = Run({"-p", "示例项目", "elevation", "650"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.substr(0, 4), "131.");
  r = Run({"-p", "示例项目", "--json", "elevation", "100", "--offset", "-3"});
  EXPECT_NE(r.out.find("\"profile_status\":0,\"section_status\":0"), std::string::npos);
  EXPECT_EQ(Run({"-p", "示例项目", "elevation", "-1"}).status, 3);

  auto p = Run({"-p", "示例项目", "--json", "point", "2400", "--offset", "-12.5"});
  ASSERT_EQ(p.status, 0);
  auto field = [&](const std::string& key) {
    size_t at = p.out.find("\"text\":[\"");
    size_t b = at + 9, e = p.out.find('"', b);
    if (key == "x") return p.out.substr(b, e - b);
    size_t b2 = e + 3, e2 = p.out.find('"', b2);
    return p.out.substr(b2, e2 - b2);
  };
  r = Run({"-p", "示例项目", "inverse", field("x"), field("y")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.substr(0, r.out.find('\t', 9)), "2400.000\t-12.500");
  EXPECT_EQ(Run({"-p", "示例项目", "inverse", "0", "0"}).status, 3);

  // An empty alignment: the message on standard error, status 3.
  r = Run({"-p", "空", "point", "10"});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("坐标计算至少需要一条线元参数"), std::string::npos);

  EXPECT_EQ(Run({"delete", "空"}).status, 1);  // not confirmed
  EXPECT_EQ(Run({"delete", "空", "--yes"}).status, 0);
  EXPECT_EQ(Run({"projects"}).out, "示例项目\n");
}

// A hairpin of R 30 between straights 60 m apart: --all lists the foot on
// each leg and the arc's far side, nearest first; a point just past the end
// has no nearest foot, but its foot on the other leg is still listed.
TEST_F(Cli, InverseListsEveryFootPoint) {
  ASSERT_EQ(Run({"new", "弯"}).status, 0);
  auto file = std::filesystem::path(root) / PathFromUtf8("弯") / PathFromUtf8("参数文件") / PathFromUtf8("平曲线参数.txt");
  ASSERT_TRUE(WriteTextLines(file, {"0,300,-200,0,0,0,0", "300,394.24777960769379,100,0,0,-30,-30",
                                    "394.24777960769379,494.24777960769379,100,-60,180,0,0"}));
  auto r = Run({"-p", "弯", "inverse", "50", "-40", "--all"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "444.248\t-20.000\t竖曲线超限！\n250.000\t-40.000\t竖曲线超限！\n"
                   "341.202\t-80.990\t竖曲线超限！\n");
  r = Run({"-p", "弯", "--json", "inverse", "50", "-40", "--all"});
  EXPECT_EQ(r.out.substr(0, 60), "[{\"station\":\"444.248\",\"offset\":\"-20.000\",\"elevation\":\"竖曲");
  r = Run({"-p", "弯", "inverse", "-5", "-50"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "0\t0\t0\n");
  r = Run({"-p", "弯", "inverse", "-5", "-50", "--all"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "195.000\t-50.000\t竖曲线超限！");
}

TEST_F(Cli, BadInputIsAClearErrorNeverACrash) {
  ASSERT_EQ(Run({"new", "P", "--sample"}).status, 0);
  struct Case { std::vector<std::string> args; const char* says; } cases[] = {
      {{"-p", "P", "point", "abc"}, "桩号不是数字"},
      {{"-p", "P", "point", "100", "--offset", "1x"}, "偏距不是数字"},
      {{"-p", "P", "point"}, "缺少参数"},
      {{"-p", "无此项目", "point", "1"}, "无法选择项目"},
      {{"point", "1"}, "请用 -p 选择一个项目"},
      {{"-p", "P", "fly"}, "未知命令"},
      {{"-p", "P", "inverse", "1"}, "缺少参数：Y"},
      {{"new", "../x"}, "项目名称不能"},
      {{"-p", "P", "point", "1", "2"}, "多余的参数"},
  };
  for (const auto& c : cases) {
    auto r = Run(c.args);
    EXPECT_EQ(r.status, 1) << c.args.back();
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  // A malformed table line names the file and the line.
  auto file = std::filesystem::path(root) / "P" / PathFromUtf8("参数文件") / PathFromUtf8("平曲线参数.txt");
  ASSERT_TRUE(WriteTextLines(file, {"0,100,0,0,0,0,0", "100,200,5,6"}));
  auto r = Run({"-p", "P", "point", "50"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("平曲线参数.txt 第2行"), std::string::npos) << r.err;
  EXPECT_EQ(Run({}).status, 1);
}

}  // namespace
}  // namespace rs
