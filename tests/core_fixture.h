#pragma once
// A project in a temporary root with a geometry core bound to it.
#include <string>
#include <vector>

#include "core/mxk.h"
#include "platform/messages.h"
#include "platform/text_file.h"
#include "project/workspace.h"
#include "test_util.h"

namespace rs::test {

struct ProjectFixture {
  TempDir dir;
  Workspace ws;
  RecordingMessages msgs;
  Mxk mxk{ws, msgs};

  explicit ProjectFixture(const std::string& name = "测试") {
    ws.PrepareRoot(dir.path() / "root");
    ws.CreateProject(name, msgs);
    msgs.Clear();
  }
  // Writes a parameter file of the current project from raw lines.
  void WriteParam(const std::string& file, const std::vector<std::string>& lines) {
    WriteTextLines(ws.ParamFile(file), lines);
  }
};

}  // namespace rs::test
