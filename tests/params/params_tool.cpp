// Drives the route-parameter workbook code for the openpyxl read-back check:
//   params_tool ROOT sample   a project "测试" with the sample route
//   params_tool ROOT backup   writes its backup workbook and prints the path
//   params_tool ROOT import   converts its input workbook, prints the files
// Messages go to standard error; questions are answered OK.
#include <cstdio>
#include <string>

#include "core/mxk.h"
#include "params/route_workbook.h"
#include "platform/messages.h"
#include "platform/text_file.h"
#include "project/sample.h"
#include "project/workspace.h"

int main(int argc, char** argv) {
  using namespace rs;
  if (argc != 3) {
    std::fputs("usage: params_tool ROOT sample|backup|import\n", stderr);
    return 2;
  }
  const std::string what = argv[2];
  Workspace ws;
  StderrMessages msgs(true);
  ws.PrepareRoot(PathFromUtf8(argv[1]));
  if (what == "sample") return ws.CreateProject("测试", msgs) && CopySampleInto(ws, nullptr) ? 0 : 1;
  if (!ws.SelectProject("测试", msgs)) return 1;
  if (what == "backup") {
    auto r = BackupRouteWorkbook(ws, msgs);
    if (!r.written) return 1;
    std::printf("%s\n", PathToUtf8(r.file).c_str());
    return 0;
  }
  if (what == "import") {
    Mxk mxk(ws, msgs);
    auto r = ImportRouteWorkbook(mxk, msgs);
    if (r.outcome != RouteImportOutcome::Converted) return 1;
    std::printf("%s\n", PathToUtf8(r.savedWorkbook).c_str());
    for (const auto& f : r.files) std::printf("%s\n", PathToUtf8(f).c_str());
    return 0;
  }
  return 2;
}
