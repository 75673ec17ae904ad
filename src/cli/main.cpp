#include <cstdio>
#include <cstring>
#include <iostream>

#include "cli/cli.h"
#include "version.h"

namespace {

const char* kUsage =
    "用法: routestake-cli [--root DIR] [--prefix TEXT] [-p PROJECT] [--json] [--yes] COMMAND ...\n"
    "项目:\n"
    "  projects                              列出项目\n"
    "  new NAME [--sample]                   新建项目（--sample 复制示例线路）\n"
    "  delete NAME --yes                     删除项目\n"
    "  range                                 平曲线与竖曲线的桩号范围\n"
    "计算:\n"
    "  point STATION [--offset D] [--angle DMS]   坐标放样\n"
    "  elevation STATION [--offset D]        设计高程（给出偏距时为边桩高程）\n"
    "  inverse X Y                           反算桩号\n"
    "批量:\n"
    "  stake-batch --from S --to E --step D [--offset O] [--mode coord|elev|3d] [--centre-elevation]\n"
    "              [--format csv|dat|landxml]   另写仪器点文件（--format，下同）\n"
    "  inverse-batch FILE [--decimals N]     测量数据文件（点号,编码,Y,X,Z；csv、LandXML点文件）\n"
    "  subgrade-batch --from S --to E --step D [--thickness T] [--offsets LIST] [--format F]\n"
    "  section-points --from S --to E --step D [--thickness T] [--format F]\n"
    "  stake-list WORKBOOK                   Excel批量坐标（结果另存于计算结果）\n"
    "图形与表格:\n"
    "  plan [--width W] [--special-height G] [--km-height L] [--hundred-height H]\n"
    "       [--no-ten] [--no-special] [--no-table] [--yes]   平面图\n"
    "  sections --from S --to E --step D [--yes]             横断面图\n"
    "  workbook-backup                       线路参数备份为Excel表格\n"
    "  workbook-import [--yes]               线路参数录入表格生成参数文件\n"
    "  landxml-import FILE [--alignment NAME] [--ignore-equations] [--yes]\n"
    "                                        LandXML线形导入平曲线、竖曲线参数（先备份）\n"
    "  landxml-export [FILE] [--yes]         平曲线、竖曲线参数导出为LandXML\n"
    "结构物:\n"
    "  structure --record N [--format F]     结构物参数第N条记录的坐标\n"
    "  bridge --record N [--dxf] [--yes] [--format F]\n"
    "                                        桥梁参数第N条记录的批量坐标（--dxf 展绘到平面图）\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace rs;
  using namespace rs::cli;
  Context ctx;
  std::string root;
  std::string prefix = "K";
  std::string command;
  bool helpAsked = false;
  try {
    int i = 1;
    auto value = [&](const char* opt) -> std::string {
      if (i + 1 >= argc) throw CliError{std::string("选项 ") + opt + " 缺少参数"};
      return argv[++i];
    };
    for (; i < argc; ++i) {
      std::string a = argv[i];
      if (!command.empty()) {
        ctx.args.push_back(a);
      } else if (a == "--root") {
        root = value("--root");
      } else if (a == "--prefix") {
        prefix = value("--prefix");
      } else if (a == "-p" || a == "--project") {
        ctx.project = value("-p");
      } else if (a == "--json") {
        ctx.json = true;
      } else if (a == "--yes") {
        ctx.yes = true;
      } else if (a == "-h" || a == "--help") {
        helpAsked = true;
      } else if (a == "--version") {
        std::printf("routestake-cli %s\n", ROUTESTAKE_VERSION);
        return kExitOk;
      } else if (!a.empty() && a[0] == '-' && a.size() > 1 && !(a[1] >= '0' && a[1] <= '9')) {
        throw CliError{"未知选项：" + a};
      } else {
        command = a;
      }
    }
    if (helpAsked || command.empty()) {
      std::fputs(kUsage, helpAsked ? stdout : stderr);
      return helpAsked ? kExitOk : kExitError;
    }
    // Options given after the command name are accepted too.
    if (ctx.TakeFlag("--json")) ctx.json = true;
    if (ctx.TakeFlag("--yes")) ctx.yes = true;
    ctx.msgs.SetAssumeYes(ctx.yes);
    ctx.ws.PrepareRoot(root.empty() ? Workspace::DefaultRoot() : PathFromUtf8(root));
    ctx.ws.SetStationPrefix(prefix);
    auto& commands = Commands();
    auto it = commands.find(command);
    if (it == commands.end()) throw CliError{"未知命令：" + command + "\n" + kUsage};
    return it->second(ctx);
  } catch (const CliError& e) {
    std::fprintf(stderr, "错误: %s\n", e.message.c_str());
    return kExitError;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "错误: %s\n", e.what());
    return kExitError;
  }
}
