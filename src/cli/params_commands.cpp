// The route-parameter workbook: backup of the parameter files into a
// workbook, and conversion of the input workbook into the files.
#include <cstdio>
#include <string>

#include "cli/cli.h"
#include "params/route_workbook.h"
#include "platform/text_file.h"

namespace rs::cli {
namespace {

std::string P(const std::filesystem::path& p) { return PathToUtf8(p); }

int WorkbookBackup(Context& c) {
  c.NoMoreArguments();
  c.SelectProject();
  RouteBackupResult r = BackupRouteWorkbook(c.ws, c.msgs);
  if (!r.written) return kExitError;
  if (c.json)
    std::printf("{\"workbook\":%s}\n", JsonString(P(r.file)).c_str());
  else
    std::printf("%s\n", P(r.file).c_str());
  return kExitOk;
}

// Without --yes a project that has no input workbook gets none, and files
// that hold a route are not replaced; with it the template is written, or the
// files are replaced after their backup. Prints the workbook, the files
// written and the backup folder.
int WorkbookImport(Context& c) {
  c.NoMoreArguments();
  c.SelectProject();
  RouteImportResult r = ImportRouteWorkbook(c.mxk, c.msgs);
  const bool converted = r.outcome == RouteImportOutcome::Converted;
  const bool created = r.outcome == RouteImportOutcome::TemplateCreated;
  if (!converted && !created) return kExitError;
  if (c.json) {
    std::string files;
    for (const auto& f : r.files) files += (files.empty() ? "" : ",") + JsonString(P(f));
    std::printf("{\"outcome\":\"%s\",\"workbook\":%s,\"files\":[%s],\"backup\":%s}\n",
                converted ? "converted" : "template", JsonString(P(converted ? r.savedWorkbook : r.workbook)).c_str(),
                files.c_str(), r.backup.empty() ? "null" : JsonString(P(r.backup)).c_str());
    return kExitOk;
  }
  std::printf("%s\n", P(converted ? r.savedWorkbook : r.workbook).c_str());
  for (const auto& f : r.files) std::printf("%s\n", P(f).c_str());
  if (!r.backup.empty()) std::printf("%s\n", P(r.backup).c_str());
  return kExitOk;
}

const bool registered = [] {
  auto& m = Commands();
  m["workbook-backup"] = WorkbookBackup;
  m["workbook-import"] = WorkbookImport;
  return true;
}();

}  // namespace
}  // namespace rs::cli
