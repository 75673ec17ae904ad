// Export of a project's tables and import of the file give the same tables.
#include <gtest/gtest.h>

#include <cmath>

#include "cli_runner.h"
#include "core/formats.h"
#include "core/mxk.h"
#include "core/xml_tree.h"
#include "core_fixture.h"
#include "exchange/landxml.h"
#include "project/sample.h"

namespace rs {
namespace {

void ExpectSameTables(const std::vector<LineElement>& a, const std::vector<LineElement>& b,
                      const std::vector<ProfilePoint>& pa, const std::vector<ProfilePoint>& pb) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i + 1));
    EXPECT_DOUBLE_EQ(a[i].k0, b[i].k0);
    EXPECT_DOUBLE_EQ(a[i].k1, b[i].k1);
    EXPECT_NEAR(a[i].x0, b[i].x0, 0.0001);
    EXPECT_NEAR(a[i].y0, b[i].y0, 0.0001);
    EXPECT_LE(std::fabs(DmsToRadians(a[i].azimuth) - DmsToRadians(b[i].azimuth)) * 206264.8, 0.0101);
    EXPECT_NEAR(a[i].r1, b[i].r1, 1e-6);
    EXPECT_NEAR(a[i].r2, b[i].r2, 1e-6);
  }
  ASSERT_EQ(pa.size(), pb.size());
  for (size_t i = 0; i < pa.size(); ++i) {
    EXPECT_DOUBLE_EQ(pa[i].station, pb[i].station);
    EXPECT_DOUBLE_EQ(pa[i].elevation, pb[i].elevation);
    EXPECT_NEAR(std::fabs(pa[i].radius), pb[i].radius, 1e-4);
  }
}

TEST(LandXmlRoundTrip, SampleProjectComesBackUnchanged) {
  test::ProjectFixture fx;
  fx.ws.SelectProject("测试", fx.msgs);
  std::string error;
  ASSERT_TRUE(CopySampleInto(fx.ws, &error)) << error;
  auto elements = ReadAlignment(fx.ws.ParamFile(kAlignmentFile));
  auto profile = ReadProfile(fx.ws.ParamFile(kProfileFile));
  ASSERT_GT(elements.size(), 5u);
  // A short chain of 50 m and, after it, a long chain of 20 m.
  fx.WriteParam(kChainBreakFile, {"420.000,470.000", "3990.000,3970.000"});

  const auto file = fx.dir.path() / "out.xml";
  LandXmlExportResult ex = ExportLandXml(fx.ws, fx.msgs, file);
  ASSERT_TRUE(ex.written) << ex.error;
  auto bytes = ReadFileBytes(file);
  ASSERT_TRUE(bytes);
  XmlDocument doc = ParseXml(*bytes);
  ASSERT_TRUE(doc.root) << doc.error;
  EXPECT_NE(bytes->find("xmlns=\"http://www.landxml.org/schema/LandXML-1.2\""), std::string::npos);
  EXPECT_NE(bytes->find("<Alignment name=\"测试\""), std::string::npos);
  // Each break at its continuous station (3990 less the 50 m before it).
  EXPECT_NE(bytes->find("<StaEquation staBack=\"420\" staAhead=\"470\" staInternal=\"420\"/>"), std::string::npos);
  EXPECT_NE(bytes->find("<StaEquation staBack=\"3990\" staAhead=\"3970\" staInternal=\"3940\"/>"),
            std::string::npos);
  EXPECT_EQ(ex.equations, 2);

  LandXmlRoute r = ReadLandXmlRoute(*bytes, "out.xml", {});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.warnings.empty());
  ExpectSameTables(elements, r.elements, profile, r.profile);
  ASSERT_EQ(r.chainBreaks.size(), 2u);
  EXPECT_EQ(ChainBreakLine(r.chainBreaks[0]), "420.000,470.000");
  EXPECT_EQ(ChainBreakLine(r.chainBreaks[1]), "3990.000,3970.000");
}

// Arcs and spirals of both hands, an incomplete spiral, a kink (a tangent
// break without a curve), a profile with a grade break and an unchanged grade.
TEST(LandXmlRoundTrip, HandMadeTableWithKinkAndIncompleteSpiral) {
  std::vector<LineElement> el = {
      {100, 250, 1000, 2000, 30.1530, 0, 0},
      {250, 330, 1129.9038, 2075.0000, 30.1530, 0, -450},
      {330, 400.5, 1200.1234, 2110.4321, 25.0000, -450, -450},
      {400.5, 460, 1260.0000, 2140.0000, 16.0000, -450, -1200.5},
      {460, 560, 1310.0000, 2160.0000, 12.5959, 0, 0},  // kink at 460: its own start
      {560, 640, 1408.0000, 2181.0000, 12.5959, 0, 800},
  };
  // The starts above are not each other's ends: the import keeps every
  // element's own start, so compare the export of these starts with itself.
  std::vector<ProfilePoint> pr = {{100, 50, 0}, {300, 54, 5000}, {400, 56, 2000}, {500, 58, 3000}, {640, 50, 0}};
  std::string error;
  std::string text = LandXmlText("手工", el, pr, {}, &error);
  ASSERT_FALSE(text.empty()) << error;
  LandXmlRoute r = ReadLandXmlRoute(text, "h.xml", {});
  // The ends do not meet the next starts (the table is not contiguous in
  // position), so this file is refused by the closure check, and names the
  // first element whose end misses.
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("第1个线元 <Line>"), std::string::npos) << r.error;

  // Chain the same rows so that positions close, keeping the kink at 460.
  for (size_t i = 1; i < el.size(); ++i) {
    ElementResult end = ComputeElementPoint(el[i - 1], el[i - 1].k1, 0, 90);
    el[i].x0 = RoundHalfEven(end.centreX, 4);
    el[i].y0 = RoundHalfEven(end.centreY, 4);
    if (i != 4) el[i].azimuth = RoundHalfEven(DegreesToDms(end.tangentDeg), 6);
  }
  text = LandXmlText("手工", el, pr, {}, &error);
  r = ReadLandXmlRoute(text, "h.xml", {});
  ASSERT_TRUE(r.ok) << r.error;
  ExpectSameTables(el, r.elements, pr, r.profile);
  EXPECT_NE(text.find("<CircCurve length=\"0\" radius=\"2000\">"), std::string::npos);
}

TEST(LandXmlRoundTrip, CommandLine) {
  test::TempDir dir;
  const std::string root = (dir.path() / "root").string();
  ASSERT_EQ(test::RunCli({"--root", root, "new", "甲", "--sample"}).status, 0);
  ASSERT_EQ(test::RunCli({"--root", root, "new", "乙"}).status, 0);
  const auto breaks = [&](const char* project) { return dir.path() / "root" / project / "参数文件" / kChainBreakFile; };
  ASSERT_TRUE(WriteFileAtomic(breaks("甲"), "420.000,470.000\r\n3990.000,3970.000\r\n"));
  auto ex = test::RunCli({"--root", root, "-p", "甲", "landxml-export"});
  ASSERT_EQ(ex.status, 0) << ex.err;
  const std::string file = ex.out.substr(0, ex.out.find('\n'));
  EXPECT_NE(file.find("计算结果/线路【甲】.xml"), std::string::npos) << file;
  // Without --yes nothing is replaced.
  auto no = test::RunCli({"--root", root, "-p", "乙", "landxml-import", file});
  EXPECT_EQ(no.status, 1);
  EXPECT_NE(no.err.find("是否导入"), std::string::npos) << no.err;
  auto yes = test::RunCli({"--root", root, "-p", "乙", "--json", "landxml-import", file, "--yes"});
  ASSERT_EQ(yes.status, 0) << yes.err;
  EXPECT_NE(yes.out.find("\"alignment\":\"甲\""), std::string::npos) << yes.out;
  EXPECT_NE(yes.out.find("\"equations\":2"), std::string::npos) << yes.out;
  auto a = ReadTextFile(dir.path() / "root" / "甲" / "参数文件" / kAlignmentFile);
  auto b = ReadTextFile(dir.path() / "root" / "乙" / "参数文件" / kAlignmentFile);
  EXPECT_EQ(a, b);
  EXPECT_EQ(ReadTextFile(breaks("乙")), ReadTextFile(breaks("甲")));
  // --alignment names the alignment to take; a name the file lacks is refused.
  auto named = test::RunCli({"--root", root, "-p", "乙", "landxml-import", file, "--alignment", "甲", "--yes"});
  EXPECT_EQ(named.status, 0) << named.err;
  auto missing = test::RunCli({"--root", root, "-p", "乙", "landxml-import", file, "--alignment", "丙", "--yes"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("没有名为“丙”的线形"), std::string::npos) << missing.err;
  // An existing file named on the command line is not overwritten without --yes.
  auto again = test::RunCli({"--root", root, "-p", "甲", "landxml-export", file});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("文件已存在"), std::string::npos);
}

}  // namespace
}  // namespace rs
