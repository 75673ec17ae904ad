/*
 * Entry point of the command-line tool: it reads global options up to the first non-option word,
 * which names the command, and hands the rest to that command through Context. Commands are looked
 * up in the map filled by the registration lambdas of the command files. Global options may also
 * follow the command name, and --help after a command prints only that command's usage lines, cut
 * from the usage text by UsageOf. Every CliError is printed to standard error and its status
 * becomes the exit code; any other std::exception exits with kExitError.
 */
#include <cstdio>
#include <cstring>
#include <iostream>

#include "cli/cli.h"
#include "version.h"

namespace {

// Command entries start with exactly two spaces, continuation lines with more and section headings
// with none; UsageOf depends on this layout.
const char* kUsage =
    "用法: routestake-cli [--root DIR] [--prefix TEXT] [-p PROJECT] [--json] [--yes] [--continuous] COMMAND ...\n"
    "  有断链（参数文件/断链.txt）时桩号为设计桩号，长链重复段第二次出现的桩号加后缀 #2（如 K5+060#2）；\n"
    "  --continuous 表示输入连续桩号\n"
    "项目:\n"
    "  projects                              列出项目\n"
    "  new NAME [--sample]                   新建项目（--sample 复制示例线路）\n"
    "  delete NAME --yes                     删除项目\n"
    "  range                                 平曲线与竖曲线的桩号范围\n"
    "计算:\n"
    "  point STATION [--offset D] [--angle DMS]   坐标放样\n"
    "  elevation STATION [--offset D]        设计高程（给出偏距时为边桩高程）\n"
    "  inverse X Y [--all]                   反算桩号（--all 列出全部垂足，近者在前）\n"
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
    "  workbook-import [--yes]               线路参数录入表格生成参数文件（--yes 确认替换，原文件先备份到参数文件/备份）\n"
    "  landxml-import FILE [--alignment NAME] [--ignore-equations] [--yes]\n"
    "                                        LandXML线形导入平曲线、竖曲线参数和断链（先备份；\n"
    "                                        --ignore-equations 不导入断链，断链.txt 清空）\n"
    "  landxml-export [FILE] [--yes]         平曲线、竖曲线参数和断链导出为LandXML\n"
    "结构物:\n"
    "  structure --record N [--format F]     结构物参数第N条记录的坐标\n"
    "  bridge --record N [--dxf] [--yes] [--format F]\n"
    "                                        桥梁参数第N条记录的批量坐标（--dxf 展绘到平面图）\n"
    "  bridge --record N --pier K            第K号墩的盖梁、立柱、承台坐标\n"
    "  structure-plot --record N [--yes]     结构物平面展图（保存到平面图）\n"
    "  pads --record N [--yes]               支座垫石平面展图\n"
    "  piles --record N [--yes]              群桩平面展图\n"
    "  （记录中的桩号为设计桩号，可带 #2；桥墩自起点桩号按跨径沿线路实长排列）\n"
    "  corners --x X --y Y --azimuth T [--angle A] --left a --right b --front c --back d [--square]\n"
    "                                        结构角点计算（结构物坐标.csv）\n"
    "  plot-points FILE [--yes]              测量点展点到平面图\n"
    "  stake-drawing --from S --to E --step D [--offset O] [--no-labels]   批量成图\n"
    "计算器（无需项目；--json 输出对象；角度D.MMSS，坡度%）:\n"
    "  calc ip-elements --station K --x X --y Y --azimuth A [--tangent T1] [--spiral-in LS1] --length L\n"
    "       [--spiral-out LS2] --radius R [--param-in A1] [--param-out A2] [--from-start] [--left] [--save] [--append]\n"
    "  calc element --start-station K0 --end-station K1 --x X --y Y --azimuth A --start-radius R0 --end-radius R1\n"
    "       [--station K] [--offset D]\n"
    "  calc spiral-params (--radius/--length/--parameter 任两项 | --r1 R1 --r2 R2 --ls LS | --egg --radius R\n"
    "       --parameter A --length L)\n"
    "  calc two-point-spiral --x1 X --y1 Y --r1 R --x2 X --y2 Y --r2 R [--length L] [--at D [--offset O] [--angle A]]\n"
    "  calc arc --x1 X --y1 Y --x2 X --y2 Y --radius R [--length L] [--offset D] [--longer]\n"
    "       [--from S --to E --step D [--edge O]] [--dxf] [--point-dxf]\n"
    "  calc arc-chord (--radius R --angle A | --radius R --arc l | --radius R --chord L | --chord L --height h |\n"
    "       --arc l --chord L)\n"
    "  calc arc-chord --frame --radius R (--angle A | --chord C) [--segments N] [--plate MM] [--wheel M]\n"
    "       [--beam-height MM]\n"
    "  calc crossing --x X --y Y --azimuth A --angle B --r1 R --r2 R --r3 R --r4 R --width-main L1\n"
    "       --width-side L2 --step D [--no-table] [--yes]\n"
    "  calc coord-forward --x1 X --y1 Y --distance D --azimuth A\n"
    "  calc coord-inverse --x1 X --y1 Y --x2 X --y2 Y\n"
    "  calc steel [--bar D] [--pipe D --wall T] [--ibeam MODEL] [--bundles N --pieces N --length M [--per-metre W]]\n"
    "  calc vcurve --pvi-station K --pvi-elevation H --radius R --grade-in I1 --grade-out I2\n"
    "       (--station S | --from S --to E --step D) [--exact]\n";

// The usage lines of one command (and their continuation lines), for `COMMAND --help`.
// `calc NAME --help` narrows to that calculator; nothing found gives the whole text.
std::string UsageOf(const std::string& key) {
  // Example: key "calc arc" matches the entry "  calc arc --x1 ..." and its continuation lines,
  // but not "  calc arc-chord", because the character after the key must be a space or newline;
  // key "bridge" collects both bridge entries.
  std::string out, line;
  bool inBlock = false;
  for (const char* p = kUsage; *p; ++p) {
    line += *p;
    // A line is complete at its newline or at the final character of the text.
    if (*p != '\n' && p[1] != '\0') continue;
    const bool entry = line.compare(0, 2, "  ") == 0 && line.size() > 2 && line[2] != ' ';
    if (entry) {
      inBlock = line.compare(2, key.size(), key) == 0 &&
                (line.size() == 2 + key.size() || line[2 + key.size()] == ' ' || line[2 + key.size()] == '\n');
    } else if (line.compare(0, 3, "   ") != 0) {
      inBlock = false;  // a section heading ends the block
    }
    if (inBlock) out += line;
    line.clear();
  }
  // An unknown key yields the whole usage text.
  return out.empty() ? std::string(kUsage) : out;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace rs;
  using namespace rs::cli;
  Context ctx;
  std::string root;
  // The station prefix defaults to "K" unless --prefix is given.
  std::string prefix = "K";
  std::string command;
  bool helpAsked = false;
  try {
    int i = 1;
    // Consumes the next word as the option's value and moves `i` past it.
    auto value = [&](const char* opt) -> std::string {
      if (i + 1 >= argc) throw CliError{std::string("选项 ") + opt + " 缺少参数"};
      return argv[++i];
    };
    for (; i < argc; ++i) {
      std::string a = argv[i];
      // Once the command is known, every later word goes to the command unchanged, including
      // global-looking options handled below.
      if (!command.empty()) {
        ctx.args.push_back(a);
      } else if (a == "--root") {
        root = value("--root");
      } else if (a == "--prefix") {
        prefix = value("--prefix");
      } else if (a == "-p" || a == "--project") {
        // The missing-value message names -p even when --project was used.
        ctx.project = value("-p");
      } else if (a == "--json") {
        ctx.json = true;
      } else if (a == "--yes") {
        ctx.yes = true;
      } else if (a == "--continuous") {
        ctx.continuousInput = true;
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
    // Help asked before any command prints the whole usage and succeeds; a missing command prints
    // it to standard error and fails.
    if (helpAsked || command.empty()) {
      std::fputs(kUsage, helpAsked ? stdout : stderr);
      return helpAsked ? kExitOk : kExitError;
    }
    if (ctx.TakeFlag("--help") || ctx.TakeFlag("-h")) {
      std::string key = command;
      // For calc, the calculator name is added to the key so only that calculator's lines are
      // shown.
      if (command == "calc" && !ctx.args.empty() && ctx.args[0].rfind("-", 0) != 0) key += " " + ctx.args[0];
      std::fputs(UsageOf(key).c_str(), stdout);
      return kExitOk;
    }
    // Options given after the command name are accepted too.
    if (ctx.TakeFlag("--json")) ctx.json = true;
    if (ctx.TakeFlag("--yes")) ctx.yes = true;
    if (ctx.TakeFlag("--continuous")) ctx.continuousInput = true;
    // Set only after --yes has been read in both positions, so confirmations answered through
    // `msgs` see it.
    ctx.msgs.SetAssumeYes(ctx.yes);
    // The prefix goes into file names: refused before anything is written.
    if (auto problem = Workspace::StationPrefixProblem(prefix)) throw CliError{*problem + " " + prefix};
    ctx.ws.PrepareRoot(root.empty() ? Workspace::DefaultRoot() : PathFromUtf8(root));
    ctx.ws.SetStationPrefix(prefix);
    auto& commands = Commands();
    auto it = commands.find(command);
    // The usage text follows the error so the valid command names are shown.
    if (it == commands.end()) throw CliError{"未知命令：" + command + "\n" + kUsage};
    return it->second(ctx);
  } catch (const CliError& e) {
    std::fprintf(stderr, "错误: %s\n", e.message.c_str());
    return e.status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "错误: %s\n", e.what());
    return kExitError;
  }
}
