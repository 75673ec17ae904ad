#include "core/tables.h"

#include <algorithm>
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

// Calls fn with each field of one line, split at commas; a quoted field keeps
// its commas. A blank line has no fields.
template <typename Fn>
void ForEachField(std::string_view line, Fn&& fn) {
  if (Trim(line).empty()) return;
  size_t i = 0;
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i < line.size() && line[i] == '"') {
      size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) close = line.size();
      fn(line.substr(i + 1, close - i - 1));
      size_t comma = line.find(',', close);
      if (comma == std::string_view::npos) return;
      i = comma + 1;
      continue;
    }
    size_t comma = line.find(',', i);
    std::string_view piece = comma == std::string_view::npos ? line.substr(i) : line.substr(i, comma - i);
    fn(Trim(piece));
    if (comma == std::string_view::npos) return;
    i = comma + 1;
  }
}

void SplitLine(std::string_view line, std::vector<std::string>& out) {
  ForEachField(line, [&](std::string_view f) { out.emplace_back(f); });
}

// Calls fn with each line of a text and its 0-based number (line ends CR LF, LF or CR).
template <typename Fn>
void ForEachLine(std::string_view text, Fn&& fn) {
  size_t start = 0, number = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      fn(text.substr(start, i - start), number++);
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) fn(text.substr(start), number);
}

// The shortest plain text of a value rounded to `decimals` (0, -450, 1234.5).
std::string RoundedPlain(double v, int decimals) { return FormatGeneral(RoundHalfEven(v, decimals)); }

}  // namespace

std::vector<std::string> SplitFields(std::string_view text) {
  std::vector<std::string> fields;
  ForEachLine(text, [&](std::string_view line, size_t) { SplitLine(line, fields); });
  return fields;
}

std::vector<std::vector<double>> ReadNumberRows(const fs::path& path, int fieldsPerRow) {
  auto text = ReadTextFile(path);
  if (!text) return {};
  return ParseNumberRows(*text, fieldsPerRow);
}

std::vector<std::vector<double>> ParseNumberRows(std::string_view text, int fieldsPerRow) {
  // One pass over the field stream, no copies of the fields.
  std::vector<std::vector<double>> rows;
  const size_t n = static_cast<size_t>(fieldsPerRow);
  if (n == 0) return rows;
  std::vector<double> row;
  row.reserve(n);
  ForEachLine(text, [&](std::string_view line, size_t) {
    ForEachField(line, [&](std::string_view field) {
      row.push_back(TextToNumber(field));
      if (row.size() == n) {
        rows.push_back(row);
        row.clear();
      }
    });
  });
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


ParsedTable ParseTable(std::string_view text, int fieldsPerRow, std::string_view fileName) {
  ParsedTable t;
  const size_t n = static_cast<size_t>(std::max(fieldsPerRow, 0));
  t.fieldsPerRow = n;
  t.values.reserve(text.size() / 8);
  ForEachLine(text, [&](std::string_view line, size_t i) {
    size_t count = 0;
    std::string_view bad;
    bool hasBad = false;
    ForEachField(line, [&](std::string_view f) {
      ++count;
      double v;
      if (ParsePlainDecimal(f, v)) {
        // the common field: checked and read in one pass
      } else if (auto strict = ParseNumberStrict(f)) {
        v = *strict;
      } else {
        v = TextToNumber(f);
        if (!hasBad) {
          hasBad = true;
          bad = f;
        }
      }
      t.values.push_back(v);
    });
    if (!t.problem.empty() || count == 0) return;
    std::string where = std::string(fileName) + " 第" + std::to_string(i + 1) + "行";
    if (static_cast<int>(count) != fieldsPerRow)
      t.problem = where + "应有" + std::to_string(fieldsPerRow) + "个数据，实有" + std::to_string(count) + "个：" +
                  std::string(line);
    else if (hasBad)
      t.problem = where + "含有非数字的数据“" + std::string(bad) + "”：" + std::string(line);
  });
  if (n == 0) t.values.clear();
  else t.values.resize(t.values.size() / n * n);  // an incomplete last row is dropped
  return t;
}

std::string CheckTableFile(const fs::path& path, int fieldsPerRow) {
  auto text = ReadTextFile(path);
  if (!text) return {};
  return ParseTable(*text, fieldsPerRow, PathToUtf8(path.filename())).problem;
}

}  // namespace rs
