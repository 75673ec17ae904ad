/*
 * Implements the PierLine helpers that step piers in continuous stations and name them by design
 * station. It also loads a PierLine from the project's station equation and the first and last
 * pier fields. LoadPierLine must succeed first, because Spans, Station, Text and ShownStation all
 * read the equation, stations and span it stores.
 */
#include "structures/pier_line.h"

#include <cmath>

#include "core/formats.h"
#include "core/mxk.h"
#include "platform/messages.h"
#include "project/workspace.h"

namespace rs {

// The 1e-9 absorbs binary noise: a quotient such as 2.9999999999999996 (0.6 / 0.2 in doubles)
// becomes 3 whole spans rather than 2.
double PierLine::Spans() const { return Int((last - first) / span + 1e-9); }

std::string PierLine::Text(double continuous, std::string_view prefix, bool signedForm) const {
  return eq.Text(eq.ToDesign(continuous), prefix, signedForm);
}

std::optional<double> PierLine::ShownStation(const std::string& text, std::string_view prefix,
                                             std::string* problem) const {
  double c;
  // Without station equations the digits of the text are the continuous station.
  if (eq.Empty()) {
    c = TextToNumber(StationDigits(text));
  } else {
    // The mark first: StationDigits would read the "2" of "#2" as a digit.
    std::string_view t = text;
    const std::string_view mark = kSecondOccurrenceMark;
    DesignStation d;
    if (t.size() >= mark.size() && t.substr(t.size() - mark.size()) == mark) {
      d.second = true;
      t.remove_suffix(mark.size());
    }
    d.station = TextToNumber(StationDigits(t));
    // A design station that names no point, or one that needs a "#2" it lacks, fails here, and the
    // refusal text goes to *problem.
    const auto r = eq.ToContinuous(d);
    if (r.status != StationEquation::Status::Ok) {
      if (problem) *problem = eq.Refusal(r, d, prefix);
      return std::nullopt;
    }
    c = r.station;
  }
  // Snaps c onto the nearest pier. With first = 1000.12345 and span 30, a shown "1030.123" is
  // 0.00045 from pier 1, so c becomes exactly 1030.12345. A zero or non-finite span skips this,
  // and the 1e9 bound keeps the int cast in range.
  if (span != 0 && std::isfinite(span)) {
    const double i = std::round((c - first) / span);
    if (std::fabs(i) < 1e9 && std::fabs(c - Station(static_cast<int>(i))) < 0.0006) c = Station(static_cast<int>(i));
  }
  return c;
}

std::optional<PierLine> LoadPierLine(Mxk& mxk, Messages& msgs, const std::string& firstText,
                                     const std::string& lastText, double span) {
  PierLine line;
  std::string problem;
  // An empty problem means the station equation loaded. Any text in it stops the load before a
  // station is read.
  line.eq = ProjectStationEquation(mxk, &problem);
  if (!problem.empty()) {
    msgs.Error(problem, "错误提示");
    return std::nullopt;
  }
  const std::string& prefix = mxk.workspace().StationPrefix;
  const auto first = FieldContinuous(line.eq, firstText, prefix, &problem);
  // The last station is converted only when the first succeeded, so problem holds the first
  // failure's text. The span is stored without any check.
  const auto last = first ? FieldContinuous(line.eq, lastText, prefix, &problem) : std::nullopt;
  if (!first || !last) {
    msgs.Error(problem, "断链提示");
    return std::nullopt;
  }
  line.first = *first;
  line.last = *last;
  line.span = span;
  return line;
}

}  // namespace rs
