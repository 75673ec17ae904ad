/*
 * Solves a line element from its two end points and end radii. SolveTwoPointSpiral sorts it into
 * straight, arc or spiral, derives the length or parameter A, the total turn and both tangent
 * azimuths, and checks a spiral by placing it with mxk.ElementPoint. TwoPointSpiralPoint stakes
 * points on a solved element, and the other functions append input and report records, reload the
 * first input record and build the help text. Every result is read from mxk.InverseRecord or
 * mxk.StakeRecord right after the call that filled it.
 */
#include "calculators/two_point_spiral.h"

#include <cmath>
#include <vector>

#include "calculators/calc_common.h"
#include "core/formats.h"
#include "core/mxk.h"
#include "platform/messages.h"
#include "platform/text_file.h"

namespace rs {

namespace {

// Note shows an information box and Fail a critical one.
void Note(Messages& msgs, const std::string& text, const std::string& title = kDefaultTitle) {
  msgs.Show({text, title, MsgIcon::Information, MsgButtons::Ok});
}
void Fail(Messages& msgs, const std::string& text, const std::string& title = kDefaultTitle) {
  msgs.Show({text, title, MsgIcon::Critical, MsgButtons::Ok});
}

// A box read as a whole number text; anything else counts as 0.
double WholeNumber(const std::string& text) { return ParseNumberStrict(text).value_or(0.0); }

std::string SignedAngleText(double sign, double degrees) {
  // Any sign not above zero, zero included, writes a minus.
  return (sign > 0 ? "+" : "-") + DegreesToText(degrees);
}

std::string Blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }
std::string Repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

std::string JoinCrLf(const std::vector<std::string>& lines) {
  // No separator follows the last line.
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += "\r\n";
    out += lines[i];
  }
  return out;
}

// Appends lines in one write, so a record is never written half.
bool AppendLines(const std::filesystem::path& file, const std::vector<std::string>& lines, Messages& msgs) {
  std::string error;
  if (AppendTextLine(file, JoinCrLf(lines), &error)) return true;
  Fail(msgs, error, "错误提示");
  return false;
}

// An item of the input file: blanks and enclosing quotes removed.
std::string Item(std::string_view text) {
  text = TrimBlanks(text);
  // One pair of quotes is removed, only when both ends carry one.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  return std::string(text);
}

std::vector<std::string> Items(std::string_view line) {
  // Splits on every comma without quote handling. "1,,2" gives three items with an empty middle
  // one, and a line without a comma gives one item, so the result is never empty.
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t comma = line.find(',', start);
    out.push_back(Item(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

}  // namespace

TwoPointSpiralResult SolveTwoPointSpiral(const TwoPointSpiralInput& in, Mxk& mxk, Messages& msgs) {
  TwoPointSpiralResult res;  // all four result texts empty
  if (in.x1.empty() || in.y1.empty() || in.r1.empty() || in.x2.empty() || in.y2.empty() || in.r2.empty()) {
    Note(msgs, "缺少数据，已知数据“X1、Y1、R1、X2、Y2、R2”不能为空数据，必须全部输入！");
    return res;
  }
  const double x1 = WholeNumber(in.x1), y1 = WholeNumber(in.y1), r1 = WholeNumber(in.r1);
  const double x2 = WholeNumber(in.x2), y2 = WholeNumber(in.y2), r2 = WholeNumber(in.r2);
  // Cell(1) is used as the distance and Cell(3) as the azimuth from the first point to the second.
  mxk.PointInverse(x1, y1, x2, y2);
  const double chord = mxk.InverseRecord.Cell(1);
  const double theta = mxk.InverseRecord.Cell(3);
  if (chord == 0) {  // no chord, no direction: every kind of element is undetermined
    Fail(msgs, "起点与终点坐标相同，无法确定线元的方向，请检查数据！", "错误提示");
    return res;
  }

  // Both radii zero: the chord is the length, and the typed length is only compared with it.
  if (r1 == 0 && r2 == 0) {  // straight
    Note(msgs, "直线！");
    if (std::fabs(chord - TextToNumber(in.l)) > 0.001)
      Note(msgs, "您输入的起终点直线距离≠线元长度，已经帮您校正，请检查数据,重新计算！");
    res.l = FormatFixed(chord, 4);
    res.q1 = res.q2 = DegreesToText(theta);
    res.o = "0°00′00.00″";
    return res;
  }

  // r1 is not zero here, since equal zero radii returned as a straight.
  if (r1 == r2) {  // circular arc: always the shorter one between the points
    Note(msgs, "输入的起终点半径相等，属于圆曲线>！");
    // For example, chord 100 and radius 200 give q = 0.25, a central angle of 2·asin 0.25 = 0.5054
    // rad, o = 28.955° and an arc of 101.07 m. The start tangent lies half of o before the chord
    // azimuth, on the side of the radius sign.
    const double q = TextToNumber(FormatGeneral(chord / 2.0 / r1));
    const double alpha = 2.0 * ArcSin(std::fabs(q));
    const double o = 180.0 * alpha / kPi;
    const double s = SignOf(r1);
    const double f1 = NormalizeDegrees(theta - s * o / 2.0);
    const double f2 = NormalizeDegrees(f1 + s * o);
    const double arcLength = alpha * std::fabs(r1);
    // A chord longer than the diameter has no arc, so only the length box is filled.
    if (chord <= 2.0 * std::fabs(r1)) {
      if (std::fabs(arcLength - TextToNumber(in.l)) > 0.001)
        Note(msgs, "您输入的曲线长≠圆弧长，已经帮您校正，请检查数据！");
      res.l = FormatFixed(arcLength, 4);
      res.q1 = DegreesToText(f1);
      res.q2 = DegreesToText(f2);
      res.o = SignedAngleText(r1, o);
    } else {
      Note(msgs, "您输入的数据的玄长已超过圆直径长度，请检查您数据的真实存在性和正确性！");
      res.l = FormatFixed(arcLength, 4);
    }
    return res;
  }

  // Spiral.
  if (in.l.empty()) {
    Note(msgs, "已知数据“曲线长L”不能为空”");
    return res;
  }
  const auto lengthValue = ParseNumberStrict(in.l);
  if (!lengthValue) {
    Note(msgs, "已知数据“曲线长L”必须全部为“数字”，不能包含“文字或字母”");
    return res;
  }
  const double length = *lengthValue;
  // a is the parameter A and o the total turn in degrees: half the length times the sum of the end
  // curvatures.
  double a, o;
  if (r1 == 0) {  // complete spiral out of a straight
    // A² = R·L and o = L/(2R), so R2 = 200 and L = 50 give A = 100 and o = 7.162°.
    a = std::sqrt(std::fabs(r2 * length));
    o = 180.0 * std::fabs(length / r2 / 2.0) / kPi;
    Note(msgs, " 完整缓和曲线！");
  } else if (r2 == 0) {  // complete spiral into a straight
    a = std::sqrt(std::fabs(r1 * length));
    o = 180.0 * std::fabs(length / r1 / 2.0) / kPi;
    Note(msgs, "完整缓和曲线！");
  } else if (r1 > 0 && r2 < 0) {
    Fail(msgs, "输入的起终点半径，要不全为正，要不全为负！", "错误提示");
    return res;
  } else if (r2 > 0 && r1 < 0) {
    Note(msgs, "输入的起终点半径，要不全为正，要不全为负！");
    return res;
  } else {  // incomplete spiral or egg-shaped curve
    a = std::sqrt(std::fabs(r1 * r2 * length / (r1 - r2)));
    o = 180.0 * (std::fabs(length / r1 / 2.0) + std::fabs(length / r2 / 2.0)) / kPi;
    Note(msgs, "不完整缓和曲线/卵形曲线/回旋曲线！");
  }
  // A chord cannot exceed its element's length, so such data are refused before the trial
  // placement.
  if (chord > length) {
    Note(msgs, "您输入的数据的两点距离>线元长度，请检查您数据的真实性和存在性！");
    return res;
  }
  // The same element turning right from north: the chord's deflection from the start tangent.
  mxk.ElementPoint(length, 0, 90, 0, length, x1, y1, 0, std::fabs(r1), std::fabs(r2));
  mxk.PointInverse(x1, y1, mxk.StakeRecord.Cell(1), mxk.StakeRecord.Cell(2));
  const double delta = mxk.InverseRecord.Cell(3);
  // The element of that length and those radii spans a chord of its own: when
  // the given end point is not at its end, no such element joins the points.
  const double misfit = std::fabs(mxk.InverseRecord.Cell(1) - chord);
  // Written with ! so a misfit that is not a number is refused too; the tolerance is 1 mm.
  if (!(misfit <= 0.001)) {
    Fail(msgs,
         "按曲线长L和起终点半径算得的终点与输入的终点不符，相差" + FormatFixed(misfit, 4) +
             "m（两点距离" + FormatFixed(chord, 4) + "m，该线元的弦长" + FormatFixed(mxk.InverseRecord.Cell(1), 4) +
             "m），请检查数据！",
         "错误提示");
    return res;
  }
  // The radii share one sign here, and s = −1 turns both the deflection and the turn to the left.
  const double s = (r1 >= 0 && r2 >= 0) ? 1.0 : -1.0;
  const double f1 = NormalizeDegrees(theta - s * delta);
  const double f2 = NormalizeDegrees(f1 + s * o);
  res.a = FormatFixed(a, 6);
  res.q1 = DegreesToText(f1);
  res.q2 = DegreesToText(f2);
  res.o = SignedAngleText(s, o);
  return res;
}

TwoPointSpiralPointResult TwoPointSpiralPoint(const TwoPointSpiralPointInput& in, Mxk& mxk) {
  const auto& e = in.element;
  // The start azimuth arrives as °′″ text and is converted to D.MMSS; the point is found by
  // distance from station 0 of the element.
  const double azimuth = TextToNumber(ConvertAngle(std::string_view(in.startAzimuth), 5).text);
  mxk.ElementPoint(TextToNumber(in.distance), TextToNumber(in.offset), TextToNumber(in.angle), 0,
                   TextToNumber(e.l), TextToNumber(e.x1), TextToNumber(e.y1), azimuth, TextToNumber(e.r1),
                   TextToNumber(e.r2));
  return {FormatFixed(mxk.StakeRecord.Cell(1), 4), FormatFixed(mxk.StakeRecord.Cell(2), 4),
          mxk.StakeRecord.azimuthText};
}

bool SaveTwoPointSpiralInput(const std::filesystem::path& file, const TwoPointSpiralInput& in,
                             std::chrono::system_clock::time_point now, Messages& msgs) {
  if (in.x1.empty() || in.y1.empty() || in.r1.empty() || in.x2.empty() || in.y2.empty() || in.r2.empty()) {
    Fail(msgs, "保存的数据全为空，请输入数据后再保存！", "错误提示！");
    return false;
  }
  // A six-line record whose second to fourth lines are the ones LoadTwoPointSpiralInput reads back
  // by position.
  const std::vector<std::string> lines = {
      Blanks(2) + "坐标X" + Blanks(5) + "坐标Y" + Blanks(3) + "半径R",
      in.x1 + "," + in.y1 + "," + in.r1,
      in.x2 + "," + in.y2 + "," + in.r2,
      in.l,
      Blanks(30) + DateWithWeekday(now),
      Repeat('~', 55),
  };
  if (!AppendLines(file, lines, msgs)) return false;
  Note(msgs, "数据保存完毕！");
  return true;
}

std::optional<TwoPointSpiralInput> LoadTwoPointSpiralInput(const std::filesystem::path& file, Messages& msgs) {
  const std::vector<std::string> lines = ReadTextLines(file);
  // The first item is the header line, which holds no comma.
  if (lines.empty() || Items(lines[0]).front().empty()) {
    Fail(msgs, "读取的数据为空，或在线路放样目录下没有找到“" + std::string(kTwoPointSpiralInputFile) + "”文件！",
         "错误提示！");
    Note(msgs, "“" + std::string(kTwoPointSpiralInputFile) +
                   "”的数据格式为：\r\n第一行：表头（坐标X  坐标Y  半径R）\r\n第二行：起点X1,Y1,R1\r\n"
                   "第三行：终点X2,Y2,R2\r\n第四行：曲线长L");
    return std::nullopt;
  }
  // Only the second to fourth lines of the file are read, so with appended records the first one
  // saved is loaded; missing lines or items give empty texts.
  auto line = [&](size_t i) { return i < lines.size() ? Items(lines[i]) : std::vector<std::string>{}; };
  auto at = [](const std::vector<std::string>& v, size_t i) { return i < v.size() ? v[i] : std::string(); };
  const auto start = line(1), end = line(2), length = line(3);
  TwoPointSpiralInput in{at(start, 0), at(start, 1), at(start, 2), at(end, 0), at(end, 1), at(end, 2), at(length, 0)};
  Note(msgs, "揪心参数导入完毕！");
  return in;
}

bool SaveTwoPointSpiralReport(const std::filesystem::path& file, const TwoPointSpiralInput& in,
                              const TwoPointSpiralResult& r, std::chrono::system_clock::time_point now,
                              Messages& msgs) {
  const std::vector<std::string> lines = {
      "",
      DateWithWeekday(now),
      "",
      "已知条件",
      "起点坐标X1：" + in.x1 + Blanks(5) + "起点坐标Y1：" + in.y1 + Blanks(5) + "起点半径R1：" + in.r1,
      "终点坐标X2：" + in.x2 + Blanks(5) + "终点坐标Y2：" + in.y2 + Blanks(5) + "终点半径R2：" + in.r2,
      "缓和曲线长：" + in.l,
      "",
      "计算结果 ",
      "曲线参数A： " + r.a + Blanks(17) + "起点方位角F1：" + r.q1,
      "曲线总转角: " + r.o + Blanks(12) + "终点方位角F2：" + r.q2,
      "",
      "以上数据仅供参数,请自己结合设计验证！",
      Blanks(40) + "—— 线路放样",
      "",
      Repeat('~', 76),
  };
  if (!AppendLines(file, lines, msgs)) return false;
  Note(msgs, "计算结果保存完毕！");
  return true;
}

std::string TwoPointSpiralHelp(std::chrono::system_clock::time_point now) {
  // The help text gets a final CRLF that JoinCrLf leaves out.
  return JoinCrLf({
      Blanks(12) + "现在时刻：" + DateWithWeekday(now),
      "说明：",
      "1、本程序已知数据,",
      "   回旋曲线起点A坐标（X1、Y1），起点半径（R1）",
      "   回旋曲线终点B坐标（X2、Y2），终点半径（R2）",
      "   回旋曲线长度L:<直线和圆的曲线长可以不输入>",
      "2、本程序求解数据",
      "   回旋曲线参数A",
      "   回旋曲线总转角O",
      "   起点切线方位角F1",
      "   终点切线方位角F2",
      "3、本程序仅能计算符合实际工程中出现的回旋曲线",
      "4、比如这种理论上存在的回旋曲线不能计算",
      "   曲线类型：缓和曲线       偏向：右偏",
      "   起点坐标：XN:337.217 YE:280.748",
      "   终点坐标：XN:527.187 YE:283.143",
      "   起点方位：300°56′00.9″",
      "   终点方位：154°11′08.4″",
      "   曲线参数：A 136.424  S -368.510",
      "   起点半径：5000.000",
      "   终点半径：50.000",
      "",
      Blanks(24) + "—— 线路放样",
  }) + "\r\n";
}

}  // namespace rs
