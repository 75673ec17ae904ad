/*
 * Computes the four plan corners of a structure from its centre point, the tangent azimuth there
 * and the crossing angle, and writes them to a csv in the project root. ComputeCorners checks that
 * all eight fields are filled, turns them into a CornerShape and calls StructureCorners. It then
 * formats the corners into 1-based texts, and WriteCornerResult writes those texts as four rows.
 */
#include "structures/corners.h"

#include "core/formats.h"
#include "platform/messages.h"
#include "platform/text_file.h"
#include "project/workspace.h"

namespace rs {

std::optional<std::array<Pt, 4>> StructureCorners(Pt c, const CornerShape& s) {
  // phi is the azimuth of the structure's axis. The left and right ends lie a behind and b ahead
  // of the centre along it.
  const double phi = s.tangent + s.alpha;
  const Pt left = c - s.a * Dir(phi), right = c + s.b * Dir(phi);
  if (s.square) {
    // The front and back edges lie at right angles to the axis, so c and d are applied directly as
    // perpendicular offsets.
    const Pt front = Dir(phi - kHalfPi), back = Dir(phi + kHalfPi);
    return std::array<Pt, 4>{left + s.c * front, left + s.d * back, right + s.c * front, right + s.d * back};
  }
  // Here the edges run along the road tangent. An offset of c/sin α along the tangent keeps the
  // perpendicular distance from the axis at c: with α = 30° and c = 2, the front corners lie 4
  // along the tangent.
  const double sa = std::sin(s.alpha);
  if (DegenerateSine(sa)) return std::nullopt;
  const Pt front = (s.c / sa) * Dir(s.tangent), back = (s.d / sa) * Dir(s.tangent + kPi);
  return std::array<Pt, 4>{left + front, left + back, right + front, right + back};
}

std::optional<CornerTexts> ComputeCorners(const CornerFields& f, Messages& msgs) {
  // Every field must be non-empty before any is converted. A single blank stops the computation
  // with one message.
  for (const std::string* field : {&f.centreX, &f.centreY, &f.tangentAzimuth, &f.crossingAngle, &f.leftLength,
                                   &f.rightLength, &f.frontWidth, &f.backWidth}) {
    if (field->empty()) {
      msgs.Info("您输入的数据有空缺，检查数据的完整性！", "提示");
      return std::nullopt;
    }
  }
  CornerShape s;
  s.square = f.square;
  // The azimuth and angle texts become radians here, as CornerShape expects.
  s.tangent = ConvertAngle(f.tangentAzimuth, 1).number;
  s.alpha = ConvertAngle(f.crossingAngle, 1).number;
  s.a = TextToNumber(f.leftLength);
  s.b = TextToNumber(f.rightLength);
  s.c = TextToNumber(f.frontWidth);
  s.d = TextToNumber(f.backWidth);
  auto corners = StructureCorners({TextToNumber(f.centreX), TextToNumber(f.centreY)}, s);
  if (!corners) {
    msgs.Error(kAngleRangeMessage, "错误提示");
    return std::nullopt;
  }
  CornerTexts t;
  // Slot 0 of each array is left empty, so corner i of StructureCorners lands in slot i + 1 in the
  // order 左前, 左后, 右前, 右后.
  for (int i = 0; i < 4; ++i) {
    t.x[i + 1] = FormatPattern(RoundHalfEven((*corners)[i].x, 4), 1, 4);
    t.y[i + 1] = FormatPattern(RoundHalfEven((*corners)[i].y, 4), 1, 4);
  }
  msgs.Info(kCornersSaved, "提示");
  return t;
}

bool WriteCornerResult(const Workspace& ws, const CornerTexts& b, Messages& msgs) {
  std::vector<std::string> lines = {"序号,点号,X坐标,Y坐标,"};
  const char* names[] = {"左前", "左后", "右前", "右后"};
  for (int i = 1; i <= 4; ++i)
    lines.push_back(std::to_string(i) + "," + names[i - 1] + "," + b.x[i] + "," + b.y[i] + ",");
  std::string error;
  if (!WriteTextLines(ws.RootFile(kCornerFile), lines, &error)) {
    msgs.Error("结果文件写入失败：" + error);
    return false;
  }
  msgs.Info(kCornersSaved, "提示");
  return true;
}

}  // namespace rs
