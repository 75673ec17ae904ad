// The DXF reader on damaged and hostile files: deterministic mutations of
// valid files (truncations, byte flips, lost and repeated lines, huge counts,
// long lines, records of the wrong kind). Reading must never crash or hang;
// a file it accepts must write out and read back, and one it refuses must
// come with a reason.
#include <gtest/gtest.h>

#include <random>

#include "drawing/dxf.h"
#include "drawing_fixtures.h"

namespace rs {
namespace {

std::vector<std::string> Seeds() { return {WriteDxf(test::FullDrawing()), test::OtherProgramFile()}; }

std::vector<std::string> SplitLines(const std::string& s) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < s.size()) {
    size_t nl = s.find('\n', pos);
    if (nl == std::string::npos) nl = s.size() - 1;
    lines.push_back(s.substr(pos, nl + 1 - pos));
    pos = nl + 1;
  }
  return lines;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l;
  return s;
}

std::string Eol(const std::string& line) { return line.size() > 1 && line[line.size() - 2] == '\r' ? "\r\n" : "\n"; }

// Reads the bytes; returns whether they were accepted. Failures are recorded.
bool Read(const std::string& bytes, const std::string& what) {
  DxfReadReport report;
  std::optional<Drawing> d = ReadDxf(bytes, &report);
  if (!d) {
    EXPECT_FALSE(report.error.empty()) << what;
    return false;
  }
  DxfReadReport again;
  EXPECT_TRUE(ReadDxf(WriteDxf(*d), &again)) << what << ": " << again.error;
  return true;
}

TEST(DxfRobustness, TruncatedFilesAreRefused) {
  for (const std::string& seed : Seeds()) {
    for (size_t cut = 0; cut + 8 < seed.size(); cut += 37) {
      EXPECT_FALSE(Read(seed.substr(0, cut), "cut at " + std::to_string(cut)));
    }
  }
}

TEST(DxfRobustness, FlippedBytesLostAndRepeatedLines) {
  std::mt19937 rng(20240611);
  for (const std::string& seed : Seeds()) {
    std::uniform_int_distribution<size_t> pos(0, seed.size() - 1);
    for (int i = 0; i < 600; ++i) {
      std::string m = seed;
      for (int k = 0; k < 1 + i % 4; ++k) m[pos(rng)] ^= static_cast<char>(1 + rng() % 255);
      Read(m, "flip " + std::to_string(i));
    }
    std::vector<std::string> lines = SplitLines(seed);
    std::uniform_int_distribution<size_t> line(0, lines.size() - 2);
    for (int i = 0; i < 600; ++i) {
      std::vector<std::string> l = lines;
      size_t at = line(rng);
      switch (i % 4) {
        case 0: l.erase(l.begin() + at); break;
        case 1: l.insert(l.begin() + at, l[at]); break;
        case 2: std::swap(l[at], l[at + 1]); break;
        case 3: l.erase(l.begin() + at, l.begin() + std::min(l.size() - 1, at + 2 + rng() % 6)); break;
      }
      Read(Join(l), "lines " + std::to_string(i));
    }
  }
}

TEST(DxfRobustness, HugeCountsLongLinesAndWrongRecordKinds) {
  const char* hostile[] = {"2147483647", "-2147483648", "99999999999999999999", "-1", "1e308", "nan", "",
                           "0x7fffffff"};
  const int counts[] = {10, 20, 38, 40, 42, 50, 62, 66, 70, 71, 72, 73, 74, 76, 90, 91, 92, 93, 94, 95, 96, 97, 98, 370};
  for (const std::string& seed : Seeds()) {
    std::vector<std::string> lines = SplitLines(seed);
    // Each numeric group of these codes in turn gets a hostile value.
    int changed = 0;
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
      int code = std::atoi(lines[i].c_str());
      if (std::find(std::begin(counts), std::end(counts), code) == std::end(counts)) continue;
      std::vector<std::string> l = lines;
      l[i + 1] = hostile[changed++ % std::size(hostile)] + Eol(l[i + 1]);
      Read(Join(l), "code " + std::to_string(code) + " at line " + std::to_string(i + 2));
    }
    EXPECT_GT(changed, 20);
    // Every record renamed to each kind the reader keeps, so each handler meets groups it does not expect.
    const char* kinds[] = {"LWPOLYLINE", "HATCH", "TEXT", "INSERT", "POLYLINE", "VERTEX", "SEQEND", "BLOCK", "ENDBLK",
                           "STYLE", "LAYER", "SECTION", "ENDSEC", "SPLINE", "LEADER", "MTEXT", "DIMENSION"};
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
      if (std::atoi(lines[i].c_str()) != 0) continue;
      std::vector<std::string> l = lines;
      l[i + 1] = std::string(kinds[(i / 2) % std::size(kinds)]) + Eol(l[i + 1]);
      Read(Join(l), "renamed record at line " + std::to_string(i + 2));
    }
    // Long values, NUL bytes, a comment naming the library.
    for (size_t i = 1; i < lines.size(); i += 97) {
      std::vector<std::string> l = lines;
      l[i] = std::string(5000, 'x') + '\0' + "dxflib" + Eol(l[i]);
      Read(Join(l), "long line " + std::to_string(i));
    }
    std::vector<std::string> l = lines;
    l.insert(l.begin() + 2, {"999" + Eol(l[0]), "dxflib" + Eol(l[0])});
    EXPECT_TRUE(Read(Join(l), "dxflib comment"));
  }
}

TEST(DxfRobustness, RandomBytesAreNotADrawing) {
  std::mt19937 rng(99);
  for (int i = 0; i < 200; ++i) {
    std::string junk(1 + rng() % 4000, '\0');
    for (char& c : junk) c = static_cast<char>(rng());
    if (i % 2) junk = "0\nSECTION\n" + junk;
    DxfReadReport report;
    EXPECT_FALSE(ReadDxf(junk, &report));
    EXPECT_FALSE(report.error.empty());
  }
}

}  // namespace
}  // namespace rs
