/*
 * Edits grade-change points (station, elevation, radius) and builds the vertical curve result
 * table from them. The result table copies the editor's leading complete rows, then
 * ComputeProfileDerived fills grade, distance, tangent, straight-length and external-distance
 * columns. It reads stations back from the result table's own formatted text.
 */
#include "editors/profile_editor.h"

#include <cmath>

#include "core/formats.h"
#include "platform/messages.h"
#include "platform/text_file.h"

namespace rs {

namespace {
// Editor columns; the result table reuses the same indices for its first four columns.
constexpr int kStation = 1, kElevation = 2, kRadius = 3;
// Result table columns.
constexpr int kMark = 4, kDistance = 5, kGrade = 6, kStraight = 7, kT1 = 8, kT2 = 9, kExternal = 10;
}  // namespace

const std::vector<std::string>& ProfileHeaders() {
  static const std::vector<std::string> h = {"序号", "变坡点桩号", "变坡点高程", "变坡点半径"};
  return h;
}

const std::vector<int>& ProfileColumnTwips() {
  static const std::vector<int> w = {700, 1600, 1600, 1600};
  return w;
}

TextTable NewProfileTable() { return NewNumberedTable(kProfileCols, ProfileHeaders()); }

TextTable LoadProfileTable(const std::filesystem::path& file) {
  return LoadNumberedTable(file, kProfileCols, ProfileHeaders(),
                           [](TextTable& t, int n, const std::vector<std::string>& fields) {
    // Station gets 3 decimals and elevation 4; the radius is kept as typed.
    t.Set(n, kStation, FormatFixed(TextToNumber(fields[0]), 3));
    if (fields.size() > 1) t.Set(n, kElevation, FormatFixed(TextToNumber(fields[1]), 4));
    if (fields.size() > 2) t.Set(n, kRadius, fields[2]);
  });
}

std::vector<ProfilePoint> ProfileRowsToSave(const TextTable& t) {
  std::vector<ProfilePoint> rows;
  for (int r = 1; r < t.Rows(); ++r)
    if (t.Complete(r, kStation, kRadius))
      rows.push_back({t.Number(r, kStation), t.Number(r, kElevation), t.Number(r, kRadius)});
  return rows;
}

bool SaveProfileTable(const TextTable& t, const std::filesystem::path& file, Messages& msgs) {
  std::string error;
  if (!WriteProfile(file, ProfileRowsToSave(t), &error)) {
    msgs.Error("保存失败：" + error);
    return false;
  }
  msgs.Info("保存完毕！");
  return true;
}

bool ProfileDoubleClick(TextTable& t, int r) { return AppendRowOnDoubleClick(t, r, kStation, kRadius); }

const std::vector<std::string>& ProfileResultHeaders() {
  static const std::vector<std::string> h = {"序号",       "变坡点桩号", "变坡点高程", "变坡点半径",
                                             "凹凸",       "变坡点间距", "坡度(%)",    "直线段长",
                                             "切线长T1",   "切线长T2",   "外距E"};
  return h;
}

const std::vector<int>& ProfileResultColumnTwips() {
  static const std::vector<int> w = {600, 1600, 1200, 1200, 600, 1200, 1200, 1200, 1200, 1200, 1200};
  return w;
}

TextTable ProfileResultTable(const TextTable& editor, VcFormula formula) {
  TextTable t(std::max(editor.Rows(), 2), kProfileResultCols);
  t.SetHeader(ProfileResultHeaders());
  int i = 1;
  // Copies rows up to the first incomplete one. The radius is shown without its sign.
  for (; i < editor.Rows() && editor.Complete(i, kStation, kRadius); ++i) {
    t.Set(i, 0, editor.At(i, 0));
    t.Set(i, kStation, FormatStation(editor.Number(i, kStation), "K"));
    t.Set(i, kElevation, FormatGeneral(editor.Number(i, kElevation)));
    t.Set(i, kRadius, FormatGeneral(std::fabs(editor.Number(i, kRadius))));
  }
  // Header, the i - 1 copied points, and one empty row.
  t.SetRows(i + 1);
  ComputeProfileDerived(t, formula);
  return t;
}

void ComputeProfileDerived(TextTable& t, VcFormula formula) {
  // n is the number of points: rows minus the header and the trailing empty row.
  const int n = t.Rows() - 2;
  if (n <= 3) return;
  // Result stations are formatted with a "K" prefix, so only their digits are parsed back.
  auto station = [&](int r) { return TextToNumber(StationDigits(t.At(r, kStation))); };
  auto fixed3 = [](double v) { return FormatFixed(v, 3); };
  // Only interior points get a curve. Each pass also sets the next row's grade and straight
  // length, which the next pass overwrites except at the last point.
  for (int j = 2; j <= n - 1; ++j) {
    double r = t.Number(j, kRadius);
    // A zero radius is replaced by a tiny one so the external distance below does not divide by
    // zero.
    if (r == 0) r = 0.0001;
    const double l1 = station(j) - station(j - 1);
    const double l2 = station(j + 1) - station(j);
    // A zero distance leaves its grade, and everything built on it, as it was.
    if (l1 != 0) t.Set(j, kDistance, fixed3(l1));
    if (l2 != 0) t.Set(j + 1, kDistance, fixed3(l2));
    if (l1 == 0 || l2 == 0) continue;
    // Grades are in percent; for example, a 3 m rise over 150 m gives 2.
    const double g1 = 100 * (t.Number(j, kElevation) - t.Number(j - 1, kElevation)) / l1;
    const double g2 = 100 * (t.Number(j + 1, kElevation) - t.Number(j, kElevation)) / l2;
    double t1, t2, e, previous;
    if (formula == VcFormula::Traditional) {
      // For example, R 10000 with grades 2 and -1 gives T = 10000·3/200 = 150 and E = 150²/10000/2
      // = 1.125.
      t1 = t2 = r * std::fabs(g1 - g2) / 200;
      e = t1 * t1 / r / 2;
      // Tangents are equal here, so the previous point's T1 is the length it uses on this side.
      previous = t.Number(j - 1, kT1);
    } else {
      const double a1 = std::atan(g1 / 100), a2 = std::atan(g2 / 100);
      // The tangent length along the grade is R·tan of half the grade angle change; its cosine
      // gives the horizontal T1 and T2.
      const double c = std::fabs(r * std::tan((a1 - a2) / 2));
      t1 = c * std::cos(a1);
      t2 = c * std::cos(a2);
      e = std::fabs(r * (1 / std::cos(a1 / 2 - a2 / 2) - 1));
      previous = t.Number(j - 1, kT2);
    }
    t.Set(j, kMark, g1 > g2 ? "凸" : "凹");
    t.Set(j, kGrade, fixed3(g1));
    // The straight is the point spacing minus this curve's tangent and the previous curve's
    // tangent on the same side.
    t.Set(j, kStraight, fixed3(l1 - t1 - previous));
    t.Set(j, kT1, fixed3(t1));
    t.Set(j, kT2, fixed3(t2));
    t.Set(j, kExternal, fixed3(e));
    t.Set(j + 1, kGrade, fixed3(g2));
    t.Set(j + 1, kStraight, fixed3(l2 - t2));
  }
}

}  // namespace rs
