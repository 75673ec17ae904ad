#pragma once
// The bundled sample project "示例项目": parameter files kept in the program.
#include <string>
#include <vector>

namespace rs {

class Workspace;
class Messages;

inline constexpr const char* kSampleProjectName = "示例项目";

struct SampleFile {
  std::string name;   // file name in the project's "参数文件" folder
  std::string bytes;  // file content as stored (GB18030, CR LF)
};
const std::vector<SampleFile>& SampleProjectFiles();

// Copies the sample parameter files into the current project's "参数文件".
bool CopySampleInto(const Workspace& ws, std::string* error);

}  // namespace rs
