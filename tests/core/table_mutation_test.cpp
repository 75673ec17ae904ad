// Damaged parameter tables: deterministic mutations of sound files (bytes of
// other code pages, lost or doubled separators, cut lines, swapped rows) are
// fed to the reader of each kind. Each must be refused with a line number, or
// read to rows that are exactly what the file says: a line taken as a row
// holds nothing but number text, so no byte was dropped on the way.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/formats.h"
#include "core/mxk.h"
#include "core/tables.h"
#include "platform/text_file.h"

namespace rs {
namespace {

class Mutator {
 public:
  explicit Mutator(unsigned seed) : rng_(seed) {}
  size_t Below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

  std::string Mutate(std::string s) {
    for (size_t k = 0, n = 1 + Below(3); k < n && !s.empty(); ++k) {
      static const std::string kBytes[] = {"\x96", "\xFF", "\x80", std::string(1, '\0'), ",", "\r\n", "-",
                                           "e",    "9",    ".",    "\"",                 " ", "\xB0\xA1", "K"};
      const size_t at = Below(s.size());
      switch (Below(7)) {
        case 0: s[at] ^= static_cast<char>(1u << Below(8)); break;
        case 1: s.insert(at, kBytes[Below(std::size(kBytes))]); break;
        case 2: s.erase(at, 1 + Below(3)); break;
        case 3: s.resize(at); break;
        case 4: s.insert(at, s.substr(Below(s.size()), Below(20))); break;
        case 5: s[at] = static_cast<char>(Below(256)); break;
        case 6: {  // swap two lines
          auto lines = SplitLines(s);
          if (lines.size() >= 2) std::swap(lines[Below(lines.size())], lines[Below(lines.size())]);
          s.clear();
          for (const auto& l : lines) s += l + "\r\n";
          break;
        }
      }
    }
    return s;
  }

 private:
  std::mt19937 rng_;
};

// The raw lines of the bytes as the reader numbers them (CR LF, LF or CR).
std::vector<std::string> RawLines(std::string_view b) {
  std::vector<std::string> out;
  size_t pos = 0;
  if (b.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
  while (pos < b.size()) {
    size_t e = b.find_first_of("\r\n", pos);
    out.emplace_back(b.substr(pos, e == std::string_view::npos ? std::string_view::npos : e - pos));
    if (e == std::string_view::npos) break;
    pos = e + ((b[e] == '\r' && e + 1 < b.size() && b[e + 1] == '\n') ? 2 : 1);
  }
  return out;
}

TEST(TableMutation, EveryDamagedTableIsRefusedOrReadExactly) {
  const struct {
    TableKind kind;
    std::string sound;
  } seeds[] = {
      {TableKind::Alignment,
       "0.000,420.000,2856432.1250,438215.6470,52.183045,0,0\r\n"
       "420.000,560.000,2856688.9173,438547.9988,52.183045,0,800\r\n"
       "560.000,900.000,2856766.8474,438664.6134,60.161440,800,800\r\n"},
      {TableKind::Profile, "0.000,125.0000,0\r\n650.000,131.5000,12000\r\n1500.000,120.0000,8000\r\n4900.000,140.0000,0\r\n"},
      {TableKind::Width, "0.000,3.750,0.750,1.500\r\n560.000,4.250,0.750,1.500\r\n4900.000,4.250,0.750,1.500\r\n"},
      {TableKind::Slope, "0.000,-2,-2,-4\r\n560.000,4,4,-4\r\n4900.000,-2,-2,-4\r\n"},
  };
  int refused = 0, read = 0;
  for (const auto& seed : seeds) {
    ASSERT_TRUE(ParseTable(seed.kind, seed.sound, "t.txt").report.ok());
    Mutator m(1234u + static_cast<unsigned>(seed.kind));
    for (int i = 0; i < 3000; ++i) {
      const std::string bytes = m.Mutate(seed.sound);
      const TableRows t = ParseTable(seed.kind, bytes, "t.txt");
      // The typed reader of the kind, as the geometry core uses it, reads the same.
      TableReport typed;
      size_t typedRows = 0;
      if (seed.kind == TableKind::Alignment) {
        std::vector<ElementGeometry> geometry;
        const auto rows = ParseAlignment(bytes, "t.txt", typed, &geometry);
        typedRows = rows.size();
        ASSERT_EQ(geometry.size(), rows.size());
        for (size_t r = 0; r < rows.size(); ++r) {
          EXPECT_EQ(rows[r].azimuth, t.rows[r][4]);
          EXPECT_EQ(geometry[r].theta0, DmsToRadians(rows[r].azimuth));
        }
      } else if (seed.kind == TableKind::Profile) {
        typedRows = ParseProfile(bytes, "t.txt", typed).size();
      } else {
        typedRows = ParseWidthRows(seed.kind, bytes, "t.txt", typed).size();
      }
      EXPECT_EQ(typed.errors, t.report.errors);
      EXPECT_EQ(typed.warnings, t.report.warnings);
      EXPECT_EQ(typedRows, t.rows.size());
      if (!t.report.ok()) {
        ++refused;
        EXPECT_TRUE(t.rows.empty());
        // Every error names the file and a line.
        for (const auto& e : t.report.errors)
          if (e.rfind("……", 0) != 0) {
            EXPECT_EQ(e.rfind("t.txt 第", 0), 0u) << e;
          }
        continue;
      }
      ++read;
      const auto raw = RawLines(bytes);
      ASSERT_EQ(t.rows.size(), t.lines.size());
      for (size_t r = 0; r < t.rows.size(); ++r) {
        const std::string& line = raw.at(static_cast<size_t>(t.lines[r] - 1));
        // Nothing but number text, separators, quotes and blanks.
        EXPECT_EQ(line.find_first_not_of("0123456789.+-eE,\" \t"), std::string::npos) << line;
        const auto fields = SplitFields(line);
        ASSERT_EQ(fields.size(), static_cast<size_t>(FieldsPerRow(seed.kind))) << line;
        for (size_t k = 0; k < fields.size(); ++k) {
          EXPECT_TRUE(std::isfinite(t.rows[r][k]));
          EXPECT_EQ(t.rows[r][k], std::strtod(fields[k].c_str() + fields[k].find_first_not_of(" \"\t"), nullptr))
              << line;
        }
      }
      // An accepted alignment is one that computes: finite points at both
      // ends of every element, in bounded time.
      if (seed.kind == TableKind::Alignment) {
        for (const auto& e : AlignmentRows(t)) {
          ASSERT_GT(e.k1, e.k0);
          for (double k : {e.k0, e.k1}) {
            const ElementResult p = ComputeElementPoint(e, k, 5, 90);
            EXPECT_TRUE(std::isfinite(p.stakeX) && std::isfinite(p.stakeY)) << k;
          }
        }
      }
    }
  }
  // Both outcomes were exercised.
  EXPECT_GT(refused, 1000);
  EXPECT_GT(read, 100);
}

}  // namespace
}  // namespace rs
