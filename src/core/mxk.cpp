#include "core/mxk.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/inverse.h"
#include "core/mxk_caches.h"
#include "platform/messages.h"
#include "project/workspace.h"

namespace rs {

double StakeRecordT::Cell(int i) const {
  switch (i) {
    case 1: return x;
    case 2: return y;
    case 3: return azimuthRad;
    case 4: return azimuthDeg;
    case 5: return azimuthDms;
    case 6: return TextToNumber(azimuthText);
  }
  return 0;
}

double InverseRecordT::Cell(int i) const {
  switch (i) {
    case 1: return distance;
    case 2: return azimuthRad;
    case 3: return azimuthDeg;
    case 4: return azimuthDms;
    case 5: return TextToNumber(azimuthText);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Table caches: a table is parsed again only when its file changed.

namespace {

// Files written within this window may share a coarse timestamp with an
// earlier version, so their bytes are compared instead of trusting the identity.
constexpr std::int64_t kFreshWindowNs = 2'000'000'000;

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

bool FileCache::Refresh(const fs::path& file, std::uint64_t batch) {
  const bool samePath = valid && file == path;
  if (batch != 0 && samePath && checkedInBatch == batch) return false;
  checkedInBatch = batch;
  FileIdentity id = IdentifyFile(file);
  if (samePath && id == identity && id.exists && NowNs() - id.mtimeNs > kFreshWindowNs) return false;
  std::string data;
  if (id.exists) {
    if (auto b = ReadFileBytes(file)) data = std::move(*b);
  }
  const bool changed = !samePath || data != bytes || id.exists != identity.exists;
  path = file;
  identity = id;
  bytes = std::move(data);
  valid = true;
  if (changed) ++version;
  return changed;
}

Mxk::Mxk(Workspace& workspace, Messages& messages)
    : workspace_(workspace), messages_(messages), caches_(std::make_unique<Caches>()) {}
Mxk::~Mxk() = default;

Mxk::BatchScope::BatchScope(Mxk& mxk) : mxk_(mxk) {
  auto& c = *mxk_.caches_;
  if (c.batchDepth++ == 0) c.batch = ++c.batchCount;
}

Mxk::BatchScope::~BatchScope() {
  auto& c = *mxk_.caches_;
  if (--c.batchDepth == 0) c.batch = 0;
}

const std::vector<LineElement>& Mxk::AlignmentTable() {
  auto& c = caches_->alignment;
  if (c.file.CheckedIn(caches_->batch)) return c.rows;
  fs::path file = workspace_.ParamFile(kAlignmentFile);
  bool changed = c.file.Refresh(file, caches_->batch);
  // A missing alignment file is created empty (when the project folder exists).
  if (!c.file.identity.exists && !workspace_.CurrentProject.empty() && EnsureFile(file)) {
    c.file.checkedInBatch = 0;
    changed = c.file.Refresh(file, caches_->batch) || changed;
  }
  if (changed) {
    // The check works out each element's geometry; it is kept for the lookups.
    c.rows = ParseAlignment(c.file.bytes, kAlignmentFile, c.notice.report, &c.geometry);
    c.solver.reset();
    c.ordered = true;
    for (size_t i = 1; i < c.rows.size(); ++i)
      if (!(c.rows[i - 1].k0 <= c.rows[i].k0 && c.rows[i - 1].k1 <= c.rows[i].k1)) c.ordered = false;
    const bool derived = c.geometry.size() == c.rows.size();
    if (!derived) c.geometry.assign(c.rows.size(), ElementGeometry{});
    c.geometryReady.assign(c.rows.size(), derived ? 1 : 0);
  }
  Notify(c.notice, c.file.version);
  return c.rows;
}

const TableReport& Mxk::AlignmentReport() {
  AlignmentTable();
  return caches_->alignment.notice.report;
}

void Mxk::Notify(TableNotice& n, std::uint64_t version) {
  const std::uint64_t batch = caches_->batch;
  if (n.refused()) {
    if (n.errorVersion == version && (batch == 0 || n.errorBatch == batch)) return;
    n.errorVersion = version;
    n.errorBatch = batch;
    messages_.Show({"参数文件有误，不能计算：\r\n" + n.report.Text(), "错误提示", MsgIcon::Critical, MsgButtons::Ok});
  } else if (!n.report.warnings.empty() && n.warningVersion != version) {
    n.warningVersion = version;
    messages_.Show({"参数文件提示：\r\n" + n.report.Text(), "提示", MsgIcon::Warning, MsgButtons::Ok});
  }
}

// ---------------------------------------------------------------------------
// Line-element geometry

ElementGeometry ElementGeometry::Of(const LineElement& e) {
  ElementGeometry g;
  g.theta0 = DmsToRadians(e.azimuth);
  g.k1 = e.r1 == 0 ? 0.0 : 1.0 / e.r1;
  g.k2 = e.r2 == 0 ? 0.0 : 1.0 / e.r2;
  g.length = std::fabs(e.k1 - e.k0);
  g.c = g.length == 0 ? 0.0 : (g.k2 - g.k1) / g.length / 2.0;
  return g;
}

namespace {

// 8-point Gauss-Legendre rule on [-1, 1]: nodes +-kGaussX[i], weights kGaussW[i].
constexpr double kGaussX[4] = {0.1834346424956498049, 0.5255324099163289858, 0.7966664774136267396,
                               0.9602898564975362317};
constexpr double kGaussW[4] = {0.3626837833783619830, 0.3137066458778872873, 0.2223810344533744706,
                               0.1012285362903762591};

// The chord of a spiral from its start to arc length s: the integral of
// (cos, sin) of theta0 + k1 t + c t^2 over [0, s]. The rule runs on pieces
// short enough that the tangent turns by at most half a radian and no piece
// is longer than 100 m; on such pieces its error is far below 1e-9 m.
void SpiralChord(const ElementGeometry& g, double s, double& dx, double& dy) {
  const double kMax = std::max(std::fabs(g.k1), std::fabs(g.k1 + 2.0 * g.c * s));
  const double wanted = std::max(s / 100.0, s * kMax / 0.5);
  const long pieces = static_cast<long>(std::clamp(std::ceil(wanted), 1.0, 1000000.0));
  const double h = s / static_cast<double>(pieces);
  double sumC = 0, sumS = 0;
  for (long p = 0; p < pieces; ++p) {
    const double mid = (static_cast<double>(p) + 0.5) * h;
    for (int i = 0; i < 4; ++i) {
      for (double t : {mid - 0.5 * h * kGaussX[i], mid + 0.5 * h * kGaussX[i]}) {
        const double th = g.theta0 + g.k1 * t + g.c * t * t;
        sumC += kGaussW[i] * std::cos(th);
        sumS += kGaussW[i] * std::sin(th);
      }
    }
  }
  dx = 0.5 * h * sumC;
  dy = 0.5 * h * sumS;
}

// A tangent direction (radians) as degrees in [0, 360); within 1.38e-6 below
// a whole degree counts as that degree.
double TangentDegrees(double thetaS) {
  double a = 180.0 * thetaS / kPi - 360.0 * Int(thetaS / kPi / 2.0);
  if (a - Int(a) + 1.38e-6 >= 1.0) a = Int(a) + 1.0;
  return a;
}

// The 4-point Gauss-Legendre rule on [-1, 1].
constexpr double kGauss4X[2] = {0.3399810435848562648, 0.8611363115940525752};
constexpr double kGauss4W[2] = {0.6521451548625461427, 0.3478548451374538574};
// Error of the 4-point rule on one piece that turns at most half a radian,
// per metre of piece: 6e-8 in the worst case found (a spiral through zero
// curvature); ten times that is taken as the bound.
constexpr double kGauss4ErrorPerMetre = 6e-7;

}  // namespace

double EndTangentDegrees(const LineElement& e, const ElementGeometry& g) {
  const double s = g.length == 0 ? 0.0 : std::fabs(e.k1 - e.k0);
  return TangentDegrees(g.theta0 + g.k1 * s + g.c * s * s);
}

EndEstimate EstimateElementEnd(const LineElement& e, const ElementGeometry& g) {
  EndEstimate r;
  if ((e.r1 == 0 && e.r2 == 0) || e.r1 == e.r2 || g.length == 0) {
    const ElementResult exact = ComputeElementPoint(e, g, e.k1, 0, 90);
    r.x = exact.centreX;
    r.y = exact.centreY;
    return r;
  }
  const double s = g.length;
  const double kMax = std::max(std::fabs(g.k1), std::fabs(g.k1 + 2.0 * g.c * s));
  const double wanted = std::max(s / 1000.0, s * kMax / 0.5);
  const long pieces = static_cast<long>(std::clamp(std::ceil(wanted), 1.0, 1000000.0));
  const double h = s / static_cast<double>(pieces);
  double sumC = 0, sumS = 0;
  for (long p = 0; p < pieces; ++p) {
    const double mid = (static_cast<double>(p) + 0.5) * h;
    for (int i = 0; i < 2; ++i) {
      for (double t : {mid - 0.5 * h * kGauss4X[i], mid + 0.5 * h * kGauss4X[i]}) {
        const double th = g.theta0 + g.k1 * t + g.c * t * t;
        sumC += kGauss4W[i] * std::cos(th);
        sumS += kGauss4W[i] * std::sin(th);
      }
    }
  }
  r.x = e.x0 + 0.5 * h * sumC;
  r.y = e.y0 + 0.5 * h * sumS;
  r.bound = kGauss4ErrorPerMetre * s;
  return r;
}

ElementResult ComputeElementPoint(const LineElement& e, double station, double offset, double rightAngleDms) {
  return ComputeElementPoint(e, ElementGeometry::Of(e), station, offset, rightAngleDms);
}

ElementResult ComputeElementPoint(const LineElement& e, const ElementGeometry& g, double station, double offset,
                                  double rightAngleDms) {
  ElementResult r;
  const double rho = DmsToRadians(rightAngleDms);
  const double theta0 = g.theta0;
  const double k1 = g.k1;
  // A zero-length element gives its start point and start azimuth.
  const double s = g.length == 0 ? 0.0 : std::fabs(station - e.k0);
  const double c = g.c;
  const double thetaS = theta0 + k1 * s + c * s * s;
  double x, y;
  if (e.r1 == 0 && e.r2 == 0) {
    x = e.x0 + s * std::cos(theta0);
    y = e.y0 + s * std::sin(theta0);
  } else if (e.r1 == e.r2) {
    const double R = e.r1;
    x = e.x0 + R * std::cos(theta0 + kHalfPi) + R * std::cos(theta0 - kHalfPi + s / R);
    y = e.y0 + R * std::sin(theta0 + kHalfPi) + R * std::sin(theta0 - kHalfPi + s / R);
  } else {
    double dx, dy;
    SpiralChord(g, s, dx, dy);
    x = e.x0 + dx;
    y = e.y0 + dy;
  }
  r.centreX = x;
  r.centreY = y;
  const double stakeAngle = thetaS + rho;
  if (offset == 0 && x != 0 && y != 0 && std::isfinite(stakeAngle)) {
    // The centre point itself: x + 0 * cos(...) is x whenever x is not a zero
    // (whose sign the sum could flip) and the angle is finite.
    r.stakeX = x;
    r.stakeY = y;
  } else {
    r.stakeX = x + offset * std::cos(stakeAngle);
    r.stakeY = y + offset * std::sin(stakeAngle);
  }
  const double a = TangentDegrees(thetaS);
  r.tangentDeg = a;
  r.tangentRad = a * kPi / 180.0;
  return r;
}

namespace {
void FillRecords(Mxk& m, const ElementResult& r) {
  m.CentreRecord.x = r.centreX;
  m.CentreRecord.y = r.centreY;
  m.StakeRecord.x = r.stakeX;
  m.StakeRecord.y = r.stakeY;
  m.StakeRecord.azimuthRad = r.tangentRad;
  m.StakeRecord.azimuthDeg = r.tangentDeg;
  DegreesToDmsAndText(r.tangentDeg, m.StakeRecord.azimuthDms, m.StakeRecord.azimuthText);
}
}  // namespace

void Mxk::ElementPoint(double station, double offset, double rightAngleDms, const LineElement& e) {
  FillRecords(*this, ComputeElementPoint(e, station, offset, rightAngleDms));
}

void Mxk::ElementPoint(double station, double offset, double rightAngleDms, double k0, double k1, double x0,
                       double y0, double azimuthDms, double r1, double r2) {
  ElementPoint(station, offset, rightAngleDms, LineElement{k0, k1, x0, y0, azimuthDms, r1, r2});
}

namespace {

// Distance and azimuth (radians, clockwise from north) from point 1 to point 2.
void InverseOf(double x1, double y1, double x2, double y2, double& dist, double& alpha) {
  const double dx = x2 - x1, dy = y2 - y1;
  dist = std::sqrt(dx * dx + dy * dy);
  if (dx == 0 && dy == 0) alpha = 0;
  else if (dx == 0) alpha = dy > 0 ? kHalfPi : kThreeHalfPi;
  else if (dy == 0) alpha = dx > 0 ? 0.0 : kPi;
  else {
    const double a0 = std::fabs(std::atan(dy / dx));
    if (dx > 0 && dy > 0) alpha = a0;
    else if (dx < 0 && dy > 0) alpha = kPi - a0;
    else if (dx < 0 && dy < 0) alpha = kPi + a0;
    else alpha = kTwoPi - a0;
  }
}

}  // namespace

void Mxk::PointInverse(double x1, double y1, double x2, double y2) {
  double dist, alpha;
  InverseOf(x1, y1, x2, y2, dist, alpha);
  double d = 180.0 * alpha / kPi;
  if (d - Int(d) + 1.38e-6 >= 1.0) d = Int(d) + 1.0;
  InverseRecord.distance = dist;
  InverseRecord.azimuthRad = alpha;
  InverseRecord.azimuthDeg = d;
  InverseRecord.azimuthDms = DegreesToDms(d);
  InverseRecord.azimuthText = DegreesToText(d);
}

double Mxk::SolveSpiralRadius(double r, double a, double l, int selector) {
  if (r == 0) r = 1e45;
  const double a2 = a * a;
  if (selector == 1) return r * a2 / (a2 + std::fabs(r * l));
  if (selector == 2) {
    const double den = a2 - std::fabs(r * l);
    if (den == 0) return 0;
    const double result = r * a2 / den;
    return std::fabs(result) > 1000000 ? 0 : result;
  }
  messages_.Show({"输出项只能是1，2！1代表求小半径，2代表求大半径！", kDefaultTitle, MsgIcon::Information, MsgButtons::Ok});
  return 0;
}

// ---------------------------------------------------------------------------
// Horizontal alignment

namespace {

// The first element with K0 <= station <= K1, in file order.
const LineElement* FindElement(const std::vector<LineElement>& rows, double station) {
  for (const auto& e : rows)
    if (e.k0 <= station && station <= e.k1) return &e;
  return nullptr;
}

}  // namespace

void Mxk::StakeCoordinates(double station, double offset, double rightAngleDms) {
  const auto& rows = AlignmentTable();
  auto outOfRange = [&] {
    StakeText[1] = StakeText[2] = StakeText[3] = kAlignmentOutOfRange;
    AlignmentStatus = 1;
  };
  if (rows.empty()) {
    AlignmentStartStation = AlignmentEndStation = 0;
    outOfRange();
    if (caches_->alignment.notice.refused()) return;  // its check has said why
    messages_.Show({"错误提示：请检查您的平曲线参数，坐标计算至少需要一条线元参数！", "提示", MsgIcon::Information,
                    MsgButtons::Ok});
    return;
  }
  AlignmentStartStation = rows.front().k0;
  AlignmentEndStation = rows.back().k1;
  AlignmentStatus = 0;
  if (station < AlignmentStartStation || station > AlignmentEndStation) return outOfRange();
  auto& c = caches_->alignment;
  const LineElement* found;
  if (c.ordered) {
    // The first element ending at or after the station; it holds the station
    // unless the station lies in a gap (K0 and K1 never decrease, so no later
    // element can hold it either). The same element the scan finds.
    auto it = std::lower_bound(rows.begin(), rows.end(), station,
                               [](const LineElement& e, double k) { return e.k1 < k; });
    found = it != rows.end() && it->k0 <= station ? &*it : nullptr;
  } else {
    found = FindElement(rows, station);
  }
  // A station in a gap of the table has no element.
  if (!found) return outOfRange();
  const size_t index = static_cast<size_t>(found - rows.data());
  if (!c.geometryReady[index]) {
    c.geometry[index] = ElementGeometry::Of(*found);
    c.geometryReady[index] = 1;
  }
  FillRecords(*this, ComputeElementPoint(*found, c.geometry[index], station, offset, rightAngleDms));
  // An offset or angle beyond what a double carries gives no point: never a
  // coordinate text made of an overflow.
  if (!std::isfinite(StakeRecord.x) || !std::isfinite(StakeRecord.y) || !std::isfinite(StakeRecord.azimuthRad))
    return outOfRange();
  StakeText[1] = FormatFixed(StakeRecord.x, 4);
  StakeText[2] = FormatFixed(StakeRecord.y, 4);
  StakeText[3] = StakeRecord.azimuthText;
}

const FootPointSolver& Mxk::FootSolver() {
  AlignmentTable();
  auto& c = caches_->alignment;
  if (!c.solver) c.solver = std::make_unique<FootPointSolver>(c.rows, &c.geometry);
  return *c.solver;
}

bool Mxk::SettleFoot(double x, double y, std::size_t element, double& station, double& offset) {
  const FootPointSolver& solver = FootSolver();
  const double k0 = AlignmentTable()[element].k0;
  // The solver's foot is exact; the stake-out evaluates the centre line its
  // own way. Where the two differ by more than a micrometre the foot is moved
  // onto the stake-out's centre line, so that staking the answer out gives
  // the measured point back.
  for (int pass = 0;; ++pass) {
    StakeCoordinates(station, offset, 90);
    if (AlignmentStatus != 0) return false;
    const auto exact = solver.Evaluate(element, station - k0);
    const double dx = x - CentreRecord.x, dy = y - CentreRecord.y;
    const double ct = std::cos(exact.theta), st = std::sin(exact.theta);
    const double along = dx * ct + dy * st, across = -dx * st + dy * ct;
    if ((std::fabs(along) <= 1e-6 && std::fabs(across - offset) <= 1e-6) || pass == 3) break;
    const double slope = 1.0 - exact.kappa * across;
    const double next = std::clamp(station + (std::fabs(slope) > 0.05 ? along / slope : along),
                                   AlignmentStartStation, AlignmentEndStation);
    if (next == station && std::fabs(across - offset) <= 1e-6) break;  // held at an end of the route
    station = next;
    offset = across;
  }
  return std::fabs(TextToNumber(StakeText[1]) - x) < 0.01 && std::fabs(TextToNumber(StakeText[2]) - y) < 0.01;
}

void Mxk::InverseStation(double x, double y) {
  BatchScope scope(*this);
  InverseFoot = {};
  const auto& rows = AlignmentTable();
  if (rows.empty()) {
    StakeCoordinates(0, 0, 0);  // shows the empty-table message once
    StationRecord = {"0", "0", "0"};
    return;
  }
  AlignmentStartStation = rows.front().k0;
  AlignmentEndStation = rows.back().k1;

  // The nearest foot point that stakes out to the measured point again. The
  // records are left describing the answer: the last stake-out call is kept
  // track of so that it need not be repeated.
  double stakedK = NAN, stakedE = NAN;
  const auto nearest = FootSolver().FindNearest(x, y, [&](FootPoint& f) {
    const bool ok = SettleFoot(x, y, f.element, f.station, f.offset);
    stakedK = f.station, stakedE = f.offset;
    return ok;
  });
  if (nearest.outcome != FootPointSolver::Outcome::Found) {
    StationRecord = {"0", "0", "0"};
    return;
  }
  const FootPoint& f = nearest.foot;
  if (f.station != stakedK || f.offset != stakedE) StakeCoordinates(f.station, f.offset, 90);
  InverseFoot = {f.station, f.offset, true};
  StationRecord[0] = FormatFixed(f.station, 3);
  StationRecord[1] = FormatFixed(f.offset, 3);
  StationRecord[2] = DesignElevation(f.station);
}

std::vector<InverseFootT> Mxk::InverseStationAll(double x, double y) {
  BatchScope scope(*this);
  std::vector<InverseFootT> out;
  const auto& rows = AlignmentTable();
  if (rows.empty()) {
    StakeCoordinates(0, 0, 0);
    return out;
  }
  AlignmentStartStation = rows.front().k0;
  AlignmentEndStation = rows.back().k1;
  for (FootPoint f : FootSolver().AllFeet(x, y)) {
    if (!SettleFoot(x, y, f.element, f.station, f.offset)) continue;
    // Feet at a joint can be found from both sides; they settle on one station.
    const bool seen = std::any_of(out.begin(), out.end(), [&](const InverseFootT& o) {
      return std::fabs(o.station - f.station) < 1e-6 && std::fabs(o.offset - f.offset) < 1e-6;
    });
    if (!seen) out.push_back({f.station, f.offset, true});
  }
  std::stable_sort(out.begin(), out.end(), [](const InverseFootT& a, const InverseFootT& b) {
    return std::fabs(a.offset) < std::fabs(b.offset);
  });
  return out;
}

void Mxk::RefreshAlignmentRange() { StakeCoordinates(0, 0, 0); }

void Mxk::RefreshRanges() {
  RefreshAlignmentRange();
  DesignElevation(0);
  CommonStartStation = std::max(AlignmentStartStation, ProfileStartStation);
  CommonEndStation = std::min(AlignmentEndStation, ProfileEndStation);
}

}  // namespace rs
