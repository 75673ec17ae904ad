// Record files, result files and the computations behind the screens'
// buttons: checks and messages, stepping from pier to pier, the bridge batch.
#include <gtest/gtest.h>

#include "core/formats.h"
#include "core/mxk.h"
#include "core_fixture.h"
#include "platform/text_file.h"
#include "project/sample.h"
#include "structures/bearing.h"
#include "structures/bridge.h"
#include "structures/corners.h"
#include "structures/records.h"
#include "structures/structure.h"

namespace rs {
namespace {

struct Sample : ::testing::Test, test::ProjectFixture {
  Sample() {
    std::string error;
    EXPECT_TRUE(CopySampleInto(ws, &error)) << error;
    // StakeCoordinates at station 0 is called on mxk before any test body runs.
    mxk.StakeCoordinates(0, 0, 0);
  }
  std::vector<std::string> RawLines(const std::filesystem::path& p) {
    // Reads the raw file and decodes it from GB18030, checks the CR LF ending, then splits it into
    // lines; a missing file yields no lines plus a failure.
    auto bytes = ReadFileBytes(p);
    EXPECT_TRUE(bytes) << PathToUtf8(p);
    // Stored as GB18030 with CR LF after every line.
    std::string text = bytes ? Gb18030ToUtf8(*bytes) : "";
    // Empty text is allowed, so an empty file passes this check.
    EXPECT_TRUE(text.empty() || text.substr(text.size() - 2) == "\r\n");
    return SplitLines(text);
  }
};

StructureFields CulvertFields() {
  // A square culvert at 1250.5 with lengths 6 + 6, wings 4 + 4 and width 2; the crossing angle and
  // skew fields are left as the defaults of StructureFields.
  StructureFields f;
  f.station = "1250.5";
  f.leftLength = f.rightLength = "6";
  f.leftWingLength = f.rightWingLength = "4";
  f.width = "2";
  return f;
}

TEST_F(Sample, AlignmentRangeLabel) {
  // The label spans the sample alignment, K0+000 to K4+900, and takes its prefix from
  // ws.StationPrefix.
  EXPECT_EQ(AlignmentRangeLabel(mxk, msgs), "【平:K0+000～K4+900】");
  ws.StationPrefix = "DK";
  EXPECT_EQ(AlignmentRangeLabel(mxk, msgs), "【平:DK0+000～DK4+900】");
  EXPECT_TRUE(msgs.shown.empty());
  WriteParam(kAlignmentFile, {});
  // An empty alignment file yields an empty label plus an error message titled 错误提示.
  EXPECT_EQ(AlignmentRangeLabel(mxk, msgs), "");
  ASSERT_FALSE(msgs.shown.empty());
  EXPECT_EQ(msgs.shown.back().text, "请检查项目的平曲线参数！");
  EXPECT_EQ(msgs.shown.back().title, "错误提示");
}

// ---- 结构 ----

TEST_F(Sample, StructureRecordsAppendAndApply) {
  StructureFields f = CulvertFields();
  // Outside 斜交斜做 these angles are not stored; AppendStructureRecord empties them in the caller's
  // fields, so the first line shows empty fields 3, 4, 6 and 7.
  f.leftEndAngle = f.leftWingAngle = "80";  // typed, but not part of 斜交斜做
  EXPECT_EQ(AppendStructureRecord(ws, f, msgs), RecordOutcome::Added);
  EXPECT_TRUE(f.leftEndAngle.empty() && f.leftWingAngle.empty());
  EXPECT_EQ(msgs.Texts(), std::vector<std::string>{"添加完毕！"});
  f.mode = SkewMode::SkewSkew;
  f.leftEndAngle = "80", f.rightEndAngle = "85", f.leftWingAngle = "80", f.rightWingAngle = "85";
  EXPECT_EQ(AppendStructureRecord(ws, f, msgs), RecordOutcome::Added);
  // Worked from the lines: fields 2 and 5 hold 90 and 30 though CulvertFields never sets them, and
  // field 13 holds the mode, 1 for the default and 3 for SkewSkew.
  EXPECT_EQ(RawLines(ws.ParamFile(kStructureRecordFile)),
            (std::vector<std::string>{"1250.5,90,,,30,,,6,6,4,4,2,1", "1250.5,90,80,85,30,80,85,6,6,4,4,2,3"}));

  // Refusals: a required field empty, a skew angle empty in 斜交斜斜做, a comma.
  msgs.Clear();
  f.rightWingAngle.clear();
  // Each refusal leaves the file at two records; a comma inside a field is refused because the
  // record line is comma separated.
  EXPECT_EQ(AppendStructureRecord(ws, f, msgs), RecordOutcome::MissingSkewAngles);
  f.rightWingAngle = "85";
  f.width.clear();
  EXPECT_EQ(AppendStructureRecord(ws, f, msgs), RecordOutcome::Missing);
  f.width = "2,5";
  EXPECT_EQ(AppendStructureRecord(ws, f, msgs), RecordOutcome::Failed);
  EXPECT_EQ(msgs.Texts(), (std::vector<std::string>{"缺少数据，请检查数据的完整性！", "缺少数据，请检查数据的完整性！",
                                                    kRecordComma}));
  EXPECT_EQ(msgs.shown[0].title, "错误提示");
  EXPECT_EQ(ReadStructureRecords(ws).size(), 2u);

  // Selecting a record: field 13 chooses the option; a short line leaves the rest.
  StructureFields g;
  // Field 13 picks the mode: 3 gives SkewSkew, 2 gives Square, and a line too short to hold it
  // gives Skew; empty fields overwrite, missing fields keep the old text.
  ApplyStructureRecord("1250.5,90,80,85,30,80,85,6,6,4,4,2,3", g);
  EXPECT_EQ(g.mode, SkewMode::SkewSkew);
  EXPECT_EQ(g.rightEndAngle, "85");
  ApplyStructureRecord("700,60,,,15,,,3,3,2,2,1.5,2", g);
  EXPECT_EQ(g.mode, SkewMode::Square);
  EXPECT_EQ(g.leftEndAngle, "");
  g.mode = SkewMode::SkewSkew;
  ApplyStructureRecord("800,75,,,20", g);
  EXPECT_EQ(g.station, "800");
  EXPECT_EQ(g.leftLength, "3");  // unchanged
  EXPECT_EQ(g.mode, SkewMode::Skew);
  // The record index is zero-based and is shown one-based over the count.
  EXPECT_EQ(RecordPosition(0, 5), "1/5");
}

// Every field of a record line is checked before it fills the screen: a
// station typed K1+250.5 would be read as 0 and computed at K0+000.
TEST(RecordFiles, UnreadableFieldsAreRefusedWithFileLineAndField) {
  // The full path appears in every problem text while the file name is quoted in brackets; 7 is
  // the line number passed in.
  const std::filesystem::path file = "/p/参数文件/结构物参数.txt";
  const struct {
    const char* line;
    const char* problem;  // "" when the line is fine
  } structureCases[] = {
      {"1250.5,90,80,85,30,80,85,6,6,4,4,2,3", ""},
      {"700,60,,,15,,,3,3,2,2,1.5,2", ""},
      {"800,75,,,20", ""},  // short records fill what they hold
      {"-1.5e2,90,,,30,,,6,6,4,4,2,1", ""},
      {"K1+250.5,90,,,30,,,6,6,4,4,2,1", "记录文件【结构物参数.txt】第7行第1个数据不是数字：K1+250.5"},
      {"1250,90,,,30,,,6m,6,4,4,2,1", "记录文件【结构物参数.txt】第7行第8个数据不是数字：6m"},
      {"1250,90,,,30,,,6,6,4,4,2,4", "记录文件【结构物参数.txt】第7行第13个数据只能是1～3的整数：4"},
      {"1250,90,,,30,,,6,6,4,4,2,1,9", "记录文件【结构物参数.txt】第7行有14个数据，多于13个"},
  };
  for (const auto& c : structureCases) {
    const std::string problem = StructureRecordProblem(file, 7, c.line);
    // An empty expected string means the line must pass; scientific notation such as -1.5e2 is
    // accepted as a number.
    if (*c.problem == 0) {
      EXPECT_EQ(problem, "") << c.line;
      continue;
    }
    EXPECT_TRUE(problem.starts_with(c.problem)) << c.line << " -> " << problem;
    EXPECT_NE(problem.find("/p/参数文件/结构物参数.txt"), std::string::npos);
  }
  // Names are text; the 承台 flag is 0 or 1.
  EXPECT_EQ(BridgeRecordProblem("桥梁参数.txt", 1, "K1+200大桥,200,400,30,1"), "");
  EXPECT_TRUE(BridgeRecordProblem("桥梁参数.txt", 2, "南桥,K0+200,400").starts_with(
      "记录文件【桥梁参数.txt】第2行第2个数据不是数字：K0+200"));
  std::string bridge22 = "南桥";
  // The name plus twenty ",1" fields is 21 fields, so the appended value is field 22, the 承台 flag,
  // which must be 0 or 1.
  for (int i = 2; i <= 21; ++i) bridge22 += ",1";
  EXPECT_EQ(BridgeRecordProblem("桥梁参数.txt", 1, bridge22 + ",0"), "");
  EXPECT_NE(BridgeRecordProblem("桥梁参数.txt", 1, bridge22 + ",2"), "");
  // A short bearing line passes, like the short structure record; fields 7, 8, 12 and 13 may hold
  // ";"-separated numbers.
  EXPECT_EQ(BearingRecordProblem("支座桩基参数.txt", 1, "南桥,7"), "");
  EXPECT_EQ(BearingRecordProblem("支座桩基参数.txt", 1, "北桥,100,190,30,1,90,1.5;4.5,0.6;0.6,0.5,0.4,90,2,1.5,1.2"), "");
  EXPECT_TRUE(BearingRecordProblem("支座桩基参数.txt", 1, "北桥,100,190,30,1,90,1.5;4m,0.6").starts_with(
      "记录文件【支座桩基参数.txt】第1行第7个数据不是以“;”分隔的数字：1.5;4m"));
  EXPECT_TRUE(BearingRecordProblem("支座桩基参数.txt", 3, "南桥,7,八").starts_with(
      "记录文件【支座桩基参数.txt】第3行第3个数据不是数字：八"));
}

TEST_F(Sample, StructureComputationStopsAndMessages) {
  StructureFields f = CulvertFields();
  f.width.clear();
  auto r = ComputeStructure(mxk, msgs, f);
  // An empty required field stops before the centre boxes are filled.
  EXPECT_EQ(r.stop, StructureComputation::Stop::MissingData);
  EXPECT_FALSE(r.centreShown);
  EXPECT_EQ(msgs.Texts(), std::vector<std::string>{"您输入的数据有空缺，检查数据的完整性！"});

  // 斜交斜斜做 with an angle missing or zero: the centre boxes refresh, the points do not.
  for (auto [delta, text] : {std::pair{"", "您输入的数据斜斜角有空缺，检查数据的完整性！"},
                             std::pair{"0", "您输入的夹角必须：0<角>180，请检查数据并重新输入！"}}) {
    msgs.Clear();
    f = CulvertFields();
    f.mode = SkewMode::SkewSkew;
    f.leftWingAngle = delta;
    f.rightWingAngle = "90";
    r = ComputeStructure(mxk, msgs, f);
    EXPECT_TRUE(r.centreShown);
    EXPECT_FALSE(r.points);
    EXPECT_FALSE(r.clearPoints);
    EXPECT_EQ(msgs.Texts(), std::vector<std::string>{text});
  }
  msgs.Clear();
  f = CulvertFields();
  r = ComputeStructure(mxk, msgs, f);
  ASSERT_TRUE(r.points);
  // The expected boxes come from the stake at 1250.5, offset 0, angle 90: X from StakeText[1], the
  // azimuth from StakeText[3].
  mxk.StakeCoordinates(1250.5, 0, 90);
  EXPECT_EQ(r.x0, mxk.StakeText[1]);
  EXPECT_EQ(r.tx, mxk.StakeText[3]);
  EXPECT_EQ(r.z0, mxk.DesignElevation(1250.5));
  EXPECT_TRUE(msgs.shown.empty());

  // Outside the alignment: the out-of-range text and no points about (0, 0).
  f.station = "5000";
  r = ComputeStructure(mxk, msgs, f);
  EXPECT_EQ(r.stop, StructureComputation::Stop::OutOfRange);
  EXPECT_EQ(r.x0, kAlignmentOutOfRange);
  EXPECT_TRUE(r.clearPoints);
  EXPECT_FALSE(r.points);
}

TEST_F(Sample, StructureResultFile) {
  StructureFields f = CulvertFields();
  auto r = ComputeStructure(mxk, msgs, f);
  ASSERT_TRUE(r.points);
  // The file is written from the boxes, not from the points, so the mapping checked below is row
  // to box: 左前 is x[1], 左中 x[5], 右后 x[4], row 12 bx[6].
  const StructureBoxes b = BoxesOf(*r.points);
  std::filesystem::path file;
  ASSERT_TRUE(WriteStructureResult(ws, f.station, b, msgs, &file));
  EXPECT_EQ(file, ws.ResultFile("结构物坐标[K1+250.500].csv"));
  const auto lines = RawLines(file);
  // 14 lines: a title, a header and 12 points, each line ending in a comma.
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[0], "结构物K1+250.500,");
  EXPECT_EQ(lines[1], "序号,点号,X坐标,Y坐标,");
  EXPECT_EQ(lines[2], "1,左前," + b.x[1] + "," + b.y[1] + ",");
  EXPECT_EQ(lines[3], "2,左中," + b.x[5] + "," + b.y[5] + ",");
  EXPECT_EQ(lines[7], "6,右后," + b.x[4] + "," + b.y[4] + ",");
  EXPECT_EQ(lines[13], "12,八右后6," + b.bx[6] + "," + b.by[6] + ",");
  EXPECT_EQ(b.x[1], FormatFixed(r.points->leftFront.x, 4));
  // Written from the boxes as they stand: empty boxes give empty fields.
  ASSERT_TRUE(WriteStructureResult(ws, "20", StructureBoxes{}, msgs, &file));
  EXPECT_EQ(RawLines(file)[2], "1,左前,,,");
  ws.StationPrefix = "DK";
  // The file name carries the station formatted to three decimals with the workspace prefix.
  EXPECT_EQ(StructureResultPath(ws, "1250.5").filename(), PathFromUtf8("结构物坐标[DK1+250.500].csv"));
}

TEST_F(Sample, CornerResultFileInTheProjectRoot) {
  // With azimuth 0 the corners lie ±1 in X and ±5 in Y about (500, 800); for example 左前 is at
  // (501, 795), as the expected lines show.
  auto t = ComputeCorners({"500", "800", "0", "90", "5", "5", "1", "1"}, msgs);
  ASSERT_TRUE(t);
  ASSERT_TRUE(WriteCornerResult(ws, *t, msgs));
  EXPECT_EQ(RawLines(ws.ProjectRoot / PathFromUtf8("结构物坐标.csv")),
            (std::vector<std::string>{"序号,点号,X坐标,Y坐标,", "1,左前,501.0000,795.0000,", "2,左后,499.0000,795.0000,",
                                      "3,右前,501.0000,805.0000,", "4,右后,499.0000,805.0000,"}));
  // Like the structure file, empty texts give empty fields, and the file goes in the project root
  // rather than the result folder.
  ASSERT_TRUE(WriteCornerResult(ws, CornerTexts{}, msgs));
  EXPECT_EQ(RawLines(ws.RootFile(kCornerFile))[4], "4,右后,,,");
}

// ---- 桥梁 ----

BridgeFields BridgeOf(const std::string& kq, const std::string& kz, const std::string& kj, const std::string& kx) {
  // Bridge fields without pile caps: cap inner offset 1, length 5, width 2, and four columns of
  // diameter 1.2 at spacing 4.
  BridgeFields f;
  f.bridgeName = "北桥";
  f.firstPierStation = kq, f.lastPierStation = kz, f.span = kj, f.firstSerial = kx;
  f.capInnerOffset = "1", f.capLength = "5", f.capWidth = "2";
  f.columnAngle = "90", f.columnInnerOffset = "1.5", f.columnSpacing = "4", f.columnDiameter = "1.2";
  return f;
}

void WithPileCaps(BridgeFields& f) {
  // Turns on 承台 and fills its six fields: three angles of 90, inner offset 0.5, length 6 and width
  // 3.
  f.pileCaps = true;
  f.pileCapAxisAngle = f.pileCapLeftEndAngle = f.pileCapRightEndAngle = "90";
  f.pileCapInnerOffset = "0.5", f.pileCapLength = "6", f.pileCapWidth = "3";
}

TEST_F(Sample, BridgeRecords) {
  BridgeFields f = BridgeOf("100", "400", "30", "1");
  f.pileCapAxisAngle = "80", f.pileCapInnerOffset = "2";  // cleared without 承台
  // Without 承台 the pile-cap fields are emptied in the caller's fields before the line is written,
  // so the first line ends with empty fields and flag 0.
  ASSERT_TRUE(AppendBridgeRecord(ws, f, msgs));
  EXPECT_TRUE(f.pileCapAxisAngle.empty() && f.pileCapInnerOffset.empty());
  WithPileCaps(f);
  ASSERT_TRUE(AppendBridgeRecord(ws, f, msgs));
  EXPECT_EQ(RawLines(ws.ParamFile(kBridgeRecordFile)),
            (std::vector<std::string>{"北桥,100,400,30,1,90,90,90,1,5,2,90,1.5,4,1.2,,,,,,,0",
                                      "北桥,100,400,30,1,90,90,90,1,5,2,90,1.5,4,1.2,90,90,90,0.5,6,3,1"}));
  msgs.Clear();
  f.pileCapWidth.clear();
  // A missing pile-cap field and a missing name give separate messages, and neither line is
  // appended.
  EXPECT_FALSE(AppendBridgeRecord(ws, f, msgs));
  f.bridgeName.clear();
  EXPECT_FALSE(AppendBridgeRecord(ws, f, msgs));
  EXPECT_EQ(msgs.Texts(), (std::vector<std::string>{"缺少数据，请检查承台数据的完整性！",
                                                    "缺少数据，请检查盖梁、墩柱数据的完整性！"}));

  BridgeFields g;
  ApplyBridgeRecord(ReadBridgeRecords(ws)[0], g);
  EXPECT_EQ(g.span, "30");
  EXPECT_FALSE(g.pileCaps);
  EXPECT_EQ(g.columnDiameter, "1.2");
  // A line without field 22 ticks 承台 and leaves the missing fields.
  ApplyBridgeRecord("南桥,200", g);
  EXPECT_EQ(g.bridgeName, "南桥");
  EXPECT_EQ(g.lastPierStation, "400");
  EXPECT_TRUE(g.pileCaps);
}

TEST_F(Sample, SteppingFromPierToPier) {
  // KZ 400 and 410 both end at K0+400: 100 + 10 × 30 = 400, and the next pier, 430, exceeds 410.
  // Stepping past the last pier stays there with serial 1 + 10 = 11.
  for (const char* kz : {"400", "410"}) {
    BridgeFields f = BridgeOf("100", kz, "30", "1");
    // KQ's change rule puts the first pier into QZH.
    std::string qzh = FormatStation(f.firstPierStation, "K");
    std::vector<std::string> serials;
    for (int i = 0; i < 12; ++i) {
      auto step = StepPier(mxk, msgs, f, qzh, true);
      ASSERT_TRUE(step);
      qzh = step->qzh;
      serials.push_back(step->qxh);
    }
    EXPECT_EQ(qzh, "K0+400.000") << kz;
    EXPECT_EQ(serials.front(), "2");
    EXPECT_EQ(serials[9], "11");
    EXPECT_EQ(serials.back(), "11");
  }
  BridgeFields f = BridgeOf("100", "400", "30", "5");
  // Worked: from K0+130 the next pier is 160, and its serial is 5 + (160 − 100) / 30 = 7.
  auto step = StepPier(mxk, msgs, f, "K0+130.000", true);
  ASSERT_TRUE(step);
  EXPECT_EQ(step->qzh, "K0+160.000");
  EXPECT_EQ(step->qxh, "7");
  // The pier's boxes.
  mxk.StakeCoordinates(160, 0, 90);
  // x0 holds the stake's X text, m0 its azimuth text and z0 the design elevation at 160.
  EXPECT_EQ(step->boxes.x0, mxk.StakeText[1]);
  EXPECT_EQ(step->boxes.m0, mxk.StakeText[3]);
  EXPECT_EQ(step->boxes.z0, mxk.DesignElevation(160));
  EXPECT_EQ(step->boxes.x[1], FormatFixed(step->pier.points.cap[0].x, 4));
  EXPECT_EQ(step->boxes.y[13], FormatFixed(step->pier.points.column[3].y, 4));
  // Box 21 stays empty without pile caps; with them, box 28 holds pileCap[7].
  EXPECT_TRUE(step->boxes.x[21].empty());
  // 上一桩号 from the first pier stays there.
  step = StepPier(mxk, msgs, f, "K0+100.000", false);
  ASSERT_TRUE(step);
  EXPECT_EQ(step->qzh, "K0+100.000");
  EXPECT_EQ(step->qxh, "5");
  WithPileCaps(f);
  step = StepPier(mxk, msgs, f, "K0+100.000", true);
  ASSERT_TRUE(step);
  EXPECT_EQ(step->boxes.x[28], FormatFixed(step->pier.points.pileCap[7].x, 4));
  EXPECT_TRUE(msgs.shown.empty());

  // Refusals: missing field, missing pile-cap field, span 0, end angle 0.
  struct Case {
    void (*change)(BridgeFields&);
    const char* message;
  } cases[] = {
      {[](BridgeFields& g) { g.columnDiameter.clear(); }, "您输入的数据有空缺，检查数据的完整性！"},
      {[](BridgeFields& g) { g.pileCapLength.clear(); }, "缺少数据，请检查承台数据的完整性！"},
      {[](BridgeFields& g) { g.span = "0"; }, kSpanZero},
      {[](BridgeFields& g) { g.pileCapLeftEndAngle = "0"; }, kAngleRangeMessage},
  };
  // Each case copies f, which has pile caps, breaks one field, and must be refused with exactly
  // its one message.
  for (const Case& c : cases) {
    BridgeFields g = f;
    c.change(g);
    msgs.Clear();
    EXPECT_FALSE(StepPier(mxk, msgs, g, "K0+100.000", true));
    EXPECT_EQ(msgs.Texts(), std::vector<std::string>{c.message});
  }
  // KM is not needed to step.
  f.bridgeName.clear();
  EXPECT_TRUE(StepPier(mxk, msgs, f, "K0+100.000", true));

  // A pier outside the alignment: no coordinates.
  f = BridgeOf("4890", "5000", "30", "1");
  // From 4890 the step still advances to 4920, past the alignment end at 4900, so the centre boxes
  // show the out-of-range text and the point boxes stay empty.
  step = StepPier(mxk, msgs, f, "K4+890.000", true);
  ASSERT_TRUE(step);
  EXPECT_EQ(step->qzh, "K4+920.000");
  EXPECT_EQ(step->boxes.x0, kAlignmentOutOfRange);
  EXPECT_EQ(step->boxes.m0, kAlignmentOutOfRange);
  EXPECT_TRUE(step->boxes.x[1].empty());
}

TEST_F(Sample, BridgeBatchFile) {
  // 13 lines per pier are the centre line, 8 cap corners and 4 columns; pile caps add 8 more,
  // giving 21.
  struct Case {
    const char* kq;
    const char* kz;
    const char* kj;
    const char* kx;
    bool pileCaps;
    int piers;
    const char* firstStation;
    const char* lastQxh;
    int linesPerPier;
  } cases[] = {
      {"100", "400", "30", "1", false, 11, "K0+100.000", "11/11", 13},
      {"100", "410", "30", "1", true, 11, "K0+100.000", "11/11", 21},
      {"400", "100", "-30", "5", false, 11, "K0+400.000", "15/11", 13},
  };
  // The third case runs backwards with span -30 from 400 to 100: 11 piers, the last with serial 5
  // + 10 = 15, hence the counter 15/11.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kq) + ".." + c.kz);
    BridgeFields f = BridgeOf(c.kq, c.kz, c.kj, c.kx);
    if (c.pileCaps) WithPileCaps(f);
    std::vector<std::pair<std::string, std::string>> progress;
    // Without a Cad only the file is written; one progress step is reported per pier.
    auto r = RunBridgeBatch(mxk, msgs, f, nullptr,
                            Progress([&](const ProgressStep& p) { progress.emplace_back(p.detail, p.counter); }));
    ASSERT_TRUE(r.written);
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.piers, c.piers);
    EXPECT_EQ(r.file, ws.ResultFile("【北桥】坐标.csv"));
    ASSERT_EQ(progress.size(), static_cast<size_t>(c.piers));
    EXPECT_EQ(progress.front().first, c.firstStation);
    EXPECT_EQ(progress.back().second, c.lastQxh);
    const auto lines = RawLines(r.file);
    ASSERT_EQ(lines.size(), 2u + c.piers * c.linesPerPier);
    EXPECT_EQ(lines[0], "【北桥】坐标,");
    EXPECT_EQ(lines[1], "桥位序号,设计桩号,位置点号,X坐标X,Y坐标,设计高程,中桩切线方位角,");
    // The first pier's lines.
    const double s = TextToNumber(c.kq);
    mxk.StakeCoordinates(s, 0, 90);
    const std::string az = mxk.StakeText[3], x = mxk.StakeText[1], y = mxk.StakeText[2];
    const std::string z = FormatFixed(TextToNumber(mxk.DesignElevation(s)), 4);
    // The centre line of a pier: the serial between spaces, the station, 设计中桩, X, Y, the elevation
    // to 4 decimals and the azimuth.
    EXPECT_EQ(lines[2], " " + std::string(c.kx) + " ," + c.firstStation + ",设计中桩," + x + "," + y + "," + z + "," + az + ",");
    const PierPoints p = PierGeometry({TextToNumber(x), TextToNumber(y)}, mxk.StakeRecord.azimuthRad, PierShapeOf(f));
    EXPECT_EQ(lines[3], ",,盖梁1#," + FormatFixed(p.cap[0].x, 4) + "," + FormatFixed(p.cap[0].y, 4) + ",");
    EXPECT_EQ(lines[10], ",,盖梁8#," + FormatFixed(p.cap[7].x, 4) + "," + FormatFixed(p.cap[7].y, 4) + ",");
    EXPECT_EQ(lines[13], ",,墩柱" + std::string(c.kx) + "-2#," + FormatFixed(p.column[2].x, 4) + "," +
                             FormatFixed(p.column[2].y, 4) + ",");
    if (c.pileCaps) {
      EXPECT_EQ(lines[22], ",,承台8#," + FormatFixed(p.pileCap[7].x, 4) + "," + FormatFixed(p.pileCap[7].y, 4) + ",");
    }
    // The third pier carries serial KX + 2.
    const std::string third = FormatGeneral(TextToNumber(c.kx) + 2);
    // The third pier starts at 2 + 2 × linesPerPier; 11 lines further is its column[2] line.
    EXPECT_TRUE(lines[2 + 2 * c.linesPerPier].starts_with(" " + third + " ,"));
    EXPECT_TRUE(lines[2 + 2 * c.linesPerPier + 11].starts_with(",,墩柱" + third + "-2#,"));
  }
  EXPECT_TRUE(msgs.shown.empty());
}

TEST_F(Sample, BridgeBatchStopsAndRefusals) {
  // KM empty: 【】坐标.csv.
  BridgeFields f = BridgeOf("100", "160", "30", "1");
  f.bridgeName.clear();
  // An empty name is not refused here; it only gives the file name 【】坐标.csv.
  auto r = RunBridgeBatch(mxk, msgs, f, nullptr);
  ASSERT_TRUE(r.written);
  EXPECT_EQ(r.file.filename(), PathFromUtf8("【】坐标.csv"));
  EXPECT_EQ(RawLines(r.file)[0], "【】坐标,");

  // A pier beyond the alignment's end (4900) stops the run after the piers before it.
  f = BridgeOf("4800", "5000", "30", "1");
  r = RunBridgeBatch(mxk, msgs, f, nullptr);
  ASSERT_TRUE(r.written);
  EXPECT_FALSE(r.completed);
  EXPECT_EQ(r.piers, 4);
  EXPECT_EQ(r.stopStation, 4920);
  EXPECT_EQ(RawLines(r.file).size(), 2u + 4 * 13);
  ASSERT_EQ(msgs.shown.size(), 1u);
  EXPECT_NE(msgs.shown[0].text.find("K4+920.000"), std::string::npos) << msgs.shown[0].text;

  // Refused before the file is touched: span 0, a name that is a path.
  const auto before = *ReadFileBytes(r.file);
  // Both refusals happen before any file is opened, so the earlier 【北桥】坐标.csv keeps its bytes and
  // no file appears beside the result folder.
  for (auto [kj, km, text] : {std::tuple{"0", "北桥", kSpanZero},
                              std::tuple{"30", "../北桥", "项目名称不能含有“/”、“\\”或控制字符，请重新输入！"}}) {
    msgs.Clear();
    f = BridgeOf("100", "400", kj, "1");
    f.bridgeName = km;
    r = RunBridgeBatch(mxk, msgs, f, nullptr);
    EXPECT_FALSE(r.written);
    EXPECT_EQ(msgs.Texts(), std::vector<std::string>{text});
  }
  EXPECT_EQ(*ReadFileBytes(ws.ResultFile("【北桥】坐标.csv")), before);
  EXPECT_FALSE(std::filesystem::exists(ws.ParamFolder().parent_path() / PathFromUtf8("北桥】坐标.csv")));
}

// ---- 支座桩基 ----

TEST_F(Sample, BearingRecords) {
  BearingFields f;
  f.bridgeName = "北桥", f.firstPierStation = "100", f.lastPierStation = "190", f.pierSpacing = "30",
  f.firstSerial = "1";
  f.padOffsets = "1.5;4.5", f.padAxisOffsets = "0.6;0.6", f.padWidth = "0.5", f.padLength = "0.4";
  f.pileOffsets = "2", f.pileAxisOffsets = "1.5", f.pileDiameter = "1.2";
  ASSERT_TRUE(AppendBearingRecord(ws, f, msgs));
  // The two 90s in fields 6 and 11 are written though these fields never set them.
  EXPECT_EQ(RawLines(ws.ParamFile(kBearingRecordFile)),
            std::vector<std::string>{"北桥,100,190,30,1,90,1.5;4.5,0.6;0.6,0.5,0.4,90,2,1.5,1.2"});
  f.pileDiameter.clear();
  // A missing pile diameter refuses the record with the 盖梁、墩柱 message.
  EXPECT_FALSE(AppendBearingRecord(ws, f, msgs));
  EXPECT_EQ(msgs.Texts().back(), "缺少数据，请检查盖梁、墩柱数据的完整性！");
  BearingFields g;
  ApplyBearingRecord(ReadBearingRecords(ws)[0], g);
  EXPECT_EQ(g.padOffsets, "1.5;4.5");
  EXPECT_EQ(g.pileDiameter, "1.2");
  // The short line overwrites only the name and first station; the last pier station stays 190.
  ApplyBearingRecord("南桥,7", g);
  EXPECT_EQ(g.firstPierStation, "7");
  EXPECT_EQ(g.lastPierStation, "190");
}

}  // namespace
}  // namespace rs
