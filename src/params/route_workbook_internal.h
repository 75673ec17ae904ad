#pragma once
// The four blocks of the sheet "超高加宽", shared by the layout and the conversion.

namespace rs {

struct SectionBlock {
  int firstColumn;           // column of "序号"; the station follows, then the three bands
  bool slopes;               // per cent in the file, fractions in the sheet
  const char* file;          // parameter file
  const char* title;         // row-2 title
  const char* headings[5];   // row-3 headings
  const char* messageName;   // name in the incomplete-row message
};

// Left slopes (A–E), right slopes (G–K), left widths (M–Q), right widths (S–W).
extern const SectionBlock kSectionBlocks[4];

}  // namespace rs
