#include "core/tables.h"

#include <gtest/gtest.h>

#include "core/mxk.h"
#include "core_fixture.h"
#include "platform/text_file.h"

namespace rs {
namespace {

TEST(Tables, ReadersAcceptOtherWritersAndEncodings) {
  test::TempDir dir;
  auto path = dir.path() / "a.txt";
  // UTF-8 with BOM, LF ends, quotes, blanks and a zero-padded azimuth.
  ASSERT_TRUE(WriteFileAtomic(path, "\xEF\xBB\xBF 0.000 ,\"150.000\",3456789.1234,512345.6789,045.302150,0,-600\n\n"
                                    "150,300,1,2,3,-600,-600\n"));
  auto rows = ReadAlignment(path);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].k1, 150);
  EXPECT_EQ(rows[0].azimuth, 45.30215);
  EXPECT_EQ(rows[0].r2, -600);
  EXPECT_EQ(rows[1].r1, -600);
  EXPECT_EQ(CheckTableFile(path, 7), "");
  ASSERT_TRUE(WriteFileAtomic(path, "0,150,1,2,3,0\r\n0,1,2,x,4,5,6\r\n"));
  EXPECT_NE(CheckTableFile(path, 7).find("第1行"), std::string::npos);
  ASSERT_TRUE(WriteFileAtomic(path, "0,150,1,2,3,0,0\r\n0,1,2,x,4,5,6\r\n"));
  EXPECT_NE(CheckTableFile(path, 7).find("第2行含有非数字的数据“x”"), std::string::npos);
}

TEST(Tables, WritersUseTheEditorsFormats) {
  EXPECT_EQ(AlignmentLine({0, 150, 3456789.1234, 512345.6789, 45.30215, 0, -600}),
            "0.000,150.000,3456789.1234,512345.6789,45.302150,0,-600");
  EXPECT_EQ(AlignmentLine({1, 2, 3, 4, 5, 1234.5000004, -0.0000001}), "1.000,2.000,3.0000,4.0000,5.000000,1234.5,0");
  EXPECT_EQ(ProfileLine({1200, 345.678, -3000}), "1200.000,345.6780,3000");
  EXPECT_EQ(ProfileLine({0, 1, 2500.50004}), "0.000,1.0000,2500.5");
  EXPECT_EQ(WidthLine({10, {3.75, 0.75, 1.5}}), "10.000,3.750,0.750,1.500");
  EXPECT_EQ(SlopeLine({10, {-2, 1.5, -0.0004}}), "10.000,-2,1.5,0");
  test::TempDir dir;
  auto path = dir.path() / "p.txt";
  std::vector<ProfilePoint> rows = {{0, 100, 0}, {1200, 345.678, 3000}};
  ASSERT_TRUE(WriteProfile(path, rows));
  auto back = ReadProfile(path);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].elevation, 345.678);
  EXPECT_EQ(*ReadFileBytes(path), "0.000,100.0000,0\r\n1200.000,345.6780,3000\r\n");
}

// Each malformed table is refused with its file, line and what is wrong; the
// table reads as empty. Lines are joined with CR LF as the editors write them.
TEST(Tables, EachKindIsRefusedWithFileLineAndReason) {
  struct Case {
    TableKind kind;
    std::string text;
    std::string expected;  // part of the first error
  };
  const std::string a1 = "0,100,0,0,0,0,0\r\n";
  const std::vector<Case> cases = {
      {TableKind::Alignment, a1 + "100,200,100,0,0,0\r\n", "t.txt 第2行应有7个数据，实有6个"},
      {TableKind::Alignment, a1 + "100,200,100,0,0,0,x\r\n", "t.txt 第2行第7个数据“x”不是数字"},
      {TableKind::Alignment, a1 + "100,200,100,0,0,0,1e400\r\n", "第7个数据“1e400”不是数字"},
      // A dash of another code page before a radius: never read as 600.
      {TableKind::Alignment, a1 + "100,200,100,0,0,0,\x96" "600\r\n", "t.txt 第2行含有无法识别的字符"},
      {TableKind::Alignment, a1 + "100,200,100,0,1e308,0,0\r\n", "第5个数据“1e308”超出合理范围"},
      {TableKind::Alignment, a1 + "100,200,100,0,400,0,0\r\n", "t.txt 第2行起点方位角400超出范围"},
      {TableKind::Alignment, "100,50,0,0,0,0,0\r\n", "t.txt 第1行终点桩号50.000不大于起点桩号100.000"},
      {TableKind::Alignment, a1 + "100,100,100,0,0,0,0\r\n", "第2行终点桩号100.000不大于起点桩号100.000"},
      {TableKind::Alignment, a1 + "100,390100,100,0,0,0,0\r\n", "第2行线元长度390000.000米超出合理范围"},
      {TableKind::Alignment, a1 + "50,200,50,0,0,0,0\r\n", "第2行与第1行的线元重叠50.000米"},
      {TableKind::Alignment, a1 + "100.002,200,100,0,0,0,0\r\n", "第2行与第1行的线元之间断开0.002米"},
      {TableKind::Alignment, "100,200,0,0,0,0,0\r\n0,100,0,0,0,0,0\r\n", "第2行起点桩号0.000小于第1行的起点桩号"},
      {TableKind::Profile, "0,100,0\r\n100,101\r\n", "t.txt 第2行应有3个数据，实有2个"},
      {TableKind::Profile, "0,100,0\r\n0,101,0\r\n", "第2行变坡点桩号0.000不大于第1行的变坡点桩号0.000"},
      {TableKind::Profile, "0,100,0\r\n100,101,-3000\r\n200,100,0\r\n", "第2行竖曲线半径-3000不能为负数"},
      // Grades +1 % and -1 %: R 10000 gives T = 100, reaching back to station 0 … 200 is fine,
      // R 20000 gives T = 200 and overlaps the start.
      {TableKind::Profile, "0,100,0\r\n100,101,20000\r\n200,100,0\r\n", "第2行的竖曲线（起点-100.000）与第1行"},
      {TableKind::Profile, "0,100,0\r\n100,101,6000\r\n200,100,6000\r\n300,101,0\r\n",
       "第3行的竖曲线（起点140.000）与第2行的竖曲线（终点160.000）重叠"},
      {TableKind::Width, "0,3,0,0\r\n100,3,0,0\r\n50,3,0,0\r\n", "第3行桩号50.000小于第2行的桩号100.000"},
      {TableKind::Slope, "0,-2,0\r\n", "t.txt 第1行应有4个数据，实有3个"},
  };
  for (const auto& c : cases) {
    TableRows t = ParseTable(c.kind, c.text, "t.txt");
    ASSERT_FALSE(t.report.ok()) << c.text;
    EXPECT_NE(t.report.errors.front().find(c.expected), std::string::npos) << t.report.errors.front();
    EXPECT_TRUE(t.rows.empty());
  }
}

TEST(Tables, SoundTablesPassAndJumpsOnlyWarn) {
  // Contiguous straight + arc + straight: the second straight starts where the
  // arc ends (quarter circle of R 100 from (100, 0) heading north: (200, 100), east).
  const double quarter = kHalfPi * 100;
  const std::string k2 = FormatGeneral(100 + quarter), k3 = FormatGeneral(200 + quarter);
  const std::string good = "0,100,0,0,0,0,0\r\n100," + k2 + ",100,0,0,100,100\r\n" + k2 + "," + k3 +
                           ",200.0000,100.0000,90,0,0\r\n";
  TableRows t = ParseTable(TableKind::Alignment, good, "t.txt");
  EXPECT_TRUE(t.report.ok());
  EXPECT_TRUE(t.report.warnings.empty()) << t.report.Text();
  EXPECT_EQ(t.lines, (std::vector<int>{1, 2, 3}));
  // 2 mm off in position and 2″ off in azimuth: warnings naming both rows, rows kept.
  const std::string off = "0,100,0,0,0,0,0\r\n100," + k2 + ",100,0,0,100,100\r\n" + k2 + "," + k3 +
                          ",200.0020,100.0000,90.0002,0,0\r\n";
  t = ParseTable(TableKind::Alignment, off, "t.txt");
  EXPECT_TRUE(t.report.ok());
  EXPECT_EQ(t.rows.size(), 3u);
  ASSERT_EQ(t.report.warnings.size(), 2u);
  EXPECT_NE(t.report.warnings[0].find("第2行线元的终点与第3行的起点坐标相差0.0020米"), std::string::npos);
  EXPECT_NE(t.report.warnings[1].find("相差2.00″"), std::string::npos) << t.report.warnings[1];
  // A 50 km element between 100 m ones is likely a typo: a warning.
  t = ParseTable(TableKind::Alignment, "0,100,0,0,0,0,0\r\n100,50100,100,0,0,0,0\r\n50100,50200,50100,0,0,0,0\r\n",
                 "t.txt");
  EXPECT_TRUE(t.report.ok());
  ASSERT_EQ(t.report.warnings.size(), 1u);
  EXPECT_NE(t.report.warnings[0].find("第2行线元长度50000.000米远大于相邻线元"), std::string::npos);
  // Widths: two rows at one station are an abrupt change, not an error; GB18030 is read.
  EXPECT_TRUE(ParseTable(TableKind::Width, "0,3,0,0\r\n100,3,0,0\r\n100,5,0,0\r\n", "w").report.ok());
  EXPECT_TRUE(ParseTable(TableKind::Profile, "\"0\" , 100,0\r\n\r\n100,101,10000\r\n200,100,0", "p").report.ok());
}

TEST(Tables, ReadersOfEveryKindRefuseMalformedFiles) {
  test::TempDir dir;
  auto path = dir.path() / "右横.txt";
  ASSERT_TRUE(WriteFileAtomic(path, "0,-2,-2,-4\r\n100,-2,-2\r\n"));
  TableReport report;
  EXPECT_TRUE(ReadWidthRows(path, &report).empty());
  ASSERT_FALSE(report.ok());
  EXPECT_NE(report.Text().find("右横.txt 第2行应有4个数据"), std::string::npos);
  EXPECT_EQ(CheckTable(TableKind::Slope, dir.path() / "missing.txt").errors.size(), 0u);
  EXPECT_EQ(TableKindOfFile("平曲线参数.txt"), TableKind::Alignment);
  EXPECT_EQ(TableKindOfFile("左横.txt"), TableKind::Slope);
}

}  // namespace
}  // namespace rs
