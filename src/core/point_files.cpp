/*
 * Writes and reads the point files exchanged with field instruments. PointFileBytes works on its
 * own copy of the points, makes their names unique and formats them, and WritePointFile writes
 * those bytes atomically. On the reading side, ReadFieldPoints rejects oversized files and hands
 * the bytes to ParseFieldPoints, which picks LandXML, the headed csv form or the headerless dat
 * form in that order and refuses a headerless ".csv". CsvFields serves both the csv and dat
 * readers, and each parsed point keeps its source text in the lines list.
 */
#include "core/point_files.h"

#include <cmath>
#include <set>

#include "core/formats.h"
#include "core/xml_tree.h"
#include "platform/text_file.h"

namespace rs {

namespace {

constexpr const char* kCsvHeader = "点名,X,Y,Z,编码";
// 512 MiB, that is 536,870,912 bytes.
constexpr std::uintmax_t kMaxPointFileBytes = 512ull << 20;

// Lowers ASCII letters only, so multibyte UTF-8 text passes through unchanged.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Quotes a field only when it holds a comma, a quote, CR or LF, doubling inner quotes: a"b becomes
// "a""b".
std::string CsvField(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Fields of one CSV line, with double quotes honoured.
std::vector<std::string> CsvFields(std::string_view line) {
  // Starts with one empty field, so even an empty line yields f[0], which the readers index
  // without a check; a trailing comma adds a final empty field: a,"b,c", gives a | b,c | (empty).
  std::vector<std::string> f(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      // Inside quotes, "" is one literal quote and a lone quote closes the quoting.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        f.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        f.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      f.emplace_back();
    } else {
      f.back() += c;
    }
  }
  return f;
}

// Only spaces and tabs are trimmed; an all-blank string gives an empty string.
std::string Trim(std::string_view s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string_view::npos) return {};
  size_t b = s.find_last_not_of(" \t");
  return std::string(s.substr(a, b - a + 1));
}

std::string Where(const std::string& file, int line, const char* field) {
  return file + " 第" + std::to_string(line) + "行 " + field;
}

// Rejects NaN and infinities as well as text that is not strictly a number; v is left unchanged on
// failure.
bool StrictNumber(const std::string& text, double& v) {
  auto n = ParseNumberStrict(Trim(text));
  if (!n || !std::isfinite(*n)) return false;
  v = *n;
  return true;
}

}  // namespace

std::optional<PointFormat> ParsePointFormat(std::string_view text) {
  std::string t = Lower(text);
  if (t == "csv") return PointFormat::Csv;
  if (t == "dat") return PointFormat::Dat;
  if (t == "landxml") return PointFormat::LandXml;
  return std::nullopt;
}

const char* PointFormatExtension(PointFormat f) {
  switch (f) {
    case PointFormat::Csv: return ".csv";
    case PointFormat::Dat: return ".dat";
    case PointFormat::LandXml: return ".xml";
  }
  return ".dat";
}

// Station and offset are both rounded half-even to 3 decimals first, so an offset of 0.0004 rounds
// to 0 and gets no side; a negative offset takes 左 and a positive one 右, followed by its absolute
// value.
std::string StakePointName(double station, double offset, std::string_view prefix) {
  std::string name = FormatStationSigned(RoundHalfEven(station, 3), prefix);
  const double d = RoundHalfEven(offset, 3);
  if (d != 0) name += (d < 0 ? "左" : "右") + FormatGeneral(std::fabs(d));
  return name;
}

void MakeNamesUnique(std::vector<FieldPoint>& points) {
  std::set<std::string> used;
  // Every original name is reserved before any renaming, so a generated name never takes one that
  // appears later: for A, A, A-2 the second A skips A-2 and becomes A-3, and the later A-2 is
  // kept.
  for (const auto& p : points) used.insert(p.name);
  std::set<std::string> seen;
  for (auto& p : points) {
    if (seen.insert(p.name).second) continue;
    for (int n = 2;; ++n) {
      std::string candidate = p.name + "-" + std::to_string(n);
      if (!used.count(candidate)) {
        p.name = candidate;
        used.insert(candidate);
        seen.insert(candidate);
        break;
      }
    }
  }
}

fs::path PointFileBeside(const fs::path& resultFile, PointFormat format) {
  return UniqueFileName(resultFile.parent_path(), PathToUtf8(resultFile.stem()) + "【放样点】",
                        PointFormatExtension(format));
}

std::string PointFileBytes(std::vector<FieldPoint> points, PointFormat format) {
  MakeNamesUnique(points);
  // A point without elevation leaves the Z field empty, keeping the same column count on every
  // line.
  auto z = [](const FieldPoint& p) { return p.hasZ ? FormatFixed(p.z, 4) : std::string(); };
  std::string out;
  switch (format) {
    case PointFormat::Csv:
      // UTF-8 byte-order mark.
      out = "\xEF\xBB\xBF";
      out += kCsvHeader;
      out += "\r\n";
      for (const auto& p : points)
        out += CsvField(p.name) + "," + FormatFixed(p.x, 4) + "," + FormatFixed(p.y, 4) + "," + z(p) + "," +
               CsvField(p.code) + "\r\n";
      return out;
    case PointFormat::Dat:
      // Columns are name, code, Y, X, Z, with Y and X in reverse order from the csv form; the text
      // is converted to GB18030 at the end.
      for (const auto& p : points)
        out += CsvField(p.name) + "," + CsvField(p.code) + "," + FormatFixed(p.y, 4) + "," + FormatFixed(p.x, 4) +
               "," + z(p) + "\r\n";
      return Utf8ToGb18030(out);
    case PointFormat::LandXml:
      out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\" version=\"1.2\">\n"
            "  <Units>\n"
            "    <Metric areaUnit=\"squareMeter\" linearUnit=\"meter\" volumeUnit=\"cubicMeter\" "
            "temperatureUnit=\"celsius\" pressureUnit=\"milliBars\" angularUnit=\"decimal degrees\" "
            "directionUnit=\"decimal degrees\"/>\n"
            "  </Units>\n"
            "  <CgPoints>\n";
      for (const auto& p : points) {
        out += "    <CgPoint name=\"" + XmlEscape(p.name) + "\"";
        // The code attribute is written only when the code is not empty, and elevation only when
        // hasZ is set.
        if (!p.code.empty()) out += " code=\"" + XmlEscape(p.code) + "\"";
        out += ">" + FormatFixed(p.x, 4) + " " + FormatFixed(p.y, 4);
        if (p.hasZ) out += " " + FormatFixed(p.z, 4);
        out += "</CgPoint>\n";
      }
      out += "  </CgPoints>\n</LandXML>\n";
      return out;
  }
  // Reached only for a value outside the enum, giving an empty string.
  return out;
}

bool WritePointFile(const fs::path& path, const std::vector<FieldPoint>& points, PointFormat format,
                    std::string* error) {
  return WriteFileAtomic(path, PointFileBytes(points, format), error);
}

FieldPoint ParseDatLine(std::string_view line) {
  FieldPoint p;
  std::vector<std::string> f = CsvFields(line);
  p.name = f[0];
  if (f.size() > 1) p.code = Trim(f[1]);
  if (f.size() > 2) p.y = TextToNumber(f[2]);
  if (f.size() > 3) p.x = TextToNumber(f[3]);
  if (f.size() > 4) {
    p.z = TextToNumber(f[4]);
    p.hasZ = f[4].find_first_not_of(" \t") != std::string::npos;
  }
  // At least five fields are needed; any unreadable point has all three coordinates zeroed, so no
  // partly parsed value survives.
  p.readable = f.size() > 4 && ParseNumberStrict(f[2]) && ParseNumberStrict(f[3]) && ParseNumberStrict(f[4]);
  if (!p.readable) p.x = p.y = p.z = 0;
  return p;
}

PointFileContent ParseFieldPoints(std::string_view bytes, const std::string& file) {
  PointFileContent pc;
  const std::string text = DecodeText(bytes);
  const size_t first = text.find_first_not_of(" \t\r\n");
  // The extension test ignores case, so ".XML" also selects LandXML.
  const bool xmlByName = Lower(file).ends_with(".xml");
  if (xmlByName || (first != std::string::npos && text[first] == '<')) {
    pc.format = PointFormat::LandXml;
    // Expat decodes by the declaration; give it the raw bytes.
    XmlDocument doc = ParseXml(bytes);
    if (!doc.root) {
      pc.error = file + "：不是有效的XML文件（" + doc.error + "）";
      return pc;
    }
    // Depth-first walk; children are pushed in reverse so CgPoints come out in document order, and
    // nothing below a CgPoint is searched.
    std::vector<const XmlNode*> stack{doc.root.get()};
    // CgPoints may sit anywhere below the root (and nest as groups).
    std::vector<const XmlNode*> cgpoints;
    while (!stack.empty()) {
      const XmlNode* n = stack.back();
      stack.pop_back();
      if (n->name == "CgPoint") {
        cgpoints.push_back(n);
        continue;
      }
      for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) stack.push_back(it->get());
    }
    for (const XmlNode* n : cgpoints) {
      FieldPoint p;
      p.name = n->Attr("name").value_or("");
      p.code = n->Attr("code").value_or("");
      std::vector<double> v;
      size_t i = 0;
      const std::string& t = n->text;
      // Splits the element text on whitespace; the first token that is not a number fails the
      // whole file.
      while (true) {
        i = t.find_first_not_of(" \t\r\n", i);
        if (i == std::string::npos) break;
        size_t j = t.find_first_of(" \t\r\n", i);
        double d = 0;
        if (!StrictNumber(t.substr(i, j == std::string::npos ? std::string::npos : j - i), d)) {
          pc.error = Where(file, n->line, "CgPoint") + "：坐标不是数字：" + Trim(t);
          return pc;
        }
        v.push_back(d);
        if (j == std::string::npos) break;
        i = j;
      }
      // For example "1 2 3 4" is refused, but only a point carrying pntRef is skipped silently.
      if (v.size() < 2 || v.size() > 3) {
        if (n->Attr("pntRef")) continue;  // a reference to another point carries no coordinates
        pc.error = Where(file, n->line, "CgPoint") + "：需要“北坐标 东坐标 [高程]”";
        return pc;
      }
      p.x = v[0];
      p.y = v[1];
      if (v.size() == 3) {
        p.z = v[2];
        p.hasZ = true;
      }
      // For LandXML the kept line is rebuilt as name, code and the trimmed coordinate text.
      pc.lines.push_back(p.name + "," + p.code + "," + Trim(t));
      pc.points.push_back(std::move(p));
    }
    pc.ok = true;
    return pc;
  }

  std::vector<std::string> lines = SplitLines(text);
  size_t start = 0;
  while (start < lines.size() && lines[start].find_first_not_of(" \t") == std::string::npos) ++start;
  if (start < lines.size()) {
    std::string head;
    // Trimmed fields are rejoined and trailing commas dropped, so a header with padded fields or
    // extra empty columns still matches.
    for (const auto& f : CsvFields(lines[start])) head += (head.empty() ? "" : ",") + Trim(f);
    while (head.ends_with(",")) head.pop_back();
    if (head == kCsvHeader) {
      pc.format = PointFormat::Csv;
      for (size_t i = start + 1; i < lines.size(); ++i) {
        // Lines holding only spaces, tabs and commas are skipped.
        if (lines[i].find_first_not_of(" \t,") == std::string::npos) continue;
        // Line numbers in messages count from 1 over all lines of the file, blank lines included.
        const int lineNo = static_cast<int>(i + 1);
        std::vector<std::string> f = CsvFields(lines[i]);
        // Fewer than three fields (name, X, Y) fails the whole read rather than skipping the line.
        if (f.size() < 3) {
          pc.error = Where(file, lineNo, "X,Y") + "：字段不足";
          return pc;
        }
        FieldPoint p;
        p.name = f[0];
        if (!StrictNumber(f[1], p.x)) {
          pc.error = Where(file, lineNo, "X") + "：不是数字：" + f[1];
          return pc;
        }
        if (!StrictNumber(f[2], p.y)) {
          pc.error = Where(file, lineNo, "Y") + "：不是数字：" + f[2];
          return pc;
        }
        // An empty or missing Z field leaves hasZ false.
        if (f.size() > 3 && !Trim(f[3]).empty()) {
          if (!StrictNumber(f[3], p.z)) {
            pc.error = Where(file, lineNo, "Z") + "：不是数字：" + f[3];
            return pc;
          }
          p.hasZ = true;
        }
        if (f.size() > 4) p.code = Trim(f[4]);
        pc.lines.push_back(lines[i]);
        pc.points.push_back(std::move(p));
      }
      pc.ok = true;
      return pc;
    }
  }
  // A ".csv" without the header could hold its columns in any order; reading
  // it as name, code, Y, X, Z would give wrong coordinates without a word.
  if (Lower(file).ends_with(".csv")) {
    pc.format = PointFormat::Csv;
    pc.error = Where(file, static_cast<int>(start + 1), "表头") + "：csv点文件的第一行应为“" + kCsvHeader + "”";
    return pc;
  }
  // This branch never fails: each non-blank line, the first one included, becomes a point, and
  // lines that cannot be read are kept with readable set to false.
  pc.format = PointFormat::Dat;
  for (auto& line : lines) {
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    pc.points.push_back(ParseDatLine(line));
    pc.lines.push_back(std::move(line));
  }
  pc.ok = true;
  return pc;
}

PointFileContent ReadFieldPoints(const fs::path& path) {
  const std::string name = PathToUtf8(path);
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  // The size limit applies only when the size could be read; otherwise the read below reports the
  // failure.
  if (!ec && size > kMaxPointFileBytes) {
    PointFileContent pc;
    pc.error = name + "：文件过大";
    return pc;
  }
  auto bytes = ReadFileBytes(path);
  if (!bytes) {
    PointFileContent pc;
    pc.error = "无法读取文件：" + name;
    return pc;
  }
  return ParseFieldPoints(*bytes, name);
}

}  // namespace rs
