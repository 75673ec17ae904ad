// Route exchange: LandXML import into and export from the current project.
#include <cstdio>
#include <string>

#include "cli/cli.h"
#include "exchange/landxml.h"
#include "platform/text_file.h"

namespace rs::cli {
namespace {

// Paths are printed as UTF-8 text.
std::string P(const std::filesystem::path& p) { return PathToUtf8(p); }

// Without --yes the question gets the safe answer and nothing is replaced.
int LandXmlImport(Context& c) {
  const std::string file = c.TakePositional("LandXML文件");
  LandXmlOptions opt;
  if (auto a = c.TakeOption("--alignment")) opt.alignment = *a;
  opt.ignoreEquations = c.TakeFlag("--ignore-equations");
  c.NoMoreArguments();
  c.SelectProject();
  LandXmlImportResult r = ImportLandXml(c.ws, c.msgs, PathFromUtf8(file), opt);
  // A declined import prints how to confirm and fails.
  if (r.outcome == LandXmlImportOutcome::Declined) {
    std::fprintf(stderr, "未导入（确认导入请加 --yes）\n");
    return kExitError;
  }
  if (r.outcome != LandXmlImportOutcome::Imported) return kExitError;
  if (c.json) {
    std::string files;
    for (const auto& f : r.files) files += (files.empty() ? "" : ",") + JsonString(P(f));
    // The worst misfit is scaled by 1000 to match the millimetre unit in its key.
    std::printf("{\"alignment\":%s,\"elements\":%zu,\"pvis\":%zu,\"equations\":%zu,\"worstMisfitMm\":%s,"
                "\"backup\":%s,\"files\":[%s]}\n",
                JsonString(r.route.alignment).c_str(), r.route.elements.size(), r.route.profile.size(),
                r.route.chainBreaks.size(),
                JsonNumber(r.route.worstMisfit * 1000).c_str(), JsonString(P(r.backupFolder)).c_str(), files.c_str());
    return kExitOk;
  }
  for (const auto& f : r.files) std::printf("%s\n", P(f).c_str());
  return kExitOk;
}

int LandXmlExport(Context& c) {
  std::optional<std::string> file;
  // A first argument not starting with "--" is the output file; otherwise the workspace's default
  // export path is used.
  if (!c.args.empty() && !c.args.front().starts_with("--")) file = c.TakePositional("LandXML文件");
  c.NoMoreArguments();
  c.RequireProject({kAlignmentFile, kProfileFile});
  std::filesystem::path path = file ? PathFromUtf8(*file) : DefaultLandXmlExportPath(c.ws);
  std::error_code ec;
  // Only an explicitly named file is checked for overwriting; with `ec`, exists does not throw,
  // and a failed check counts as absent.
  if (file && std::filesystem::exists(path, ec) && !c.yes)
    throw CliError{"文件已存在：" + *file + "（覆盖请加 --yes）"};
  LandXmlExportResult r = ExportLandXml(c.ws, c.msgs, path);
  if (!r.written) return kExitError;
  if (c.json)
    std::printf("{\"file\":%s,\"elements\":%d,\"pvis\":%d,\"equations\":%d}\n", JsonString(P(r.file)).c_str(),
                r.elements, r.pvis, r.equations);
  else
    std::printf("%s\n", P(r.file).c_str());
  return kExitOk;
}

const bool registered = [] {
  auto& m = Commands();
  m["landxml-import"] = LandXmlImport;
  m["landxml-export"] = LandXmlExport;
  return true;
}();

}  // namespace
}  // namespace rs::cli
