/*
 * Tests the stakeout batches against one flat, straight test project: counting and limiting
 * station runs, range labels, stake batches written as CSV files, streaming and cancellation,
 * stopping where the alignment, profile or a side table ends, single stake-out texts, reading
 * point files and running inverse batches, and subgrade and section-point batches. Each batch test
 * fills an input struct and passes it to a Run function together with mxk and msgs. It then checks
 * the result flags (written, completed, rows) and reads the result file back line by line. Shown
 * messages are collected in msgs, so the tests clear it before counting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <tuple>

#include "core/formats.h"
#include "core/mxk.h"
#include "core_fixture.h"
#include "platform/text_file.h"
#include "core/station_run.h"
#include "stakeout/inverse_batch.h"
#include "stakeout/stake_batch.h"
#include "stakeout/subgrade.h"

namespace rs {
namespace {

// Reads a result file back as text lines, so the tests can compare rows as text.
std::vector<std::string> FileLines(const std::filesystem::path& p) { return ReadTextLines(p); }

// A straight east from (1000, 2000) over 0..1000, a flat profile 50..900 at
// 100 m, and 3.75/0.75/1.5 m bands at -2/-2/-4 % on both sides.
struct Batches : ::testing::Test, test::ProjectFixture {
  // Writes every parameter file before RefreshRanges. RangeLabels refreshes again after each
  // rewrite, so the ranges are taken at refresh time.
  Batches() {
    WriteParam(kAlignmentFile, {"0,1000,1000,2000,90,0,0"});
    WriteParam(kProfileFile, {"50,100,0", "900,100,0"});
    // Both sides have bands 3.75 + 0.75 + 1.5, so each half section is 6 m wide, which is the
    // rightTotal of 6 checked in SubgradeBatches.
    for (const char* f : {kLeftWidthFile, kRightWidthFile}) WriteParam(f, {"0,3.75,0.75,1.5", "1000,3.75,0.75,1.5"});
    // Worked example: at 3.75 m out, the first band at -2 % drops the elevation by 0.075, giving
    // the 99.925 seen in the stake rows.
    for (const char* f : {kLeftSlopeFile, kRightSlopeFile}) WriteParam(f, {"0,-2,-2,-4", "1000,-2,-2,-4"});
    mxk.RefreshRanges();
  }
};

TEST(Runs, CountsStationsAndRefusesEndlessRuns) {
  // The end counts only if a step lands on it: 100..135 by 10 gives 100, 110, 120, 130, so 4
  // stations. 0..1 by 0.1 must still reach 1 and give 11. Runs that are empty or never reach their
  // end are refused with count 0. 0..9999999 by 1 gives exactly 10,000,000 stations and is
  // allowed; one more station is refused.
  struct Case { StationRun run; int n; bool ok; } cases[] = {
      {{100, 135, 10}, 4, true}, {{0, 25, 10}, 3, true}, {{0, 1, 0.1}, 11, true}, {{135, 100, -10}, 4, true},
      {{100, 100, 10}, 1, true}, {{0, 10, 0}, 0, false}, {{0, 10, -1}, 0, false}, {{10, 0, 1}, 0, false},
      // More stations than any file should hold: refused, never an overflowing count.
      {{0, 1e9, 0.001}, 0, false}, {{0, 9999999, 1}, 10000000, true}, {{0, 10000000, 1}, 0, false},
      {{0, 1e300, 1e-300}, 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunCount(c.run), c.n) << c.run.from << " " << c.run.to << " " << c.run.step;
    // RunProblem returns an empty text exactly when the run is acceptable.
    EXPECT_EQ(RunProblem(c.run).empty(), c.ok);
  }
  // Station 10 of 0..1 by 0.1 comes out as 1.0 within double tolerance.
  EXPECT_DOUBLE_EQ(RunStation({0, 1, 0.1}, 10), 1.0);
  // CeilTen rounds up to a multiple of ten and leaves multiples unchanged; FloorTen rounds down.
  EXPECT_EQ(CeilTen(123.4), 130);
  EXPECT_EQ(CeilTen(50), 50);
  EXPECT_EQ(FloorTen(1234.5), 1230);
  // A positive number gets a leading space where a minus sign would stand, and every number gets a
  // trailing space.
  EXPECT_EQ(PrintNumber(1), " 1 ");
  EXPECT_EQ(PrintNumber(-2.5), "-2.5 ");
}

TEST_F(Batches, RangeLabels) {
  // With the profile 50..900 inside the alignment 0..1000, the label shows the common range with
  // the given prefix.
  EXPECT_EQ(RangeLabel(mxk, "DK", true), "【平竖：DK0+050～DK0+900】");
  WriteParam(kProfileFile, {});
  mxk.RefreshRanges();
  // With no profile rows, only the alignment range is shown, and it uses the K prefix.
  EXPECT_EQ(RangeLabel(mxk, "DK", true), "【平：K0+000～K1+000】");
  // A false third argument prints stations with three decimals.
  EXPECT_EQ(RangeLabel(mxk, "DK", false), "【平：K0+000.000～K1+000.000】");
  EXPECT_EQ(mxk.CommonEndStation, 0);
}

TEST_F(Batches, StakeBatchFilesAndStops) {
  StakeBatchInput in{{100, 135, 10}, 3.75, StakeMode::ThreeD, true};
  auto r = RunStakeBatch(mxk, msgs, in);
  ASSERT_TRUE(r.written);
  // The name holds a counter and the requested bounds, so it shows 135 even though the last
  // station is 130.
  EXPECT_EQ(r.file.filename(), PathFromUtf8("批量坐标1 [100--135].csv"));
  EXPECT_EQ(r.rows, 4);
  EXPECT_TRUE(r.completed);
  auto lines = FileLines(r.file);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], " 序号, 桩号, 边距, X坐标, Y坐标, Z高程, 方位角,");
  // Station 100, offset +3.75 on an eastward route: X = 1000 - 3.75 = 996.25 and Y = 2000 + 100. Z
  // = 100 - 3.75 × 2 % = 99.925.
  EXPECT_EQ(lines[1], " 1 ,K0+100.000,3.750,996.2500,2100.0000, 99.925 ,090°00′00.00″,");
  EXPECT_EQ(lines[4], " 4 ,K0+130.000,3.750,996.2500,2130.0000, 99.925 ,090°00′00.00″,");
  // The bytes are GB18030 with CR LF.
  auto bytes = *ReadFileBytes(r.file);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  // The header starts with the sign slot, so the first character after decoding is a space.
  EXPECT_EQ(DecodeText(bytes).find("序号"), 1u);

  // A second run of the same range gets the next counter.
  EXPECT_EQ(RunStakeBatch(mxk, msgs, in).file.filename(), PathFromUtf8("批量坐标2 [100--135].csv"));

  // Beyond the alignment end: rows up to the last valid station, then stop.
  in = {{980, 1030, 10}, 0, StakeMode::Coordinates, false};
  // Stations 980, 990 and 1000 lie on the alignment; 1010 does not, so the batch stops after 3
  // rows with lastStation 1000.
  r = RunStakeBatch(mxk, msgs, in);
  EXPECT_FALSE(r.completed);
  EXPECT_EQ(r.rows, 3);
  EXPECT_EQ(r.lastStation, 1000);
  EXPECT_EQ(FileLines(r.file).back(), " 3 ,K1+000.000,0.000,1000.0000,3000.0000,090°00′00.00″,");

  // Elevation only: the first station beyond the profile is written with the
  // out-of-range text, then the batch stops.
  in = {{880, 950, 10}, 0, StakeMode::Elevation, false};
  r = RunStakeBatch(mxk, msgs, in);
  lines = FileLines(r.file);
  EXPECT_EQ(lines[0], " 序号, 桩号K, 边距D, 高程H,");
  EXPECT_EQ(lines[1], " 1 ,K0+880.000,0.000, 100 ,");
  // 880, 890 and 900 are inside the profile. 910 is written with the out-of-range text as the
  // fourth row, and then the batch ends incomplete.
  EXPECT_EQ(lines.back(), " 4 ,K0+910.000,0.000,竖曲线超限！,");
  EXPECT_FALSE(r.completed);

  // A zero step is refused with a message, nothing written.
  msgs.Clear();
  // A zero step is refused before any file is made, with exactly one message.
  r = RunStakeBatch(mxk, msgs, {{0, 100, 0}, 0, StakeMode::Coordinates, false});
  EXPECT_FALSE(r.written);
  EXPECT_EQ(msgs.shown.size(), 1u);
}

// A long run streams its rows (several buffers' worth here) and can be
// cancelled part-way: then no file, and no temporary file, is left.
TEST_F(Batches, LongStakeBatchStreamsAndCancelsCleanly) {
  // Counts the entries in the result folder, so the test can see that a cancelled run leaves
  // neither a result file nor a temporary one.
  auto resultFiles = [&] {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(ws.ResultFolder())) (void)e, ++n;
    return n;
  };
  const int before = resultFiles();
  // 0..1000 by 0.01 gives 100,001 stations.
  StakeBatchInput in{{0, 1000, 0.01}, 3.75, StakeMode::ThreeD, true};
  int asked = 0;
  int lastDone = 0;
  // The cancel check answers false twenty times and then true. The progress callback records the
  // last done count, which must show that more than 10,000 rows were reached.
  auto r = RunStakeBatch(mxk, msgs, in,
                         Progress([&](const ProgressStep& s) { lastDone = s.done; }, [&] { return ++asked > 20; }));
  EXPECT_TRUE(r.cancelled);
  EXPECT_FALSE(r.written);
  EXPECT_FALSE(r.completed);
  EXPECT_GT(lastDone, 10000);
  EXPECT_LT(lastDone, 100001);
  EXPECT_EQ(resultFiles(), before);
  EXPECT_TRUE(msgs.shown.empty());

  // The same input without a Progress runs to the end and writes a header plus 100,001 rows.
  r = RunStakeBatch(mxk, msgs, in);
  ASSERT_TRUE(r.written);
  auto lines = FileLines(r.file);
  ASSERT_EQ(lines.size(), 100002u);
  // Row 50001 is index 50000, so station 50000 × 0.01 = 500.
  EXPECT_EQ(lines[50001], " 50001 ,K0+500.000,3.750,996.2500,2500.0000, 99.925 ,090°00′00.00″,");
  // In three-dimensional mode the stations past the profile end at 900 carry the out-of-range text
  // in the Z column and the batch keeps going. Elevation mode stops there instead.
  EXPECT_EQ(lines[100001], " 100001 ,K1+000.000,3.750,996.2500,3000.0000,竖曲线超限！,090°00′00.00″,");
  EXPECT_EQ(resultFiles(), before + 1);
}

// Past the end of a width or slope table every batch stops at that station
// with a message naming the side's files; the rows before stay written.
TEST_F(Batches, BatchesStopWhereASideTableEnds) {
  // The right width table now ends at 500 and the left slope table at 495, so each side's section
  // runs out at a different station.
  WriteParam(kRightWidthFile, {"0,3.75,0.75,1.5", "500,3.75,0.75,1.5"});
  WriteParam(kLeftSlopeFile, {"0,-2,-2,-4", "495,-2,-2,-4"});
  SubgradeBatchInput sub;
  sub.from = "480";
  sub.to = "520";
  sub.step = "10";
  // Nine optional offsets; only the centre (0) and +5 are set here. The +5 offset falls on the
  // right side, as the expected messages show.
  sub.offsets = {std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0.0,
                 std::nullopt, std::nullopt, std::nullopt, 5.0};
  struct Case {
    const char* name;
    std::function<std::tuple<bool, bool, int, std::filesystem::path>()> run;
    int rows;
    const char* message;
  };
  // Right-side runs write 480, 490 and 500, then stop at 510. Left-side runs write 480 and 490,
  // then stop at 500, past the slope table's 495. Section points stop on the left even though no
  // left offset is set, so that batch needs both sides.
  const Case cases[] = {
      {"stake batch right", [&] {
         auto r = RunStakeBatch(mxk, msgs, {{480, 520, 10}, 5, StakeMode::ThreeD, true});
         return std::make_tuple(r.written, r.completed, r.rows, r.file);
       }, 3, "K0+510.000超出右侧（右宽.txt、右横.txt）路幅宽度或横坡参数的桩号范围"},
      {"stake batch left elevation", [&] {
         auto r = RunStakeBatch(mxk, msgs, {{480, 520, 10}, -5, StakeMode::Elevation, true});
         return std::make_tuple(r.written, r.completed, r.rows, r.file);
       }, 2, "K0+500.000超出左侧（左宽.txt、左横.txt）"},
      {"subgrade", [&] {
         auto r = RunSubgradeBatch(mxk, msgs, sub);
         return std::make_tuple(r.written, r.completed, r.rows, r.file);
       }, 3, "K0+510.000超出右侧"},
      {"section points", [&] {
         auto r = RunSectionPointsBatch(mxk, msgs, sub);
         return std::make_tuple(r.written, r.completed, r.rows, r.file);
       }, 2, "K0+500.000超出左侧"},
  };
  for (const auto& c : cases) {
    msgs.Clear();
    auto [written, completed, rows, file] = c.run();
    EXPECT_TRUE(written) << c.name;
    EXPECT_FALSE(completed) << c.name;
    EXPECT_EQ(rows, c.rows) << c.name;
    // The file keeps the header and every row written before the stop.
    EXPECT_EQ(FileLines(file).size(), static_cast<size_t>(c.rows) + 1) << c.name;
    ASSERT_EQ(msgs.shown.size(), 1u) << c.name;
    EXPECT_NE(msgs.shown[0].text.find(c.message), std::string::npos) << msgs.shown[0].text;
  }
  // The centre stake alone needs no section; a coordinate batch none at all.
  msgs.Clear();
  // With only the centre offset, and in coordinate mode, no section is read, so neither run hits
  // the shortened tables.
  sub.offsets = {std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0.0,
                 std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  EXPECT_TRUE(RunSubgradeBatch(mxk, msgs, sub).completed);
  EXPECT_TRUE(RunStakeBatch(mxk, msgs, {{480, 520, 10}, 5, StakeMode::Coordinates, true}).completed);
  EXPECT_TRUE(msgs.shown.empty());
  // An absurd range is refused before any file is written.
  const auto before = std::distance(std::filesystem::directory_iterator(ws.ResultFolder()), {});
  sub.to = "1e9";
  sub.step = "0.001";
  EXPECT_FALSE(RunSubgradeBatch(mxk, msgs, sub).written);
  EXPECT_FALSE(RunStakeBatch(mxk, msgs, {{0, 1e9, 0.001}, 0, StakeMode::Coordinates, true}).written);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(ws.ResultFolder()), {}), before);
  // The refusal message names the 10,000,000-station limit.
  EXPECT_NE(msgs.shown.back().text.find("超过上限10000000个"), std::string::npos);
}

TEST_F(Batches, SingleStakeOutTexts) {
  // Offset -5 on an eastward route lies at X 1000 + 5 = 1005. Texts carry four decimals.
  auto r = ComputeStakePoint(mxk, StakeMode::ThreeD, 100, -5, 90, true);
  EXPECT_EQ(r.x, "1005.0000");
  EXPECT_EQ(r.y, "2100.0000");
  EXPECT_EQ(r.z, "99.8900");
  EXPECT_EQ(r.azimuth, "090°00′00.00″");
  r = ComputeStakePoint(mxk, StakeMode::Elevation, 100, -5, 90, false);
  EXPECT_EQ(r.z, "100.0000");
  // Elevation mode leaves the plan coordinates empty.
  EXPECT_TRUE(r.x.empty());
  // Station 2000 lies past the alignment end at 1000, so the X field carries the out-of-range
  // text.
  r = ComputeStakePoint(mxk, StakeMode::Coordinates, 2000, 0, 90, false);
  EXPECT_EQ(r.x, "平曲线超限！");
  // An offset stake past the end of its side's width table has no section.
  WriteParam(kLeftWidthFile, {"0,3.75,0.75,1.5", "50,3.75,0.75,1.5"});
  r = ComputeStakePoint(mxk, StakeMode::ThreeD, 100, -5, 90, true);
  EXPECT_EQ(r.x, "1005.0000");
  EXPECT_EQ(r.z, "横断面超限！");
  EXPECT_EQ(ComputeStakePoint(mxk, StakeMode::ThreeD, 100, 0, 90, true).z, "100.0000");
}

TEST_F(Batches, InverseFileAndBatch) {
  EXPECT_EQ(InverseDecimals("25"), 2);
  EXPECT_EQ(InverseDecimals(""), 0);
  // Fields are name, code, Y, X, Z: the third field becomes y and the fourth becomes x.
  auto p = ParseDatLine("1,,512345.678,3456789.123,102.5");
  EXPECT_EQ(p.name, "1");
  EXPECT_DOUBLE_EQ(p.x, 3456789.123);
  EXPECT_DOUBLE_EQ(p.y, 512345.678);
  EXPECT_DOUBLE_EQ(p.z, 102.5);
  // Lines that do not hold Y, X and Z as numbers are not points.
  for (const char* bad : {"P7,ctl,2105", "P7 ctl 2105 1003 100", "P7;;2105;1003;100", "P7,,2105,,100",
                          "P7,,2105,1003", "P7,,2105,x1003,100"}) {
    p = ParseDatLine(bad);
    EXPECT_FALSE(p.readable) << bad;
    EXPECT_EQ(p.x, 0) << bad;
  }
  // An unreadable line keeps the whole text as its name.
  EXPECT_EQ(ParseDatLine("P7 ctl 2105").name, "P7 ctl 2105");
  EXPECT_TRUE(IsPointFileName("a.dat"));
  EXPECT_TRUE(IsPointFileName("a.csv"));
  EXPECT_TRUE(IsPointFileName("a.xml"));
  EXPECT_FALSE(IsPointFileName("a.xlsx"));

  auto file = ws.ProjectFolder(ws.CurrentProject) / "pts.dat";
  // The blank line yields no point, leaving 5. A4 lies far from the route, and A5 uses tabs, so it
  // is one unreadable field.
  WriteTextLines(file, {"A1,,2100,1003,100.5", "A2,code,2040.25,994.5,99.8", "", "A3,,2950,1000,101", "A4,,9000,9000,0",
                        "A5\t\t2100\t1003\t100"});
  auto pf = ReadPointFile(file);
  ASSERT_EQ(pf.points.size(), 5u);
  // A folder or a device is no point file: a message naming it, nothing read.
  for (const std::filesystem::path& bad : {ws.ProjectFolder(ws.CurrentProject), std::filesystem::path("/dev/zero")}) {
    const PointFile none = ReadPointFile(bad);
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.error, "无法读取测量数据文件：" + PathToUtf8(bad) + "（不是文件）");
  }
  // The last argument sets the decimals of the offset columns, as -3.000 here and -3.00 with 2 in
  // InvertPoint show.
  auto r = RunInverseBatch(mxk, msgs, pf.points, 3);
  ASSERT_TRUE(r.written);
  EXPECT_EQ(r.file.filename(), PathFromUtf8("批量反算1.csv"));
  auto lines = FileLines(r.file);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "序号,点号,实测X,实测Y,实测Z,桩号,边距,设计中线高程,偏距,高差,");
  // A1 at X 1003, Y 2100 projects to station 100, offset -3 on the +X side. Its design elevation
  // is 100, so the height difference is 0.5.
  EXPECT_EQ(lines[1], " 1 ,A1,1003.0000,2100.0000,100.5000,K0+100.000,-3.000,100.0000,-3.000,0.500,");
  // Station 40.25 is before the profile start at 50, so the elevation is marked and the height
  // difference is left empty.
  EXPECT_EQ(lines[2], " 2 ,A2,994.5000,2040.2500,99.8000,K0+040.250,5.500,竖曲线超限！,5.500,,");
  // No foot point: marked in the station field, nothing else computed.
  EXPECT_EQ(lines[4], " 4 ,A4,9000.0000,9000.0000,0.0000,平曲线超限！,,,,,");
  // Another separator: marked and counted, never a point at 0, 0.
  EXPECT_EQ(lines[5], " 5 ,A5\t\t2100\t1003\t100,,,,数据格式有误！,,,,,");
  EXPECT_EQ(r.outside, 1);
  EXPECT_EQ(r.unreadable, 1);
  EXPECT_NE(InverseBatchSummary(r).find("其中1个点找不到平曲线上的垂足"), std::string::npos);
  EXPECT_NE(InverseBatchSummary(r).find("其中1行数据无法读取"), std::string::npos);
  // Every row, marked or not, has exactly ten commas, so the columns stay aligned.
  for (const auto& l : lines) EXPECT_EQ(std::count(l.begin(), l.end(), ','), 10) << l;
  EXPECT_EQ(RunInverseBatch(mxk, msgs, pf.points, 3).file.filename(), PathFromUtf8("批量反算2.csv"));
  auto one = InvertPoint(mxk, 1003, 2100.12345, 2);
  EXPECT_EQ(one.station, "K0+100.120");
  EXPECT_EQ(one.offset, "-3.00");
}

// Damaged point files (bytes of other code pages, lost separators, cut
// lines): every line is either a point whose Y, X and Z are exactly its
// fields, or marked in the batch file; the batch writes one row per line.
TEST_F(Batches, DamagedPointFilesAreMarkedNeverReadAsZero) {
  // Four readable lines that end in CR LF form the starting point for each mutation.
  const std::string sound = "A1,,2100,1003,100.5\r\nA2,code,2040.25,994.5,99.8\r\nA3,,2950,1000,101\r\n"
                            "A4,,2500.125,1002.5,100.1\r\n";
  // A fixed seed makes any failing mutation reproducible.
  std::mt19937 rng(77);
  // Returns 0 for n = 0, so the index stays in range even for an empty string.
  auto below = [&](size_t n) { return n == 0 ? size_t{0} : std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  // Inserts bytes that are not valid text, separators, line breaks, sign and exponent characters,
  // and NUL.
  const std::string inserts[] = {"\x96", "\xFF", ",", ";", "\t", " ", "\r\n", "-", "e", "x", std::string(1, '\0')};
  const auto file = ws.ProjectFolder(ws.CurrentProject) / "pts.dat";
  int unreadable = 0;
  for (int i = 0; i < 300; ++i) {
    std::string bytes = sound;
    // One to three mutations: flip one bit, insert a piece, erase 1 to 4 bytes, or cut the rest.
    for (size_t k = 0, n = 1 + below(3); k < n && !bytes.empty(); ++k) {
      const size_t at = below(bytes.size());
      switch (below(4)) {
        case 0: bytes[at] ^= static_cast<char>(1u << below(8)); break;
        case 1: bytes.insert(at, inserts[below(std::size(inserts))]); break;
        case 2: bytes.erase(at, 1 + below(4)); break;
        case 3: bytes.resize(at); break;
      }
    }
    ASSERT_TRUE(WriteFileAtomic(file, bytes));
    const PointFile pf = ReadPointFile(file);
    ASSERT_TRUE(pf.ok);
    // The reader keeps the raw text of each line next to its point, one for one.
    ASSERT_EQ(pf.points.size(), pf.lines.size());
    for (size_t k = 0; k < pf.points.size(); ++k) {
      const auto& p = pf.points[k];
      std::vector<std::string> f;
      // Splits on commas, keeping empty fields and the final field.
      for (size_t b = 0, e;; b = e + 1) {
        e = pf.lines[k].find(',', b);
        f.push_back(pf.lines[k].substr(b, e == std::string::npos ? std::string::npos : e - b));
        if (e == std::string::npos) break;
      }
      if (!p.readable) {
        ++unreadable;
        EXPECT_EQ(p.x, 0);
        continue;
      }
      ASSERT_GE(f.size(), 5u) << pf.lines[k];
      // A readable point must equal the strict parse of its fields exactly. The NAN fallback fails
      // the check, because NAN never compares equal.
      EXPECT_EQ(p.y, ParseNumberStrict(f[2]).value_or(NAN)) << pf.lines[k];
      EXPECT_EQ(p.x, ParseNumberStrict(f[3]).value_or(NAN)) << pf.lines[k];
      EXPECT_EQ(p.z, ParseNumberStrict(f[4]).value_or(NAN)) << pf.lines[k];
    }
    // Only every tenth mutated file goes through the inverse batch. Each one must give a header
    // plus one row per point and mark each unreadable point.
    if (i % 10 != 0) continue;
    const auto r = RunInverseBatch(mxk, msgs, pf.points, 3);
    ASSERT_TRUE(r.written);
    const auto lines = FileLines(r.file);
    EXPECT_EQ(lines.size(), pf.points.size() + 1);
    for (size_t k = 0; k < pf.points.size(); ++k)
      if (!pf.points[k].readable) {
        EXPECT_NE(lines[k + 1].find(kUnreadablePoint), std::string::npos) << lines[k + 1];
      }
    std::filesystem::remove(r.file);
  }
  // Over 300 files, more than 50 unreadable lines shows that the mutations do reach the marking
  // path.
  EXPECT_GT(unreadable, 50);
}

TEST_F(Batches, SubgradeBatches) {
  SubgradeBatchInput in;
  in.from = "0";
  in.to = "25";
  in.step = "10";
  in.thickness = 0.5;
  in.offsets = {-13.0, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                std::nullopt, std::nullopt, std::nullopt, 13.0};
  // A profile from 0 gives station 0 a design elevation.
  WriteParam(kProfileFile, {"0,100,0", "900,100,0"});
  auto r = RunSubgradeBatch(mxk, msgs, in);
  ASSERT_TRUE(r.written);
  EXPECT_EQ(r.file.filename(), PathFromUtf8("路基批量1 [0--25].csv"));
  auto lines = FileLines(r.file);
  ASSERT_EQ(lines.size(), 4u);
  // Each requested offset becomes a column printed with three decimals, followed by its X, Y and
  // Z.
  EXPECT_EQ(lines[0], "序号,桩号,-13.000,X,Y,Z,13.000,X,Y,Z,");
  // -13 lies beyond the 6 m section: the edge elevation, less the thickness.
  EXPECT_EQ(lines[1], " 1 ,K0+000.000,,1013.0000,2000.0000, 边高99.3500, ,987.0000,2000.0000, 边高99.3500, ");
  // The header ends right after the 13 column, so no other offset columns appear.
  EXPECT_EQ(lines[0].size() - lines[0].find("-13"), std::string("-13.000,X,Y,Z,13.000,X,Y,Z,").size());

  r = RunSectionPointsBatch(mxk, msgs, in);
  lines = FileLines(r.file);
  EXPECT_EQ(r.file.filename(), PathFromUtf8("断面变化点批量1 [0--25].csv"));
  // Section points start at the -6 edge (X 1006, Z 99.35) and then the -4.5 band edge (3.75 +
  // 0.75).
  EXPECT_EQ(lines[1].rfind(" 1 ,K0+000.000,-6.000,1006.0000,2000.0000, 99.3500, -4.500,1004.5000,", 0), 0u) << lines[1];
  // The centre point is 100 - 0.5 = 99.5.
  EXPECT_NE(lines[1].find("0.000,1000.0000,2000.0000, 99.5000, "), std::string::npos);

  msgs.Clear();
  in.step = "0";
  EXPECT_FALSE(RunSubgradeBatch(mxk, msgs, in).written);
  in.step = "-10";
  EXPECT_FALSE(RunSectionPointsBatch(mxk, msgs, in).written);
  // A zero step and a negative step each give the same single message.
  EXPECT_EQ(msgs.Texts(), std::vector<std::string>(2, "缺少起终点桩号和桩间距数据，请重新输入！"));

  auto v = ComputeSectionView(mxk, 123.4);
  EXPECT_EQ(v.station, "K0+123.400");
  EXPECT_EQ(v.centre, "100.000");
  // Left lists begin with the outer 6 m edge (99.85, band width 1.5), while right lists begin at
  // the 3.75 m band edge (99.925).
  EXPECT_EQ(v.leftEdges[0], "99.850");
  EXPECT_EQ(v.rightEdges[0], "99.925");
  EXPECT_EQ(v.leftWidths[0], "1.5");
  EXPECT_EQ(v.rightTotal, "6");
  EXPECT_EQ(v.leftSlope2, "-2.00%");
}

}  // namespace
}  // namespace rs
