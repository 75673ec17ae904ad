/*
 * Runs the command-line program through RunCli against a fresh temporary root folder per test,
 * checking exit status, standard output and standard error. Status 0 is success. Status 1 is a
 * refused command or malformed input, with the reason on standard error. Status 3 is a station or
 * point the route or its tables cannot answer. The cases cover projects and the sample route,
 * point, elevation and inverse queries, the batch commands, the built-in calculators and help
 * coverage. ChainCli adds chain breaks on two sample projects.
 */
#include <gtest/gtest.h>

#include <map>

#include "cli_runner.h"
#include "platform/text_file.h"
#include "test_util.h"

namespace rs {
namespace {

using test::RunCli;

// Run puts --root in front of every argument list, so every project lives under this test's
// temporary folder and is removed with it.
struct Cli : ::testing::Test {
  test::TempDir dir;
  std::string root = (dir.path() / "root").string();
  test::CliResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--root", root});
    return RunCli(args);
  }
};

TEST_F(Cli, ProjectsSampleAndComputations) {
  // --sample fills the project with the sample route; the plain new project has no elements.
  EXPECT_EQ(Run({"new", "示例项目", "--sample"}).status, 0);
  EXPECT_EQ(Run({"new", "空"}).status, 0);
  auto r = Run({"projects"});
  EXPECT_EQ(r.out, "示例项目\n空\n");
  EXPECT_EQ(Run({"--json", "projects"}).out, "[\"示例项目\",\"空\"]\n");

  r = Run({"-p", "示例项目", "--json", "range"});
  EXPECT_EQ(r.status, 0);
  // The sample route's alignment and profile both run from 0 to 4900. --prefix sets the letters
  // written before the kilometre in station texts.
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
  // Station 5000 lies past 4900, so the status is 3 and each of the three columns repeats the
  // out-of-range text.
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "平曲线超限！\t平曲线超限！\t平曲线超限！\n");

  r = Run({"-p", "示例项目", "elevation", "650"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.substr(0, 4), "131.");
  r = Run({"-p", "示例项目", "--json", "elevation", "100", "--offset", "-3"});
  EXPECT_NE(r.out.find("\"profile_status\":0,\"section_status\":0"), std::string::npos);
  // A negative station lies before the profile's start: status 3.
  EXPECT_EQ(Run({"-p", "示例项目", "elevation", "-1"}).status, 3);

  auto p = Run({"-p", "示例项目", "--json", "point", "2400", "--offset", "-12.5"});
  ASSERT_EQ(p.status, 0);
  // Returns the first or second string of the "text" array. The 9 skips the characters
  // `"text":["`, and the 3 skips the `","` between X and Y.
  auto field = [&](const std::string& key) {
    size_t at = p.out.find("\"text\":[\"");
    size_t b = at + 9, e = p.out.find('"', b);
    if (key == "x") return p.out.substr(b, e - b);
    size_t b2 = e + 3, e2 = p.out.find('"', b2);
    return p.out.substr(b2, e2 - b2);
  };
  r = Run({"-p", "示例项目", "inverse", field("x"), field("y")});
  EXPECT_EQ(r.status, 0);
  // Inverting the computed point gives back station 2400 and offset −12.5; the rest of the line
  // after the next tab is not compared.
  EXPECT_EQ(r.out.substr(0, r.out.find('\t', 9)), "2400.000\t-12.500");
  r = Run({"-p", "示例项目", "inverse", "0", "0"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "0\t0\t0\n");  // the output stays; the reason goes to standard error
  EXPECT_NE(r.err.find("找不到垂足"), std::string::npos) << r.err;

  // Past the end of a width table an offset stake has no elevation: status 3
  // with the side's files named; the stations before it stay written.
  const auto params = std::filesystem::path(root) / PathFromUtf8("示例项目") / PathFromUtf8("参数文件");
  // The right width table now stops at 1000. Right-side offsets beyond it fail, while the left
  // side keeps its tables.
  ASSERT_TRUE(WriteTextLines(params / PathFromUtf8("右宽.txt"), {"0,3.75,0.75,1.5", "1000,3.75,0.75,1.5"}));
  r = Run({"-p", "示例项目", "elevation", "1200", "--offset", "5"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("K1+200.000超出右侧（右宽.txt、右横.txt）"), std::string::npos) << r.err;
  EXPECT_EQ(Run({"-p", "示例项目", "elevation", "1200", "--offset", "-5"}).status, 0);
  // Each batch from 980 to 1020 by 10 writes 980, 990 and 1000, stops at 1010 with status 3, and
  // prints the written file's path as its first output line.
  for (const char* cmd : {"section-points", "subgrade-batch", "stake-batch"}) {
    std::vector<std::string> args = {"-p", "示例项目", cmd, "--from", "980", "--to", "1020", "--step", "10"};
    if (std::string(cmd) == "stake-batch") args.insert(args.end(), {"--offset", "5", "--mode", "3d"});
    r = Run(args);
    EXPECT_EQ(r.status, 3) << cmd << r.err;
    EXPECT_NE(r.err.find("K1+010.000超出右侧"), std::string::npos) << cmd << r.err;
    const auto lines = ReadTextLines(PathFromUtf8(r.out.substr(0, r.out.find('\n'))));
    EXPECT_EQ(lines.size(), 4u) << cmd;  // header, 980, 990, 1000
  }

  // An empty alignment: the message on standard error, status 3.
  r = Run({"-p", "空", "point", "10"});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("坐标计算至少需要一条线元参数"), std::string::npos);

  // Without --yes the delete is refused with status 1 and the project stays.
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
  // Feet are ordered by distance from (50, −40): 20 m from the return leg, 40 m from the first
  // leg, then the arc's far side at 80.990. The third column carries the profile's out-of-range
  // text.
  EXPECT_EQ(r.out, "444.248\t-20.000\t竖曲线超限！\n250.000\t-40.000\t竖曲线超限！\n"
                   "341.202\t-80.990\t竖曲线超限！\n");
  r = Run({"-p", "弯", "--json", "inverse", "50", "-40", "--all"});
  EXPECT_EQ(r.out.substr(0, 60), "[{\"station\":\"444.248\",\"offset\":\"-20.000\",\"elevation\":\"竖曲");
  r = Run({"-p", "弯", "inverse", "-5", "-50"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "0\t0\t0\n");
  // Without --all this point gets no foot and status 3. With --all, its foot on the first leg at
  // station 195, offset −50, is still listed.
  r = Run({"-p", "弯", "inverse", "-5", "-50", "--all"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "195.000\t-50.000\t竖曲线超限！");
}

TEST_F(Cli, BadInputIsAClearErrorNeverACrash) {
  ASSERT_EQ(Run({"new", "P", "--sample"}).status, 0);
  // Every case needs status 1 and the quoted words on standard error. A --to of 1e9 with a step of
  // 0.001 would make more than the ten-million-stake limit.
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
      // Numbers whose results would overflow, and ranges no file should hold.
      {{"-p", "P", "point", "100", "--offset", "1", "--angle", "1e308"}, "夹角超出合理范围：1e308"},
      {{"-p", "P", "elevation", "100", "--offset", "1e308"}, "偏距超出合理范围"},
      {{"-p", "P", "stake-batch", "--from", "0", "--to", "1e9", "--step", "0.001"}, "超过上限10000000个"},
      {{"-p", "P", "subgrade-batch", "--from", "0", "--to", "1e9", "--step", "0.001"}, "超过上限10000000个"},
      {{"-p", "P", "section-points", "--from", "0", "--to", "1e9", "--step", "0.001"}, "超过上限10000000个"},
      {{"-p", "P", "sections", "--from", "0", "--to", "1e9", "--step", "0.001"}, "超过上限10000000个"},
  };
  for (const auto& c : cases) {
    auto r = Run(c.args);
    // The last argument identifies the failing case in the test output.
    EXPECT_EQ(r.status, 1) << c.args.back();
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  // A malformed table line names the file and the line.
  auto file = std::filesystem::path(root) / "P" / PathFromUtf8("参数文件") / PathFromUtf8("平曲线参数.txt");
  // The second row has four fields where the first has seven.
  ASSERT_TRUE(WriteTextLines(file, {"0,100,0,0,0,0,0", "100,200,5,6"}));
  auto r = Run({"-p", "P", "point", "50"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("平曲线参数.txt 第2行"), std::string::npos) << r.err;
  // Running with no arguments at all is also status 1.
  EXPECT_EQ(Run({}).status, 1);
  // The refused ranges wrote nothing.
  EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(root) / "P" / PathFromUtf8("计算结果")));
}

// Every command that reads the route refuses a malformed parameter file with
// exit status 1 and the file and line on standard error: never 0, never a crash.
TEST_F(Cli, MalformedTablesStopEveryCommandThatReadsThem) {
  ASSERT_EQ(Run({"new", "P", "--sample"}).status, 0);
  const auto params = std::filesystem::path(root) / "P" / PathFromUtf8("参数文件");
  // The shared station range for the batch commands: 100 to 200 by 10.
  const std::vector<std::string> run = {"--from", "100", "--to", "200", "--step", "10"};
  // Appends b to a copy of a.
  auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Every command that reads a table, keyed by the names used in the reader lists below. The input
  // files that do not exist must not hide the table error the test expects.
  const std::map<std::string, std::vector<std::string>> commands = {
      {"range", {"range"}},
      {"point", {"point", "100"}},
      {"elevation", {"elevation", "100"}},
      {"elevation-offset", {"elevation", "100", "--offset", "-5"}},
      {"inverse", {"inverse", "2856493.266", "438294.7784"}},
      {"stake-batch", with({"stake-batch", "--mode", "3d", "--offset", "5"}, run)},
      {"inverse-batch", {"inverse-batch", "/nonexistent/points.dat"}},
      {"subgrade-batch", with({"subgrade-batch"}, run)},
      {"section-points", with({"section-points"}, run)},
      {"stake-list", {"stake-list", "/nonexistent/list.xlsx"}},
      {"plan", {"plan"}},
      {"sections", with({"sections"}, run)},
      {"workbook-backup", {"workbook-backup"}},
      {"structure", {"structure", "--record", "1"}},
      {"bridge", {"bridge", "--record", "1"}},
      {"bridge-pier", {"bridge", "--record", "1", "--pier", "1"}},
      {"stake-drawing", with({"stake-drawing"}, run)},
  };
  // These lists say which commands read the alignment, the profile and the side tables. Each bad
  // file is run only against its own readers.
  const std::vector<std::string> alignmentReaders = {"range", "point", "inverse", "stake-batch", "inverse-batch",
                                                     "subgrade-batch", "section-points", "stake-list", "plan",
                                                     "workbook-backup", "structure", "bridge", "bridge-pier",
                                                     "stake-drawing"};
  const std::vector<std::string> profileReaders = {"range", "elevation", "elevation-offset", "inverse",
                                                   "stake-batch", "inverse-batch", "subgrade-batch",
                                                   "section-points", "stake-list", "sections", "workbook-backup",
                                                   "structure", "bridge", "bridge-pier"};
  const std::vector<std::string> sideReaders = {"elevation-offset", "stake-batch", "subgrade-batch", "section-points",
                                                "stake-list", "sections", "workbook-backup"};
  struct Case {
    const char* file;
    std::string bytes;  // as stored
    const char* says;
    const std::vector<std::string>* readers;
  };
  // Two CRLF alignment rows. The literal is split after \x96 so the hex escape stops before the
  // digits 800.
  const std::string cp1252Dash = "0.000,420.000,2856432.1250,438215.6470,52.183045,0,0\r\n"
                                 "420.000,560.000,2856688.9173,438547.9988,52.183045,0,\x96" "800\r\n";
  // In order: an unreadable byte, a fifth field of 1e308, an element of length 390 000, a profile
  // row with two fields, a non-number in a width row, and a station that goes backwards.
  const Case cases[] = {
      {"平曲线参数.txt", cp1252Dash, "平曲线参数.txt 第2行含有无法识别的字符", &alignmentReaders},
      {"平曲线参数.txt", "0,420,2856432.125,438215.647,1e308,0,0\r\n", "平曲线参数.txt 第1行第5个数据", &alignmentReaders},
      {"平曲线参数.txt", "0,420,1,2,3,0,0\r\n420,390420,1,2,3,0,0\r\n", "平曲线参数.txt 第2行线元长度", &alignmentReaders},
      {"竖曲线参数.txt", "0,125,0\r\n650,131.5\r\n", "竖曲线参数.txt 第2行应有3个数据", &profileReaders},
      {"右宽.txt", "0,3.75,0.75,1.5\r\n4900,3.75,x,1.5\r\n", "右宽.txt 第2行第3个数据“x”不是数字", &sideReaders},
      {"左横.txt", "0,-2,-2,-4\r\n4900,-2,-2,-4\r\n100,-2,-2,-4\r\n", "左横.txt 第3行桩号100.000小于第2行",
       &sideReaders},
  };
  for (const auto& c : cases) {
    const auto path = params / PathFromUtf8(c.file);
    // The sample's bytes are kept so the table is restored after each case, and every case starts
    // from the sample.
    const auto good = ReadFileBytes(path);
    ASSERT_TRUE(good);
    ASSERT_TRUE(WriteFileAtomic(path, c.bytes));
    for (const auto& name : *c.readers) {
      auto args = commands.at(name);
      args.insert(args.begin(), {"-p", "P"});
      auto r = Run(args);
      EXPECT_EQ(r.status, 1) << c.file << " " << name << "\n" << r.err;
      EXPECT_NE(r.err.find(c.says), std::string::npos) << c.file << " " << name << "\n" << r.err;
    }
    ASSERT_TRUE(WriteFileAtomic(path, *good));
  }
  // Nothing was written by any of them.
  EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(root) / "P" / PathFromUtf8("计算结果")));
}

// Every command and calculator is listed in --help and in the README.
TEST_F(Cli, EveryCommandIsDocumented) {
  // A command counts as listed only where it follows two spaces and is itself followed by a space.
  const std::string help = Run({"--help"}).out;
  const std::string readme = *ReadFileBytes(std::filesystem::path(RS_SOURCE_DIR) / "README.md");
  // A README mention is the name right after a backtick, followed by a space or a closing
  // backtick.
  auto inReadme = [&](const std::string& name) {
    return readme.find("`" + name + " ") != std::string::npos || readme.find("`" + name + "`") != std::string::npos;
  };
  for (const char* command :
       {"projects", "new", "delete", "range", "point", "elevation", "inverse", "stake-batch", "inverse-batch",
        "subgrade-batch", "section-points", "stake-list", "plan", "sections", "workbook-backup", "workbook-import",
        "structure", "bridge", "structure-plot", "pads", "piles", "corners", "plot-points", "stake-drawing"}) {
    EXPECT_NE(help.find(std::string("  ") + command + " "), std::string::npos) << command;
    EXPECT_TRUE(inReadme(command)) << command;
  }
  for (const char* calc : {"ip-elements", "element", "spiral-params", "two-point-spiral", "arc", "arc-chord",
                           "crossing", "coord-forward", "coord-inverse", "steel", "vcurve"}) {
    EXPECT_NE(help.find(std::string("calc ") + calc + " "), std::string::npos) << calc;
    EXPECT_TRUE(inReadme(calc)) << calc;
  }
  EXPECT_NE(help.find("bridge --record N --pier K"), std::string::npos);

  // COMMAND --help prints that command's lines only, on standard output, before any project is needed.
  auto arc = Run({"calc", "arc", "--help"});
  EXPECT_EQ(arc.status, 0);
  EXPECT_EQ(arc.out.rfind("  calc arc --x1", 0), 0u) << arc.out;
  EXPECT_NE(arc.out.find("[--from S --to E --step D"), std::string::npos);  // its continuation line
  EXPECT_EQ(arc.out.find("arc-chord"), std::string::npos);
  auto bridge = Run({"bridge", "-h"});
  EXPECT_EQ(bridge.status, 0);
  EXPECT_NE(bridge.out.find("--pier K"), std::string::npos);
  EXPECT_EQ(bridge.out.find("structure"), std::string::npos);
  EXPECT_NE(Run({"calc", "--help"}).out.find("calc vcurve"), std::string::npos);
}

// The calculators from the command line: result texts per line or as JSON,
// the screen's message and status 1 on refused geometry, tables in the root folder.
TEST_F(Cli, Calculators) {
  // For the vertical curve, T = 5000·0.04/2 = 100 and E = T²/(2R) = 1. At station 50 the grade
  // line is 102 − 0.02·50 = 101, less 50²/(2·5000) = 0.25, giving 100.75. The spiral-params case
  // repeats 464.758 and 120 from the spiral tests.
  struct Case { std::vector<std::string> args; const char* out; } cases[] = {
      {{"--json", "calc", "coord-inverse", "--x1", "0", "--y1", "0", "--x2", "100", "--y2", "100"},
       "{\"distance\":\"141.4214m\",\"azimuth\":\"045°00′00.00″\"}\n"},
      {{"calc", "coord-forward", "--x1", "0", "--y1", "0", "--distance", "100", "--azimuth", "90"},
       "0.0000\n100.0000\n"},
      {{"calc", "vcurve", "--json", "--pvi-station", "100", "--pvi-elevation", "102", "--radius", "5000", "--grade-in",
        "2", "--grade-out", "-2", "--station", "50"},
       "{\"elevation\":\"100.7500\",\"kind\":\"凸\",\"external\":\"1\",\"t1\":\"100.000\",\"t2\":\"100.000\"}\n"},
      {{"calc", "vcurve", "--pvi-station", "100", "--pvi-elevation", "102", "--radius", "5000", "--grade-in", "2",
        "--grade-out", "-2", "--station", "50", "--exact"},
       "100.7501\n凸\n1\n99.980\n99.980\n"},
      {{"calc", "arc-chord", "--chord", "8", "--height", "5"}, "4.1000\n14.6953\n205°21′38.76″\n33.7254\n30.1254\n"},
      {{"--json", "calc", "spiral-params", "--r1", "1800", "--r2", "5400", "--ls", "80"},
       "{\"parameter\":\"464.7580\",\"complete_length\":\"120.0000\"}\n"},
      {{"calc", "steel", "--ibeam", "工20a", "--bundles", "2", "--pieces", "10", "--length", "6"}, "27.929\n3.351\n"},
      {{"calc", "element", "--start-station", "0", "--end-station", "50", "--x", "0", "--y", "0", "--azimuth", "0",
        "--start-radius", "0", "--end-radius", "100", "--offset", "5"},
       "48.4514\n8.9927\n014°19′26.20″\n"},
      {{"calc", "two-point-spiral", "--x1", "91412.164", "--y1", "79684.008", "--r1", "5400", "--x2", "91492.161",
        "--y2", "79683.834", "--r2", "1800", "--length", "80"},
       "464.758002\n+001°41′51.55″\n359°10′04.89″\n000°51′56.44″\n"},
  };
  for (const auto& c : cases) {
    auto r = Run(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
  // Refused geometry: the screen's message on standard error, status 1, nothing on standard output.
  struct Bad { std::vector<std::string> args; const char* says; } bad[] = {
      {{"calc", "vcurve", "--pvi-station", "100", "--pvi-elevation", "102", "--radius", "-5000", "--grade-in", "2",
        "--grade-out", "-2", "--station", "50"},
       "“变坡点半径”不能为负数"},
      {{"calc", "crossing", "--x", "0", "--y", "0", "--azimuth", "0", "--angle", "0", "--r1", "20", "--r2", "20",
        "--r3", "20", "--r4", "20", "--width-main", "20", "--width-side", "20", "--step", "10"},
       "“副线右夹角”必须大于0°且小于180°！"},
      {{"calc", "arc", "--x1", "0", "--y1", "0", "--x2", "0", "--y2", "0", "--radius", "10"}, "起点与终点坐标相同"},
      {{"calc", "ip-elements", "--station", "0", "--x", "0", "--y", "0", "--azimuth", "45.7", "--length", "100",
        "--radius", "500"},
       "“ZH(ZY)方位”的分、秒必须小于60"},
      {{"calc", "steel", "--pipe", "100", "--wall", "51"}, "不能大于直径的一半"},
      {{"calc", "arc-chord", "--radius", "5", "--chord", "12"}, "弦长L不能大于圆直径2R！"},
      {{"calc", "coord-forward", "--x1", "0", "--y1", "0", "--distance", "1x", "--azimuth", "0"}, "--distance不是数字"},
      {{"calc", "nothing"}, "未知计算器"},
  };
  for (const auto& b : bad) {
    auto r = Run(b.args);
    EXPECT_EQ(r.status, 1) << b.says;
    // Each refused call leaves standard output empty; the only text goes to standard error.
    EXPECT_EQ(r.out, "") << b.says;
    EXPECT_NE(r.err.find(b.says), std::string::npos) << r.err;
  }
  // Tables and drawings go to the root folder; their paths are printed.
  auto r = Run({"calc", "vcurve", "--pvi-station", "100", "--pvi-elevation", "102", "--radius", "5000", "--grade-in",
                "2", "--grade-out", "-2", "--from", "0", "--to", "0.3", "--step", "0.1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, root + "/单条竖曲线批量计算.xlsx\n");
  r = Run({"--yes", "calc", "crossing", "--x", "2596.1252", "--y", "4578.2539", "--azimuth", "349.581266", "--angle",
           "99.5350545", "--r1", "20", "--r2", "30", "--r3", "40", "--r4", "50", "--width-main", "40", "--width-side",
           "30", "--step", "10"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The crossing writes a drawing and a workbook, and prints their paths in that order.
  EXPECT_EQ(r.out, root + "/平交口.dxf\n" + root + "/平交口逐桩坐标.xlsx\n");
  r = Run({"calc", "arc", "--x1", "0", "--y1", "0", "--x2", "100", "--y2", "100", "--radius", "100", "--from", "0",
           "--to", "157.08", "--step", "50", "--dxf"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(root + "/圆弧批量计算.xlsx\n" + root + "/圆弧.dxf\n"), std::string::npos) << r.out;
  // Each printed path exists on disk.
  for (const char* f : {"单条竖曲线批量计算.xlsx", "平交口.dxf", "平交口逐桩坐标.xlsx", "圆弧.dxf"})
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(root) / PathFromUtf8(f))) << f;
}

}  // namespace
}  // namespace rs

namespace rs {
namespace {

// The sample route with a short chain of 50 m at its first element joint
// (continuous 420 = K0+420 = K0+470) and a long chain of 20 m at its last joint
// (continuous 3940 = K3+990 = K3+970, design stations shifted by +50 before it).
struct ChainCli : Cli {
  // P receives the break files. Q stays without one and gives continuous stations and coordinates
  // to compare against.
  void SetUp() override {
    ASSERT_EQ(Run({"new", "P", "--sample"}).status, 0);
    ASSERT_EQ(Run({"new", "Q", "--sample"}).status, 0);
  }
  // Writes a project's break table, replacing any earlier one.
  void Breaks(const std::string& project, const std::string& text) {
    ASSERT_TRUE(WriteFileAtomic(dir.path() / "root" / project / "参数文件" / "断链.txt", text));
  }
  // X and Y texts of a --json point answer.
  static std::string Xy(const std::string& json) {
    // The 8 skips `"text":[`. The end is the comma before the third element, found after the comma
    // between X and Y, so the result is "X","Y" with its quotes.
    size_t b = json.find("\"text\":[") + 8;
    size_t e = json.find(",\"", json.find(',', b) + 1);
    return json.substr(b, e - b);
  }
};

TEST_F(ChainCli, DesignStationsInAndOut) {
  // A short chain from 420 to 470 and a long chain from 3990 back to 3970.
  Breaks("P", "420,470\r\n3990,3970\r\n");
  // The inverse of a point after the short chain: design = continuous + 50.
  auto p = Run({"-p", "Q", "--json", "point", "2400", "--offset", "-12.5"});
  ASSERT_EQ(p.status, 0);
  const std::string xy = Xy(p.out);
  // X lies between the first pair of quotes. Y starts two characters after the last comma and
  // drops its closing quote.
  const std::string x = xy.substr(1, xy.find('"', 1) - 1);
  const std::string y = xy.substr(xy.rfind(',') + 2, xy.size() - xy.rfind(',') - 3);
  auto r = Run({"-p", "P", "--json", "inverse", x, y});
  EXPECT_EQ(r.status, 0);
  // After the short chain, design = continuous + 50, so 2400 becomes 2450.
  EXPECT_EQ(r.out.substr(0, r.out.find(",\"offset\"")), "{\"station\":\"2450.000\",\"continuous\":2400");
  EXPECT_EQ(Run({"-p", "P", "inverse", x, y}).out.substr(0, 17), "2450.000\t-12.500\t");
  // The design text K2+450, or 2400 with --continuous, gives the same point.
  EXPECT_EQ(Xy(Run({"-p", "P", "--json", "point", "K2+450", "--offset", "-12.5"}).out), xy);
  EXPECT_EQ(Xy(Run({"-p", "P", "--json", "--continuous", "point", "2400", "--offset", "-12.5"}).out), xy);

  // Both names of each break are the element joint of the table.
  const std::string joint1 = "\"2856688.9173\",\"438547.9988\"";
  const std::string joint2 = "\"2858631.1167\",\"441036.1829\"";
  struct Case {
    const char* station;
    std::string xy;
  };
  // Both names of a break are one joint: K0+420 and 470 at the first break, K3+990 and K3+970#2 at
  // the last.
  for (const Case& c : {Case{"K0+420", joint1}, Case{"470", joint1}, Case{"K3+990", joint2}, Case{"K3+970#2", joint2}})
    EXPECT_EQ(Xy(Run({"-p", "P", "--json", "point", c.station}).out), c.xy) << c.station;

  // The repeated stretch: unmarked is the first pass, #2 the second.
  struct Twice {
    const char* station;
    const char* continuous;
  };
  // Before the long chain, continuous = design − 50, so K3+980 is 3930 and K0+480 is 430. In the
  // second pass 20 more is added: K3+980#2 is 3950.
  for (const Twice& t : {Twice{"K3+980", "\"continuous\":3930"}, Twice{"K3+980#2", "\"continuous\":3950"},
                         Twice{"K0+480", "\"continuous\":430"}}) {
    r = Run({"-p", "P", "--json", "elevation", t.station});
    EXPECT_EQ(r.status, 0) << t.station;
    EXPECT_NE(r.out.find(t.continuous), std::string::npos) << t.station << r.out;
  }
  r = Run({"-p", "P", "--json", "--continuous", "point", "3950"});
  EXPECT_NE(r.out.find("\"station\":\"K3+980.000#2\",\"continuous\":3950"), std::string::npos) << r.out;

  // No such station: a short chain's gap, or a mark outside the stretch.
  for (const char* s : {"K0+445", "445", "K1+000#2"}) {
    r = Run({"-p", "P", "point", s});
    EXPECT_EQ(r.status, 3) << s;
    EXPECT_EQ(r.out, "") << s;
  }
  EXPECT_NE(Run({"-p", "P", "point", "K0+445"}).err.find("短链范围内"), std::string::npos);

  // A point file names each stake by its design station, "#2" in the second pass.
  r = Run({"-p", "P", "stake-batch", "--from", "K3+960", "--to", "K3+980#2", "--step", "10", "--offset", "5",
           "--format", "csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("批量坐标1 [3960--3980#2].csv"), std::string::npos) << r.out;  // the name says which pass
  std::vector<std::string> names;
  // The second output line is the point file's path, taken without its trailing newline.
  for (const auto& line :
       ReadTextLines(PathFromUtf8(r.out.substr(r.out.find('\n') + 1, r.out.size() - r.out.find('\n') - 2))))
    names.push_back(line.substr(0, line.find(',')));
  EXPECT_EQ(names, (std::vector<std::string>{"点名", "K3+960右5", "K3+970右5", "K3+980右5", "K3+990右5", "K3+970#2右5",
                                             "K3+980#2右5"}))
      << r.out;

  // A record's station is a design station too: one in the gap names no point.
  WriteTextLines(dir.path() / "root" / "P" / "参数文件" / "结构物参数.txt", {"445,90,,,30,,,6,6,4,4,2,1"});
  r = Run({"-p", "P", "structure", "--record", "1"});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("短链范围内"), std::string::npos) << r.err;

  r = Run({"-p", "P", "range"});
  // The route now ends at K4+930: continuous 4900, plus 50, minus 20.
  EXPECT_EQ(r.out, "平:K0+000～K4+930\n竖:K0+000～K4+930\n断链 K0+420.000=K0+470.000 短链50.000m\n"
                   "断链 K3+990.000=K3+970.000 长链20.000m\n");
}

TEST_F(ChainCli, EmptyFileChangesNothingAndBadFilesAreRefused) {
  // Outputs of these commands before any break file is written are the baseline.
  const std::vector<std::vector<std::string>> commands = {
      {"range"}, {"--json", "range"}, {"--json", "point", "2400", "--offset", "3"},
      {"--json", "elevation", "650", "--offset", "-3"}, {"inverse", "2857000", "440000"}};
  std::vector<std::string> before;
  for (auto c : commands) {
    c.insert(c.begin(), {"-p", "P"});
    before.push_back(Run(c).out);
  }
  // A file of blank lines must leave every output equal to the baseline.
  Breaks("P", "\r\n  \r\n");
  for (size_t i = 0; i < commands.size(); ++i) {
    auto c = commands[i];
    c.insert(c.begin(), {"-p", "P"});
    EXPECT_EQ(Run(c).out, before[i]) << i;
  }
  EXPECT_EQ(Run({"-p", "P", "stake-batch", "--from", "0", "--to", "100", "--step", "20"}).status, 0);

  // A break outside the route and a line of text are named by file and line.
  Breaks("P", "420,470\r\n6000,6100\r\n");
  auto r = Run({"-p", "P", "point", "100"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("断链.txt 第2行断前桩号"), std::string::npos) << r.err;
  Breaks("P", "420,abc\r\n");
  EXPECT_NE(Run({"-p", "P", "range"}).err.find("断链.txt 第1行含有非数字"), std::string::npos);
}

}  // namespace
}  // namespace rs
