#pragma once
// Documents and files shared by the drawing tests.
#include <cmath>
#include <string>
#include <utility>

#include "drawing/drawing.h"

namespace rs::test {

// A document holding every kind of entity and table entry the model keeps.
inline Drawing FullDrawing() {
  Drawing d;
  d.pdmode = 2;
  d.pdsize = 2.5;
  d.lwdisplay = true;
  Layer& station = d.EnsureLayer("桩号标注");
  station.color = 3;
  station.lineweight = 20;
  Layer& hidden = d.EnsureLayer("关闭的层");
  hidden.color = 5;
  hidden.off = true;
  hidden.flags = 4;
  TextStyle& table = d.EnsureTextStyle("线元表");
  table.font = "宋体";
  table.typeface = "宋体";
  table.typefaceFlags = 0x111;
  d.EnsureTextStyle("桩号标注");
  d.currentLayer = "桩号标注";
  d.currentTextStyle = "线元表";

  const double X = 3456789.1234, Y = 512345.6789;
  Block& post = d.DefineBlock("公里标", {1.5, -2.25, 0});
  d.AddLine(post.entities, {0, 0, 0}, {0, 17.5, 0});
  d.AddCircle(post.entities, {0, 15, 0}, 2.5);
  Entity* arc = d.AddArc(post.entities, {0, 15, 0}, 2.5, M_PI / 2, 3 * M_PI / 2);
  Entity* edge = d.AddLine(post.entities, {0, 17.5, 0}, {0, 12.5, 0});
  d.AddSolidHatch(post.entities, {arc, edge});

  EntityList& ms = d.modelSpace;
  d.AddPoint(ms, {Y, X, 101.25});
  d.AddLine(ms, {Y, X, 0}, {Y + 0.1, X + 1e-7, 0})->color = 1;
  d.AddCircle(ms, {Y, X, 0}, 1);
  d.AddArc(ms, {Y, X, 0}, 300.125, 0.2, 5.9);
  d.AddPolyline(ms, {{Y, X, 0.25}, {Y + 10, X, -0.5}, {Y + 10, X + 10, 0}}, true)->As<PolylineShape>()->elevation =
      3.5;
  d.AddText(ms, "K1+234.567", {Y, X, 0}, 4, 1.3, kAlignBottomCenter);
  d.AddText(ms, "中文标注", {Y, X, 0}, 2.5, 0, kAlignLeftBaseline);
  d.AddText(ms, "한글😀", {Y, X, 0}, 2, 0.7, kAlignMiddleLeft);
  d.AddText(ms, "K2", {Y, X, 0}, 5, 6.1, kAlignMiddleCenter);
  Entity* ins = d.AddInsert(ms, "公里标", {Y, X, 0}, -2.0707963, 2);
  ins->As<InsertShape>()->scaleZ = 1;
  Entity* a2 = d.AddArc(ms, {0, 0, 0}, 5, 0, M_PI);
  Entity* l2 = d.AddLine(ms, {-5, 0, 0}, {5, 0, 0});
  d.AddSolidHatch(ms, {l2, a2});
  d.ZoomCenter({Y, X, 0}, 30);
  return d;
}

inline std::string Groups(std::initializer_list<std::pair<int, std::string>> groups, const char* eol = "\n") {
  std::string out;
  for (const auto& [code, value] : groups) out += std::to_string(code) + eol + value + eol;
  return out;
}

// A file as other programs write it: an old-style polyline, a vertex count
// that lies, kinds the document does not keep, a reference to a missing block
// and an entity in paper space.
inline std::string OtherProgramFile() {
  return Groups({{999, "written elsewhere"}, {0, "SECTION"}, {2, "HEADER"},
                             {9, "$ACADVER"}, {1, "AC1015"}, {9, "$DWGCODEPAGE"}, {3, "ANSI_936"},
                             {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"},
                             {0, "LINE"}, {8, "\xB5\xC0\xC2\xB7"}, {62, "1"}, {10, "1"}, {20, "2"}, {11, "3"},
                             {21, "4"},
                             // A 2D polyline of the old kind.
                             {0, "POLYLINE"}, {8, "0"}, {66, "1"}, {70, "1"},
                             {0, "VERTEX"}, {10, "0"}, {20, "0"}, {42, "0.5"},
                             {0, "VERTEX"}, {10, "10"}, {20, "0"},
                             {0, "VERTEX"}, {10, "10"}, {20, "10"}, {0, "SEQEND"},
                             // The vertex count lies; a bulge comes before the first vertex.
                             {0, "LWPOLYLINE"}, {90, "999999999"}, {42, "7"}, {70, "0"}, {10, "5"}, {20, "6"},
                             {42, "-0.25"}, {10, "7"}, {20, "8"},
                             {0, "TEXT"}, {10, "1"}, {20, "1"}, {40, "2.5"}, {1, "\xD6\xD0\\U+D55C"}, {50, "90"},
                             {72, "2"}, {11, "9"}, {21, "9"}, {73, "3"},
                             {0, "MTEXT"}, {10, "0"}, {20, "0"}, {1, "skip"},
                             {0, "SPLINE"}, {73, "2000000000"}, {10, "0"}, {20, "0"},
                             {0, "INSERT"}, {2, "NOSUCHBLOCK"}, {10, "0"}, {20, "0"},
                             {0, "CIRCLE"}, {67, "1"}, {10, "0"}, {20, "0"}, {40, "1"},
                             {0, "ENDSEC"}, {0, "EOF"}});
}

}  // namespace rs::test
