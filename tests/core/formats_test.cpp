#include "core/formats.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "core/progress.h"
#include "platform/messages.h"

namespace rs {
namespace {

TEST(TextToNumber, LeadingNumberParse) {
  struct Case { const char* text; double value; } cases[] = {
      {"", 0}, {"abc", 0}, {".", 0}, {"1.5e2", 150}, {"12.5m", 12.5}, {"K12+300", 0}, {"034.50", 34.5},
      {"1 234.5", 1234.5}, {"  -7.25", -7.25}, {"+3", 3}, {"2D3", 2000}, {"1.5e", 1.5}, {"&H1F", 31},
      {"&O17", 15}, {"1.2.3", 1.2}, {"-0.5", -0.5}, {"\t4\n2", 42}, {"1e999", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(TextToNumber(c.text), c.value) << c.text;
}

// Minutes and seconds are the digits typed, whatever the binary value of the double.
// Cells and file fields that may hold a station text: whole numbers keep their
// exponent (spreadsheets write formula residues as 1.4210854715202E-14).
TEST(StationTextNumber, NumbersWithExponentsAndStationTexts) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"1.4210854715202E-14", 1.4210854715202e-14},
      {" -2.5e3 ", -2500},
      {"1.5E+2", 150},
      {"K1+234.5", 1234.5},
      {"DK0+050", 50},
      {"12345.678", 12345.678},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(StationTextNumber(c.text), c.value) << c.text;
  // The reduction alone loses the exponent: the fault this reading avoids.
  EXPECT_DOUBLE_EQ(TextToNumber(StationDigits("1.4210854715202E-14")), 1.4210854715202);
}

TEST(ConvertAngle, DmsDigitsAreReadAsTyped) {
  struct Case { double dms; const char* text; double degrees; } cases[] = {
      {1.13, "001°13′00.00″", 1 + 13 / 60.0},
      {45.3, "045°30′00.00″", 45.5},
      {359.5959, "359°59′59.00″", 359 + 59 / 60.0 + 59 / 3600.0},
      {12.345678, "012°34′56.78″", 12 + 34 / 60.0 + 56.78 / 3600.0},
      {0.3, "000°30′00.00″", 0.5},
      {12.3456, "012°34′56.00″", 12 + 34 / 60.0 + 56 / 3600.0},
      {2.07, "002°07′00.00″", 2 + 7 / 60.0},
      {10.59, "010°59′00.00″", 10 + 59 / 60.0},
      {89.599995, "089°59′99.95″", 89 + 59 / 60.0 + 99.95 / 3600.0},  // no check of minutes/seconds below 60
      {100.0001, "100°00′01.00″", 100 + 1 / 3600.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConvertAngle(c.dms, 0).text, c.text) << c.dms;
    EXPECT_NEAR(ConvertAngle(c.dms, 1).number, kPi * c.degrees / 180.0, 1e-14) << c.dms;
  }
  // Every whole-minute angle gives whole minutes and zero seconds.
  for (int m = 0; m < 60; ++m) {
    double dms = 37 + m / 100.0;
    auto parts = SplitDms(dms);
    EXPECT_EQ(parts.minutes, m);
    EXPECT_EQ(parts.seconds, 0.0) << dms;
  }
}

// A negative angle is the negative of its size in every notation: -45.30 is
// -(45°30′), never -46° + 70′.
TEST(ConvertAngle, NegativeAnglesAreTheNegativeOfTheirSize) {
  struct Case {
    double dms;
    const char* text;
    double degrees;  // by hand
  };
  const Case cases[] = {
      {-45.30, "-045°30′00.00″", -45.5},
      {-10.30, "-010°30′00.00″", -10.5},
      {-0.30, "-000°30′00.00″", -0.5},
      {-12.345678, "-012°34′56.78″", -(12 + 34 / 60.0 + 56.78 / 3600.0)},
      {-359.5959, "-359°59′59.00″", -(359 + 59 / 60.0 + 59 / 3600.0)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConvertAngle(c.dms, 0).text, c.text) << c.dms;
    EXPECT_NEAR(ConvertAngle(c.dms, 1).number, kPi * c.degrees / 180.0, 1e-14) << c.dms;
    EXPECT_NEAR(ConvertAngle(c.degrees, 2).number, c.dms, 1e-12) << c.dms;
    EXPECT_EQ(ConvertAngle(c.degrees, 3).text, c.text) << c.dms;
    EXPECT_NEAR(ConvertAngle(ConvertAngle(c.dms, 1).number, 4).number, c.dms, 1e-12) << c.dms;
    EXPECT_EQ(ConvertAngle(kPi * c.degrees / 180.0, 6).text, c.text) << c.dms;
    EXPECT_EQ(ConvertAngle(c.text, 5).Number(), c.dms) << c.dms;
  }
  // A size that shows as zero carries no sign.
  EXPECT_EQ(ConvertAngle(-1e-12, 0).text, "000°00′00.00″");
  EXPECT_EQ(ConvertAngle(-1e-12, 3).text, "000°00′00.00″");
}

TEST(ConvertAngle, ModesAndRoundTrips) {
  EXPECT_DOUBLE_EQ(ConvertAngle(12.5, 2).number, 12.3);
  EXPECT_EQ(ConvertAngle(12.5, 3).text, "012°30′00.00″");
  EXPECT_DOUBLE_EQ(ConvertAngle(10.999999, 2).number, 10.596);  // seconds round to 60, no carry
  // The text carries rounded seconds into minutes and degrees, and 360° into 000°.
  EXPECT_EQ(ConvertAngle(10.999999, 3).text, "011°00′00.00″");
  EXPECT_EQ(ConvertAngle(44 + 59 / 60.0 + 59.996 / 3600, 3).text, "045°00′00.00″");
  EXPECT_EQ(ConvertAngle(359.9999999, 3).text, "000°00′00.00″");
  EXPECT_EQ(ConvertAngle(10.5959996, 0).text, "011°00′00.00″");
  EXPECT_EQ(ConvertAngle(10.5960, 0).text, "010°59′60.00″");  // typed as 60: shown as typed
  EXPECT_EQ(ConvertAngle(kTwoPi - 1e-10, 6).text, "000°00′00.00″");
  EXPECT_EQ(ConvertAngle(359.5959, 0).text, "359°59′59.00″");
  EXPECT_EQ(ConvertAngle(30.2, 3).text, "030°12′00.00″");  // 30.2 is stored below 30.2
  EXPECT_EQ(ConvertAngle("012°34′56.78″", 5).text, "12.345678");
  EXPECT_EQ(ConvertAngle("012°34′05.00″", 5).text, "12.340500");
  EXPECT_EQ(ConvertAngle(kPi, 6).text, "180°00′00.00″");
  for (double dms : {12.3456, 0.0001, 45.3, 1.13, 359.5959, 123.4507, 270.0}) {
    double back = ConvertAngle(ConvertAngle(dms, 1).number, 4).number;
    EXPECT_NEAR(back, dms, 1e-12) << dms;
    EXPECT_EQ(ConvertAngle(back, 0).text, ConvertAngle(dms, 0).text);
  }
}

TEST(ConvertAngle, BadModeShowsMessageAndGivesEmptyText) {
  RecordingMessages msgs;
  AngleValue r = ConvertAngle(1.0, 7, &msgs);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.Text(), "");
  ASSERT_EQ(msgs.shown.size(), 1u);
  EXPECT_EQ(msgs.shown[0].title, "提示");
  EXPECT_EQ(msgs.shown[0].text.rfind("输出参数只能是0，1，2，3，4，5！", 0), 0u);
}

TEST(Formats, FixedStationAndDigits) {
  RecordingMessages msgs;
  EXPECT_EQ(FormatFixed(2.5, 0), "2");
  EXPECT_EQ(FormatFixed(0.125, 2), "0.12");
  EXPECT_EQ(FormatFixed(-0.5, 3), "-0.500");
  EXPECT_EQ(FormatFixed(-0.00001, 3), "0.000");
  EXPECT_EQ(FormatFixed(3456789.1234, 4), "3456789.1234");
  EXPECT_EQ(FormatFixed(1.0, 7, &msgs), "");
  EXPECT_EQ(msgs.Texts(), (std::vector<std::string>{"保留位数及格式参数只能是0，1，2，3，4，5，6！"}));

  EXPECT_EQ(FormatPattern(5, 3, 0), "005");
  EXPECT_EQ(FormatPattern(5.5, 2, 2), "05.50");
  EXPECT_EQ(FormatPattern(1234, 3, 0), "1234");
  EXPECT_EQ(FormatPattern(0.125, 1, 2), "0.13");  // half away from zero
  EXPECT_EQ(FormatPattern(-2.5, 1, 0), "-3");

  struct S { double v; const char* prefix; const char* plain; const char* signedText; } st[] = {
      {12345.678, "K", "K12+345.678", "K12+345.678"}, {-12.5, "K", "-K0+012.500", "-K0+012.500"},
      {0, "K", "K0+000.000", "K0+000"},               {999.9996, "K", "K0+1000.000", "K0+1000.000"},
      {1000, "K", "K1+000.000", "K1+000"},            {1000.25, "DK", "DK1+000.250", "DK1+000.250"},
      {12300, "K", "K12+300.000", "K12+300"},         {-300, "K", "-K0+300.000", "-K0+300"},
  };
  for (const auto& c : st) {
    EXPECT_EQ(FormatStation(c.v, c.prefix), c.plain) << c.v;
    EXPECT_EQ(FormatStationSigned(c.v, c.prefix), c.signedText) << c.v;
  }
  EXPECT_EQ(FormatStation(std::string_view("12345.678"), "K"), "K12+345.678");
  EXPECT_EQ(StationDigits("K1+020.5"), "1020.5");
  EXPECT_EQ(StationDigits("-K0+300"), "-0300");
  EXPECT_EQ(FormatGeneral(1234.5), "1234.5");
  EXPECT_EQ(FormatGeneral(-450), "-450");
  EXPECT_EQ(FormatGeneral(0.1 + 0.2), "0.3");
  EXPECT_EQ(FormatGeneral(1e20), "1E+20");
}

// The number texts are byte-for-byte what printf and strtod give (the files
// written before depend on it), over values of every size and on exact ties.
TEST(Formats, AgreeWithPrintfAndStrtodOnRandomValues) {
  std::mt19937_64 gen(15);
  std::uniform_int_distribution<int> exponent(-9, 12), digits(1, 17), decimalsOf(0, 6);
  std::uniform_real_distribution<double> unit(-1, 1);
  auto printed = [](const char* format, int decimals, double v) {
    char buf[512];
    std::snprintf(buf, sizeof buf, format, decimals, v);
    return std::string(buf);
  };
  for (int i = 0; i < 100000; ++i) {
    const double v = unit(gen) * std::pow(10.0, exponent(gen));
    const int d = decimalsOf(gen);
    std::string fixed = printed("%.*f", d, v);
    if (fixed[0] == '-' && fixed.find_first_not_of("0.", 1) == std::string::npos) fixed.erase(0, 1);
    ASSERT_EQ(FormatFixed(v, d), fixed) << v;
    ASSERT_EQ(FormatGeneral(v), printed("%.*G", 15, v)) << v;
    ASSERT_EQ(RoundHalfEven(v, d), std::strtod(fixed.c_str(), nullptr)) << v;

    // A decimal text as a file holds it.
    std::string text = i % 2 ? "-" : "";
    const int n = digits(gen), point = std::uniform_int_distribution<int>(0, n)(gen);
    for (int k = 0; k < n; ++k) {
      if (k == point) text += '.';
      text += static_cast<char>('0' + gen() % 10);
    }
    ASSERT_EQ(TextToNumber(text), std::strtod(text.c_str(), nullptr)) << text;
    if (text.find_first_of("0123456789") != std::string::npos && text.back() != '.') {
      auto strict = ParseNumberStrict(text);
      ASSERT_TRUE(strict) << text;
      ASSERT_EQ(*strict, std::strtod(text.c_str(), nullptr)) << text;
    }
  }
}

// Rounding on exact ties and next to them (binary eighths are exact, so
// 0.125 is a true tie at two decimals), against printf's exact rounding.
TEST(Formats, RoundHalfEvenOnTiesAndNearTies) {
  for (long long k = -4000; k <= 4000; ++k) {
    const double tie = static_cast<double>(k) / 8.0;
    for (double v : {tie, std::nextafter(tie, -1e9), std::nextafter(tie, 1e9), tie * 1e6 + 0.5, tie * 1e9}) {
      for (int d : {0, 1, 2, 3, 6, 7}) {
        char buf[512];
        std::snprintf(buf, sizeof buf, "%.*f", d, v);
        const double expected = std::strtod(buf, nullptr);
        ASSERT_EQ(RoundHalfEven(v, d), expected == 0 ? 0.0 : expected) << v << " " << d;
      }
    }
  }
}

// The digits of D.MMSS come from the shortest text that reads back as the
// value (found here by printf and strtod), for angles as files hold them.
TEST(ConvertAngle, SplitDmsReadsTheShortestDigits) {
  std::mt19937_64 gen(17);
  for (int i = 0; i < 100000; ++i) {
    double v = std::uniform_real_distribution<double>(-360, 360)(gen);
    if (i % 2) v = std::round(v * 1e6) / 1e6;  // six decimals, as typed
    char text[64];
    for (int d = 0; d <= 20; ++d) {
      std::snprintf(text, sizeof text, "%.*f", d, std::fabs(v));
      if (std::strtod(text, nullptr) == std::fabs(v)) break;
    }
    std::string frac = std::strchr(text, '.') ? std::strchr(text, '.') + 1 : "";
    frac.resize(std::max<size_t>(frac.size(), 4), '0');
    const DmsParts p = SplitDms(v);
    ASSERT_EQ(std::fabs(p.degrees), std::floor(std::fabs(v))) << text;
    ASSERT_EQ(p.negative, v < 0);
    ASSERT_EQ(p.minutes, std::stoi(frac.substr(0, 2))) << text;
    const std::string sec = frac.substr(2);
    ASSERT_NEAR(p.seconds, std::stod(sec.substr(0, 2) + "." + sec.substr(2)), 1e-9) << text;
  }
}

// FormatPattern rounds the digits as typed half away from zero: checked with
// integer arithmetic on typed texts that end exactly on a 5.
TEST(Formats, PatternRoundsTypedDigitsHalfAwayFromZero) {
  std::mt19937_64 gen(16);
  for (int i = 0; i < 50000; ++i) {
    const int d = static_cast<int>(gen() % 5), intDigits = static_cast<int>(gen() % 4);
    const long long whole = static_cast<long long>(gen() % 100000);
    long long frac = static_cast<long long>(gen() % static_cast<long long>(std::pow(10, d + 1)));
    if (i % 2) frac = frac / 10 * 10 + 5;  // a tie
    std::string fracText = std::to_string(frac);
    fracText.insert(0, static_cast<size_t>(d + 1) - fracText.size(), '0');
    const bool negative = i % 3 == 0;
    const std::string text = (negative ? "-" : "") + std::to_string(whole) + "." + fracText;
    const long long scaled = (whole * static_cast<long long>(std::pow(10, d + 1)) + frac + 5) / 10;
    const long long unit = static_cast<long long>(std::pow(10, d));
    std::string expected = std::to_string(scaled / unit);
    if (static_cast<int>(expected.size()) < intDigits) expected.insert(0, intDigits - expected.size(), '0');
    if (d > 0) {
      std::string f = std::to_string(scaled % unit);
      expected += "." + std::string(static_cast<size_t>(d) - f.size(), '0') + f;
    }
    if (negative && scaled != 0) expected.insert(0, "-");
    ASSERT_EQ(FormatPattern(std::strtod(text.c_str(), nullptr), intDigits, d), expected) << text;
  }
  EXPECT_EQ(FormatPattern(99.96, 2, 1), "100.0");
  EXPECT_EQ(FormatPattern(-0.04, 1, 1), "0.0");
  EXPECT_EQ(FormatPattern(0.123456789, 1, 2), "0.12");  // beyond the typed digits: exact rounding
}

TEST(Formats, SmallHelpers) {
  EXPECT_DOUBLE_EQ(ArcSin(1), 2 * std::atan(1.0));
  EXPECT_DOUBLE_EQ(ArcSin(-1), -2 * std::atan(1.0));
  EXPECT_NEAR(ArcSin(0.7), std::asin(0.7), 1e-15);
  EXPECT_NEAR(ArcSin(-0.7), std::asin(-0.7), 1e-15);
  EXPECT_NEAR(ArcSin(0.3), std::asin(0.3), 1e-15);
  EXPECT_EQ(ArcSin(1.5), 0);
  EXPECT_EQ(SignOf(-3), -1);
  EXPECT_EQ(SignOf(0), 0);
  EXPECT_DOUBLE_EQ(NormalizeRadians(-1), kTwoPi - 1);
  EXPECT_DOUBLE_EQ(NormalizeRadians(kTwoPi), 0);
  EXPECT_DOUBLE_EQ(NormalizeDegrees(725), 365);  // only one turn
  RecordingMessages msgs;
  EXPECT_DOUBLE_EQ(PolarCoordinate(10, 20, 5, kHalfPi, 2), 25);
  EXPECT_NEAR(PolarCoordinate(10, 20, 5, kHalfPi, 1), 10, 1e-12);
  EXPECT_EQ(PolarCoordinate(10, 20, 5, 0, 3, &msgs), 0);
  EXPECT_EQ(msgs.Texts(), (std::vector<std::string>{"选择参数I只能是1或2，1代表X坐标，2代表Y坐标！"}));
  for (int k : {int('0'), int('9'), int('.'), 8, 13}) {
    EXPECT_EQ(KeySigned(k), k);
    EXPECT_EQ(KeyUnsigned(k), k);
    EXPECT_EQ(KeyDigits(k), k);
  }
  EXPECT_EQ(KeySigned('-'), '-');
  EXPECT_EQ(KeySigned('+'), '+');
  for (int k : {int('-'), int('+'), int('a'), int(' '), int('e')}) EXPECT_EQ(KeyUnsigned(k), 0);
  EXPECT_EQ(KeySigned('x'), 0);
}

// The percentages of the progress displays: the padded form rounds the decimal
// text half away from zero, the plain form the binary value (0.125 is exact).
TEST(Progress, PercentAndCountTexts) {
  struct Case {
    int done, total, decimals;
    PercentForm form;
    const char* text;
  } cases[] = {
      {1, 8, 1, PercentForm::Padded, "12.5%"},   {1, 800, 2, PercentForm::Padded, "00.13%"},
      {1, 800, 2, PercentForm::Plain, "0.12%"},  {2, 3, 3, PercentForm::Plain, "66.667%"},
      {5, 5, 1, PercentForm::Padded, "100.0%"},  {0, 0, 1, PercentForm::Padded, "00.0%"},
      {3, 40, 1, PercentForm::Plain, "7.5%"},
  };
  for (const Case& c : cases) EXPECT_EQ(PercentText(c.done, c.total, c.decimals, c.form), c.text) << c.text;
  EXPECT_EQ(CountText(3, 7), "3/7");
}

// A job asks to stop only at item 0 and every kCancelEvery-th item; a Progress
// without parts reports nothing and never stops.
TEST(Progress, CancelCadenceAndEmptyParts) {
  int asked = 0, reported = 0;
  Progress p([&](const ProgressStep&) { ++reported; }, [&] { return ++asked > 0; });
  std::vector<int> stops;
  for (int i = 0; i < 3 * Progress::kCancelEvery; ++i)
    if (p.StopBefore(i)) stops.push_back(i);
  EXPECT_EQ(stops, (std::vector<int>{0, Progress::kCancelEvery, 2 * Progress::kCancelEvery}));
  EXPECT_EQ(asked, 3);
  p.Report({});
  EXPECT_EQ(reported, 1);
  const Progress none;
  EXPECT_FALSE(none);
  EXPECT_TRUE(p);
  EXPECT_FALSE(none.StopBefore(0));
  none.Report({});
}

}  // namespace
}  // namespace rs
