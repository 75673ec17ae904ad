#pragma once
// Number, angle and station formats and the small helpers every computation
// uses. None of them keeps state; the only side effect is a message for an
// invalid mode or selector.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rs {

class Messages;

// The value of pi used wherever degrees and radians meet.
inline constexpr double kPi = 3.14159265358979;
inline constexpr double kTwoPi = 6.28318530717958;
inline constexpr double kHalfPi = 1.570796326794895;
inline constexpr double kThreeHalfPi = 4.712388980384685;

// Largest integer not greater than x.
inline double Int(double x) { return __builtin_floor(x); }

// The leading-number parse of every text field, grid cell and file field:
// blanks ignored, optional sign, digits with one ".", optional exponent (E or D),
// stops at the first other character; "&H"/"&O" read hexadecimal/octal integers.
double TextToNumber(std::string_view text);

// The number a whole text spells (blanks around allowed), or nullopt when the
// text is anything else: for arguments that must not be read leniently.
std::optional<double> ParseNumberStrict(std::string_view text);
// The common number text at the start of `text`: an optional sign, at most
// 15 digits with at most one point, read as ParseNumberStrict reads it; the
// count of characters taken, 0 when the text does not start so (or has more
// digits).
size_t ReadPlainDecimal(std::string_view text, double& value);

// Rounds half to even on the double's exact value (2.5 -> 2, 0.125 -> 0.12).
double RoundHalfEven(double v, int decimals);
// Renders with a pattern of `intDigits` zero-padded integer digits and `decimals`
// decimals, rounding half away from zero; integer digits are never cut.
std::string FormatPattern(double v, int intDigits, int decimals);
// The fixed-decimal text of 0 to 6 decimals; any other count shows a message
// (when `msgs` is given) and returns an empty text.
std::string FormatFixed(double v, int decimals, Messages* msgs = nullptr);
// General number text: shortest form, at most 15 significant digits, exponent
// form for very large or small values (1234.5, 0, -450, 1E+20).
std::string FormatGeneral(double v);

// D.MMSS split into the digits the user typed: 1.13 is 1 deg 13 min, 45.3 is
// 45 deg 30 min. Minutes and seconds come from the decimal digits, so binary
// representation cannot shift them. A negative angle is the negative of its
// digits: -45.3 is -(45 deg 30 min), with degrees -45 and `negative` set
// (the only mark of the sign when the degrees are 0, as in -0.3).
struct DmsParts {
  double degrees = 0;  // whole degrees, with the angle's sign
  int minutes = 0;     // first two decimal digits
  double seconds = 0;  // the following digits, with their decimals
  bool negative = false;
};
DmsParts SplitDms(double v);

// The seven angle conversions, one function each (ConvertAngle dispatches).
// Negative angles convert as the negative of their size in every notation.
std::string DmsToText(double dms);          // mode 0
double DmsToRadians(double dms);            // mode 1
double DegreesToDms(double degrees);        // mode 2
std::string DegreesToText(double degrees);  // mode 3
// Modes 2 and 3 of the same angle at once (the degrees are split only once).
void DegreesToDmsAndText(double degrees, double& dms, std::string& text);
double RadiansToDms(double radians);        // mode 4
std::string TextToDms(std::string_view text);  // mode 5: "012°34′56.78″" -> "12.345678"
std::string RadiansToText(double radians);  // mode 6

// Result of ConvertAngle: a number (modes 1, 2, 4) or a text (modes 0, 3, 5, 6).
struct AngleValue {
  bool ok = false;
  bool isText = false;
  double number = 0;
  std::string text;
  // The value as a number (a text result read with TextToNumber).
  double Number() const { return isText ? TextToNumber(text) : number; }
  // The value as a text (a number result in general number form).
  std::string Text() const { return isText ? text : (ok ? FormatGeneral(number) : std::string()); }
};
AngleValue ConvertAngle(double value, int mode, Messages* msgs = nullptr);
AngleValue ConvertAngle(std::string_view value, int mode, Messages* msgs = nullptr);

// Station texts of a station in metres: prefix + km + "+" + metres padded to
// three integer digits.
std::string FormatStation(double station, std::string_view prefix);
std::string FormatStation(std::string_view station, std::string_view prefix);
// As FormatStation, but whole metres are written without decimals.
std::string FormatStationSigned(double station, std::string_view prefix);
std::string FormatStationSigned(std::string_view station, std::string_view prefix);
// Keeps the characters "-", ".", "/" and "0"-"9" of the text, in order.
std::string StationDigits(std::string_view text);
// A cell or file text that may hold a number or a station text: a whole
// number text is read as typed, exponent included (1.4210854715202E-14 is
// 1.42e-14, not 1.421); any other text through StationDigits (K1+234.5 is
// 1234.5).
double StationTextNumber(std::string_view text);

double ArcSin(double x);  // radians
inline double SignOf(double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); }
// Shift by at most one turn into [0, 2pi) / [0, 360).
double NormalizeRadians(double a);
double NormalizeDegrees(double a);
// X (selector 1) or Y (selector 2) of the point at distance d (metres) and
// azimuth az (radians, clockwise from north) from (x0, y0); any other selector
// shows a message and returns 0.
double PolarCoordinate(double x0, double y0, double d, double az, int selector, Messages* msgs = nullptr);

// Key filters of numeric fields: the key code if allowed, else 0.
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyEnter = 13;
int KeySigned(int key);    // digits . + - Backspace Enter
int KeyUnsigned(int key);  // digits . Backspace Enter
int KeyDigits(int key);    // digits . Backspace Enter

}  // namespace rs
