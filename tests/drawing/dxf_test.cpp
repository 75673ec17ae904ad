// DXF files: the writer's encoding and numbers, write-read-write stability,
// reading files of other programs, and clear errors for what is not DXF.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <regex>
#include <set>

#include "drawing/dxf.h"
#include "drawing_fixtures.h"
#include "drawing/dxf_text.h"
#include "platform/text_file.h"
#include "test_util.h"

namespace rs {
namespace {

using test::FullDrawing;
using test::Groups;

// Written, read back and written again, the second image must equal the first byte for byte, so a
// field the reader drops or the writer orders differently shows up as a difference; this is
// checked for both view modes.
TEST(DxfFile, WriteReadWriteIsStableByteForByte) {
  Drawing d = FullDrawing();
  for (View::Mode mode : {View::Mode::Centre, View::Mode::Extents}) {
    // ZoomExtents changes d itself, so the Extents pass and the round trip through disk below both
    // use the extents view.
    if (mode == View::Mode::Extents) d.ZoomExtents();
    std::string first = WriteDxf(d);
    DxfReadReport report;
    std::optional<Drawing> back = ReadDxf(first, &report);
    ASSERT_TRUE(back) << report.error;
    // A count of zero means every entity the writer produced was read back into a model kind, and
    // none was kept as a foreign record.
    EXPECT_EQ(report.foreignEntities, 0);
    std::string second = WriteDxf(*back);
    EXPECT_EQ(first, second);
  }

  // The same through files on disk.
  test::TempDir dir;
  // The file name holds Chinese characters and full-width brackets, so saving and loading must
  // handle non-ASCII paths.
  const auto path = dir.path() / "平面图【测试】.dxf";
  ASSERT_TRUE(SaveDxf(d, path));
  std::optional<Drawing> loaded = LoadDxf(path);
  ASSERT_TRUE(loaded);
  // LoadDxf records in the drawing the path it was read from.
  EXPECT_EQ(loaded->path, path);
  // Comparing with the bytes on disk shows that SaveDxf writes exactly what WriteDxf returns.
  EXPECT_EQ(WriteDxf(*loaded), *ReadFileBytes(path));
}

// One write and read must keep the header variables, layer and style properties, block contents
// and each model-space entity of every kind.
TEST(DxfFile, ReadingBackKeepsEveryKind) {
  Drawing d = FullDrawing();
  std::optional<Drawing> r = ReadDxf(WriteDxf(d));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->pdmode, 2);
  EXPECT_EQ(r->pdsize, 2.5);
  EXPECT_TRUE(r->lwdisplay);
  EXPECT_EQ(r->insunits, 6);
  EXPECT_EQ(r->currentLayer, "桩号标注");
  EXPECT_EQ(r->currentTextStyle, "线元表");
  EXPECT_EQ(r->view.mode, View::Mode::Centre);
  EXPECT_EQ(r->view.height, 30);

  const Layer* hidden = r->FindLayer("关闭的层");
  ASSERT_TRUE(hidden);
  EXPECT_TRUE(hidden->off);
  EXPECT_EQ(hidden->color, 5);
  EXPECT_EQ(hidden->flags, 4);
  EXPECT_EQ(r->FindLayer("桩号标注")->lineweight, 20);
  const TextStyle* style = r->FindTextStyle("线元表");
  ASSERT_TRUE(style);
  EXPECT_EQ(style->font, "宋体");
  EXPECT_EQ(style->typeface, "宋体");
  EXPECT_EQ(style->typefaceFlags, 0x111);
  EXPECT_EQ(r->FindTextStyle("桩号标注")->font, "txt");

  const Block* post = r->FindBlock("公里标");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->base, (Vec3{1.5, -2.25, 0}));
  ASSERT_EQ(post->entities.size(), 5u);
  // The hatch is the fifth entity of the block; its single loop has an arc edge followed by a line
  // edge.
  const auto* hatch = post->entities[4].As<HatchShape>();
  ASSERT_TRUE(hatch);
  ASSERT_EQ(hatch->loops.size(), 1u);
  ASSERT_EQ(hatch->loops[0].edges.size(), 2u);
  const HatchEdge& arc = hatch->loops[0].edges[0];
  EXPECT_TRUE(arc.isArc);
  EXPECT_TRUE(arc.ccw);
  EXPECT_EQ(arc.centre, (Vec2{0, 15}));
  // HatchArcCcwAngles returns the arc's ends in degrees counterclockwise; 90 to 270 is the left
  // half of the circle around (0, 15).
  EXPECT_EQ(HatchArcCcwAngles(arc), std::make_pair(90.0, 270.0));
  const HatchEdge& closing = hatch->loops[0].edges[1];  // turned to run from the arc's end back up
  EXPECT_FALSE(closing.isArc);
  // With radius 2.5 the arc ends at 270°, which is (0, 15 - 2.5) = (0, 12.5), and it starts at
  // 90°, which is (0, 17.5); the line joins the two, so the loop closes.
  EXPECT_EQ(closing.start, (Vec2{0, 12.5}));
  EXPECT_EQ(closing.end, (Vec2{0, 17.5}));

  // Entities keep their order, so index i written matches index i read; shape.index() compares
  // which variant alternative each entity holds.
  ASSERT_EQ(r->modelSpace.size(), d.modelSpace.size());
  for (size_t i = 0; i < d.modelSpace.size(); ++i) {
    const Entity& want = d.modelSpace[i];
    const Entity& got = r->modelSpace[i];
    EXPECT_EQ(got.shape.index(), want.shape.index()) << i;
    EXPECT_EQ(got.layer, want.layer) << i;
    EXPECT_EQ(got.color, want.color) << i;
    if (const auto* wt = want.As<TextShape>()) {
      const auto* gt = got.As<TextShape>();
      EXPECT_EQ(gt->text, wt->text);
      EXPECT_EQ(gt->rotationDeg, wt->rotationDeg);
      EXPECT_EQ(gt->align, wt->align);
      EXPECT_EQ(gt->alignPoint, wt->alignPoint);
      EXPECT_EQ(gt->style, wt->style);
      EXPECT_EQ(gt->height, wt->height);
    }
    if (const auto* wa = want.As<ArcShape>()) {
      const auto* ga = got.As<ArcShape>();
      EXPECT_EQ(ga->centre, wa->centre);
      EXPECT_EQ(ga->radius, wa->radius);
      EXPECT_EQ(ga->startDeg, wa->startDeg);
      EXPECT_EQ(ga->endDeg, wa->endDeg);
    }
    // Every polyline the fixture builds is expected to come back closed at elevation 3.5; of the
    // vertices, only the bulges are compared.
    if (const auto* wp = want.As<PolylineShape>()) {
      const auto* gp = got.As<PolylineShape>();
      EXPECT_TRUE(gp->closed);
      EXPECT_EQ(gp->elevation, 3.5);
      ASSERT_EQ(gp->vertices.size(), wp->vertices.size());
      for (size_t k = 0; k < wp->vertices.size(); ++k) EXPECT_EQ(gp->vertices[k].bulge, wp->vertices[k].bulge);
    }
    // Every insert in the fixture is expected to reference 公里标 at x scale 2.
    if (const auto* wi = want.As<InsertShape>()) {
      const auto* gi = got.As<InsertShape>();
      EXPECT_EQ(gi->block, "公里标");
      EXPECT_EQ(gi->rotationDeg, wi->rotationDeg);
      EXPECT_EQ(gi->scaleX, 2);
      EXPECT_EQ(gi->position, wi->position);
    }
    if (const auto* wpt = want.As<PointShape>()) {
      EXPECT_EQ(got.As<PointShape>()->p, wpt->p);
    }
    if (const auto* wl = want.As<LineShape>()) {
      EXPECT_EQ(got.As<LineShape>()->b, wl->b);
    }
  }
}

TEST(DxfFile, WritesTheChineseCodePageExactRealsAndCrLf) {
  std::string file = WriteDxf(FullDrawing());
  // Every line ends with CR LF.
  for (size_t i = file.find('\n'); i != std::string::npos; i = file.find('\n', i + 1)) {
    ASSERT_GT(i, 0u);
    ASSERT_EQ(file[i - 1], '\r') << "at byte " << i;
  }
  // rfind with start 0 only matches at position 0, so the file must begin with the HEADER section;
  // group codes are right-aligned in three columns.
  EXPECT_EQ(file.rfind("  0\r\nSECTION\r\n  2\r\nHEADER\r\n", 0), 0u);
  EXPECT_NE(file.find("$ACADVER\r\n  1\r\nAC1015\r\n"), std::string::npos);
  // With $ACADVER AC1015, the $DWGCODEPAGE value decides how strings are encoded.
  EXPECT_NE(file.find("$DWGCODEPAGE\r\n  3\r\nANSI_936\r\n"), std::string::npos);
  EXPECT_NE(file.find("$INSUNITS\r\n 70\r\n6\r\n"), std::string::npos);
  // Strings are in CP936 once; nothing of them is left in UTF-8.
  EXPECT_NE(file.find("\xD6\xD0\xCE\xC4\xB1\xEA\xD7\xA2"), std::string::npos);  // 中文标注
  // The UTF-8 lead bytes of 中 must not occur, so no string is left in UTF-8 or encoded twice.
  EXPECT_EQ(file.find("\xE4\xB8\xAD"), std::string::npos);                       // 中 in UTF-8
  // Characters that CP936 lacks are written as \U+ escapes of UTF-16 units; the emoji takes two,
  // its surrogate pair D83D and DE00.
  EXPECT_NE(file.find("\\U+D55C\\U+AE00\\U+D83D\\U+DE00\r\n"), std::string::npos);  // 한글😀
  // The style record keeps its font file name and its TrueType face.
  EXPECT_NE(file.find("  3\r\n\xCB\xCE\xCC\xE5\r\n  4\r\n\r\n1001\r\nACAD\r\n1000\r\n\xCB\xCE\xCC\xE5\r\n1071\r\n273\r\n"),
            std::string::npos);
  EXPECT_NE(file.find("  3\r\ntxt\r\n"), std::string::npos);
  // Shortest exact reals.
  EXPECT_NE(file.find("\r\n3456789.1234\r\n"), std::string::npos);
  EXPECT_NE(file.find("\r\n512345.6789\r\n"), std::string::npos);
  EXPECT_EQ(file.find("3456789.1233999"), std::string::npos);
  EXPECT_NE(file.find("\r\n101.25\r\n"), std::string::npos);
  // A whole number keeps a ".0", as the view height 30 is written as 30.0.
  EXPECT_NE(file.find(" 40\r\n30.0\r\n"), std::string::npos);  // view height

  // The handle seed lies above every handle in the file.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(file, m, std::regex("\\$HANDSEED\r\n  5\r\n([0-9A-F]+)\r\n")));
  unsigned long seed = std::stoul(m[1], nullptr, 16);
  // Codes 5 and 105 carry handles; codes 330, 340, 350 and 360 carry references to handles, and
  // both kinds must stay below the seed.
  std::regex handle("\r\n(  5|105|330|340|350|360)\r\n([0-9A-F]+)\r\n");
  // The search starts at the first ENDSEC, so the header, including the $HANDSEED value itself, is
  // left out.
  const std::string body = file.substr(file.find("ENDSEC"));
  int count = 0;
  for (auto it = std::sregex_iterator(body.begin(), body.end(), handle); it != std::sregex_iterator(); ++it) {
    EXPECT_LT(std::stoul((*it)[2], nullptr, 16), seed);
    ++count;
  }
  // More than 40 matches are required, so the seed check cannot pass vacuously on a file without
  // handles.
  EXPECT_GT(count, 40);
}

TEST(DxfText, RealsAreShortestAndExact) {
  // Integral values gain ".0", negative zero prints as 0.0, NaN and infinity print as 0.0, and
  // exponents keep two digits, as in 1e-07.
  const std::pair<double, const char*> cases[] = {
      {3456789.1234, "3456789.1234"}, {100, "100.0"},  {0.1, "0.1"},   {-0.0, "0.0"},
      {1e-7, "1e-07"},                {2.5, "2.5"},    {-512.25, "-512.25"}, {NAN, "0.0"},
      {INFINITY, "0.0"},              {1e20, "1e+20"},
  };
  for (auto [v, want] : cases) EXPECT_EQ(dxf::FormatReal(v), want) << v;

  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> coord(-5e6, 5e6);
  std::uniform_int_distribution<int> decimals(0, 6);
  // Odd i gives survey-like values: with 2 decimals, p = 100 and v = round(c * 100) / 100; even i
  // gives arbitrary doubles within ±5000.
  for (int i = 0; i < 20000; ++i) {
    // Survey numbers with a few decimals, and arbitrary doubles.
    double p = std::pow(10.0, decimals(rng));
    double v = i % 2 ? std::round(coord(rng) * p) / p : coord(rng) * 1e-3;
    std::string s = dxf::FormatReal(v);
    // NAN as the default means a parse failure can never compare equal to v.
    EXPECT_EQ(dxf::ParseReal(s, NAN), v) << s;
    EXPECT_LE(s.size(), 24u);
  }
  // ParseReal trims spaces, takes a comma as the decimal separator and a leading plus; text that
  // is not a number, and values that overflow, give the default.
  EXPECT_EQ(dxf::ParseReal(" 12,5 "), 12.5);
  EXPECT_EQ(dxf::ParseReal("+3"), 3);
  EXPECT_EQ(dxf::ParseReal("abc", -1), -1);
  EXPECT_EQ(dxf::ParseReal("1e999", -1), -1);
  EXPECT_EQ(dxf::ParseInt(" 70 "), 70);
  EXPECT_EQ(dxf::ParseInt("x", 9), 9);
}

// Each case must encode from UTF-8 to CP936 and decode back from those bytes to the same UTF-8,
// escapes included.
TEST(DxfText, StringsAreEncodedOnceAndDecodedBack) {
  struct Case {
    const char* utf8;
    const char* cp936;
  };
  const Case cases[] = {
      {"abc 1.5", "abc 1.5"},
      {"中文", "\xD6\xD0\xCE\xC4"},
      {"K1+000【北环】", "K1+000\xA1\xBE\xB1\xB1\xBB\xB7\xA1\xBF"},
      {"한", "\\U+D55C"},
      {"😀", "\\U+D83D\\U+DE00"},
      {"°′″", "\xA1\xE3\xA1\xE4\xA1\xE5"},
  };
  dxf::TextEncoder enc;
  dxf::TextDecoder dec("CP936");
  for (const Case& c : cases) {
    EXPECT_EQ(enc.Encode(c.utf8), c.cp936) << c.utf8;
    EXPECT_EQ(dec.Decode(c.cp936), c.utf8) << c.utf8;
  }
  // Line breaks and other control characters would break the file.
  EXPECT_EQ(enc.Encode("a\r\nb\tc"), "a  b c");
  // Undecodable bytes and broken escapes do not stop decoding.
  EXPECT_EQ(dec.Decode("\xFF" "a"), "\xEF\xBF\xBD" "a");
  // A high surrogate with no low one after it becomes U+FFFD; an escape with too few hex digits
  // stays as literal text.
  EXPECT_EQ(dxf::DecodeUnicodeEscapes("\\U+D83Dx\\U+12"), "\xEF\xBF\xBDx\\U+12");
  // Without a code page: UTF-8 when valid, GB18030 otherwise.
  dxf::TextDecoder guess("");
  EXPECT_EQ(guess.Decode("中文"), "中文");
  EXPECT_EQ(guess.Decode("\xD6\xD0\xCE\xC4"), "中文");
  // The code page name is matched without regard to case, and an unknown name maps to an empty
  // iconv name.
  EXPECT_EQ(dxf::IconvNameForCodepage("ansi_1252"), "CP1252");
  EXPECT_EQ(dxf::IconvNameForCodepage("ANSI_936"), "CP936");
  EXPECT_EQ(dxf::IconvNameForCodepage("?"), "");
}

// The file has eight model-space records: four kinds the model holds, then four that are kept as
// raw records.
TEST(DxfRead, FilesOfOtherProgramsKeepWhatTheModelHolds) {
  std::string file = test::OtherProgramFile();
  DxfReadReport report;
  std::optional<Drawing> d = ReadDxf(file, &report);
  ASSERT_TRUE(d) << report.error;
  ASSERT_EQ(d->modelSpace.size(), 8u);
  const Entity& line = d->modelSpace[0];
  EXPECT_EQ(line.layer, "道路");
  EXPECT_EQ(line.color, 1);
  EXPECT_TRUE(d->FindLayer("道路"));
  EXPECT_EQ(line.As<LineShape>()->b, (Vec3{3, 4, 0}));

  // Both the old POLYLINE with VERTEX records and LWPOLYLINE become a PolylineShape.
  const auto* old = d->modelSpace[1].As<PolylineShape>();
  ASSERT_TRUE(old);
  ASSERT_EQ(old->vertices.size(), 3u);
  EXPECT_TRUE(old->closed);
  EXPECT_EQ(old->vertices[0].bulge, 0.5);

  const auto* lw = d->modelSpace[2].As<PolylineShape>();
  ASSERT_TRUE(lw);
  ASSERT_EQ(lw->vertices.size(), 2u);
  EXPECT_EQ(lw->vertices[0].x, 5);
  EXPECT_EQ(lw->vertices[0].bulge, -0.25);
  // A vertex with no bulge group gets bulge 0.
  EXPECT_EQ(lw->vertices[1].bulge, 0);

  const auto* t = d->modelSpace[3].As<TextShape>();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->text, "中한");
  EXPECT_EQ(t->rotationDeg, 90);
  EXPECT_EQ(t->align, (TextAlign{2, 3}));
  EXPECT_EQ(t->alignPoint, (Vec3{9, 9, 0}));

  // Kinds the document does not hold, the reference to a missing block and the
  // paper-space circle stay in place as records.
  EXPECT_EQ(report.foreignEntities, 4);
  EXPECT_EQ(report.foreignKinds["MTEXT"], 1);
  EXPECT_EQ(report.foreignKinds["SPLINE"], 1);
  EXPECT_EQ(report.foreignKinds["INSERT"], 1);
  EXPECT_EQ(report.foreignKinds["CIRCLE"], 1);
  ASSERT_EQ(d->modelSpace.size(), 8u);
  // The kept records stay at their original positions, 4 to 7, among the model entities.
  for (size_t i = 4; i < 8; ++i) EXPECT_TRUE(d->modelSpace[i].As<RawShape>()) << i;

  // Written and read again, everything comes back, the kept records unchanged.
  std::string again = WriteDxf(*d);
  std::optional<Drawing> back = ReadDxf(again);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->modelSpace.size(), 8u);
  EXPECT_EQ(back->modelSpace[3].As<TextShape>()->text, "中한");
  EXPECT_NE(again.find("\r\nMTEXT\r\n"), std::string::npos);
  // Values inside kept records are written as they were read, not reformatted.
  EXPECT_NE(again.find(" 73\r\n2000000000\r\n"), std::string::npos);
  EXPECT_NE(again.find("NOSUCHBLOCK"), std::string::npos);
  // A second write and read changes nothing more, so kept records are stable.
  EXPECT_EQ(WriteDxf(*back), again);
}

// The groups of a DXF file image, codes and values.
std::vector<std::pair<int, std::string>> GroupsOf(const std::string& file) {
  // Lines are taken in pairs, code then value; std::stoi skips the leading spaces of right-aligned
  // codes, and each value keeps its line ending.
  std::vector<std::pair<int, std::string>> out;
  std::vector<std::string> lines = SplitLines(file);
  for (size_t i = 0; i + 1 < lines.size(); i += 2) out.emplace_back(std::stoi(lines[i]), lines[i + 1]);
  return out;
}

TEST(DxfFile, SavingKeepsWhatTheDocumentDoesNotHold) {
  // A hand-built file with a header variable the model lacks, a class, XDATA on a layer and a
  // line, an MTEXT and an objects dictionary; its largest handle is 2C and its seed is 30.
  const std::string file = Groups(
      {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"}, {9, "$HANDSEED"}, {5, "30"},
       {9, "$USERI1"}, {70, "4711"}, {0, "ENDSEC"},
       {0, "SECTION"}, {2, "CLASSES"}, {0, "CLASS"}, {1, "RASTERVARIABLES"}, {2, "AcDbRasterVariables"},
       {3, "ISM"}, {90, "0"}, {280, "0"}, {281, "0"}, {0, "ENDSEC"},
       {0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {5, "2"}, {330, "0"}, {100, "AcDbSymbolTable"},
       {70, "1"}, {0, "LAYER"}, {5, "10"}, {330, "2"}, {100, "AcDbSymbolTableRecord"},
       {100, "AcDbLayerTableRecord"}, {2, "测量"}, {70, "0"}, {62, "4"}, {6, "DASHED"}, {1001, "USERAPP"},
       {1000, "层备注"}, {0, "ENDTAB"}, {0, "ENDSEC"},
       {0, "SECTION"}, {2, "ENTITIES"},
       {0, "LINE"}, {5, "2A"}, {100, "AcDbEntity"}, {8, "测量"}, {100, "AcDbLine"}, {10, "1"}, {20, "2"},
       {30, "0"}, {11, "3"}, {21, "4"}, {31, "0"}, {1001, "USERAPP"}, {1000, "测点"}, {1040, "12.5"},
       {0, "MTEXT"}, {5, "2B"}, {100, "AcDbEntity"}, {8, "测量"}, {100, "AcDbMText"}, {10, "5"}, {20, "6"},
       {40, "2.5"}, {1, "第一行\\P第二行"}, {0, "ENDSEC"},
       {0, "SECTION"}, {2, "OBJECTS"}, {0, "DICTIONARY"}, {5, "C"}, {330, "0"}, {100, "AcDbDictionary"},
       {3, "USER_DICT"}, {350, "2C"}, {0, "DICTIONARY"}, {5, "2C"}, {330, "C"}, {100, "AcDbDictionary"},
       {0, "ENDSEC"}, {0, "EOF"}});
  DxfReadReport report;
  std::optional<Drawing> d = ReadDxf(file, &report);
  ASSERT_TRUE(d) << report.error;
  ASSERT_EQ(d->modelSpace.size(), 2u);
  EXPECT_TRUE(d->modelSpace[0].As<LineShape>());
  EXPECT_EQ(d->FindLayer("测量")->color, 4);
  // The new circle and the new layer force the writer to merge new content with the records it
  // kept.
  d->currentLayer = "测量";
  d->AddCircle(d->modelSpace, {10, 10, 0}, 2);
  d->EnsureLayer("新层").color = 2;
  const std::string out = WriteDxf(*d);

  // Every record of the file is there, in its place, as it was.
  for (const char* kept : {"  9\r\n$USERI1\r\n 70\r\n4711\r\n", "  0\r\nCLASS\r\n  1\r\nRASTERVARIABLES\r\n",
                           "1001\r\nUSERAPP\r\n1000\r\n\xB2\xE3\xB1\xB8\xD7\xA2\r\n",
                           " 31\r\n0\r\n1001\r\nUSERAPP\r\n1000\r\n\xB2\xE2\xB5\xE3\r\n1040\r\n12.5\r\n",
                           "  1\r\n\xB5\xDA\xD2\xBB\xD0\xD0\\P\xB5\xDA\xB6\xFE\xD0\xD0\r\n",
                           "  3\r\nUSER_DICT\r\n350\r\n2C\r\n", "  9\r\n$EXTMIN\r\n 10\r\n1.0\r\n 20\r\n2.0\r\n",
                           "  9\r\n$EXTMAX\r\n 10\r\n12.0\r\n 20\r\n12.0\r\n"}) {
    // The written extents cover the line from (1, 2) to (3, 4) and the circle at (10, 10) with
    // radius 2: the minimum is (1, 2) and the maximum is (10 + 2, 10 + 2) = (12, 12).
    EXPECT_NE(out.find(kept), std::string::npos) << kept;
  }
  // Kept sections keep their order, and the new circle comes after the file's own entities.
  EXPECT_LT(out.find("$USERI1"), out.find("CLASS"));
  EXPECT_LT(out.find("\r\nLINE\r\n"), out.find("\r\nMTEXT\r\n"));
  EXPECT_LT(out.find("\r\nMTEXT\r\n"), out.find("\r\nCIRCLE\r\n"));

  // Handles are unique, the file's own kept, new ones above the file's seed;
  // every owner is a record of the file; the seed is above them all.
  std::set<std::string> handles;
  std::vector<std::string> owners;
  std::string seed;
  auto groups = GroupsOf(out);
  for (size_t i = 0; i < groups.size(); ++i) {
    const auto& [code, value] = groups[i];
    if ((code == 5 || code == 105) && !(i > 0 && groups[i - 1].second == "$HANDSEED")) {
      EXPECT_TRUE(handles.insert(value).second) << "handle " << value << " twice";
    }
    if (code == 5 && i > 0 && groups[i - 1].second == "$HANDSEED") seed = value;
    if (code == 330) owners.push_back(value);
  }
  // All six handles of the original file must survive unchanged.
  for (const char* own : {"2", "10", "2A", "2B", "C", "2C"}) EXPECT_TRUE(handles.count(own)) << own;
  // Each owner reference is either "0" or the handle of a record in the output.
  for (const std::string& o : owners) EXPECT_TRUE(o == "0" || handles.count(o)) << "owner " << o;
  unsigned long long top = 0;
  for (const std::string& h : handles) top = std::max(top, std::stoull(h, nullptr, 16));
  EXPECT_GT(std::stoull(seed, nullptr, 16), top);
  // New handles are placed above the file's seed of hex 30, so the highest handle is at least
  // 0x30.
  EXPECT_GE(top, 0x30u);

  // Read and written again, the file stays as it is.
  std::optional<Drawing> back = ReadDxf(out);
  ASSERT_TRUE(back);
  EXPECT_EQ(WriteDxf(*back), out);
}

TEST(DxfFile, SaveStreamsLargeDrawingsIntoTheSameBytes) {
  Drawing d;
  // 30000 lines placed 1.5 apart produce a file larger than 3u << 20 = 3,145,728 bytes.
  for (int i = 0; i < 30000; ++i) d.AddLine(d.modelSpace, {i * 1.5, 0, 0}, {i * 1.5, 2.25, 0});
  test::TempDir dir;
  const auto path = dir.path() / "大图.dxf";
  ASSERT_TRUE(SaveDxf(d, path));
  const std::string written = *ReadFileBytes(path);
  EXPECT_GT(written.size(), 3u << 20);  // several pieces
  EXPECT_EQ(written, WriteDxf(d));
  // A folder that does not exist: refused, nothing left behind.
  std::string error;
  // When the target folder does not exist, the save fails, and the error must contain 无法写入文件.
  EXPECT_FALSE(SaveDxf(d, dir.path() / "无此文件夹" / "x.dxf", &error));
  EXPECT_NE(error.find("无法写入文件"), std::string::npos);
}

// A drawing written while it is drawn: entities taken a few at a time give
// the very bytes of the drawing held whole, for a new document (every kind,
// blocks and references) and for one read from a file (handles, records and
// foreign entities of its own).
TEST(DxfFile, StreamedEntitiesGiveTheSameBytes) {
  Drawing full = FullDrawing();
  full.ZoomExtents();
  // The drawing read back carries handles and records of its own, unlike the freshly built one.
  std::optional<Drawing> read = ReadDxf(WriteDxf(full));
  ASSERT_TRUE(read);
  test::TempDir dir;
  int n = 0;
  // Each source is rebuilt one entity at a time, with Take called after every third entity; the
  // result must equal writing the whole drawing at once.
  for (const Drawing* whole : {&full, &*read}) {
    ASSERT_GT(whole->modelSpace.size(), 3u);
    Drawing d = *whole;
    d.modelSpace.clear();
    DxfStream stream(dir.path());
    size_t k = 0;
    for (const Entity& e : whole->modelSpace) {
      d.modelSpace.push_back(e);
      if (++k % 3 == 0) {
        ASSERT_TRUE(stream.Take(d)) << stream.Error();
      }
    }
    // Distinct names (流1, 流2) keep the two outputs apart for the count at the end.
    const auto path = dir.path() / ("流" + std::to_string(++n) + ".dxf");
    std::string error;
    ASSERT_TRUE(stream.Finish(d, path, &error)) << error;
    EXPECT_EQ(*ReadFileBytes(path), WriteDxf(*whole));
    // d ends empty, so Take and Finish consume the entities they write.
    EXPECT_TRUE(d.modelSpace.empty());
  }
  // An entity on a layer the tables do not hold would change them after
  // entities were written: refused, no file, no spool left behind.
  Drawing d;
  DxfStream stream(dir.path());
  d.AddLine(d.modelSpace, {0, 0, 0}, {1, 1, 0});
  ASSERT_TRUE(stream.Take(d));
  d.AddLine(d.modelSpace, {0, 0, 0}, {2, 2, 0})->layer = "未定义";
  // The layer 未定义 is in no table, and the tables were already written, so Take refuses the entity.
  EXPECT_FALSE(stream.Take(d));
  std::string error;
  EXPECT_FALSE(stream.Finish(d, dir.path() / "坏.dxf", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "坏.dxf"));
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) files += entry.is_regular_file();
  // Only 流1.dxf and 流2.dxf remain, so the failed stream left neither its target nor a spool file.
  EXPECT_EQ(files, 2u);
}

TEST(DxfRead, BlankOrBrokenNumbersTakeTheirDefaults) {
  // Blank, whitespace, non-numeric, nan and overflowing (1e999) values must fall back to defaults
  // rather than fail the read; the block B has a blank base x.
  std::string file = Groups({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "B"}, {10, ""}, {20, "0"},
                             {0, "ENDBLK"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"},
                             {0, "LINE"}, {10, ""}, {20, "  "}, {11, "abc"}, {21, "nan"}, {31, "1e999"},
                             {0, "TEXT"}, {10, "1"}, {20, "2"}, {40, ""}, {50, "-"}, {1, "t"},
                             {0, "INSERT"}, {2, "B"}, {10, "1"}, {20, "1"}, {41, ""}, {42, " "}, {50, ""},
                             {0, "LWPOLYLINE"}, {10, "1"}, {20, ""}, {42, ""}, {10, "3"}, {20, "4"},
                             {0, "ENDSEC"}, {0, "EOF"}});
  std::optional<Drawing> d = ReadDxf(file);
  ASSERT_TRUE(d);
  ASSERT_EQ(d->modelSpace.size(), 4u);
  EXPECT_EQ(d->modelSpace[0].As<LineShape>()->a, (Vec3{0, 0, 0}));
  EXPECT_EQ(d->modelSpace[0].As<LineShape>()->b, (Vec3{0, 0, 0}));
  // A blank height gives the default of 2.5, and the rotation "-" gives 0.
  EXPECT_EQ(d->modelSpace[1].As<TextShape>()->height, 2.5);
  EXPECT_EQ(d->modelSpace[1].As<TextShape>()->rotationDeg, 0);
  const auto* ins = d->modelSpace[2].As<InsertShape>();
  EXPECT_EQ(ins->scaleX, 1);
  EXPECT_EQ(ins->scaleY, 1);
  EXPECT_EQ(ins->rotationDeg, 0);
  const auto* p = d->modelSpace[3].As<PolylineShape>();
  ASSERT_EQ(p->vertices.size(), 2u);
  // The y of the first vertex is blank, so it becomes 0, and its blank bulge also becomes 0.
  EXPECT_EQ(p->vertices[0].y, 0);
  EXPECT_EQ(p->vertices[0].bulge, 0);
}

TEST(DxfRead, DecodesByVersionAndCodePage) {
  // Builds a file with the given version, code page and one TEXT, and returns its text, or "?"
  // when reading fails or the count is not exactly one.
  auto textOf = [](const std::string& version, const std::string& codepage, const std::string& bytes) {
    std::string file = Groups({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, version},
                               {9, "$DWGCODEPAGE"}, {3, codepage}, {0, "ENDSEC"}, {0, "SECTION"},
                               {2, "ENTITIES"}, {0, "TEXT"}, {10, "0"}, {20, "0"}, {40, "1"}, {1, bytes},
                               {0, "ENDSEC"}, {0, "EOF"}},
                              "\r\n");
    std::optional<Drawing> d = ReadDxf(file);
    return d && d->modelSpace.size() == 1 ? d->modelSpace[0].As<TextShape>()->text : std::string("?");
  };
  EXPECT_EQ(textOf("AC1021", "ANSI_936", "中文"), "中文");  // 2007 and later: UTF-8
  EXPECT_EQ(textOf("AC1015", "ANSI_936", "\xD6\xD0\xCE\xC4"), "中文");
  // AC1015 follows the code page, so the ANSI_1252 byte E9 decodes to é.
  EXPECT_EQ(textOf("AC1015", "ANSI_1252", "caf\xE9"), "café");
  // With no code page, the decoder's guess applies: GB18030 bytes and valid UTF-8 both decode.
  EXPECT_EQ(textOf("AC1015", "", "\xD6\xD0\xCE\xC4"), "中文");  // no code page: GB18030
  EXPECT_EQ(textOf("AC1015", "", "中文"), "中文");
}

TEST(DxfRead, GarbageGivesAClearError) {
  test::TempDir dir;
  std::string valid = WriteDxf(FullDrawing());
  struct Case {
    std::string bytes;
    const char* says;
  };
  const Case cases[] = {
      {"", "空"},
      {"AutoCAD Binary DXF\r\n\x1a", "二进制"},
      {"hello, world\nthis is text\n", "DXF"},
      {"0\nLINE\n10\n1\n", "不是DXF"},
      {valid.substr(0, valid.size() / 2), "EOF"},
      {"0\nSECTION\n2\nENTITIES\nabc\nLINE\n", "第5行"},
  };
  for (const Case& c : cases) {
    DxfReadReport report;
    EXPECT_FALSE(ReadDxf(c.bytes, &report)) << c.says;
    EXPECT_NE(report.error.find(c.says), std::string::npos) << report.error;
  }
  DxfReadReport report;
  // A file that cannot be opened is refused, with 无法打开文件 in the report.
  EXPECT_FALSE(LoadDxf(dir.path() / "missing.dxf", &report));
  EXPECT_NE(report.error.find("无法打开文件"), std::string::npos);
}

}  // namespace
}  // namespace rs
