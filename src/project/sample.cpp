/*
 * Writes each bundled sample file into the current project's parameter folder, stopping at the
 * first failed write.
 */
#include "project/sample.h"

#include "platform/text_file.h"
#include "project/workspace.h"

namespace rs {

bool CopySampleInto(const Workspace& ws, std::string* error) {
  for (const auto& f : SampleProjectFiles())
    if (!WriteFileAtomic(ws.ParamFile(f.name), f.bytes, error)) return false;
  return true;
}

}  // namespace rs
