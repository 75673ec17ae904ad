// Point files for field instruments: written from the stake batches, read
// back by the inverse batch in all three formats.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "cli_runner.h"
#include "core/formats.h"
#include "core/mxk.h"
#include "core/point_files.h"
#include "core_fixture.h"
#include "project/sample.h"
#include "stakeout/inverse_batch.h"
#include "stakeout/stake_batch.h"
#include "stakeout/subgrade.h"

namespace rs {
namespace {

// Gives each test a project holding the sample route. A failed copy is only reported, so the test
// still runs and fails on its own checks.
struct SampleProject : test::ProjectFixture {
  SampleProject() {
    ws.SelectProject("测试", msgs);
    std::string error;
    EXPECT_TRUE(CopySampleInto(ws, &error)) << error;
  }
};

TEST(PointFiles, StakeBatchComesBackToItsStationsInEveryFormat) {
  SampleProject fx;
  std::vector<FieldPoint> points;
  StakeBatchInput in;
  // The expected names show stations 120 and 157.5, so consecutive points are 37.5 apart.
  // RunStation(in.run, i) rebuilds the same station for index i.
  in.run = {120, 2400, 37.5};
  // A negative offset gives the 左 side in the name, while a positive one gives 右, as in the
  // command-line test.
  in.offset = -7.5;
  in.mode = StakeMode::ThreeD;
  in.points = &points;
  StakeBatchResult res = RunStakeBatch(fx.mxk, fx.msgs, in);
  ASSERT_TRUE(res.written);
  // One point is collected for every row the batch writes.
  ASSERT_EQ(points.size(), static_cast<size_t>(res.rows));
  // A whole station is named without decimals and a fractional one with three.
  EXPECT_EQ(points[0].name, "K0+120左7.5");
  EXPECT_EQ(points[1].name, "K0+157.500左7.5");
  EXPECT_EQ(points[0].code, "边桩");

  // Each format is written and read back, so a swapped X/Y or a lost digit in one writer shows up
  // under its own trace.
  for (PointFormat f : {PointFormat::Csv, PointFormat::Dat, PointFormat::LandXml}) {
    SCOPED_TRACE(PointFormatExtension(f));
    const auto file = fx.dir.path() / (std::string("pts") + PointFormatExtension(f));
    std::string error;
    ASSERT_TRUE(WritePointFile(file, points, f, &error)) << error;
    PointFile pf = ReadPointFile(file);
    ASSERT_TRUE(pf.ok) << pf.error;
    ASSERT_EQ(pf.points.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) {
      const MeasuredPoint& p = pf.points[i];
      EXPECT_EQ(p.name, points[i].name);
      // The files hold four decimals, so the elevation may differ by at most half a unit in the
      // last digit.
      EXPECT_NEAR(p.z, points[i].z, 0.00005);
      // The point is inverted from the file's coordinates rather than the batch's. Its station
      // text is turned back into a number to compare with the station it was staked at.
      InverseResult inv = InvertPoint(fx.mxk, p.x, p.y, 4);
      EXPECT_NEAR(TextToNumber(StationDigits(inv.station)), RunStation(in.run, static_cast<int>(i)), 0.0005)
          << p.name;
      // Getting -7.5 back shows the side and both coordinates survived the round trip.
      EXPECT_NEAR(TextToNumber(inv.offset), -7.5, 0.0005) << p.name;
    }
  }
}

TEST(PointFiles, LayoutOfEachFormat) {
  // The fields are name, code, X, Y, Z and whether Z is present. The second point repeats the
  // first name and has no elevation.
  std::vector<FieldPoint> pts = {{"K1+250", "中桩", 3456789.12346, 512345.6, 101.25, true},
                                 {"K1+250", "中桩", 3456790, 512346, 0, false},
                                 {"K1+250右7.5", "边桩", 1, 2, 3, true}};
  // The CSV has a header, CRLF line ends and four rounded decimals, so 3456789.12346 becomes
  // 3456789.1235. The repeated name becomes K1+250-2, and the missing Z leaves an empty field.
  const std::string csv = PointFileBytes(pts, PointFormat::Csv);
  EXPECT_EQ(csv,
            "\xEF\xBB\xBF点名,X,Y,Z,编码\r\nK1+250,3456789.1235,512345.6000,101.2500,中桩\r\n"
            "K1+250-2,3456790.0000,512346.0000,,中桩\r\nK1+250右7.5,1.0000,2.0000,3.0000,边桩\r\n");
  const std::string dat = PointFileBytes(pts, PointFormat::Dat);
  // The classic layout has no header, puts the code second and Y before X, and is written in
  // GB18030.
  EXPECT_EQ(Gb18030ToUtf8(dat), "K1+250,中桩,512345.6000,3456789.1235,101.2500\r\nK1+250-2,中桩,512346.0000,3456790.0000,\r\n"
                                "K1+250右7.5,边桩,2.0000,1.0000,3.0000\r\n");
  EXPECT_FALSE(IsValidUtf8(dat));  // GB18030 bytes, not UTF-8
  const std::string xml = PointFileBytes(pts, PointFormat::LandXml);
  // Without an elevation a CgPoint carries only the two plane coordinates.
  EXPECT_NE(xml.find("<CgPoint name=\"K1+250-2\" code=\"中桩\">3456790.0000 512346.0000</CgPoint>"), std::string::npos);
  PointFileContent back = ParseFieldPoints(xml, "p.xml");
  ASSERT_TRUE(back.ok) << back.error;
  EXPECT_EQ(back.format, PointFormat::LandXml);
  ASSERT_EQ(back.points.size(), 3u);
  // The missing elevation survives the LandXML round trip as hasZ false, not as a zero.
  EXPECT_FALSE(back.points[1].hasZ);
  EXPECT_EQ(back.points[2].code, "边桩");
  // A name taken by a later point is not reused for a repeat.
  std::vector<FieldPoint> clash = {{"A", "", 0, 0}, {"A", "", 0, 0}, {"A-2", "", 0, 0}};
  // The second A would become A-2, but a later point already has that name, so it becomes A-3.
  MakeNamesUnique(clash);
  EXPECT_EQ(clash[1].name, "A-3");
}

TEST(PointFiles, BadFieldsAreReportedWithFileAndLine) {
  struct Case {
    std::string bytes;
    std::string expect;
  } cases[] = {
      {"\xEF\xBB\xBF点名,X,Y,Z,编码\r\nA,1,2,3,x\r\nB,1x,2,3,y\r\n", "c.txt 第3行 X：不是数字：1x"},
      {"点名,X,Y,Z,编码\nA,1,2,高,x\n", "c.txt 第2行 Z：不是数字：高"},
      {"<LandXML><CgPoints>\n<CgPoint name=\"a\">1 2 3</CgPoint>\n<CgPoint name=\"b\">1 north</CgPoint></CgPoints></LandXML>",
       "c.txt 第3行 CgPoint"},
      {"<LandXML><CgPoints><CgPoint name=\"a\">1</CgPoint></CgPoints></LandXML>", "北坐标 东坐标"},
      {"<LandXML><CgPoints>", "不是有效的XML文件"},
  };
  for (const auto& c : cases) {
    // Every case uses the same name c.txt, so the parser for each case is chosen from the bytes.
    PointFileContent pc = ParseFieldPoints(c.bytes, "c.txt");
    EXPECT_FALSE(pc.ok);
    EXPECT_NE(pc.error.find(c.expect), std::string::npos) << pc.error;
  }
  // A .csv without the header is refused rather than read as name, code, Y, X, Z.
  {
    PointFileContent pc = ParseFieldPoints("A,1,2,3,x\r\n", "n.csv");
    EXPECT_FALSE(pc.ok);
    EXPECT_NE(pc.error.find("n.csv 第1行 表头"), std::string::npos) << pc.error;
  }
  // The classic file reads every line; one without Y, X and Z as numbers is marked, never a point at 0,0.
  PointFileContent dat = ParseFieldPoints("P1,,2100\r\n\r\nP2,c,1,2,3\r\n", "m.dat");
  ASSERT_TRUE(dat.ok);
  EXPECT_EQ(dat.format, PointFormat::Dat);
  ASSERT_EQ(dat.points.size(), 2u);
  EXPECT_FALSE(dat.points[0].readable);
  EXPECT_EQ(dat.points[0].y, 0);
  EXPECT_TRUE(dat.points[1].readable);
  // In P2,c,1,2,3 the X is the second number, which confirms the Y-before-X order.
  EXPECT_EQ(dat.points[1].x, 2);
}

// A csv or LandXML point without elevation has no height difference (not one
// against an elevation of 0); a classic line without Z is marked unreadable.
TEST(PointFiles, InverseBatchOfPointsWithoutElevation) {
  SampleProject fx;
  const auto csv = fx.dir.path() / "m.csv";
  // The CSV point has an empty Z field and no code.
  WriteFileAtomic(csv, "点名,X,Y,Z,编码\r\nP1,2856489.3095,438297.8354,,\r\n");
  const auto dat = fx.dir.path() / "m.dat";
  // The classic line has name, empty code, Y and X but no Z, which makes it unreadable.
  WriteFileAtomic(dat, "P1,,438297.8354,2856489.3095\r\n");
  // Each file is paired with how the second output line must end. The CSV row has its station and
  // offset but empty height-difference fields. The classic row carries the data-format message
  // instead of results.
  struct {
    std::filesystem::path file;
    const char* tail;
  } cases[] = {{csv, ",,K0+100.000,5.000,126.0000,5.000,,"}, {dat, "P1,,,,数据格式有误！,,,,,"}};
  for (const auto& c : cases) {
    PointFile pf = ReadPointFile(c.file);
    ASSERT_TRUE(pf.ok) << pf.error;
    auto r = RunInverseBatch(fx.mxk, fx.msgs, pf.points, 3);
    ASSERT_TRUE(r.written);
    auto lines = ReadTextLines(r.file);
    // The output has a header and one row for the single point.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[1].ends_with(c.tail)) << lines[1];
  }
}

TEST(PointFiles, SubgradeBatchesCollectTheirPoints) {
  SampleProject fx;
  SubgradeBatchInput in;
  in.from = "200";
  in.to = "260";
  in.step = "20";
  in.offsets = DefaultSubgradeOffsets();
  std::vector<FieldPoint> points;
  in.points = &points;
  // The stations run from 200 to 260 in steps of 20, which gives four stations: 200, 220, 240 and
  // 260.
  auto r = RunSubgradeBatch(fx.mxk, fx.msgs, in);
  ASSERT_TRUE(r.written);
  size_t perStation = 0;
  // A zero offset gives no point, so only nonzero offsets are counted per station.
  for (const auto& d : in.offsets) perStation += d ? 1 : 0;
  ASSERT_EQ(points.size(), perStation * 4);
  // Each point is laid off at its offset from the centre line.
  for (const auto& p : points) {
    InverseResult inv = InvertPoint(fx.mxk, p.x, p.y, 4);
    // Renaming from the inverted station and offset must reproduce the batch's own name.
    EXPECT_EQ(StakePointName(TextToNumber(StationDigits(inv.station)), TextToNumber(inv.offset), "K"), p.name);
  }
  // The list is cleared so only the section batch's points are counted.
  points.clear();
  auto s = RunSectionPointsBatch(fx.mxk, fx.msgs, in);
  ASSERT_TRUE(s.written);
  // The section batch gives seven points at each of the same four stations.
  EXPECT_EQ(points.size(), 7u * 4);
}

TEST(PointFiles, CommandLineWritesAndInverseBatchReads) {
  test::TempDir dir;
  const std::string root = (dir.path() / "root").string();
  ASSERT_EQ(test::RunCli({"--root", root, "new", "甲", "--sample"}).status, 0);
  // An unknown --format is refused with status 1 and an error naming the option.
  auto bad = test::RunCli({"--root", root, "-p", "甲", "stake-batch", "--from", "100", "--to", "200", "--step", "50",
                           "--format", "gsi"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("--format"), std::string::npos);
  auto r = test::RunCli({"--root", root, "-p", "甲", "stake-batch", "--from", "100", "--to", "200", "--step", "50",
                         "--offset", "5", "--mode", "3d", "--format", "landxml"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The point file path is the text between the first and last newline. For "a\nb\n" that is b.
  const std::string pointFile = r.out.substr(r.out.find('\n') + 1, r.out.rfind('\n') - r.out.find('\n') - 1);
  EXPECT_NE(pointFile.find("【放样点】.xml"), std::string::npos) << r.out;
  auto inv = test::RunCli({"--root", root, "-p", "甲", "inverse-batch", pointFile, "--decimals", "4"});
  ASSERT_EQ(inv.status, 0) << inv.err;
  // The first line of inverse-batch output is the path of its result file.
  auto text = ReadTextFile(PathFromUtf8(inv.out.substr(0, inv.out.find('\n'))));
  ASSERT_TRUE(text);
  // Station 150 lies in 100..200 by 50. With offset 5 it is named K0+150右5, and it inverts to
  // station 150.000 and offset 5.0000.
  EXPECT_NE(text->find("K0+150右5,"), std::string::npos) << *text;
  EXPECT_NE(text->find(",K0+150.000,5.0000,"), std::string::npos) << *text;
}

// Bridge and structure records give point files with one name per point.
TEST(PointFiles, BridgeAndStructureCommands) {
  test::TempDir dir;
  const std::string root = (dir.path() / "root").string();
  ASSERT_EQ(test::RunCli({"--root", root, "new", "甲", "--sample"}).status, 0);
  const auto params = dir.path() / "root" / "甲" / "参数文件";
  // One bridge record and one structure record are written into the project's parameter folder.
  WriteTextLines(params / "桥梁参数.txt", {"北桥,100,160,30,1,90,90,90,1,5,2,90,1.5,4,1.2,90,90,90,0.5,6,3,1"});
  WriteTextLines(params / "结构物参数.txt", {"1250.5,90,,,30,,,6,6,4,4,2,1"});
  // Each case gives the command, the point file extension, the expected point count and the first
  // point's name.
  struct Case {
    std::vector<std::string> args;
    const char* ext;
    size_t points;
    const char* firstName;
  } cases[] = {
      // 3 piers of 1 centre + 8 cap + 4 column + 8 pile-cap points.
      {{"bridge", "--record", "1", "--format", "dat"}, ".dat", 3 * 21, "K0+100"},
      {{"structure", "--record", "1", "--format", "csv"}, ".csv", 12, "K1+250.500左前"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--root", root, "-p", "甲"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = test::RunCli(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string file = r.out.substr(r.out.find('\n') + 1, r.out.rfind('\n') - r.out.find('\n') - 1);
    EXPECT_TRUE(file.ends_with(std::string("【放样点】") + c.ext)) << r.out;
    PointFileContent pc = ReadFieldPoints(PathFromUtf8(file));
    ASSERT_TRUE(pc.ok) << pc.error;
    ASSERT_EQ(pc.points.size(), c.points);
    EXPECT_EQ(pc.points[0].name, c.firstName);
    std::set<std::string> names;
    for (const auto& p : pc.points) names.insert(p.name);
    // The set is as large as the list only when no two points share a name.
    EXPECT_EQ(names.size(), pc.points.size());
  }
}

}  // namespace
}  // namespace rs
