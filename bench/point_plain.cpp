// One stake-out point on a route as a plain program: the alignment file read
// with strtod, no check of the rows, the element found by bisection and its
// point computed by the core's element formula. It is the yardstick of
// `routestake-cli point` in bench/point_scale.sh: what reading the table and
// one computation cost in a process, without the check of the table.
// Usage: point-plain-loop ALIGNMENT_FILE STATION OFFSET
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/mxk.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s ALIGNMENT_FILE STATION OFFSET\n", argv[0]);
    return 2;
  }
  std::FILE* f = std::fopen(argv[1], "rb");
  if (!f) return 1;
  std::string text;
  char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  std::fclose(f);
  std::vector<rs::LineElement> rows;
  const char* p = text.c_str();
  while (*p) {
    double v[7];
    char* end = nullptr;
    int k = 0;
    for (; k < 7; ++k) {
      v[k] = std::strtod(p, &end);
      if (end == p) break;
      p = *end == ',' ? end + 1 : end;
    }
    if (k == 7) rows.push_back({v[0], v[1], v[2], v[3], v[4], v[5], v[6]});
    while (*p && *p != '\n') ++p;
    if (*p) ++p;
  }
  const double station = std::atof(argv[2]), offset = std::atof(argv[3]);
  auto it = std::lower_bound(rows.begin(), rows.end(), station,
                             [](const rs::LineElement& e, double k) { return e.k1 < k; });
  if (it == rows.end() || it->k0 > station) return 3;
  const rs::ElementResult r = rs::ComputeElementPoint(*it, station, offset, 90);
  std::printf("%.4f\t%.4f\n", r.stakeX, r.stakeY);
  return 0;
}
