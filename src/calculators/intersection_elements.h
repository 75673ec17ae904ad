#pragma once
// One horizontal curve given by its intersection point (or its start point),
// the incoming azimuth, the spiral lengths, the total length and the radius,
// converted into the line elements of the alignment table: first spiral
// (ZH→HY), arc (HY→YH), second spiral (YH→HZ) and the start of the following
// straight (HZ). A curve without spirals has ZY and YZ.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "core/tables.h"

namespace rs {

class Messages;
class Mxk;
class Workspace;

inline constexpr const char* kIntersectionElementsFile = "交点转线元.txt";

struct IntersectionInput {
  std::string k;        // station of the given point
  std::string x, y;     // the given point
  std::string azimuth;  // incoming tangent azimuth, D.MMSS
  std::string t1;       // first tangent length (intersection point given)
  std::string ls1;      // first spiral length
  std::string l;        // total curve length
  std::string ls2;      // second spiral length
  std::string r;        // arc radius, positive
  std::string a1, a2;   // parameters of incomplete spirals
  bool fromIntersection = true;  // the given point is the intersection point (else ZH/ZY)
  bool turnRight = true;
  bool complete = true;  // both spirals complete (A1, A2 ignored)
};

// A column of the result grid: start station, end station, start X, start Y,
// start azimuth (D.MMSS), start radius, end radius — a row of the alignment table.
using ElementColumn = std::array<std::string, 7>;
// The four columns ZH, HY, YH, HZ.
using ElementGrid = std::array<ElementColumn, 4>;

enum class IntersectionStatus {
  Converted,     // columns and headings hold the conversion
  MissingData,   // message shown; columns emptied, headings unchanged
  NoParameters,  // incomplete spirals without any parameter: nothing changes
  Invalid,       // a value that cannot make a curve: message naming the field shown; columns emptied
};

struct IntersectionResult {
  IntersectionStatus status = IntersectionStatus::Converted;
  ElementGrid columns;
  std::array<std::string, 4> headings;  // captions of the four column headings
};

// Places each element's end with mxk.ElementPoint.
IntersectionResult ConvertIntersection(const IntersectionInput& in, Mxk& mxk, Messages& msgs);

// A line of "交点转线元.txt": the seven box texts reduced to numbers.
std::string ElementFileLine(const ElementColumn& column);
// Appends the shown columns (ZH only when it has a start station, HY and YH
// always, HZ only when it has a start station) in one write; reports the end.
bool SaveIntersectionElements(const std::filesystem::path& file, const ElementGrid& columns, Messages& msgs);

// The complete elements of the grid (those with a start and a different end
// station), as the alignment table takes them; the start of the following
// straight has no end yet and is left out.
std::vector<LineElement> ElementsFromColumns(const ElementGrid& columns);
// Empty when the elements can follow the table: each ends after it starts, and
// the first starts where the table's last element ends (station and point
// within 1 mm). Otherwise the message naming the row and the field.
std::string AppendProblem(const std::vector<LineElement>& table, const std::vector<LineElement>& elements);
// Appends those elements to the current project's alignment file after the
// checks above and the user's confirmation. False when nothing was appended
// (refused, reported or cancelled).
bool AppendToProjectAlignment(Workspace& ws, const ElementGrid& columns, Messages& msgs);

}  // namespace rs
