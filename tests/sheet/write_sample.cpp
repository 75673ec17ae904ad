// Writes the sample workbook to the path given, for the openpyxl check.
#include <cstdio>

#include "platform/text_file.h"
#include "sample_workbook.h"
#include "sheet/workbook_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.xlsx\n", argv[0]);
    return 2;
  }
  std::string error;
  if (!rs::WriteWorkbook(rs::test::BuildSampleWorkbook(), rs::PathFromUtf8(argv[1]), &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}
