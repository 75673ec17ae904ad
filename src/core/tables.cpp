#include "core/tables.h"

#include <cmath>

#include "core/formats.h"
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
  auto text = ReadTextFile(path);
  if (!text) return {};
  return ParseNumberRows(*text, fieldsPerRow);
}

std::vector<std::vector<double>> ParseNumberRows(std::string_view text, int fieldsPerRow) {
  std::vector<std::vector<double>> rows;
  auto fields = SplitFields(text);
  const size_t n = static_cast<size_t>(fieldsPerRow);
  for (size_t i = 0; i + n <= fields.size(); i += n) {
    std::vector<double> row(n);
    for (size_t k = 0; k < n; ++k) row[k] = TextToNumber(fields[i + k]);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<LineElement> ReadAlignment(const fs::path& path) {
  std::vector<LineElement> out;
  for (const auto& r : ReadNumberRows(path, 7)) out.push_back({r[0], r[1], r[2], r[3], r[4], r[5], r[6]});
  return out;
}

std::vector<ProfilePoint> ReadProfile(const fs::path& path) {
  std::vector<ProfilePoint> out;
  for (const auto& r : ReadNumberRows(path, 3)) out.push_back({r[0], r[1], r[2]});
  return out;
}

std::vector<WidthRow> ReadWidthRows(const fs::path& path) {
  std::vector<WidthRow> out;
  for (const auto& r : ReadNumberRows(path, 4)) out.push_back({r[0], {r[1], r[2], r[3]}});
  return out;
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

}  // namespace rs
