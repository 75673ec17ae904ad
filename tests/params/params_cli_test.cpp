// routestake-cli workbook-backup and workbook-import.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_runner.h"
#include "platform/text_file.h"
#include "test_util.h"

namespace rs {
namespace {

namespace fs = std::filesystem;

// Each Run puts --root first, so every command works under the fixture's temporary root.
struct ParamsCli : ::testing::Test {
  test::TempDir dir;
  fs::path root = dir.path() / "root";
  test::CliResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--root", root.string()});
    return test::RunCli(args);
  }
  // Builds the path of a file in a project's parameter folder under the root.
  fs::path Param(const std::string& project, const std::string& file) {
    return root / PathFromUtf8(project) / PathFromUtf8("参数文件") / PathFromUtf8(file);
  }
};

TEST_F(ParamsCli, BackupThenImportPrintTheirPaths) {
  ASSERT_EQ(Run({"new", "示例项目", "--sample"}).status, 0);
  // The sample's alignment lines are kept to compare their count after the import.
  const auto sample = ReadTextLines(Param("示例项目", "平曲线参数.txt"));

  auto r = Run({"-p", "示例项目", "workbook-backup"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Stdout holds only the workbook path, while the completion notice goes to stderr.
  EXPECT_EQ(r.out, PathToUtf8(Param("示例项目", "线路参数.xlsx")) + "\n");
  EXPECT_NE(r.err.find("txt文本数据转换Excek表格数据完毕，请自行查看！"), std::string::npos);

  // The backup becomes the input workbook, so the import converts the same route back.
  fs::copy_file(Param("示例项目", "线路参数.xlsx"), Param("示例项目", "线路参数录入.xlsx"));
  // The sample's files hold a route: replaced only with --yes, after a backup.
  r = Run({"-p", "示例项目", "workbook-import"});
  // Without --yes the command explains the backup and stops with status 1 before creating any
  // backup folder.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("替换前原参数文件将备份到"), std::string::npos);
  EXPECT_FALSE(fs::exists(Param("示例项目", "备份")));
  r = Run({"-p", "示例项目", "workbook-import", "--yes"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::string want = PathToUtf8(Param("示例项目", "线路参数录入.xlsx")) + "\n";
  // Stdout lists the saved workbook, then the six tables in this order, then the backup folder.
  for (const char* f : {"平曲线参数.txt", "竖曲线参数.txt", "左横.txt", "右横.txt", "左宽.txt", "右宽.txt"})
    want += PathToUtf8(Param("示例项目", f)) + "\n";
  ASSERT_TRUE(fs::is_directory(Param("示例项目", "备份")));
  // After one import the backup folder holds exactly one entry.
  const fs::path backup = fs::directory_iterator(Param("示例项目", "备份"))->path();
  want += PathToUtf8(backup) + "\n";
  EXPECT_EQ(r.out, want);
  EXPECT_TRUE(fs::exists(backup / PathFromUtf8("平曲线参数.txt")));
  EXPECT_NE(r.err.find("数据转换成txt文本数据完毕"), std::string::npos);
  EXPECT_EQ(ReadTextLines(Param("示例项目", "平曲线参数.txt")).size(), sample.size());
  // The same route: the next computation gives the sample's point.
  EXPECT_EQ(Run({"-p", "示例项目", "point", "100"}).out, "2856493.2660\t438294.7784\t052°18′30.45″\n");

  r = Run({"-p", "示例项目", "--json", "--yes", "workbook-import"});
  EXPECT_EQ(r.status, 0);
  // rfind with position 0 checks that the JSON output starts with the converted outcome.
  EXPECT_EQ(r.out.rfind("{\"outcome\":\"converted\",\"workbook\":", 0), 0u) << r.out;
}

TEST_F(ParamsCli, TemplateOnlyWithYes) {
  ASSERT_EQ(Run({"new", "空"}).status, 0);
  auto r = Run({"-p", "空", "workbook-import"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  // A project without the input workbook writes nothing to stdout and explains on stderr.
  EXPECT_NE(r.err.find("本项目参数文件内没有找到'线路参数录入'表格"), std::string::npos);
  EXPECT_FALSE(fs::exists(Param("空", "线路参数录入.xlsx")));

  r = Run({"-p", "空", "workbook-import", "--yes"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, PathToUtf8(Param("空", "线路参数录入.xlsx")) + "\n");
  EXPECT_TRUE(fs::exists(Param("空", "线路参数录入.xlsx")));
  // --yes creates only the template, and no table is converted yet.
  EXPECT_FALSE(fs::exists(Param("空", "平曲线参数.txt")));

  // Both commands fail without a project and with an unknown one.
  EXPECT_EQ(Run({"workbook-backup"}).status, 1);
  EXPECT_EQ(Run({"-p", "无此项目", "workbook-backup"}).status, 1);
}

}  // namespace
}  // namespace rs
