// Point files of the stake batches for field instruments (--format).
#include <cstdio>

#include "cli/cli.h"
#include "platform/text_file.h"

namespace rs::cli {

// Nothing when --format is absent; a value that does not parse throws CliError, so a returned
// format is always a parsed one.
std::optional<PointFormat> TakePointFormat(Context& c) {
  auto f = c.TakeOption("--format");
  if (!f) return std::nullopt;
  auto p = ParsePointFormat(*f);
  if (!p) throw CliError{"--format 只能是 csv、dat 或 landxml：" + *f};
  return p;
}

// Writes beside the result file, prints the point file's path, and turns a write failure into
// CliError naming the path and the writer's error.
std::filesystem::path WriteBatchPoints(Context& c, const std::filesystem::path& resultFile,
                                       const std::vector<FieldPoint>& points, PointFormat format) {
  (void)c;
  const auto path = PointFileBeside(resultFile, format);
  std::string error;
  if (!WritePointFile(path, points, format, &error)) throw CliError{"点文件写入失败：" + PathToUtf8(path) + "（" + error + "）"};
  std::printf("%s\n", PathToUtf8(path).c_str());
  return path;
}

}  // namespace rs::cli
