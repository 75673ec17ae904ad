// Structures, piers, pads and piles drawn into the plan drawing: layers,
// vertices in drawing coordinates, labels, the questions and the saves.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "core/formats.h"
#include "core/mxk.h"
#include "core_fixture.h"
#include "drawing/cad.h"
#include "drawing/dxf.h"
#include "platform/text_file.h"
#include "project/sample.h"
#include "structures/bearing.h"
#include "structures/bridge.h"
#include "structures/structure.h"

namespace rs {
namespace {

struct Plan : ::testing::Test, test::ProjectFixture {
  DrawingSession session;
  Cad cad{&session, msgs};
  // The session member is declared before cad, so it is constructed first and the Cad built from
  // its address always has a live session; the fixture's msgs, ws and mxk come from
  // test::ProjectFixture.
  Plan() {
    std::string error;
    // EXPECT rather than ASSERT: a failed copy is reported with its error text, but the test body
    // still runs against whatever the workspace holds.
    EXPECT_TRUE(CopySampleInto(ws, &error)) << error;
  }
  // Everything the drawing code under test adds lands in the active document's model space, so the
  // helpers below read only from here.
  const EntityList& Model() { return session.ActiveDocument()->modelSpace; }
  // Entities of one kind per layer.
  template <class T>
  std::map<std::string, int> Count() {
    // Keyed by layer, counting only entities whose As<T>() succeeds; a layer with none is absent,
    // so operator[] on the returned map reads 0 for it.
    std::map<std::string, int> n;
    for (const Entity& e : Model())
      if (e.As<T>()) ++n[e.layer];
    return n;
  }
  template <class T>
  std::vector<const T*> On(const std::string& layer) {
    // Keeps model-space order, which is draw order, so the tests can index the result (outline 0,
    // label 1) to reach a particular shape.
    std::vector<const T*> out;
    for (const Entity& e : Model())
      if (e.layer == layer)
        if (const T* s = e.As<T>()) out.push_back(s);
    return out;
  }
  // A plan drawing holding one centre line, as the plan screen leaves it.
  void SavePlan() {
    // The line goes on 道路中心线 and the drawing is written to PlanDrawingPath(ws); an ASSERT failure
    // inside this void helper returns only from the helper, so callers keep running.
    Drawing plan;
    plan.EnsureLayer("道路中心线");
    plan.currentLayer = "道路中心线";
    plan.AddLine(plan.modelSpace, {438215.647, 2856432.125, 0}, {441036.1829, 2858631.1167, 0});
    ASSERT_TRUE(SaveDxf(plan, PlanDrawingPath(ws)));
  }
  // A culvert at station 1250.5 with barrel lengths 6 + 6, wings 4 + 4 and width 2; only the
  // crossing angle varies, and the computed centre, tangent and points are packed with the
  // formatted station for DrawStructure.
  StructureDrawingInput Culvert(double alpha) {
    StructureFields f;
    f.station = "1250.5";
    f.crossingAngle = FormatGeneral(alpha);
    f.leftLength = f.rightLength = "6", f.leftWingLength = f.rightWingLength = "4", f.width = "2";
    auto r = ComputeStructure(mxk, msgs, f);
    EXPECT_TRUE(r.points);
    return {r.centre, r.tangent, *r.points, FormatStation(1250.5, ws.StationPrefix), alpha};
  }
};

void ExpectVertex(const PolyVertex& v, Pt p) {
  // Drawing axes swap the survey axes: the drawing x is the survey y and the drawing y the survey
  // x, each rounded half-even to 4 decimals; the comparison is exact, so the rounding must match
  // the drawing code's.
  EXPECT_EQ(v.x, RoundHalfEven(p.y, 4));
  EXPECT_EQ(v.y, RoundHalfEven(p.x, 4));
}

TEST_F(Plan, StructureIntoAMissingPlanDrawing) {
  // OK to the missing-plan question stops before anything is drawn.
  msgs.Script(MsgAnswer::Ok);
  // The first scripted answer (OK) is consumed by the missing-plan question, so DrawStructure
  // returns false before any entity is added.
  EXPECT_FALSE(DrawStructure(cad, ws, msgs, Culvert(90)));
  ASSERT_EQ(msgs.shown.size(), 1u);
  EXPECT_EQ(msgs.shown[0].text, "平面图不存在，请点击【平面图绘制】！");
  EXPECT_EQ(msgs.shown[0].buttons, MsgButtons::OkCancel);
  EXPECT_TRUE(Model().empty());

  // Cancel draws into the current document; OK to the closing question saves it as the plan drawing.
  msgs.Clear();
  // Scripted answers are consumed in question order: Cancel for the missing-plan question, then OK
  // for the closing save question.
  msgs.Script(MsgAnswer::Cancel);
  msgs.Script(MsgAnswer::Ok);
  const StructureDrawingInput in = Culvert(90);
  ASSERT_TRUE(DrawStructure(cad, ws, msgs, in));
  EXPECT_EQ(msgs.Texts(), (std::vector<std::string>{"平面图不存在，请点击【平面图绘制】！",
                                                    "您确定把结构物加载到平面图中并保存吗？"}));
  EXPECT_TRUE(std::filesystem::exists(PlanDrawingPath(ws)));
  EXPECT_EQ(PlanDrawingPath(ws).filename(), PathFromUtf8("平面图【测试】.dxf"));

  auto outlines = On<PolylineShape>("结构物");
  // Three outlines are expected on 结构物: the barrel, whose five vertices close by repeating
  // leftFront, and one outline per wing side.
  ASSERT_EQ(outlines.size(), 3u);
  const StructurePoints& p = in.points;
  ASSERT_EQ(outlines[0]->vertices.size(), 5u);
  ExpectVertex(outlines[0]->vertices[0], p.leftFront);
  ExpectVertex(outlines[0]->vertices[1], p.leftBack);
  ExpectVertex(outlines[0]->vertices[2], p.rightBack);
  ExpectVertex(outlines[0]->vertices[4], p.leftFront);
  ExpectVertex(outlines[1]->vertices[2], p.wingLeftBack);
  ExpectVertex(outlines[2]->vertices[3], p.wingRightFront);

  auto axis = On<PolylineShape>("结构物轴线");
  // Besides the two polylines on 结构物轴线 checked here, the layer also holds one text, making seven
  // entities for a structure.
  ASSERT_EQ(axis.size(), 2u);  // axis and leader
  ExpectVertex(axis[0]->vertices[0], p.wingLeftMid);
  ExpectVertex(axis[0]->vertices[1], p.wingRightMid);
  // Leader: centre, knee 6 m at T + 162°, then 0.8·(n - 1) m square to the tangent.
  ASSERT_EQ(axis[1]->vertices.size(), 3u);
  // Worked number: the label K1+250.500 has 10 characters, so the last leg is 0.8·9 = 7.2 m, drawn
  // square to the tangent; 2.827433388230811 is the 162° of the comment in radians.
  const double t = in.tangent;
  const Pt knee = in.centre + 6 * Dir(t + 2.827433388230811);
  ExpectVertex(axis[1]->vertices[0], in.centre);
  ExpectVertex(axis[1]->vertices[1], knee);
  ExpectVertex(axis[1]->vertices[2], knee + 0.8 * 9 * Dir(t + kHalfPi));
  auto texts = On<TextShape>("结构物轴线");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->text, "K1+250.500");
  EXPECT_EQ(texts[0]->style, "桩号标注");
  EXPECT_DOUBLE_EQ(texts[0]->height, 0.8);
  // The text sits 0.2 m along the tangent from the knee; it is compared with a tolerance instead
  // of RoundHalfEven, still with the axes swapped.
  const Pt at = knee + 0.2 * Dir(t);
  EXPECT_NEAR(texts[0]->position.x, at.y, 1e-6);
  EXPECT_NEAR(texts[0]->position.y, at.x, 1e-6);

  // α above 90: the knee 5 m at T + 18°.
  msgs.Clear();
  msgs.Script(MsgAnswer::Cancel);
  const StructureDrawingInput obtuse = Culvert(120);
  ASSERT_TRUE(DrawStructure(cad, ws, msgs, obtuse));
  axis = On<PolylineShape>("结构物轴线");
  // The 90° structure drawn above is still in the model, so back() picks the leader of this second
  // draw; 0.314159265358979 is the 18° in radians.
  ExpectVertex(axis.back()->vertices[1], obtuse.centre + 5 * Dir(obtuse.tangent + 0.314159265358979));
}

TEST_F(Plan, StructureIntoAnExistingPlanDrawing) {
  SavePlan();
  // The bytes before the call prove that answering Cancel leaves the plan file untouched.
  const auto before = *ReadFileBytes(PlanDrawingPath(ws));
  msgs.Script(MsgAnswer::Cancel);  // do not save
  ASSERT_TRUE(DrawStructure(cad, ws, msgs, Culvert(90)));
  EXPECT_EQ(msgs.Texts(), std::vector<std::string>{"您确定把结构物加载到平面图中并保存吗？"});
  // 1 + 5 + 1: the saved centre line, the structure's five polylines (three outlines, axis,
  // leader) and its one label.
  EXPECT_EQ(Model().size(), 1u + 5 + 1);  // the centre line kept, the structure added
  EXPECT_EQ(*ReadFileBytes(PlanDrawingPath(ws)), before);

  msgs.Script(MsgAnswer::Ok);
  ASSERT_TRUE(DrawStructure(cad, ws, msgs, Culvert(90)));
  auto saved = LoadDxf(PlanDrawingPath(ws));
  ASSERT_TRUE(saved);
  // The file was opened afresh: its centre line and one structure.
  EXPECT_EQ(saved->modelSpace.size(), 1u + 5 + 1);
  EXPECT_EQ(saved->modelSpace.front().layer, "道路中心线");

  // A plan drawing that cannot be read is not replaced.
  WriteFileAtomic(PlanDrawingPath(ws), "not a drawing");
  msgs.Clear();
  // No answer is scripted: with an unreadable plan DrawStructure returns false and the file keeps
  // its text.
  EXPECT_FALSE(DrawStructure(cad, ws, msgs, Culvert(90)));
  EXPECT_EQ(*ReadFileBytes(PlanDrawingPath(ws)), "not a drawing");
}

TEST_F(Plan, BridgePiersAndLabels) {
  SavePlan();
  BridgeFields f;
  // KQ 100 to KZ 160 by 30 gives three piers (100, 130, 160) with serials 4, 5 and 6, so every
  // count below is 3 times a per-pier count.
  f.bridgeName = "北桥", f.firstPierStation = "100", f.lastPierStation = "160", f.span = "30", f.firstSerial = "4";
  f.capInnerOffset = "1", f.capLength = "5", f.capWidth = "2";
  f.columnAngle = "90", f.columnInnerOffset = "1.5", f.columnSpacing = "4", f.columnDiameter = "1.2";
  f.pileCaps = true;
  f.pileCapAxisAngle = f.pileCapLeftEndAngle = f.pileCapRightEndAngle = "90", f.pileCapInnerOffset = "0.5",
  f.pileCapLength = "6", f.pileCapWidth = "3";
  // Only the closing question is asked because the plan exists; OK sets r.saved.
  msgs.Script(MsgAnswer::Ok);
  auto r = RunBridgeBatch(mxk, msgs, f, &cad);
  ASSERT_TRUE(r.completed && r.saved);
  EXPECT_EQ(msgs.Texts(), std::vector<std::string>{"您确定把【桥盖梁墩柱承台】加载到平面图中并保存吗？"});
  EXPECT_EQ(Count<PolylineShape>()["桥盖梁垫石柱"], 3 * 2);
  EXPECT_EQ(Count<CircleShape>()["桥盖梁垫石柱"], 3 * 4);
  EXPECT_EQ(Count<PolylineShape>()["桥承台桩基"], 3 * 2);
  EXPECT_EQ(Count<PolylineShape>()["桥轴线"], 3 * 3);
  EXPECT_EQ(Count<TextShape>()["桥桩序号"], 3 * 2);
  // One circle per pier on 桥桩序号 goes round the serial; the two texts per pier are the serial and
  // the station label.
  EXPECT_EQ(Count<CircleShape>()["桥桩序号"], 3);

  // The first pier: left cap outline 1#, 2#, 4#, 3#, 1#; columns of radius d/2.
  mxk.StakeCoordinates(100, 0, 90);
  // The first pier is recomputed independently from the stake at station 100, offset 0, angle 90:
  // X and Y from StakeText[1] and [2], the azimuth from StakeRecord.
  const PierPoints p = PierGeometry({TextToNumber(mxk.StakeText[1]), TextToNumber(mxk.StakeText[2])},
                                    mxk.StakeRecord.azimuthRad, PierShapeOf(f));
  auto caps = On<PolylineShape>("桥盖梁垫石柱");
  // The cap outline runs 1#, 2#, 4#, 3#, so polyline vertex 2 is cap[3] and vertex 3 is cap[2].
  ExpectVertex(caps[0]->vertices[0], p.cap[0]);
  ExpectVertex(caps[0]->vertices[2], p.cap[3]);
  ExpectVertex(caps[0]->vertices[3], p.cap[2]);
  ExpectVertex(caps[1]->vertices[1], p.cap[5]);
  auto columns = On<CircleShape>("桥盖梁垫石柱");
  // Radius 0.6 is half of the column diameter 1.2.
  EXPECT_DOUBLE_EQ(columns[0]->radius, 0.6);
  EXPECT_EQ(columns[0]->centre.x, RoundHalfEven(p.column[0].y, 4));
  // Serial left of the pier (offset -(a1 + b1 + 8)), station right (a1 + b1 + 6).
  auto labels = On<TextShape>("桥桩序号");
  EXPECT_EQ(labels[0]->text, "4");
  EXPECT_EQ(labels[0]->align, kAlignMiddleCenter);
  EXPECT_EQ(labels[1]->text, "K0+100");
  EXPECT_EQ(labels[1]->align, kAlignMiddleLeft);
  EXPECT_DOUBLE_EQ(labels[1]->height, 2);
  // Worked numbers: a1 = cap inner offset 1 and b1 = cap length 5, so the serial sits at -(1 + 5 +
  // 8) = -14 and the station label at 1 + 5 + 6 = 12 from the centre line.
  mxk.StakeCoordinates(100, -14, 90);
  EXPECT_NEAR(labels[0]->alignPoint.x, mxk.StakeRecord.y, 1e-9);
  EXPECT_NEAR(labels[0]->alignPoint.y, mxk.StakeRecord.x, 1e-9);
  mxk.StakeCoordinates(100, 12, 90);
  EXPECT_NEAR(labels[1]->alignPoint.x, mxk.StakeRecord.y, 1e-9);
  // After OK the saved file holds exactly what the session shows.
  EXPECT_EQ(LoadDxf(PlanDrawingPath(ws))->modelSpace.size(), Model().size());

  // A pier outside the alignment: no closing question, nothing saved.
  msgs.Clear();
  const auto saved = *ReadFileBytes(PlanDrawingPath(ws));
  // Piers 4850, 4880 and 4910: 4910 is past the alignment end at 4900, so the earlier piers are
  // drawn (r.drawn), the run stops with one message naming K4+910.000, and no save question is
  // asked.
  f.firstPierStation = "4850", f.lastPierStation = "5000";
  r = RunBridgeBatch(mxk, msgs, f, &cad);
  EXPECT_FALSE(r.completed);
  EXPECT_TRUE(r.drawn);
  EXPECT_FALSE(r.saved);
  ASSERT_EQ(msgs.shown.size(), 1u);
  EXPECT_NE(msgs.shown[0].text.find("K4+910.000"), std::string::npos);
  EXPECT_EQ(*ReadFileBytes(PlanDrawingPath(ws)), saved);
}

BearingFields BearingsOf(const std::string& kj) {
  // Piers 100 to 190 by the given spacing; with 30 that is four piers, two pad offset entries and
  // one pile offset entry.
  BearingFields f;
  f.bridgeName = "北桥", f.firstPierStation = "100", f.lastPierStation = "190", f.pierSpacing = kj, f.firstSerial = "1";
  f.padOffsets = "1.5;4.5", f.padAxisOffsets = "0.6;0.6", f.padWidth = "0.5", f.padLength = "0.4";
  f.pileOffsets = "2", f.pileAxisOffsets = "1.5", f.pileDiameter = "1.2";
  return f;
}

TEST_F(Plan, PadsAndPiles) {
  SavePlan();
  std::vector<ProgressStep> progress;
  int fronts = 0;
  msgs.Script(MsgAnswer::Ok);
  // Both pads and piles are chosen; the progress steps are collected and the last callback is
  // counted, which the run calls once.
  auto r = DrawBearings(mxk, cad, msgs, BearingsOf("30"), true, true,
                        Progress([&](const ProgressStep& p) { progress.push_back(p); }), [&] { ++fronts; });
  ASSERT_TRUE(r.completed && r.saved);
  EXPECT_EQ(fronts, 1);
  // Per pier: 2 pad entries × 2 pads × 2 sides = 8 pads and 1 pile entry × 2 × 2 = 4 piles, times
  // 4 piers gives 32 and 16.
  EXPECT_EQ(r.pierPads, 4);
  EXPECT_EQ(r.pads, 4 * 8);
  EXPECT_EQ(r.piles, 4 * 4);
  EXPECT_EQ(Count<PolylineShape>()["桥盖梁垫石柱"], 32);
  // 64 = 32 pads × 2 centre lines each on 桥轴线.
  EXPECT_EQ(Count<PolylineShape>()["桥轴线"], 64);
  EXPECT_EQ(Count<CircleShape>()["桥承台桩基"], 16);
  EXPECT_DOUBLE_EQ(On<CircleShape>("桥承台桩基")[0]->radius, 0.6);
  // Drawing the piles sets the document's point display mode and size to 2.
  EXPECT_EQ(session.ActiveDocument()->pdmode, 2);
  EXPECT_EQ(session.ActiveDocument()->pdsize, 2);
  ASSERT_FALSE(progress.empty());
  EXPECT_STREQ(BearingPassCaption(progress[0].pass), "垫石序号");
  // The first pass reports the first pier's station; the last pass, 群桩序号, ends at 4/4 piers.
  EXPECT_EQ(progress[0].detail, "K0+100.000");
  EXPECT_EQ(progress[1].counter, "2/2");
  EXPECT_STREQ(BearingPassCaption(progress.back().pass), "群桩序号");
  EXPECT_EQ(CountText(progress.back().done, progress.back().total), "4/4");
  EXPECT_EQ(progress.back().counter, "1/1");
  EXPECT_EQ(msgs.Texts(), std::vector<std::string>{"您确定把【垫石群桩】加载到平面图中并保存吗？"});
  // A pad's centre lines join the midpoints of opposite sides.
  mxk.StakeCoordinates(100, 0, 90);
  // PierPads is given only the first offset entry (1.5 with axis offset 0.6, pad 0.5 by 0.4) so
  // pads[0] matches the first pad drawn.
  const auto pads = PierPads({TextToNumber(mxk.StakeText[1]), TextToNumber(mxk.StakeText[2])},
                             mxk.StakeRecord.azimuthRad, kHalfPi, {1.5}, {0.6}, 0.5, 0.4);
  const auto centreLine = On<PolylineShape>("桥轴线")[0];
  ExpectVertex(centreLine->vertices[0], 0.5 * (pads[0][0] + pads[0][1]));
  ExpectVertex(centreLine->vertices[1], 0.5 * (pads[0][2] + pads[0][3]));

  // Only piles, with the pad fields empty: no pad message.
  msgs.Clear();
  // With pads not chosen, the emptied pad offsets are not checked; 16 piles are drawn and only the
  // closing question appears.
  BearingFields f = BearingsOf("30");
  f.padOffsets.clear();
  r = DrawBearings(mxk, cad, msgs, f, false, true);
  EXPECT_TRUE(r.completed);
  EXPECT_EQ(r.pads, 0);
  EXPECT_EQ(r.piles, 16);
  EXPECT_EQ(msgs.Texts(), std::vector<std::string>{"您确定把【垫石群桩】加载到平面图中并保存吗？"});

  // Each case stops the run with exactly one message and no closing question; the second reuses f,
  // whose pad offsets are empty.
  struct Case {
    BearingFields f;
    bool pads, piles;
    const char* message;
  } cases[] = {
      {BearingsOf("30"), false, false, "支座垫石和群桩基础必须至少选择一个！"},
      {f, true, true, "您输入的【垫石】数据有空缺，检查数据的完整性！"},
      {BearingsOf("0"), true, false, kSpacingZero},
      {BearingsOf("0"), false, true, kSpacingZero},
  };
  for (const Case& c : cases) {
    msgs.Clear();
    r = DrawBearings(mxk, cad, msgs, c.f, c.pads, c.piles);
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(msgs.Texts(), std::vector<std::string>{c.message});
  }
  f = BearingsOf("30");
  f.pileDiameter.clear();
  msgs.Clear();
  r = DrawBearings(mxk, cad, msgs, f, true, true);
  // The checks run in order: pads are drawn in full before the empty pile diameter is found, and
  // the refusal then skips the closing question.
  EXPECT_EQ(r.pads, 32);  // pads drawn, then the pile message
  EXPECT_EQ(msgs.Texts(), std::vector<std::string>{"您输入的【群桩】基础数据有空缺，检查数据的完整性！"});

  // Outside the alignment: stop without the closing question.
  f = BearingsOf("30");
  // Piers 4850 and 4880 get pads; 4910 lies past the alignment end at 4900 and becomes the stop
  // station.
  f.firstPierStation = "4850", f.lastPierStation = "4950";
  msgs.Clear();
  r = DrawBearings(mxk, cad, msgs, f, true, true);
  EXPECT_EQ(r.pierPads, 2);
  EXPECT_EQ(r.stopStation, 4910);
  ASSERT_EQ(msgs.shown.size(), 1u);
  EXPECT_NE(msgs.shown[0].text.find("K4+910.000"), std::string::npos);
}

}  // namespace
}  // namespace rs
