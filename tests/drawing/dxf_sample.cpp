// Writes a small drawing through the drawing service, as the screens draw,
// for check_dxf_ezdxf.py to read back with an independent DXF reader.
// Usage: drawing_dxf_sample <output.dxf>
#include <cmath>
#include <cstdio>

#include "drawing/cad.h"
#include "platform/messages.h"
#include "platform/text_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output.dxf>\n", argv[0]);
    return 2;
  }
  rs::StderrMessages messages;
  rs::DrawingSession session;
  rs::Cad cad(&session, messages);
  cad.CadOpen();
  if (cad.CadFailed) return 1;

  // All 14 layers, then the texts of the station style.
  for (int n = 1; n <= 14; ++n) cad.CadUseLayer(n);
  cad.CadUseLayer(3);
  cad.CadUseTextStyle(1);
  const double X = 3456789.1234, Y = 512345.6789;
  cad.CadTextBottomCenter("K1+234.567", X, Y, 0.3, 4);
  cad.CadText("桩号标注中文", X + 10, Y, 0, 2.5);
  // Hangul is outside the Chinese code page: written as \U+ escapes.
  cad.CadTextMiddleLeft("한글 K2", X + 20, Y, 0, 2);
  cad.CadCircle(X, Y, 1);
  cad.CadLinePolar(X, Y, 0.3, 12.5);
  cad.CadCrossLine(X, Y, 0.3 + M_PI / 2, 7.5, 7.5);

  // The kilometre-post block: line, circle, and the half circle filled.
  cad.CadUseLayer(3);
  const double W = 7.5, l = 5;
  rs::Block* post = cad.DefineBlock("公里标", {0, 0, 0});
  rs::Drawing& doc = *cad.CadDocument;
  doc.AddLine(post->entities, {0, 0, 0}, {0, W + 5 + l, 0});
  doc.AddCircle(post->entities, {0, W + 5 + l / 2, 0}, l / 2);
  rs::Entity* arc = doc.AddArc(post->entities, {0, W + 5 + l / 2, 0}, l / 2, M_PI / 2, 3 * M_PI / 2);
  rs::Entity* edge = doc.AddLine(post->entities, {0, W + 5, 0}, {0, W + 5 + l, 0});
  doc.AddSolidHatch(post->entities, {arc, edge});
  cad.Regen();
  cad.CadInsertBlock(X + 100, Y + 50, 0.5, "公里标");
  cad.CadTextMiddleLeft("K1", X + 100, Y + 50, 0.5, l);

  // The element table block with its texts, inserted upright.
  cad.CadUseLayer(14);
  cad.CadUseTextStyle(2);
  cad.CadTableText("线元要素一览表", 15, 155, 0, 10);
  cad.CadTableText("起点桩号", -7.5, 40, 0, 4);
  cad.CadInsertBlock(X - 500, Y, -M_PI / 2, rs::kElementTableBlock);

  // Centre line: a straight with its edges, and a red arc.
  cad.CadUseLayer(1);
  rs::Entity* straight = cad.AddLine({Y, X, 0}, {Y + 100, X + 50, 0});
  cad.OffsetCopy(*straight, -W);
  cad.OffsetCopy(*straight, W);
  rs::Entity* curve = cad.AddArc({Y + 200, X, 0}, 300, 0.2, 0.6);
  rs::Cad::SetColor(curve, 1);
  cad.CadUseLayer(2);
  cad.CadPolyline({Y, X, Y + 10, X + 5, Y + 20, X + 5});
  cad.CadUseLayer(4);
  cad.CadPointV({Y + 1, X + 1, 12.5});
  cad.SetVariable("PDMODE", 2);
  cad.SetVariable("PDSIZE", 2);
  cad.CadUseLayer(3);
  cad.ZoomExtents();
  return cad.SaveDrawingAs(rs::PathFromUtf8(argv[1])) ? 0 : 1;
}
