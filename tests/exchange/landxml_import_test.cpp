// LandXML import: small files built from an independent clothoid evaluation,
// read back, and the imported rows evaluated by the program against it.
#include <gtest/gtest.h>

#include <cmath>

#include "clothoid_reference.h"
#include "core/formats.h"
#include "core/mxk.h"
#include "core_fixture.h"
#include "exchange/landxml.h"
#include "platform/text_file.h"

namespace rs {
namespace {

using namespace rs::test;

const RefState kStart{{3456789.1234, 512345.6789}, 0.7};

// Every imported element, evaluated by the program at its start, middle and
// end, lies on the reference route within 0.5 mm; stations run from staStart.
void ExpectOnReference(const LandXmlRoute& r, const std::vector<RefSegment>& segs, RefState start,
                       double staStart) {
  // An ASSERT here returns from the helper, so a refused route is not indexed further; r.error
  // carries the reason.
  ASSERT_TRUE(r.ok) << r.error;
  // One imported row is required for each reference segment, in the same order. This is checked
  // before the loop indexes r.elements by segment.
  ASSERT_EQ(r.elements.size(), segs.size());
  // st and sta walk the reference route in step with the imported rows. Each row is therefore
  // judged against where it should start, not where the previous imported row ended.
  RefState st = start;
  double sta = staStart;
  for (size_t i = 0; i < segs.size(); ++i) {
    const LineElement& e = r.elements[i];
    SCOPED_TRACE("element " + std::to_string(i + 1));
    EXPECT_NEAR(e.k0, sta, 0.0005);
    EXPECT_NEAR(e.k1 - e.k0, segs[i].length, 0.001);
    // The radii must come back exactly, sign included (right-hand positive, 0 for a straight end
    // written as INF). This holds even in the feet cases, where the file carries the radius
    // divided by the unit.
    EXPECT_DOUBLE_EQ(e.r1, segs[i].r1);
    EXPECT_DOUBLE_EQ(e.r2, segs[i].r2);
    // Start tangent to 0.01" (the table's resolution).
    double d = DmsToRadians(e.azimuth) - st.theta;
    d = std::remainder(d, 2 * M_PI);
    EXPECT_LT(std::fabs(d), 0.011 / 206264.8);
    // Both ends, the middle and the off-centre 0.37 are checked, so an error that is symmetric
    // about the middle of a spiral still shows.
    for (double f : {0.0, 0.37, 0.5, 1.0}) {
      // s runs along the imported length. It is scaled onto the reference length because the two
      // may differ by up to the 1 mm allowed above.
      const double s = f * (e.k1 - e.k0);
      // The program evaluates the row with a zero offset, so centreX/centreY are compared directly
      // with the reference centre line.
      ElementResult got = ComputeElementPoint(e, e.k0 + s, 0, 90);
      RefState want = RefAlong(st, segs[i], s * segs[i].length / (e.k1 - e.k0));
      EXPECT_NEAR(got.centreX, want.p.x, 0.0005) << "at " << f;
      EXPECT_NEAR(got.centreY, want.p.y, 0.0005) << "at " << f;
    }
    // The reference advances from its own end, never from the imported row, so errors cannot hide
    // by resetting at each element.
    st = RefAlong(st, segs[i], segs[i].length);
    sta += segs[i].length;
  }
  // The import's closure misfit must stay under 0.2 mm, well below the 1 mm warning threshold
  // tested further down.
  EXPECT_LT(r.worstMisfit, 0.0002);
  // gtest builds the streamed message only when the check fails, so front() is reached only when
  // the list is not empty.
  EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
}

TEST(LandXmlImport, StraightSpiralArcSpiralStraightBothWays) {
  // side flips the sign of every radius, turning the same route into its mirror image.
  for (double side : {1.0, -1.0}) {
    SCOPED_TRACE(side > 0 ? "right-hand" : "left-hand");
    // The arc's 250.5 m gives RefAlong 251 pieces of about 0.998 m, so a fractional length is
    // integrated too. The route totals 840.5 m from station 1000.
    const std::vector<RefSegment> segs = {
        {200, 0, 0}, {120, 0, side * 500}, {250.5, side * 500, side * 500}, {120, side * 500, 0}, {150, 0, 0}};
    std::string xml = RefLandXml("<Alignment name=\"主线\" staStart=\"1000\">\n" + RefCoordGeom(kStart, segs) +
                                 "</Alignment>\n");
    // The non-ASCII alignment name must survive the read. With no <Profile> in the file,
    // hasProfile stays false.
    LandXmlRoute r = ReadLandXmlRoute(xml, "t.xml", {});
    ExpectOnReference(r, segs, kStart, 1000);
    EXPECT_EQ(r.alignment, "主线");
    EXPECT_FALSE(r.hasProfile);
  }
}

TEST(LandXmlImport, IncompleteSpiralAndSpiralWithoutPi) {
  // Arc 600 – incomplete spiral 600→1500 – arc 1500, and an S-curve of two
  // spirals meeting at a straight point. Spirals without PI take their start
  // tangent from their chord.
  const std::vector<RefSegment> segs = {{100, 0, 0},          {80, 0, -600},       {150, -600, -600},
                                        {90, -600, -1500},    {200, -1500, -1500}, {110, -1500, 0},
                                        {60, 0, 400},         {60, 400, 0},        {50, 0, 0}};
  // Each geometry is read twice. Without a PI, the import must find each spiral's start tangent
  // from its chord and still meet the same 0.01″ bound.
  for (bool pi : {true, false}) {
    SCOPED_TRACE(pi ? "with PI" : "without PI");
    // With no staStart attribute, stations are expected from 0.
    std::string xml =
        RefLandXml("<Alignment name=\"A\">\n" + RefCoordGeom(kStart, segs, pi) + "</Alignment>\n");
    ExpectOnReference(ReadLandXmlRoute(xml, "t.xml", {}), segs, kStart, 0);
  }
}

TEST(LandXmlImport, FeetAndGradsAreConvertedAndDirectionsIgnored) {
  const std::vector<RefSegment> segs = {{100, 0, 0}, {60, 0, 300}, {80, 300, 300}, {60, 300, 0}, {40, 0, 0}};
  struct Case {
    const char* unit;
    double metres;
  } cases[] = {{"USSurveyFoot", 1200.0 / 3937.0}, {"foot", 0.3048}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unit);
    // Angles and directions are declared in grads. Since the dir attributes must be ignored and
    // radii and lengths carry no angle, the imported rows must still match the metre reference.
    const std::string units = std::string("<Units><Imperial linearUnit=\"") + c.unit +
                              "\" angularUnit=\"grads\" directionUnit=\"grads\"/></Units>\n";
    // The start station of 500 m is written in file units; for the foot that is 1640.419948,
    // rounded by F6 to 1e-6 ft.
    std::string xml = RefLandXml("<Alignment name=\"F\" staStart=\"" + F6(500 / c.metres) + "\">\n" +
                                     RefCoordGeom(kStart, segs, true, c.metres) + "</Alignment>\n",
                                 units);
    // Lengths and stations are expected back in metres, starting at 500.
    ExpectOnReference(ReadLandXmlRoute(xml, "t.xml", {}), segs, kStart, 500);
  }
}

// The program's design elevation of the imported profile against the
// parabola computed here from the file's PVIs and curve lengths.
TEST(LandXmlImport, ProfileParabolasGiveTheFilesElevations) {
  test::ProjectFixture fx;
  // A single 1000 m straight carries the profile.
  const std::vector<RefSegment> segs = {{1000, 0, 0}};
  // PVIs: 0/100, 300/106 (L 120), 600/100 (L 200), 1000/104.
  const std::string profile =
      "<Profile name=\"P\"><ProfSurf name=\"地面\"/><ProfAlign name=\"设计\">"
      "<PVI>0 100</PVI><ParaCurve length=\"120\">300 106</ParaCurve>"
      "<UnsymParaCurve lengthIn=\"100\" lengthOut=\"100\">600 100</UnsymParaCurve><PVI>1000 104</PVI>"
      "</ProfAlign></Profile>\n";
  std::string xml = RefLandXml("<Alignment name=\"A\">\n" + RefCoordGeom(kStart, segs) + profile + "</Alignment>\n");
  LandXmlRoute r = ReadLandXmlRoute(xml, "t.xml", {});
  ASSERT_TRUE(r.ok) << r.error;
  // The four PVIs are both ends plus one per vertical curve.
  ASSERT_EQ(r.profile.size(), 4u);
  // g: 0.02, -0.02, 0.01 -> R = 120 / 0.04 = 3000, 200 / 0.03 = 6666.6667.
  EXPECT_DOUBLE_EQ(r.profile[1].radius, 3000);
  // UnsymParaCurve with equal lengthIn and lengthOut of 100 must read as one symmetric curve of
  // length 200.
  EXPECT_NEAR(r.profile[2].radius, 6666.6667, 1e-9);
  // The end PVIs carry no curve, so their radius is 0.
  EXPECT_EQ(r.profile[0].radius, 0);

  std::vector<std::string> lines;
  // The imported PVIs are written as the project's profile table. Elevations then come from the
  // program's own evaluation through fx.mxk, not from the import.
  for (const auto& p : r.profile) lines.push_back(ProfileLine(p));
  fx.WriteParam(kProfileFile, lines);
  fx.ws.SelectProject("测试", fx.msgs);
  auto parabola = [](double s, double sPvi, double zPvi, double g1, double g2, double L) {
    // x is measured from the curve's start, sPvi − L/2. At s = 300, x = 60 and z = 106 − 1.2 + 1.2
    // − 0.04·3600/240 = 105.4.
    const double x = s - (sPvi - L / 2);
    return zPvi - g1 * L / 2 + g1 * x + (g2 - g1) * x * x / (2 * L);
  };
  struct {
    double s, z;
  } want[] = {{100, 102},
              {250, parabola(250, 300, 106, 0.02, -0.02, 120)},
              {300, parabola(300, 300, 106, 0.02, -0.02, 120)},
              {355, parabola(355, 300, 106, 0.02, -0.02, 120)},
              {540, parabola(540, 600, 100, -0.02, 0.01, 200)},
              {690, parabola(690, 600, 100, -0.02, 0.01, 200)},
              {900, 103}};
  // Station 100 lies on the first grade (100 + 0.02·100 = 102) and station 900 on the last (100 +
  // 0.01·300 = 103). The rest lie inside the curves, near their ends and PVIs. DesignElevation
  // returns text, and the tolerance sits just above 0.1 mm.
  for (const auto& w : want) EXPECT_NEAR(TextToNumber(fx.mxk.DesignElevation(w.s)), w.z, 0.00011) << w.s;
}

TEST(LandXmlImport, CircularVerticalCurves) {
  const std::string geom = RefCoordGeom(kStart, {{1000, 0, 0}});
  // Around PVI 500/125, the grades are +0.05 in and −0.05 out.
  auto read = [&](const std::string& curve) {
    std::string xml = RefLandXml("<Alignment name=\"A\">" + geom + "<Profile><ProfAlign><PVI>0 100</PVI>" + curve +
                                 "<PVI>1000 100</PVI></ProfAlign></Profile></Alignment>");
    return ReadLandXmlRoute(xml, "t.xml", {});
  };
  // Grades +0.05 / -0.05: arc length R·2·atan(0.05), horizontal R·2·sin(atan(0.05)).
  const double R = 4000, a = std::atan(0.05);
  struct Case {
    std::string curve;
    bool ok;
    double radius;
  } cases[] = {
      {"<CircCurve radius=\"4000\" length=\"" + F6(R * 2 * a) + "\">500 125</CircCurve>", true, R},
      {"<CircCurve radius=\"4000\" length=\"" + F6(R * 2 * std::sin(a)) + "\">500 125</CircCurve>", true, R},
      {"<CircCurve radius=\"4000\" length=\"300\">500 125</CircCurve>", false, 0},
      // Length only: the readings as arc and as horizontal length differ by
      // far more than a millimetre at the middle of this curve.
      {"<CircCurve length=\"" + F6(R * 2 * a) + "\">500 125</CircCurve>", false, 0},
      {"<UnsymParaCurve lengthIn=\"100\" lengthOut=\"160\">500 125</UnsymParaCurve>", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.curve);
    LandXmlRoute r = read(c.curve);
    EXPECT_EQ(r.ok, c.ok) << r.error;
    if (c.ok) EXPECT_DOUBLE_EQ(r.profile[1].radius, c.radius);
    else EXPECT_NE(r.error.find("t.xml 第"), std::string::npos) << r.error;
  }
}

TEST(LandXmlImport, MisfitsWarnOverOneMillimetreAndRefuseOverTenCentimetres) {
  const std::vector<RefSegment> segs = {{200, 0, 0}, {100, 0, 400}, {150, 400, 400}, {100, 400, 0}};
  // The route has a 150 m arc, with R 400 spirals on either side.
  std::string geom = RefCoordGeom(kStart, segs);
  // Move the arc's end (and so the next spiral's start) by a given amount.
  RefState st = kStart;
  // st becomes the reference end of the arc, the third segment.
  for (int i = 0; i < 3; ++i) st = RefAlong(st, segs[i], segs[i].length);
  const std::string end = "<End>" + F6(st.p.x) + " " + F6(st.p.y) + "</End>";
  // The arc's End text must appear verbatim, so that replace below works on a real position. Only
  // the arc writes an <End> with these coordinates; the next spiral repeats them as <Start>.
  ASSERT_NE(geom.find(end), std::string::npos);
  auto shifted = [&](double dx) {
    std::string g = geom;
    // Only the north coordinate moves, by dx, so the misfit equals dx.
    g.replace(g.find(end), end.size(), "<End>" + F6(st.p.x + dx) + " " + F6(st.p.y) + "</End>");
    return RefLandXml("<Alignment name=\"A\">" + g + "</Alignment>");
  };
  // A 5 mm shift lies between the 1 mm warning threshold and the 100 mm refusal threshold. It
  // gives exactly one warning, which names the third element and its misfit.
  LandXmlRoute warn = ReadLandXmlRoute(shifted(0.005), "m.xml", {});
  ASSERT_TRUE(warn.ok) << warn.error;
  ASSERT_EQ(warn.warnings.size(), 1u);
  EXPECT_NE(warn.warnings[0].find("第3个线元 <Curve>"), std::string::npos) << warn.warnings[0];
  EXPECT_NE(warn.warnings[0].find("5.0 mm"), std::string::npos) << warn.warnings[0];
  EXPECT_NEAR(warn.worstMisfit, 0.005, 0.0002);

  // A 200 mm shift exceeds the refusal threshold, and the error reports it with the same element
  // name.
  LandXmlRoute refused = ReadLandXmlRoute(shifted(0.2), "m.xml", {});
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.error.find("第3个线元 <Curve>"), std::string::npos) << refused.error;
  EXPECT_NE(refused.error.find("200.0 mm"), std::string::npos) << refused.error;
}

TEST(LandXmlImport, RefusesWhatTheTablesCannotHold) {
  // This is a 100 m line due east, since x is north and y is east.
  const std::string line = "<Line><Start>0 0</Start><End>0 100</End></Line>";
  struct Case {
    std::string alignment;
    std::string expect;
  } cases[] = {
      {"<CoordGeom>" + line + "<IrregularLine><Start>0 100</Start><End>0 200</End></IrregularLine></CoordGeom>",
       "<IrregularLine>"},
      {"<CoordGeom>" + line + "<Chain>1 2</Chain></CoordGeom>", "<Chain>"},
      {"<CoordGeom>" + line +
           "<Spiral spiType=\"bloss\" rot=\"cw\" length=\"50\" radiusStart=\"INF\" radiusEnd=\"300\">"
           "<Start>0 100</Start><End>1 150</End></Spiral></CoordGeom>",
       "spiType=\"bloss\""},
      {"<CoordGeom>" + line + "</CoordGeom><StaEquation staBack=\"50\" staAhead=\"70\" staInternal=\"40\"/>",
       "staInternal 40.000"},
      {"<Profile/>", "没有平面线形"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expect);
    LandXmlRoute r = ReadLandXmlRoute(RefLandXml("<Alignment name=\"A\">" + c.alignment + "</Alignment>"), "u.xml", {});
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(c.expect), std::string::npos) << r.error;
    // A refusal leaves no partial rows.
    EXPECT_TRUE(r.elements.empty());
  }
  // Station equations are dropped only when asked, with a warning.
  LandXmlOptions ignore;
  // With ignoreEquations set, the same equation is counted but produces no break. The single
  // warning says the break table will be emptied.
  ignore.ignoreEquations = true;
  LandXmlRoute r = ReadLandXmlRoute(RefLandXml("<Alignment name=\"A\">" + cases[3].alignment + "</Alignment>"),
                                    "u.xml", ignore);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.equations, 1);
  EXPECT_TRUE(r.chainBreaks.empty());
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_NE(r.warnings[0].find("断链.txt 将清空"), std::string::npos) << r.warnings[0];
  // Not XML, not LandXML.
  EXPECT_NE(ReadLandXmlRoute("<LandXML><Alignments>", "b.xml", {}).error.find("b.xml 不是有效的XML文件"),
            std::string::npos);
  EXPECT_NE(ReadLandXmlRoute("<kml/>", "b.xml", {}).error.find("不是LandXML"), std::string::npos);
}

// Chinese design software writes GB2312/GBK files and says so.
TEST(LandXmlImport, DeclaredChineseEncodings) {
  // The text is UTF-8 but declares GB2312. It is converted below, so the bytes match the
  // declaration.
  const std::string utf8 = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<LandXML><Alignments><Alignment name=\"主线\">"
                           "<CoordGeom><Line><Start>0 0</Start><End>0 100</End></Line></CoordGeom></Alignment>"
                           "</Alignments></LandXML>";
  for (const char* enc : {"GB2312", "gbk", "GB18030"}) {
    std::string text = utf8;
    // 6 is the length of "GB2312". Declared names are matched regardless of case, as "gbk" shows.
    // GB18030 bytes of these characters are the same as in GB2312 and GBK.
    text.replace(text.find("GB2312"), 6, enc);
    LandXmlRoute r = ReadLandXmlRoute(Utf8ToGb18030(text), "g.xml", {});
    ASSERT_TRUE(r.ok) << enc << ": " << r.error;
    EXPECT_EQ(r.alignment, "主线");
  }
  // An unknown encoding is refused, and the error repeats its declared name.
  EXPECT_NE(ReadLandXmlRoute("<?xml version=\"1.0\" encoding=\"nonsense-9\"?><LandXML/>", "g.xml", {}).error.find("nonsense-9"),
            std::string::npos);
}

// Points may be given as references to the file's <CgPoints>.
TEST(LandXmlImport, PointReferences) {
  // Point A carries a third value (elevation) and B does not. Both forms must resolve to north and
  // east.
  const std::string points =
      "<CgPoints><CgPoint name=\"A\">100 200 5</CgPoint><CgPoint name=\"B\">100 300</CgPoint></CgPoints>";
  auto read = [&](const std::string& end) {
    return ReadLandXmlRoute("<LandXML>" + points + "<Alignments><Alignment name=\"R\"><CoordGeom><Line>"
                            "<Start pntRef=\"A\"/>" + end + "</Line></CoordGeom></Alignment></Alignments></LandXML>",
                            "r.xml", {});
  };
  // A (100,200) to B (100,300) is 100 m due east. The row ends at station 100 with azimuth 90
  // degrees.
  LandXmlRoute r = read("<End pntRef=\"B\"/>");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_DOUBLE_EQ(r.elements[0].x0, 100);
  EXPECT_DOUBLE_EQ(r.elements[0].y0, 200);
  EXPECT_DOUBLE_EQ(r.elements[0].k1, 100);
  EXPECT_DOUBLE_EQ(r.elements[0].azimuth, 90);
  // An unresolved reference is refused, and the error quotes the missing name.
  LandXmlRoute bad = read("<End pntRef=\"C\"/>");
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.error.find("“C”"), std::string::npos) << bad.error;
}

TEST(LandXmlImport, ChoosesAmongSeveralAlignments) {
  const std::string a = "<Alignment name=\"左线\"><CoordGeom><Line><Start>0 0</Start><End>0 100</End></Line></CoordGeom></Alignment>";
  const std::string b = "<Alignment name=\"右线\"><CoordGeom><Line><Start>10 0</Start><End>110 0</End></Line></CoordGeom></Alignment>";
  const std::string xml = RefLandXml(a + b);
  std::string error;
  // Alignments are listed in file order.
  auto list = ListLandXmlAlignments(xml, &error);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].name, "右线");
  // With two alignments and none chosen, the read is refused, and the error lists both names
  // joined by "、".
  LandXmlRoute none = ReadLandXmlRoute(xml, "s.xml", {});
  EXPECT_FALSE(none.ok);
  EXPECT_NE(none.error.find("左线、右线"), std::string::npos) << none.error;
  LandXmlOptions opt;
  opt.alignment = "右线";
  LandXmlRoute r = ReadLandXmlRoute(xml, "s.xml", opt);
  ASSERT_TRUE(r.ok) << r.error;
  // 右线 runs from (10,0) to (110,0), which is northward.
  EXPECT_DOUBLE_EQ(r.elements[0].x0, 10);
  EXPECT_DOUBLE_EQ(r.elements[0].azimuth, 0);  // due north
  // A name absent from the file is refused.
  opt.alignment = "匝道";
  EXPECT_FALSE(ReadLandXmlRoute(xml, "s.xml", opt).ok);
}

// The project side: one question, a backup of every parameter file, and the
// tables replaced together; a declined question changes nothing.
TEST(LandXmlImport, AsksBacksUpAndReplacesTogether) {
  test::ProjectFixture fx;
  fx.ws.SelectProject("测试", fx.msgs);
  // The existing tables are one alignment row and two PVIs. They are kept to compare against the
  // backup.
  fx.WriteParam(kAlignmentFile, {"0.000,50.000,1.0000,2.0000,0.000000,0,0"});
  fx.WriteParam(kProfileFile, {"0.000,10.0000,0", "50.000,11.0000,0"});
  // The route is 100 + 50 + 40 = 190 m, matching the last PVI at 190.
  const std::vector<RefSegment> segs = {{100, 0, 0}, {50, 0, 200}, {40, 200, 200}};
  const auto file = fx.dir.path() / "导入.xml";
  WriteFileAtomic(file, RefLandXml("<Alignment name=\"A\">" + RefCoordGeom(kStart, segs) +
                                   "<Profile><ProfAlign><PVI>0 5</PVI><PVI>190 7</PVI></ProfAlign></Profile>"
                                   "</Alignment>"));
  const auto before = ReadTextFile(fx.ws.ParamFile(kAlignmentFile));

  // With no answer scripted, the question is declined. The alignment file stays byte-identical and
  // no backup folder appears.
  LandXmlImportResult no = ImportLandXml(fx.ws, fx.msgs, file, {});
  EXPECT_EQ(no.outcome, LandXmlImportOutcome::Declined);
  EXPECT_EQ(ReadTextFile(fx.ws.ParamFile(kAlignmentFile)), before);
  ASSERT_FALSE(fx.msgs.shown.empty());
  // The question states the number of imported elements.
  EXPECT_NE(fx.msgs.shown.back().text.find("3个线元"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(fx.ws.ParamFolder() / "备份"));

  fx.msgs.Clear();
  // Yes is scripted, so the next question is accepted.
  fx.msgs.Script(MsgAnswer::Yes);
  LandXmlImportResult yes = ImportLandXml(fx.ws, fx.msgs, file, {});
  ASSERT_EQ(yes.outcome, LandXmlImportOutcome::Imported) << yes.error;
  // The backup holds the old alignment text unchanged, plus the profile file, in a folder under
  // the parameter folder.
  EXPECT_EQ(ReadTextFile(yes.backupFolder / kAlignmentFile), before);
  EXPECT_TRUE(std::filesystem::exists(yes.backupFolder / kProfileFile));
  EXPECT_EQ(yes.backupFolder.parent_path(), fx.ws.ParamFolder() / "备份");
  auto rows = ReadAlignment(fx.ws.ParamFile(kAlignmentFile));
  ASSERT_EQ(rows.size(), 3u);
  // The last imported row ends at 190.
  EXPECT_DOUBLE_EQ(rows[2].k1, 190);
  auto pvis = ReadProfile(fx.ws.ParamFile(kProfileFile));
  ASSERT_EQ(pvis.size(), 2u);
  EXPECT_DOUBLE_EQ(pvis[1].elevation, 7);
  // No staged files are left behind.
  for (const auto& e : std::filesystem::directory_iterator(fx.ws.ParamFolder()))
    EXPECT_EQ(PathToUtf8(e.path().filename()).find(".staged"), std::string::npos);
}

// A short chain of 20 m at continuous 60 (K0+060=K0+080) and a long chain of
// 15 m at continuous 150 (design 170 back, 155 ahead).
const std::string kEquations =
    "<StaEquation staBack=\"60\" staAhead=\"80\" staInternal=\"60\"/>"
    "<StaEquation staBack=\"170\" staAhead=\"155\" staInternal=\"150\"/>";

TEST(LandXmlImport, StationEquationsBecomeTheBreakTable) {
  test::ProjectFixture fx;
  fx.ws.SelectProject("测试", fx.msgs);
  fx.WriteParam(kAlignmentFile, {"0.000,50.000,1.0000,2.0000,0.000000,0,0"});
  // A previous break table is present so that its replacement and backup can be checked.
  fx.WriteParam(kChainBreakFile, {"10.000,12.000"});
  const std::vector<RefSegment> segs = {{100, 0, 0}, {50, 0, 200}, {40, 200, 200}};
  const std::string geom = RefCoordGeom(kStart, segs);
  const auto with = fx.dir.path() / "断链.xml";
  const auto without = fx.dir.path() / "无断链.xml";
  WriteFileAtomic(with, RefLandXml("<Alignment name=\"A\">" + geom + kEquations + "</Alignment>"));
  WriteFileAtomic(without, RefLandXml("<Alignment name=\"A\">" + geom + "</Alignment>"));

  fx.msgs.Script(MsgAnswer::Yes);
  LandXmlImportResult r = ImportLandXml(fx.ws, fx.msgs, with, {});
  ASSERT_EQ(r.outcome, LandXmlImportOutcome::Imported) << r.error;
  // Each equation becomes one row of staBack and staAhead, with three decimals and CRLF line ends.
  // The rows come in the order of the equations.
  EXPECT_EQ(ReadTextFile(fx.ws.ParamFile(kChainBreakFile)), "60.000,80.000\r\n170.000,155.000\r\n");
  EXPECT_EQ(ReadTextFile(r.backupFolder / kChainBreakFile), "10.000,12.000\r\n");
  // The imported project computes in design stations across both breaks.
  std::string problem;
  StationEquation eq = ProjectStationEquation(fx.mxk, &problem);
  ASSERT_TRUE(problem.empty()) << problem;
  // Continuous 100 lies past the first break (+20), giving 120. Continuous 160 lies past both (+20
  // − 15), giving 165.
  EXPECT_DOUBLE_EQ(eq.ToDesign(100).station, 120);
  EXPECT_DOUBLE_EQ(eq.ToDesign(160).station, 165);

  // A file without equations leaves no break behind, and the question says so.
  fx.msgs.Clear();
  fx.msgs.Script(MsgAnswer::Yes);
  r = ImportLandXml(fx.ws, fx.msgs, without, {});
  ASSERT_EQ(r.outcome, LandXmlImportOutcome::Imported) << r.error;
  // Importing a file without equations empties the break table rather than keeping the old one.
  EXPECT_EQ(ReadTextFile(fx.ws.ParamFile(kChainBreakFile)), "");
  bool asked = false;
  for (const auto& m : fx.msgs.shown) asked |= m.text.find("原有的断链（断链.txt）将清空") != std::string::npos;
  EXPECT_TRUE(asked);

  // Lengths follow the file's unit.
  LandXmlRoute feet = ReadLandXmlRoute(
      RefLandXml("<Alignment name=\"A\"><CoordGeom><Line><Start>0 0</Start><End>0 1000</End></Line></CoordGeom>"
                 "<StaEquation staBack=\"500\" staAhead=\"600\" staInternal=\"500\"/></Alignment>",
                 "<Units><Imperial linearUnit=\"foot\"/></Units>"),
      "f.xml", {});
  ASSERT_TRUE(feet.ok) << feet.error;
  ASSERT_EQ(feet.chainBreaks.size(), 1u);
  // 500 ft and 600 ft at 0.3048 m are 152.4 m and 182.88 m.
  EXPECT_DOUBLE_EQ(feet.chainBreaks[0].back, 152.4);
  EXPECT_DOUBLE_EQ(feet.chainBreaks[0].ahead, 182.88);
}

TEST(LandXmlImport, StationEquationsThatDisagreeAreRefused) {
  // The geometry is 190 m long, so a break at 300 falls outside it.
  const std::string geom = RefCoordGeom(kStart, {{100, 0, 0}, {50, 0, 200}, {40, 200, 200}});
  struct Case {
    std::string equations;
    std::string expect;
  } cases[] = {
      // The second break's internal station left without the first one's shift.
      {"<StaEquation staBack=\"60\" staAhead=\"80\" staInternal=\"60\"/>\n"
       "<StaEquation staBack=\"170\" staAhead=\"155\" staInternal=\"170\"/>",
       "第3行 <StaEquation> 的 staInternal 170.000"},
      // Out of route order.
      {"<StaEquation staBack=\"170\" staAhead=\"155\" staInternal=\"170\"/>\n"
       "<StaEquation staBack=\"60\" staAhead=\"80\" staInternal=\"60\"/>",
       "第3行断前桩号"},
      // Beyond the end of the alignment.
      {"<StaEquation staBack=\"300\" staAhead=\"310\" staInternal=\"300\"/>", "不在平曲线范围"},
      {"<StaEquation staBack=\"60\" staAhead=\"80\"/>", "缺少属性 staInternal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expect);
    // The equations come before <CoordGeom> in the file. Because of the "\n" after <Alignment>,
    // the second equation sits on the XML text's third line, which the expected errors cite.
    LandXmlRoute r = ReadLandXmlRoute(
        "<LandXML><Alignments><Alignment name=\"A\">\n" + c.equations + "\n" + geom + "</Alignment></Alignments></LandXML>",
        "e.xml", {});
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("e.xml"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.expect), std::string::npos) << r.error;
  }
}

}  // namespace
}  // namespace rs
