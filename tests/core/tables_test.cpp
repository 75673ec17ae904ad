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

}  // namespace
}  // namespace rs
