#pragma once
// Circular segment relations (radius, central angle, chord, height, arc
// length, areas) and the cutting and bending data of arched steel frames.
// A result that cannot be evaluated is nullopt: its box keeps its text.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace rs {

// The five options: 1 "Rα→Lhl", 2 "Rl→Lhα", 3 "RL→lhα", 4 "Lh→Rlα", 5 "lL→Rhα".
inline constexpr int kSegmentOptions = 5;
// Captions of the labels in front of B1..B5 for an option (1..5).
std::array<const char*, 5> SegmentLabels(int option);

struct SegmentInput {
  int option = 1;
  std::string b1, b2;
};
struct SegmentResult {
  std::optional<std::string> b3, b4, b5;  // per option; lengths 4 decimals, angles °′″ text
  std::optional<std::string> b6, b7;      // segment and sector area, 4 decimals
  // Inputs that make no segment: the message naming the field (shown in B3,
  // the other results emptied); empty otherwise.
  std::string error;
};
SegmentResult ComputeSegment(const SegmentInput& in);

struct ArchFrameInput {
  bool chordMode = false;     // the second box holds the chord c spanned by the frame, not its angle
  std::string radius;         // inner radius R (m)
  std::string angleOrChord;   // D.MMSS, or c (m)
  std::string segments;       // n (0 counts as 1)
  std::string plate;          // plate thickness t (mm)
  std::string wheel;          // wheel spacing w of the bending machine (m)
  std::string beamHeight;     // I-beam height H (mm)
};
struct ArchFrameResult {
  std::optional<std::string> outerArc, outerChord, outerHeight;  // Text5..Text7, 3 decimals
  std::optional<std::string> innerArc, innerChord, innerHeight;  // Text8..Text10, 3 decimals
  std::optional<std::string> height1m;                           // Text11, 4 decimals
  std::optional<std::string> heightWheel;                        // Text12, 4 decimals
  std::string error;  // inputs that make no frame: the message naming the field; empty otherwise
};
// The height over the wheel spacing is that of a chord of length w:
// R − √(R² − (w/2)²).
ArchFrameResult ComputeArchFrame(const ArchFrameInput& in);

// The caption of the wheel-spacing height: w in general form + "m内弦高".
std::string WheelHeightLabel(std::string_view wheel);

}  // namespace rs
