#pragma once
// Station equations (断链): the design stations of the drawings and stake
// tables against the continuous stations of the parameter tables.
//
// Each break is a pair of design stations at one point of the route: the back
// station (end of the old numbering) and the ahead station (start of the new).
// Before the first break design and continuous stations are equal; each break
// shifts the design stations after it by (ahead - back). A short chain
// (ahead > back) leaves a gap of design stations that name no point; a long
// chain (ahead < back) names the stretch [ahead, back] twice. The second
// occurrence is written with the suffix "#2" ("K5+060.000#2"); a station of
// that stretch without it is the first occurrence. All stations are metres.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/station_run.h"

namespace rs {

namespace fs = std::filesystem;
class Mxk;
class Workspace;
class Messages;

inline constexpr const char* kChainBreakFile = "断链.txt";
inline constexpr const char* kSecondOccurrenceMark = "#2";

struct ChainBreak {
  double back = 0;   // design station behind the break, metres
  double ahead = 0;  // design station ahead of the break, metres
};

// One reader and one writer, like the other parameter tables ("back,ahead").
std::vector<ChainBreak> ReadChainBreaks(const fs::path& path);
std::string ChainBreakLine(const ChainBreak& b);
bool WriteChainBreaks(const fs::path& path, const std::vector<ChainBreak>& rows, std::string* error = nullptr);

// Checks rows whose line numbers in `fileName` are `lines` (1-based, same
// size as rows): back and ahead differ by at least 1 mm, breaks in route order
// with their stretches [min, max] of design stations disjoint, and each break's
// continuous position strictly inside the alignment (alignStart, alignEnd).
// Returns an empty text when sound, else a message naming file, line and field.
std::string CheckChainBreaks(const std::vector<ChainBreak>& rows, const std::vector<int>& lines,
                             const std::string& fileName, double alignStart, double alignEnd);
// The whole check of a break file: two numbers a line, then CheckChainBreaks.
std::string CheckChainBreakFile(const fs::path& path, double alignStart, double alignEnd);

// A design station and which occurrence it names in a long chain's stretch.
struct DesignStation {
  double station = 0;
  bool second = false;  // the "#2" occurrence
};

// Reads a typed or printed station: metres ("3456.789") or a station text
// ("K3+456.789", any letters before the kilometres), each optionally followed
// by "#2". nullopt for anything else.
std::optional<DesignStation> ParseDesignStation(std::string_view text);

class StationEquation {
 public:
  StationEquation() = default;  // no breaks: design = continuous
  explicit StationEquation(std::vector<ChainBreak> breaks);

  bool Empty() const { return breaks_.empty(); }
  const std::vector<ChainBreak>& Breaks() const { return breaks_; }
  // Continuous station of break i.
  double BreakContinuous(size_t i) const { return at_[i]; }

  // Design station of a continuous one; at a break, the ahead station. The
  // "#2" mark is set where the printed (millimetre) station lies in a long
  // chain's second occurrence, so the printed text reads back to this point.
  DesignStation ToDesign(double continuous) const;
  // As ToDesign with the station rounded to `decimals`; the mark is the one
  // under which the rounded station reads back nearest to the point.
  DesignStation Rounded(double continuous, int decimals) const;

  enum class Status { Ok, InGap, NotRepeated };
  struct Continuous {
    Status status = Status::Ok;
    double station = 0;      // the continuous station when Ok
    bool ambiguous = false;  // the design station names two points (a long chain)
    int breakIndex = -1;     // the break concerned when not Ok
    int segment = 0;         // 0 before the first break, i + 1 after break i
  };
  Continuous ToContinuous(DesignStation d) const;

  // Design station text of a point given by its design station: FormatStation
  // (or FormatStationSigned) plus "#2" for a second occurrence.
  std::string Text(DesignStation d, std::string_view prefix, bool signedForm = false) const;
  // Design station text of a continuous station.
  std::string Format(double continuous, std::string_view prefix) const { return Text(ToDesign(continuous), prefix); }
  // "断链 K3+456.789=K3+500.000 短链43.211m" / "… 长链50.000m".
  std::string Note(size_t i, std::string_view prefix) const;
  // The message for a refused design station (a gap or a misplaced mark).
  std::string Refusal(const Continuous& c, DesignStation d, std::string_view prefix) const;

 private:
  std::vector<ChainBreak> breaks_;
  std::vector<double> at_;     // continuous station of each break
  std::vector<double> shift_;  // design - continuous after break i
};

// The current project's equation: empty without a break file or with an empty
// one. A file that fails its check gives an empty equation and the problem.
StationEquation ProjectStationEquation(Mxk& mxk, std::string* problem);

// True when the current project has a non-empty break file.
bool ProjectHasChainBreaks(const Workspace& ws);

// A station typed on a screen (a plain number) as a design station: a
// station that names no point is refused with its message (nullopt); one in a
// long chain's repeated stretch asks which pass ("是" the first, "否" the
// second). Without breaks it is the typed station, no question asked.
std::optional<DesignStation> ChooseDesignStation(const StationEquation& eq, double typed, Messages& msgs,
                                                 std::string_view prefix);

// A field text as a design station: ParseDesignStation, else the leading
// number the text reads as (TextToNumber), unmarked.
DesignStation DesignStationOrNumber(std::string_view text);

// A station field's text (DesignStationOrNumber, "#2" for a second pass) as
// the continuous station it names: nullopt with the refusal in *problem when
// it names no point (a short chain's gap, a misplaced mark).
std::optional<double> FieldContinuous(const StationEquation& eq, std::string_view text, std::string_view prefix,
                                      std::string* problem);
// The station text of a station field: FormatStation (or FormatStationSigned)
// of its number, plus "#2" for a second pass. Without a mark it is exactly
// FormatStation of the text.
std::string FieldStationText(std::string_view text, std::string_view prefix, bool signedForm = false);
// As ChooseDesignStation for a station field's text: a "#2" in the text names
// the second pass without a question; a station that names no point is
// refused with its message (nullopt).
std::optional<DesignStation> ChooseFieldStation(const StationEquation& eq, std::string_view text, Messages& msgs,
                                                std::string_view prefix);
// One step of a screen's stepping through stations (上一桩 / 下一桩): from
// the point named by `from`, `step` metres along the route (negative: back),
// stopping at a break on the way before going on across it. A short chain's
// gap is stepped over; a long chain's stretch is walked on both passes, and
// the station landed on carries the pass it lies in ("#2"), so no question
// is needed. A break point is named by its ahead station. A step that would
// leave the continuous range [low, high] stays at `from`. Without breaks this
// is from + step. nullopt when `from` names no point.
std::optional<DesignStation> StepDesignStation(const StationEquation& eq, DesignStation from, double step, double low,
                                               double high);

// The name of a stake point at a design station and offset: the form of
// StakePointName (millimetre station, "左…"/"右…" offset) with "#2" after the
// station for a second pass.
std::string DesignPointName(DesignStation d, std::string_view prefix, double offset = 0);

// A design station as a number text with `decimals` decimals, plus "#2" for a
// second occurrence ("5060.000#2"): how a result row or a JSON field writes it.
std::string DesignNumberText(DesignStation d, int decimals);

// One row of a batch over design stations.
struct DesignRunRow {
  double continuous = 0;
  DesignStation design;
};
// The rows of a run given in design stations (from, to, step): stations
// from + i * step in design numbering on each side of every break, a row at
// each break's back and ahead station inside the range, the gap of a short
// chain skipped and a long chain's stretch walked twice. Without breaks this is
// exactly RunStation(run, i) for i < RunCount(run). `from`/`to` may carry marks.
// Empty with `problem` set when an end lies in a gap.
std::vector<DesignRunRow> DesignRunRows(const StationEquation& eq, const StationRun& run, DesignStation from,
                                        DesignStation to, std::string_view prefix, std::string* problem);
// The same with the ends and their marks taken from the run.
inline std::vector<DesignRunRow> DesignRunRows(const StationEquation& eq, const StationRun& run,
                                               std::string_view prefix, std::string* problem) {
  return DesignRunRows(eq, run, {run.from, run.fromSecond}, {run.to, run.toSecond}, prefix, problem);
}

// The stations of a batch over a run given in design stations: the run's own
// stations when the project has no breaks (nothing stored), else the rows of
// DesignRunRows.
class BatchStations {
 public:
  // Loads the current project's equation and the rows. False with `problem`
  // set (not shown) when the break file fails its check or an end lies in a gap.
  bool Load(Mxk& mxk, const StationRun& run, DesignStation from, DesignStation to, std::string* problem);
  int Count() const { return breaks_ ? static_cast<int>(rows_.size()) : RunCount(run_); }
  double Continuous(int i) const {
    return breaks_ ? rows_[static_cast<size_t>(i)].continuous : RunStation(run_, i);
  }
  // The station text of row i (FormatStation, or FormatStationSigned).
  std::string Text(int i, std::string_view prefix, bool signedForm = false) const;
  const StationEquation& Equation() const { return eq_; }
  // The design station of row i (the run's own station without breaks).
  DesignStation Design(int i) const {
    return breaks_ ? rows_[static_cast<size_t>(i)].design : DesignStation{RunStation(run_, i), false};
  }

 private:
  bool breaks_ = false;
  StationEquation eq_;
  StationRun run_;
  std::vector<DesignRunRow> rows_;
};

}  // namespace rs
