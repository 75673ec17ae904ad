/*
 * Builds the percentage and "done/total" texts of a progress display; a total of zero or less
 * reads as 0 percent.
 */
#include "core/progress.h"

#include "core/formats.h"

namespace rs {

std::string PercentText(int done, int total, int decimals, PercentForm form) {
  const double p = total > 0 ? 100.0 * done / total : 0.0;
  return (form == PercentForm::Padded ? FormatPattern(p, 2, decimals) : FormatFixed(p, decimals)) + "%";
}

std::string CountText(int done, int total) { return std::to_string(done) + "/" + std::to_string(total); }

}  // namespace rs
