#pragma once
// The cross-section drawing of the subgrade screen ("绘横断面图"): for every
// station of the batch range a schematic section (road surface with its band
// edges, side slopes "1:1.5", elevation markers and texts, the band-2 slope
// arrow, station, base and centre lines), ten to a column with a frame round
// each column, saved as "计算结果/横断面图【project】.dxf".
#include <array>
#include <filesystem>
#include <string>

#include "core/station_run.h"

namespace rs {

class Cad;
class DrawingSession;
class Messages;
class Mxk;
class Workspace;
struct SectionRecordT;


// The batch fields of the subgrade screen: PQ, PZ and PJJ as typed (read with
// TextToNumber). The thickness PH plays no part in the drawing.
struct SectionDrawingInput {
  std::string from, to, step;
  // The sections go to the file as they are drawn and are not kept in the
  // drawing session (which then holds the tables only): memory stays flat
  // however long the range. For a run that shows no drawing.
  bool fileOnly = false;
};

struct SectionDrawingResult {
  bool drawn = false;      // the sections went into the drawing session
  bool completed = false;  // every station of the range was drawn
  bool saved = false;      // and the drawing was written to `file`
  bool cancelled = false;  // stopped by the user (Esc or closing): nothing saved
  std::filesystem::path file;
  int total = 0;           // stations of the range
  int sections = 0;        // sections drawn
  int columns = 0;         // columns (frames) drawn
  double stoppedAt = 0;    // the station that ended an incomplete drawing
  std::string timeLabel;   // "横断面批量绘图用时:…秒"
  std::string error;       // refused input or why the drawing stopped
};

// The points P0 … P8 of one section in drawing coordinates (x, y), rounded to
// three decimals; the section at column g (1, 2, …) and row f (1 … 10) has its
// centre P4 at (100·g, 10·f).
struct SectionPoints {
  std::array<double, 9> x{}, y{};
};
// Left half (P0 … P4) from the left side's section record, right half (P4 … P8)
// from the right side's: centre elevation, widths of bands 1 and 2, band edge
// elevations and total width.
void SetLeftHalf(SectionPoints& p, const SectionRecordT& left, int g, int f);
void SetRightHalf(SectionPoints& p, const SectionRecordT& right, int g, int f);

// The slope arrow of band 2 on one side: the three points A, B, C and where the
// per-cent text goes. Nothing (`drawn` false) for a slope of 0.
struct SlopeArrow {
  bool drawn = false;
  double ax = 0, ay = 0, bx = 0, by = 0, cx = 0, cy = 0;
  double tx = 0, ty = 0;
  std::string text;  // FormatFixed(slope, 2) + "%"
};
// `mx`, `my`: the midpoint of band 2 (P2-P3 on the left, P5-P6 on the right).
SlopeArrow BandTwoArrow(bool leftSide, double slope, double mx, double my);

// Draws every section of the range into a fresh document of the drawing
// session and saves it as SectionDrawingPath(workspace), asking before it overwrites. Empty fields, a step
// that is not positive or an end not beyond the start give
// "缺少起终点桩号和桩间距数据，请重新输入！"; an unusable width or slope table
// stops the drawing at that station, unsaved. `progress` gets the count done,
// the total and the station drawn.
SectionDrawingResult DrawCrossSections(Mxk& mxk, Cad& cad, Messages& msgs, const SectionDrawingInput& in,
                                       const Progress& progress = {});

// The entry point of the subgrade screen's button "绘横断面图": the drawing
// service over the program's drawing session, then DrawCrossSections.
SectionDrawingResult DrawCrossSections(Mxk& mxk, DrawingSession& session, Messages& msgs,
                                       const SectionDrawingInput& in, const Progress& progress = {});

}  // namespace rs
