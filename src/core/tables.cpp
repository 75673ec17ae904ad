#include "core/tables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/formats.h"
#include "core/mxk.h"
#include "platform/text_file.h"

namespace rs {

namespace {

std::string_view Trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// Splits one line at commas; a quoted field keeps its commas.
void SplitLine(std::string_view line, std::vector<std::string>& out) {
  if (Trim(line).empty()) return;
  size_t i = 0;
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::string field;
    if (i < line.size() && line[i] == '"') {
      size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) close = line.size();
      field = std::string(line.substr(i + 1, close - i - 1));
      size_t comma = line.find(',', close);
      out.push_back(field);
      if (comma == std::string_view::npos) return;
      i = comma + 1;
      continue;
    }
    size_t comma = line.find(',', i);
    std::string_view piece = comma == std::string_view::npos ? line.substr(i) : line.substr(i, comma - i);
    out.emplace_back(Trim(piece));
    if (comma == std::string_view::npos) return;
    i = comma + 1;
  }
}

// The shortest plain text of a value rounded to `decimals` (0, -450, 1234.5).
std::string RoundedPlain(double v, int decimals) { return FormatGeneral(RoundHalfEven(v, decimals)); }

}  // namespace

std::vector<std::string> SplitFields(std::string_view text) {
  std::vector<std::string> fields;
  for (const auto& line : SplitLines(text)) SplitLine(line, fields);
  return fields;
}

std::vector<std::vector<double>> ReadNumberRows(const fs::path& path, int fieldsPerRow) {
  std::vector<std::vector<double>> rows;
  auto text = ReadTextFile(path);
  if (!text) return rows;
  auto fields = SplitFields(*text);
  const size_t n = static_cast<size_t>(fieldsPerRow);
  for (size_t i = 0; i + n <= fields.size(); i += n) {
    std::vector<double> row(n);
    for (size_t k = 0; k < n; ++k) row[k] = TextToNumber(fields[i + k]);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string AlignmentLine(const LineElement& e) {
  return FormatFixed(e.k0, 3) + "," + FormatFixed(e.k1, 3) + "," + FormatFixed(e.x0, 4) + "," +
         FormatFixed(e.y0, 4) + "," + FormatFixed(e.azimuth, 6) + "," + RoundedPlain(e.r1, 6) + "," +
         RoundedPlain(e.r2, 6);
}

std::string ProfileLine(const ProfilePoint& p) {
  return FormatFixed(p.station, 3) + "," + FormatFixed(p.elevation, 4) + "," + RoundedPlain(std::fabs(p.radius), 4);
}

std::string WidthLine(const WidthRow& w) {
  return FormatFixed(w.station, 3) + "," + FormatFixed(w.band[0], 3) + "," + FormatFixed(w.band[1], 3) + "," +
         FormatFixed(w.band[2], 3);
}

std::string SlopeLine(const SlopeRow& s) {
  return FormatFixed(s.station, 3) + "," + RoundedPlain(s.band[0], 3) + "," + RoundedPlain(s.band[1], 3) + "," +
         RoundedPlain(s.band[2], 3);
}

namespace {
template <typename Row, typename LineFn>
bool WriteRows(const fs::path& path, const std::vector<Row>& rows, LineFn line, std::string* error) {
  std::vector<std::string> lines;
  lines.reserve(rows.size());
  for (const auto& r : rows) lines.push_back(line(r));
  return WriteTextLines(path, lines, error);
}
}  // namespace

bool WriteAlignment(const fs::path& path, const std::vector<LineElement>& rows, std::string* error) {
  return WriteRows(path, rows, AlignmentLine, error);
}
bool WriteProfile(const fs::path& path, const std::vector<ProfilePoint>& rows, std::string* error) {
  return WriteRows(path, rows, ProfileLine, error);
}
bool WriteWidthRows(const fs::path& path, const std::vector<WidthRow>& rows, std::string* error) {
  return WriteRows(path, rows, WidthLine, error);
}
bool WriteSlopeRows(const fs::path& path, const std::vector<SlopeRow>& rows, std::string* error) {
  return WriteRows(path, rows, SlopeLine, error);
}


std::string CheckTableFile(const fs::path& path, int fieldsPerRow) {
  auto text = ReadTextFile(path);
  if (!text) return {};
  auto lines = SplitLines(*text);
  const std::string name = PathToUtf8(path.filename());
  for (size_t i = 0; i < lines.size(); ++i) {
    if (Trim(lines[i]).empty()) continue;
    std::vector<std::string> fields;
    SplitLine(lines[i], fields);
    std::string where = name + " 第" + std::to_string(i + 1) + "行";
    if (static_cast<int>(fields.size()) != fieldsPerRow)
      return where + "应有" + std::to_string(fieldsPerRow) + "个数据，实有" + std::to_string(fields.size()) + "个：" +
             lines[i];
    for (const auto& f : fields)
      if (!ParseNumberStrict(f)) return where + "含有非数字的数据“" + f + "”：" + lines[i];
  }
  return {};
}

// ---------------------------------------------------------------------------
// The check of each parameter file kind.

namespace {

// Bounds of sane values: beyond them a number is a typo, and the geometry
// would overflow or run for hours on it.
constexpr double kMaxMagnitude = 1e9;       // any field, metres
constexpr double kMaxElementLength = 1e5;   // one line element, metres
constexpr double kContinuityTolerance = 0.001;  // metres between consecutive rows
constexpr double kAzimuthTolerance = 1.0 / 3600.0;  // degrees (1″)
constexpr size_t kMaxFindings = 20;         // per list; the rest are counted

std::string Fixed3(double v) { return FormatFixed(v, 3); }

std::string Where(std::string_view name, int line) {
  return std::string(name) + " 第" + std::to_string(line) + "行";
}

void Add(std::vector<std::string>& list, std::string text) {
  if (list.size() < kMaxFindings) list.push_back(std::move(text));
}

int LineOf(const std::vector<int>& lines, size_t i) {
  return i < lines.size() ? lines[i] : static_cast<int>(i) + 1;
}

// Difference of two azimuths in degrees, folded into [0, 180].
double AzimuthDifference(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 360.0);
  return d > 180.0 ? 360.0 - d : d;
}

}  // namespace

int FieldsPerRow(TableKind kind) {
  switch (kind) {
    case TableKind::Alignment: return 7;
    case TableKind::Profile: return 3;
    case TableKind::Width:
    case TableKind::Slope: return 4;
  }
  return 0;
}

TableKind TableKindOfFile(std::string_view fileName) {
  if (fileName == "平曲线参数.txt") return TableKind::Alignment;
  if (fileName == "竖曲线参数.txt") return TableKind::Profile;
  if (fileName == "左横.txt" || fileName == "右横.txt") return TableKind::Slope;
  return TableKind::Width;
}

std::string TableReport::Text() const {
  const auto& list = errors.empty() ? warnings : errors;
  std::string out;
  for (const auto& e : list) out += (out.empty() ? "" : "\r\n") + e;
  return out;
}

TableReport CheckAlignmentRows(const std::vector<LineElement>& rows, std::string_view name,
                               const std::vector<int>& lines, std::vector<ElementGeometry>* geometry) {
  TableReport r;
  std::vector<bool> sound(rows.size(), true);
  // What each sound element's points share, worked out once here for the
  // check and handed on to the caller.
  std::vector<ElementGeometry> local;
  std::vector<ElementGeometry>& g = geometry ? *geometry : local;
  g.assign(rows.size(), ElementGeometry{});
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& e = rows[i];
    // Location texts are made only when a finding needs them.
    auto at = [&] { return Where(name, LineOf(lines, i)); };
    if (!(e.k1 > e.k0)) {
      Add(r.errors, at() + "终点桩号" + Fixed3(e.k1) + "不大于起点桩号" + Fixed3(e.k0) + "，线元长度必须大于0");
      sound[i] = false;
    } else if (e.k1 - e.k0 > kMaxElementLength) {
      Add(r.errors, at() + "线元长度" + Fixed3(e.k1 - e.k0) + "米超出合理范围（" + FormatGeneral(kMaxElementLength) +
                        "米），请检查起终点桩号");
      sound[i] = false;
    }
    if (std::fabs(e.azimuth) > 360) {
      Add(r.errors, at() + "起点方位角" + FormatGeneral(e.azimuth) + "超出范围（D.MMSS格式，0～360）");
      sound[i] = false;
    }
    if (sound[i]) g[i] = ElementGeometry::Of(e);
  }
  for (size_t i = 1; i < rows.size(); ++i) {
    const auto& a = rows[i - 1];
    const auto& b = rows[i];
    // Location texts are made only when a finding needs them.
    auto at = [&] { return Where(name, LineOf(lines, i)); };
    auto prev = [&] { return "第" + std::to_string(LineOf(lines, i - 1)) + "行"; };
    if (b.k0 < a.k0) {
      Add(r.errors, at() + "起点桩号" + Fixed3(b.k0) + "小于" + prev() + "的起点桩号" + Fixed3(a.k0) +
                        "，线元须按桩号从小到大排列");
      continue;
    }
    if (b.k0 < a.k1 - kContinuityTolerance) {
      Add(r.errors, at() + "与" + prev() + "的线元重叠" + Fixed3(a.k1 - b.k0) + "米（" + prev() + "终点桩号" + Fixed3(a.k1) +
                        "，本行起点桩号" + Fixed3(b.k0) + "）");
      continue;
    }
    if (b.k0 > a.k1 + kContinuityTolerance) {
      Add(r.errors, at() + "与" + prev() + "的线元之间断开" + Fixed3(b.k0 - a.k1) + "米（" + prev() + "终点桩号" +
                        Fixed3(a.k1) + "，本行起点桩号" + Fixed3(b.k0) + "）");
      continue;
    }
    if (!sound[i - 1] || !sound[i]) continue;
    // Where the previous element really ends, against where this row says it
    // starts. A cheaper end point settles the usual case, a joint well within
    // the tolerance even allowing for its error; anything else is measured
    // from the exact end point.
    const EndEstimate guess = EstimateElementEnd(a, g[i - 1]);
    const double gx = guess.x - b.x0, gy = guess.y - b.y0;
    const double settled = 0.5 * kContinuityTolerance - guess.bound;
    if (!(settled > 0 && gx * gx + gy * gy < settled * settled)) {
      const ElementResult end = ComputeElementPoint(a, g[i - 1], a.k1, 0, 90);
      const double dx = end.centreX - b.x0, dy = end.centreY - b.y0;
      // Well within the tolerance the exact distance is not needed (hypot is slow).
      const bool wellWithin = dx * dx + dy * dy < 0.25 * kContinuityTolerance * kContinuityTolerance;
      const double jump = wellWithin ? 0.0 : std::hypot(dx, dy);
      if (jump > kContinuityTolerance)
        Add(r.warnings, std::string(name) + " " + prev() + "线元的终点与第" + std::to_string(LineOf(lines, i)) +
                            "行的起点坐标相差" + FormatFixed(jump, 4) + "米（计算时各行采用自己的起点）");
    }
    // The tangent at the end needs no integral: it comes from the element's
    // constants (the same arithmetic ComputeElementPoint uses for it).
    const double turn = AzimuthDifference(EndTangentDegrees(a, g[i - 1]), g[i].theta0 * 180.0 / kPi);
    if (turn > kAzimuthTolerance)
      Add(r.warnings, std::string(name) + " " + prev() + "线元的终点方位角与第" + std::to_string(LineOf(lines, i)) +
                          "行的起点方位角相差" + FormatFixed(turn * 3600.0, 2) + "″（计算时各行采用自己的起点方位角）");
  }
  // An element far longer than both its neighbours is most likely a typo in a station.
  for (size_t i = 0; i < rows.size() && rows.size() >= 2; ++i) {
    if (!sound[i]) continue;
    const double len = rows[i].k1 - rows[i].k0;
    double neighbour = 0;
    if (i > 0 && sound[i - 1]) neighbour = std::max(neighbour, rows[i - 1].k1 - rows[i - 1].k0);
    if (i + 1 < rows.size() && sound[i + 1]) neighbour = std::max(neighbour, rows[i + 1].k1 - rows[i + 1].k0);
    if (neighbour > 0 && len > 10000 && len > 50 * neighbour)
      Add(r.warnings, Where(name, LineOf(lines, i)) + "线元长度" + Fixed3(len) + "米远大于相邻线元（" +
                          Fixed3(neighbour) + "米），请检查起终点桩号");
  }
  return r;
}

TableReport CheckProfileRows(const std::vector<ProfilePoint>& rows, std::string_view name,
                             const std::vector<int>& lines) {
  TableReport r;
  bool ordered = true;
  for (size_t i = 0; i < rows.size(); ++i) {
    // Location texts are made only when a finding needs them.
    auto at = [&] { return Where(name, LineOf(lines, i)); };
    if (rows[i].radius < 0) Add(r.errors, at() + "竖曲线半径" + FormatGeneral(rows[i].radius) + "不能为负数");
    if (i > 0 && !(rows[i].station > rows[i - 1].station)) {
      Add(r.errors, at() + "变坡点桩号" + Fixed3(rows[i].station) + "不大于第" + std::to_string(LineOf(lines, i - 1)) +
                        "行的变坡点桩号" + Fixed3(rows[i - 1].station) + "，变坡点须按桩号从小到大排列");
      ordered = false;
    }
  }
  if (!ordered || !r.errors.empty() || rows.size() < 3) return r;
  // Each vertical curve spans its PVI station ± its tangent length; the
  // curves must not reach over the neighbouring PVI's curve (the ends have none).
  const size_t n = rows.size();
  std::vector<double> start(n), end(n);
  for (size_t k = 0; k < n; ++k) {
    double t = 0;
    if (k > 0 && k + 1 < n) {
      const double gIn = (rows[k].elevation - rows[k - 1].elevation) / (rows[k].station - rows[k - 1].station);
      const double gOut = (rows[k + 1].elevation - rows[k].elevation) / (rows[k + 1].station - rows[k].station);
      t = rows[k].radius * std::fabs(gOut - gIn) / 2.0;
    }
    start[k] = rows[k].station - t;
    end[k] = rows[k].station + t;
  }
  for (size_t k = 1; k < n; ++k) {
    if (start[k] < end[k - 1] - kContinuityTolerance) {
      const std::string prev = "第" + std::to_string(LineOf(lines, k - 1)) + "行";
      Add(r.errors, Where(name, LineOf(lines, k)) + "的竖曲线（起点" + Fixed3(start[k]) + "）与" + prev +
                        (k - 1 == 0 ? "（起点" + Fixed3(end[k - 1]) + "）" : "的竖曲线（终点" + Fixed3(end[k - 1]) + "）") +
                        "重叠，请检查半径或变坡点桩号");
    }
  }
  return r;
}

TableReport CheckStationRows(const std::vector<WidthRow>& rows, std::string_view name,
                             const std::vector<int>& lines) {
  TableReport r;
  for (size_t i = 1; i < rows.size(); ++i) {
    // Two rows at one station are an abrupt change there; a smaller station is out of order.
    if (rows[i].station < rows[i - 1].station)
      Add(r.errors, Where(name, LineOf(lines, i)) + "桩号" + Fixed3(rows[i].station) + "小于第" +
                        std::to_string(LineOf(lines, i - 1)) + "行的桩号" + Fixed3(rows[i - 1].station) +
                        "，须按桩号从小到大排列");
  }
  return r;
}

namespace {

// Splits one line at commas into views of it, as SplitLine does (a quoted
// field keeps its commas, blanks around a field are dropped); `out` is
// cleared first. The line is not blank.
void SplitLineViews(std::string_view line, std::vector<std::string_view>& out) {
  out.clear();
  const char* p = line.data();
  const char* const end = p + line.size();
  while (true) {
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    const char* comma;
    if (p < end && *p == '"') {
      const char* close = p + 1;
      while (close < end && *close != '"') ++close;
      out.emplace_back(p + 1, static_cast<size_t>(close - p - 1));
      comma = close;
      while (comma < end && *comma != ',') ++comma;
    } else {
      comma = p;
      while (comma < end && *comma != ',') ++comma;
      const char* e = comma;
      while (e > p && (e[-1] == ' ' || e[-1] == '\t')) --e;
      out.emplace_back(p, static_cast<size_t>(e - p));
    }
    if (comma == end) return;
    p = comma + 1;
  }
}

// True when no byte of the text is beyond ASCII (eight bytes at a time).
bool IsAscii(std::string_view s) {
  std::uint64_t any = 0;
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    any |= word;
  }
  for (; i < s.size(); ++i) any |= static_cast<unsigned char>(s[i]);
  return (any & 0x8080808080808080ull) == 0;
}

// A line of plain numbers only (no quotes, no exponents, at most 15 digits
// each, within the sane size): its `count` numbers, read as the field split
// and ParseNumberStrict read them. False for any other line, which then goes
// the general way (and gets its finding there).
bool ReadPlainRow(std::string_view line, size_t count, double* out) {
  size_t i = 0;
  const size_t n = line.size();
  for (size_t k = 0; k < count; ++k) {
    while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t used = ReadPlainDecimal(line.substr(i), out[k]);
    if (used == 0 || std::fabs(out[k]) > kMaxMagnitude) return false;
    i += used;
    while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (k + 1 < count) {
      if (i >= n || line[i] != ',') return false;
      ++i;
    }
  }
  return i == n;
}

bool IsBlank(std::string_view s) {
  for (char ch : s)
    if (ch != ' ' && ch != '\t') return false;
  return true;
}

// Reads a table's field stream, `FieldsPerRow(kind)` numbers per row, and
// hands each sound row to `store` (the numbers, its 1-based line number):
// what every reader of a kind shares before its rows are typed. Only the
// checks of single lines are made here; their findings are returned.
template <typename Store>
TableReport ParseFieldRows(TableKind kind, std::string_view bytes, std::string_view fileName, Store store) {
  TableReport report;
  const int fields = FieldsPerRow(kind);
  const size_t perRow = static_cast<size_t>(fields);
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  size_t extraErrors = 0;
  auto error = [&](std::string text) {
    if (report.errors.size() < kMaxFindings) report.errors.push_back(std::move(text));
    else ++extraErrors;
  };
  std::vector<std::string_view> parts;
  parts.reserve(perRow + 1);
  double row[7];
  std::string converted;
  int lineNo = 0;
  size_t pos = 0;
  const size_t size = bytes.size();
  while (pos < size) {
    // The line ends at the first CR or LF.
    const char* const from = bytes.data() + pos;
    const void* lf = std::memchr(from, '\n', size - pos);
    const size_t lfPos = lf ? static_cast<size_t>(static_cast<const char*>(lf) - bytes.data()) : size;
    const void* cr = std::memchr(from, '\r', lfPos - pos);
    const size_t endPos = cr ? static_cast<size_t>(static_cast<const char*>(cr) - bytes.data()) : lfPos;
    std::string_view raw = bytes.substr(pos, endPos - pos);
    if (endPos == size) pos = size;
    else pos = endPos + ((bytes[endPos] == '\r' && endPos + 1 < size && bytes[endPos + 1] == '\n') ? 2 : 1);
    ++lineNo;
    auto at = [&] { return Where(fileName, lineNo); };
    std::string_view line = raw;
    if (!IsAscii(raw) && !IsValidUtf8(raw)) {
      if (auto gb = ConvertEncoding(raw, "GB18030", "UTF-8")) {
        converted = std::move(*gb);
        line = converted;
      } else {
        // A byte that no encoding of these files explains (a dash of another
        // code page, a damaged copy): dropping it would change the number.
        error(at() + "含有无法识别的字符（不是UTF-8或GB18030编码的文字），请检查并重新输入该行");
        continue;
      }
    }
    if (IsBlank(line)) continue;
    if (ReadPlainRow(line, perRow, row)) {
      store(row, lineNo);
      continue;
    }
    SplitLineViews(line, parts);
    if (parts.size() != perRow) {
      error(at() + "应有" + std::to_string(fields) + "个数据，实有" + std::to_string(parts.size()) + "个：" +
            std::string(line));
      continue;
    }
    bool good = true;
    for (size_t k = 0; k < perRow && good; ++k) {
      auto v = ParseNumberStrict(parts[k]);
      if (!v) {
        error(at() + "第" + std::to_string(k + 1) + "个数据“" + std::string(parts[k]) + "”不是数字：" +
              std::string(line));
        good = false;
      } else if (std::fabs(*v) > kMaxMagnitude) {
        error(at() + "第" + std::to_string(k + 1) + "个数据“" + std::string(parts[k]) + "”超出合理范围：" +
              std::string(line));
        good = false;
      } else {
        row[k] = *v;
      }
    }
    if (good) store(row, lineNo);
  }
  if (extraErrors > 0) report.errors.push_back("……另有" + std::to_string(extraErrors) + "处错误");
  return report;
}

// Line breaks of the bytes, to size the rows before they are read.
size_t LineCount(std::string_view bytes) { return static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1; }

LineElement AlignmentOf(const double* r) { return {r[0], r[1], r[2], r[3], r[4], r[5], r[6]}; }
ProfilePoint ProfileOf(const double* r) { return {r[0], r[1], r[2]}; }
WidthRow WidthOf(const double* r) { return {r[0], {r[1], r[2], r[3]}}; }

// The typed rows of a kind after the checks of single lines and of the rows
// together; a table with errors gives no rows.
template <typename Row, typename Typed, typename Check>
std::vector<Row> CheckedRows(TableKind kind, std::string_view bytes, std::string_view fileName,
                             TableReport& report, Typed typed, Check check) {
  std::vector<Row> rows;
  std::vector<int> lines;
  const size_t expected = LineCount(bytes);
  rows.reserve(expected);
  lines.reserve(expected);
  report = ParseFieldRows(kind, bytes, fileName, [&](const double* r, int line) {
    rows.push_back(typed(r));
    lines.push_back(line);
  });
  if (report.ok()) report = check(rows, lines);
  if (!report.ok()) rows.clear();
  return rows;
}

}  // namespace

std::vector<LineElement> ParseAlignment(std::string_view bytes, std::string_view fileName, TableReport& report,
                                        std::vector<ElementGeometry>* geometry) {
  auto rows = CheckedRows<LineElement>(TableKind::Alignment, bytes, fileName, report, AlignmentOf,
                                       [&](const std::vector<LineElement>& r, const std::vector<int>& lines) {
                                         return CheckAlignmentRows(r, fileName, lines, geometry);
                                       });
  if (geometry && rows.empty()) geometry->clear();
  return rows;
}

std::vector<ProfilePoint> ParseProfile(std::string_view bytes, std::string_view fileName, TableReport& report) {
  return CheckedRows<ProfilePoint>(TableKind::Profile, bytes, fileName, report, ProfileOf,
                                   [&](const std::vector<ProfilePoint>& r, const std::vector<int>& lines) {
                                     return CheckProfileRows(r, fileName, lines);
                                   });
}

std::vector<WidthRow> ParseWidthRows(TableKind kind, std::string_view bytes, std::string_view fileName,
                                     TableReport& report) {
  return CheckedRows<WidthRow>(kind, bytes, fileName, report, WidthOf,
                               [&](const std::vector<WidthRow>& r, const std::vector<int>& lines) {
                                 return CheckStationRows(r, fileName, lines);
                               });
}

TableRows ParseTable(TableKind kind, std::string_view bytes, std::string_view fileName) {
  TableRows t;
  const size_t n = static_cast<size_t>(FieldsPerRow(kind));
  t.report = ParseFieldRows(kind, bytes, fileName, [&](const double* r, int line) {
    t.rows.emplace_back(r, r + n);
    t.lines.push_back(line);
  });
  if (t.report.ok()) {
    switch (kind) {
      case TableKind::Alignment: t.report = CheckAlignmentRows(AlignmentRows(t), fileName, t.lines); break;
      case TableKind::Profile: t.report = CheckProfileRows(ProfileRows(t), fileName, t.lines); break;
      case TableKind::Width:
      case TableKind::Slope: t.report = CheckStationRows(WidthRows(t), fileName, t.lines); break;
    }
  }
  if (!t.report.ok()) {
    t.rows.clear();
    t.lines.clear();
  }
  return t;
}

TableRows ReadTable(TableKind kind, const fs::path& path) {
  auto bytes = ReadFileBytes(path);
  if (!bytes) return {};
  return ParseTable(kind, *bytes, PathToUtf8(path.filename()));
}

TableReport CheckTable(TableKind kind, const fs::path& path) { return ReadTable(kind, path).report; }

std::vector<LineElement> AlignmentRows(const TableRows& t) {
  std::vector<LineElement> out;
  out.reserve(t.rows.size());
  for (const auto& r : t.rows) out.push_back({r[0], r[1], r[2], r[3], r[4], r[5], r[6]});
  return out;
}

std::vector<ProfilePoint> ProfileRows(const TableRows& t) {
  std::vector<ProfilePoint> out;
  out.reserve(t.rows.size());
  for (const auto& r : t.rows) out.push_back({r[0], r[1], r[2]});
  return out;
}

std::vector<WidthRow> WidthRows(const TableRows& t) {
  std::vector<WidthRow> out;
  out.reserve(t.rows.size());
  for (const auto& r : t.rows) out.push_back({r[0], {r[1], r[2], r[3]}});
  return out;
}

namespace {
// The bytes of a file and its name for the messages; a missing file is an empty, sound table.
std::optional<std::string> FileBytes(const fs::path& path, std::string& name) {
  name = PathToUtf8(path.filename());
  return ReadFileBytes(path);
}
}  // namespace

namespace {
// A table file read and checked by `parse` (bytes, file name, report); no rows
// when the file cannot be read.
template <class Parse>
auto ReadRowsOf(const fs::path& path, TableReport* report, Parse parse) {
  std::string name;
  auto bytes = FileBytes(path, name);
  TableReport r;
  decltype(parse(std::string_view(), name, r)) rows;
  if (bytes) rows = parse(*bytes, name, r);
  if (report) *report = std::move(r);
  return rows;
}
}  // namespace

std::vector<LineElement> ReadAlignment(const fs::path& path, TableReport* report) {
  return ReadRowsOf(path, report, [](std::string_view b, const std::string& n, TableReport& r) {
    return ParseAlignment(b, n, r);
  });
}

std::vector<ProfilePoint> ReadProfile(const fs::path& path, TableReport* report) {
  return ReadRowsOf(path, report, [](std::string_view b, const std::string& n, TableReport& r) {
    return ParseProfile(b, n, r);
  });
}

std::vector<WidthRow> ReadWidthRows(const fs::path& path, TableReport* report) {
  return ReadRowsOf(path, report, [](std::string_view b, const std::string& n, TableReport& r) {
    return ParseWidthRows(TableKindOfFile(n), b, n, r);
  });
}

}  // namespace rs
