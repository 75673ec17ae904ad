/*
 * Converts between design and continuous stations using a chain break table, for station fields,
 * stepping and batch runs. The table is read, written and checked as rows of back and ahead
 * stations. ProjectStationEquation loads the current project's file, checks it against the
 * alignment's station range, then builds a StationEquation. Its constructor precomputes each
 * break's continuous position and the running shift, which ToDesign, ToContinuous, stepping and
 * DesignRunRows all read. Screen helpers parse typed text, convert it, and send refusals or the
 * which-pass question through Messages. BatchStations keeps either the run itself or the rows
 * DesignRunRows built.
 */
#include "core/station_equation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/formats.h"
#include "core/mxk.h"
#include "core/point_files.h"
#include "core/tables.h"
#include "platform/messages.h"
#include "platform/text_file.h"
#include "project/workspace.h"

namespace rs {

namespace {

constexpr double kEps = 1e-9;
// A typed station this close outside a stretch of design stations still names
// its end: printed stations are rounded to the millimetre.
constexpr double kSnap = 0.0005;
constexpr double kInf = std::numeric_limits<double>::infinity();

// Rounds to the millimetre, so a station is compared the way it is printed: 2000.0004 counts as
// 2000.000.
double Mm(double v) { return std::round(v * 1000.0) / 1000.0; }

// Strips only spaces and tabs; an all-blank text gives an empty view.
std::string_view Trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

std::string Metres(double v) { return FormatFixed(v, 3); }

}  // namespace

// Takes the first two numbers of each row ReadNumberRows returns, back then ahead.
std::vector<ChainBreak> ReadChainBreaks(const fs::path& path) {
  std::vector<ChainBreak> out;
  for (const auto& r : ReadNumberRows(path, 2)) out.push_back({r[0], r[1]});
  return out;
}

// Three decimals each, so the file keeps millimetres.
std::string ChainBreakLine(const ChainBreak& b) { return Metres(b.back) + "," + Metres(b.ahead); }

bool WriteChainBreaks(const fs::path& path, const std::vector<ChainBreak>& rows, std::string* error) {
  std::vector<std::string> lines;
  lines.reserve(rows.size());
  for (const auto& r : rows) lines.push_back(ChainBreakLine(r));
  return WriteTextLines(path, lines, error);
}

// The shift is accumulated exactly as the StationEquation constructor does it, so `at` is the
// continuous position the equation will use. Example: rows {1000,1050},{2000,1980} give at 1000,
// then shift 50, then at 2000-50=1950 and shift 30.
std::string CheckChainBreaks(const std::vector<ChainBreak>& rows, const std::vector<int>& lines,
                             const std::string& fileName, double alignStart, double alignEnd) {
  double shift = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const ChainBreak& b = rows[i];
    // Falls back to the 1-based row number when `lines` is shorter than `rows`.
    const int line = i < lines.size() ? lines[i] : static_cast<int>(i + 1);
    const std::string where = fileName + " 第" + std::to_string(line) + "行";
    // Less than 1 mm apart is refused; kEps lets a pair exactly 1 mm apart pass despite binary
    // noise.
    if (std::fabs(b.ahead - b.back) < 0.001 - kEps)
      return where + "断后桩号：" + Metres(b.ahead) + " 与断前桩号 " + Metres(b.back) + " 相同，不是断链";
    if (i > 0) {
      const ChainBreak& p = rows[i - 1];
      // The previous break's stretch ends at its larger station, which is the back station for a
      // long chain. Both stations of this break must lie strictly beyond it, so equal stations are
      // refused too.
      const double prevMax = std::max(p.back, p.ahead);
      if (b.back <= prevMax + kEps)
        return where + "断前桩号：" + Metres(b.back) + " 应大于上一行断链的 " + Metres(prevMax) +
               "（断链须按线路顺序排列）";
      if (b.ahead <= prevMax + kEps)
        return where + "断后桩号：" + Metres(b.ahead) + " 应大于上一行断链的 " + Metres(prevMax) +
               "（两处断链的桩号段不能重叠）";
    }
    const double at = b.back - shift;
    // Strictly inside: a break at the alignment's start or end is refused.
    if (!(at > alignStart + kEps && at < alignEnd - kEps))
      return where + "断前桩号：" + Metres(b.back) + " 对应连续桩号 " + Metres(at) + "，不在平曲线范围 " +
             Metres(alignStart) + "～" + Metres(alignEnd) + " 之内";
    shift += b.ahead - b.back;
  }
  return {};
}

// The line numbers of the non-blank lines are paired by position with the rows, so a message names
// the line as the file shows it. A file that cannot be read after passing CheckTableFile yields no
// problem.
std::string CheckChainBreakFile(const fs::path& path, double alignStart, double alignEnd) {
  if (std::string problem = CheckTableFile(path, 2); !problem.empty()) return problem;
  auto text = ReadTextFile(path);
  if (!text) return {};
  std::vector<int> lines;
  auto all = SplitLines(*text);
  for (size_t i = 0; i < all.size(); ++i)
    if (!Trim(all[i]).empty()) lines.push_back(static_cast<int>(i + 1));
  return CheckChainBreaks(ReadChainBreaks(path), lines, PathToUtf8(path.filename()), alignStart, alignEnd);
}

// Example: "K3+456.789#2" drops the mark (second occurrence), skips the letter, splits at "+" into
// km "3" and metres 456.789, and gives 3456.789. The mark alone leaves an empty text and is
// refused.
std::optional<DesignStation> ParseDesignStation(std::string_view text) {
  std::string_view t = Trim(text);
  DesignStation d;
  const std::string_view mark = kSecondOccurrenceMark;
  if (t.size() >= mark.size() && t.substr(t.size() - mark.size()) == mark) {
    d.second = true;
    t = Trim(t.substr(0, t.size() - mark.size()));
  }
  if (t.empty()) return std::nullopt;
  if (auto v = ParseNumberStrict(t)) {
    d.station = *v;
    return d;
  }
  // Station text: [-] letters km "+" metres.
  bool negative = false;
  if (t.front() == '-') {
    negative = true;
    t.remove_prefix(1);
  }
  size_t i = 0;
  while (i < t.size() && !(t[i] >= '0' && t[i] <= '9') && t[i] != '+' && t[i] != '-' && t[i] != '.') ++i;
  size_t plus = t.find('+', i);
  // An empty kilometre part, as in "K+5", is refused.
  if (plus == std::string_view::npos || plus == i) return std::nullopt;
  std::string_view km = t.substr(i, plus - i);
  for (char c : km)
    if (c < '0' || c > '9') return std::nullopt;
  std::string_view metresText = t.substr(plus + 1);
  if (metresText.empty() || !(metresText.front() >= '0' && metresText.front() <= '9')) return std::nullopt;
  auto metres = ParseNumberStrict(metresText);
  // Metres must start with a digit and lie in [0, 1000), so "K3+1000" is refused rather than
  // carried into the kilometres.
  if (!metres || *metres < 0 || *metres >= 1000) return std::nullopt;
  double v = std::stod(std::string(km)) * 1000.0 + *metres;
  d.station = negative ? -v : v;
  return d;
}

// Example: breaks {1000,1050},{2000,1980} give at_ = {1000, 1950} and shift_ = {50, 30}, so
// continuous 1500 is design 1550.
StationEquation::StationEquation(std::vector<ChainBreak> breaks) : breaks_(std::move(breaks)) {
  double shift = 0;
  for (const auto& b : breaks_) {
    at_.push_back(b.back - shift);
    shift += b.ahead - b.back;
    shift_.push_back(shift);
  }
}

// Counts the breaks at or before `c`, so a point exactly at a break takes the ahead station. With
// the breaks above, continuous 1960 gives design 1990. That lies in the long chain's stretch (1990
// <= 2000), so it is marked "#2"; continuous 1975 gives 2005, unmarked.
DesignStation StationEquation::ToDesign(double c) const {
  size_t k = 0;
  while (k < at_.size() && at_[k] <= c) ++k;
  if (k == 0) return {c, false};
  const ChainBreak& b = breaks_[k - 1];
  DesignStation d{c + shift_[k - 1], false};
  d.second = b.ahead < b.back && Mm(d.station) <= Mm(b.back) + kEps;
  return d;
}

// Both marks are read back through ToContinuous and the nearer one wins; a tie keeps the unmarked
// one. If neither reads back, ToDesign's mark stays. Example: continuous 1950 rounds to 1980,
// which reads back as 1930 unmarked and 1950 with "#2", so "#2" wins.
DesignStation StationEquation::Rounded(double c, int decimals) const {
  DesignStation d = ToDesign(c);
  d.station = RoundHalfEven(d.station, decimals);
  if (breaks_.empty()) return d;
  double best = kInf;
  DesignStation out = d;
  for (bool second : {false, true}) {
    auto r = ToContinuous({d.station, second});
    if (r.status == Status::Ok && std::fabs(r.station - c) < best) {
      best = std::fabs(r.station - c);
      out.second = second;
    }
  }
  return out;
}

StationEquation::Continuous StationEquation::ToContinuous(DesignStation d) const {
  Continuous r;
  if (breaks_.empty()) {
    if (d.second) {
      r.status = Status::NotRepeated;
      return r;
    }
    r.station = d.station;
    return r;
  }
  const size_t n = breaks_.size();
  // Segment k holds the design stations from break k-1's ahead station to break k's back station,
  // unbounded at both outer ends.
  auto lo = [&](size_t k) { return k == 0 ? -kInf : breaks_[k - 1].ahead; };
  auto hi = [&](size_t k) { return k == n ? kInf : breaks_[k].back; };
  std::vector<size_t> found;
  // The half-millimetre snap is tried only when no segment holds the station at kEps.
  for (double tol : {kEps, kSnap}) {
    for (size_t k = 0; k <= n; ++k)
      if (d.station >= lo(k) - tol && d.station <= hi(k) + tol) found.push_back(k);
    if (!found.empty()) break;
  }
  if (found.empty()) {
    // Example: design 1020 with break {1000,1050} lies in no segment and is refused; breakIndex is
    // the last break whose open gap holds it, or -1.
    r.status = Status::InGap;
    for (size_t i = 0; i < n; ++i)
      if (d.station > breaks_[i].back && d.station < breaks_[i].ahead) r.breakIndex = static_cast<int>(i);
    return r;
  }
  size_t k = found.front();
  // Two segments hold the station only where a long chain repeats it. Example: 1990 lies in
  // [1050,2000] and [1980,∞). Unmarked it reads 1990-50=1940; marked it reads 1990-30=1960.
  if (found.size() >= 2) {
    r.ambiguous = true;
    if (d.second) k = found[1];
  } else if (d.second) {
    r.status = Status::NotRepeated;
    return r;
  }
  r.segment = static_cast<int>(k);
  r.station = d.station - (k == 0 ? 0 : shift_[k - 1]);
  return r;
}

std::string StationEquation::Text(DesignStation d, std::string_view prefix, bool signedForm) const {
  std::string s = signedForm ? FormatStationSigned(d.station, prefix) : FormatStation(d.station, prefix);
  if (d.second) s += kSecondOccurrenceMark;
  return s;
}

std::string StationEquation::Note(size_t i, std::string_view prefix) const {
  const ChainBreak& b = breaks_[i];
  // A positive length (ahead > back) is a short chain: {1000,1050} is a short chain of 50.000 m.
  const double len = b.ahead - b.back;
  return "断链 " + FormatStation(b.back, prefix) + "=" + FormatStation(b.ahead, prefix) + " " +
         (len > 0 ? "短链" : "长链") + Metres(std::fabs(len)) + "m";
}

std::string StationEquation::Refusal(const Continuous& c, DesignStation d, std::string_view prefix) const {
  const std::string text = Text(d, prefix);
  if (c.status == Status::InGap) {
    // The break's note is added only when the gap was identified.
    std::string s = "桩号 " + text + " 在断链的短链范围内，该桩号不存在";
    if (c.breakIndex >= 0) s += "（" + Note(static_cast<size_t>(c.breakIndex), prefix) + "）";
    return s + "！";
  }
  if (c.status == Status::NotRepeated)
    return "桩号 " + text + " 不在长链的重复段内，不能带“" + kSecondOccurrenceMark + "”标记！";
  return {};
}

std::optional<DesignStation> ChooseDesignStation(const StationEquation& eq, double typed, Messages& msgs,
                                                 std::string_view prefix) {
  DesignStation d{typed, false};
  auto c = eq.ToContinuous(d);
  if (c.status != StationEquation::Status::Ok) {
    msgs.Error(eq.Refusal(c, d, prefix), "断链提示");
    return std::nullopt;
  }
  if (c.ambiguous) {
    const std::string text = eq.Text(d, prefix);
    // A false answer from Confirm ("否") selects the second occurrence. Without breaks no station
    // is ambiguous, so no question is asked.
    d.second = !msgs.Confirm("桩号 " + text + " 在长链重复段内，出现两次：选“是”为第一次（断链前），选“否”为第二次（" +
                                 text + kSecondOccurrenceMark + "，断链后）。",
                             "断链提示", MsgButtons::YesNo);
  }
  return d;
}

DesignStation DesignStationOrNumber(std::string_view text) {
  // Falls back to the text's number, unmarked, when it is not a station form.
  return ParseDesignStation(text).value_or(DesignStation{TextToNumber(text), false});
}

std::optional<double> FieldContinuous(const StationEquation& eq, std::string_view text, std::string_view prefix,
                                      std::string* problem) {
  const DesignStation d = DesignStationOrNumber(text);
  const auto c = eq.ToContinuous(d);
  if (c.status != StationEquation::Status::Ok) {
    if (problem) *problem = eq.Refusal(c, d, prefix);
    return std::nullopt;
  }
  return c.station;
}

std::string FieldStationText(std::string_view text, std::string_view prefix, bool signedForm) {
  // An empty equation serves here because Text reads no breaks.
  return StationEquation().Text(DesignStationOrNumber(text), prefix, signedForm);
}

std::optional<DesignStation> ChooseFieldStation(const StationEquation& eq, std::string_view text, Messages& msgs,
                                                std::string_view prefix) {
  const DesignStation d = DesignStationOrNumber(text);
  // An unmarked text goes through the question path; a marked one is only checked, since its mark
  // already names the pass.
  if (!d.second) return ChooseDesignStation(eq, d.station, msgs, prefix);
  const auto c = eq.ToContinuous(d);
  if (c.status != StationEquation::Status::Ok) {
    msgs.Error(eq.Refusal(c, d, prefix), "断链提示");
    return std::nullopt;
  }
  return d;
}

std::optional<DesignStation> StepDesignStation(const StationEquation& eq, DesignStation from, double step, double low,
                                               double high) {
  // Without breaks a marked station names no point, and a step leaving [low, high] stays at the
  // unmarked station.
  if (eq.Empty()) {
    if (from.second) return std::nullopt;
    const double k = from.station + step;
    return DesignStation{k >= low && k <= high ? k : from.station, false};
  }
  const auto c = eq.ToContinuous(from);
  if (c.status != StationEquation::Status::Ok) return std::nullopt;
  // Within a segment design and continuous stations differ by a constant, so
  // the step is the same length in both; a break between stops the step.
  double target = c.station + step;
  const size_t n = eq.Breaks().size();
  // at_ is ascending for a checked table, so the first break found going forward and the last
  // going backward is the nearest one. Example: with a break at continuous 1000, from 990 by +20
  // stops at 1000 (design 1050). The next step from there reaches 1020 (design 1070).
  for (size_t i = 0; i < n; ++i) {
    const double at = eq.BreakContinuous(i);
    if (step > 0 && at > c.station + kEps && at < target - kEps) {
      target = at;
      break;
    }
  }
  if (step < 0) {
    for (size_t i = n; i-- > 0;) {
      const double at = eq.BreakContinuous(i);
      if (at < c.station - kEps && at > target + kEps) {
        target = at;
        break;
      }
    }
  }
  // Unlike a refused `from`, a step beyond the range returns `from` itself, not nullopt.
  if (!(target >= low - kEps && target <= high + kEps)) return from;
  // Six decimals: no binary noise from the shift in the station shown.
  return eq.Rounded(target, 6);
}

std::string DesignPointName(DesignStation d, std::string_view prefix, double offset) {
  std::string name = StakePointName(d.station, offset, prefix);
  // The mark goes at the length of the zero-offset name, which the code takes as the end of the
  // station part.
  if (d.second) name.insert(StakePointName(d.station, 0, prefix).size(), kSecondOccurrenceMark);
  return name;
}

bool BatchStations::Load(Mxk& mxk, const StationRun& run, DesignStation from, DesignStation to,
                         std::string* problem) {
  // Every member is reset. Without breaks rows_ stays empty, and Count, Continuous and Design read
  // the run itself.
  run_ = run;
  std::string p;
  eq_ = ProjectStationEquation(mxk, &p);
  breaks_ = !eq_.Empty();
  rows_.clear();
  // Rows are built only when the break file passed its check and holds breaks. DesignRunRows can
  // still refuse an end in a gap or a faulty run.
  if (p.empty() && breaks_) rows_ = DesignRunRows(eq_, run, from, to, mxk.workspace().StationPrefix, &p);
  if (!p.empty()) {
    if (problem) *problem = p;
    // On any problem the object is left as if there were no breaks, and false is returned.
    breaks_ = false;
    rows_.clear();
    return false;
  }
  return true;
}

std::string BatchStations::Text(int i, std::string_view prefix, bool signedForm) const {
  if (!breaks_) {
    const double k = RunStation(run_, i);
    return signedForm ? FormatStationSigned(k, prefix) : FormatStation(k, prefix);
  }
  // `i` must be below Count(); rows_ is indexed unchecked.
  return eq_.Text(rows_[static_cast<size_t>(i)].design, prefix, signedForm);
}

std::string DesignNumberText(DesignStation d, int decimals) {
  // Example: 5060 with 3 decimals, second occurrence, gives "5060.000#2".
  std::string s = FormatFixed(d.station, decimals);
  if (d.second) s += kSecondOccurrenceMark;
  return s;
}

StationEquation ProjectStationEquation(Mxk& mxk, std::string* problem) {
  const fs::path path = mxk.workspace().ParamFile(kChainBreakFile);
  auto rows = ReadChainBreaks(path);
  // No rows means an empty equation; a problem is set only when CheckTableFile reports one.
  if (rows.empty()) {
    // A file with lines but no complete row is still refused by its check.
    if (std::string p = CheckTableFile(path, 2); !p.empty() && problem) *problem = "参数文件有误：" + p;
    return {};
  }
  double start = 0, end = 0;
  const auto& table = mxk.AlignmentTable();
  // The range spans every k0 and k1 of the alignment table. With no table it stays (0, 0), and
  // every break then fails the range check.
  if (!table.empty()) {
    start = kInf;
    end = -kInf;
    for (const auto& e : table) {
      start = std::min({start, e.k0, e.k1});
      end = std::max({end, e.k0, e.k1});
    }
  }
  if (std::string p = CheckChainBreakFile(path, start, end); !p.empty()) {
    if (problem) *problem = "参数文件有误：" + p;
    return {};
  }
  return StationEquation(std::move(rows));
}

// Any non-blank line counts; the file is not checked. An error from exists or an unreadable file
// gives false.
bool ProjectHasChainBreaks(const Workspace& ws) {
  const fs::path path = ws.ParamFile(kChainBreakFile);
  std::error_code ec;
  if (!fs::exists(path, ec)) return false;
  auto text = ReadTextFile(path);
  if (!text) return false;
  for (const auto& line : SplitLines(*text))
    if (!Trim(line).empty()) return true;
  return false;
}

std::vector<DesignRunRow> DesignRunRows(const StationEquation& eq, const StationRun& run, DesignStation from,
                                        DesignStation to, std::string_view prefix, std::string* problem) {
  std::vector<DesignRunRow> rows;
  if (eq.Empty()) {
    const int n = RunCount(run);
    // A negative count reserves nothing and adds no rows.
    rows.reserve(static_cast<size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
      const double k = RunStation(run, i);
      rows.push_back({k, {k, false}});
    }
    return rows;
  }
  auto a = eq.ToContinuous(from);
  auto b = eq.ToContinuous(to);
  // The first end that names no point sets the refusal, and no rows are returned.
  for (auto [c, d] : {std::pair{a, from}, std::pair{b, to}}) {
    if (c.status != StationEquation::Status::Ok) {
      if (problem) *problem = eq.Refusal(c, d, prefix);
      return rows;
    }
  }
  // The run is checked in continuous stations, where the ends are comparable across breaks.
  if (std::string p = RunProblem({a.station, b.station, run.step}); !p.empty()) {
    if (problem) *problem = p;
    return rows;
  }
  const bool down = run.step < 0;
  const double s = std::fabs(run.step);
  // The grid is anchored at the run's own start in design numbering, so it continues across every
  // break.
  const double anchor = from.station;
  // Walk upward from the lower end to the upper one, segment by segment.
  auto lowC = down ? b : a, highC = down ? a : b;
  DesignStation low = down ? to : from, high = down ? from : to;
  const auto& br = eq.Breaks();
  for (int k = lowC.segment; k <= highC.segment; ++k) {
    // Design minus continuous after break k-1, the same value as shift_[k-1].
    const double shift = k == 0 ? 0 : br[k - 1].ahead - eq.BreakContinuous(k - 1);
    const double lower = k == lowC.segment ? low.station : br[k - 1].ahead;
    const double upper = k == highC.segment ? high.station : br[k].back;
    const bool longChain = k > 0 && br[k - 1].ahead < br[k - 1].back;
    auto add = [&](double design) {
      // A repeated station gets "#2" in the segment after a long chain, up to that break's back
      // station (compared in millimetres).
      DesignStation d{design, longChain && Mm(design) <= Mm(br[k - 1].back) + kEps};
      // A grid point that falls on a break station already added is skipped unless its mark
      // differs. Example: break {1000,1050}, run 980 to 1100 by 20 gives 980, 1000, 1050, 1060,
      // 1080, 1100. Their continuous stations are 980, 1000, 1000, 1010, 1030, 1050.
      if (!rows.empty() && std::fabs(rows.back().design.station - design) < 1e-7 &&
          rows.back().design.second == d.second)
        return;
      rows.push_back({design - shift, d});
    };
    if (k > lowC.segment) add(lower);  // the ahead station of break k - 1
    // The 1e-9 slack keeps a bound that lies on the grid from being lost to rounding.
    const double j0 = std::ceil((lower - anchor) / s - 1e-9);
    const double j1 = std::floor((upper - anchor) / s + 1e-9);
    for (double j = j0; j <= j1; ++j) add(anchor + j * s);
    if (k < highC.segment) add(upper);  // the back station of break k
  }
  // The anchor is a grid point, so the run's start is always its first row.
  if (down) std::reverse(rows.begin(), rows.end());
  return rows;
}

}  // namespace rs
