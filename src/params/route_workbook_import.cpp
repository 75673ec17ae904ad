// The text conversion: the input workbook's sheets checked row by row and
// turned into the six parameter files.
#include <cmath>
#include <string>
#include <system_error>

#include "core/formats.h"
#include "core/mxk.h"
#include "core/tables.h"
#include "params/route_workbook.h"
#include "params/route_workbook_internal.h"
#include "platform/file_set.h"
#include "platform/messages.h"
#include "platform/text_file.h"
#include "project/workspace.h"
#include "sheet/workbook_file.h"

namespace rs {

namespace {

constexpr const char* kNoInputQuestion =
    "本项目参数文件内没有找到'线路参数录入'表格，是否复制样本Excel表格【线路参数录入】到项目参数文件内，"
    "并打开修改成新项目参数后保存--再次点击此按钮即可生成所有文本参数？";
constexpr const char* kDoneText = "Excek表格【线路参数录入】数据转换成txt文本数据完毕，请自行查看！";

// A cell reduced to the characters of a number ("-", ".", "/", digits) and
// the number that text reads as. Numbers, and number texts with an exponent,
// are taken as the numbers they are, so 1.5E-07 is not read as 1.507.
struct Reduced {
  std::string text;
  double number = 0;
};

Reduced Reduce(const CellValue& v) {
  if (v.IsNumber()) return {FormatGeneral(v.number()), v.number()};
  if (v.text().find_first_of("eE") != std::string::npos)
    if (auto n = ParseNumberStrict(v.text())) return {FormatGeneral(*n), *n};
  std::string t = StationDigits(v.text());
  return {t, TextToNumber(t)};
}

// True when the cell holds a number (an angle in D.MMSS rather than a °′″ text).
bool IsNumberCell(const CellValue& v) { return v.IsNumber() || ParseNumberStrict(v.text()).has_value(); }

// A slope cell in per cent: the sheet holds fractions (a cell showing -2%
// holds -0.02); a per-cent text such as "-2%" stored as text means the same.
double SlopePercent(const CellValue& v) {
  if (v.IsText()) {
    std::string_view s = v.text();
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    if (!s.empty() && s.back() == '%') {
      if (auto n = ParseNumberStrict(s.substr(0, s.size() - 1))) return *n;
    }
  }
  return 100 * Reduce(v).number;
}

std::string Fixed(double v, int decimals, int intDigits = 1) { return FormatPattern(v, intDigits, decimals); }

// The sheet of that name; a name typed without its trailing blank is also taken.
Worksheet* FindSheet(Workbook& book, std::string_view name) {
  if (Worksheet* s = book.Worksheets(name)) return s;
  auto trim = [](std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  };
  for (int i = 1; i <= book.SheetCount(); ++i)
    if (trim(book.Worksheets(i)->Name()) == trim(name)) return book.Worksheets(i);
  return nullptr;
}

std::string N(int n) { return std::to_string(n); }

std::string ColumnLetters(int c) {
  std::string out;
  for (; c > 0; c = (c - 1) / 26) out.insert(out.begin(), static_cast<char>('A' + (c - 1) % 26));
  return out;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A station text: an optional "-", a prefix of letters, kilometres, "+",
// metres with optional decimals (K1+234.5, DK12+000).
bool IsStationText(std::string_view t) {
  size_t i = 0;
  if (i < t.size() && t[i] == '-') ++i;
  while (i < t.size() && ((t[i] >= 'A' && t[i] <= 'Z') || (t[i] >= 'a' && t[i] <= 'z'))) ++i;
  const size_t km = i;
  while (i < t.size() && IsDigit(t[i])) ++i;
  if (i == km || i >= t.size() || t[i] != '+') return false;
  const size_t m = ++i;
  while (i < t.size() && IsDigit(t[i])) ++i;
  if (i == m) return false;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && IsDigit(t[i])) ++i;
  }
  return i == t.size();
}

// An angle text in degrees, minutes and seconds (012°34′56.78″).
bool IsAngleText(std::string_view t) {
  if (t.find("°") == std::string_view::npos) return false;
  bool digits = false;
  for (size_t i = 0; i < t.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(t[i]);
    if (IsDigit(t[i])) digits = true;
    else if (c < 0x80 && t[i] != '.' && t[i] != '-' && t[i] != ' ' && t[i] != '\'' && t[i] != '"') return false;
  }
  // Non-ASCII characters other than the three signs are not part of an angle.
  std::string rest(t);
  for (const char* sign : {"°", "′", "″"})
    for (size_t at; (at = rest.find(sign)) != std::string::npos;) rest.erase(at, std::string_view(sign).size());
  for (char c : rest)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return digits;
}

// What a cell where a number belongs may hold besides a number.
enum class CellKind { Number, Station, Angle, Slope };

// Empty when the cell holds what its column needs; else the message naming
// sheet, row and column. A text that only looks like a number ("abc" read as
// 0, "1e400" read as 1400) is refused here, never converted.
std::string CellProblem(const Worksheet& sheet, std::string_view sheetName, int row, int col, CellKind kind) {
  const CellValue& v = sheet.Value(row, col);
  const std::string where = "线路参数录入表格【" + std::string(sheetName) + "】第" + N(row) + "行" + ColumnLetters(col) + "列";
  auto sane = [](double x) { return std::isfinite(x) && std::fabs(x) <= 1e9; };
  if (v.IsNumber()) return sane(v.number()) ? std::string() : where + "的数值超出合理范围，请检查！";
  const std::string_view t = TrimBlanks(v.text());
  if (auto n = ParseNumberStrict(t)) return sane(*n) ? std::string() : where + "的“" + std::string(t) + "”超出合理范围，请检查！";
  bool ok = false;
  switch (kind) {
    case CellKind::Number: break;
    case CellKind::Station: ok = IsStationText(t); break;
    case CellKind::Angle: ok = IsAngleText(t); break;
    case CellKind::Slope:
      ok = !t.empty() && t.back() == '%' && ParseNumberStrict(TrimBlanks(t.substr(0, t.size() - 1))).has_value();
      break;
  }
  return ok ? std::string() : where + "的“" + std::string(t) + "”不是数字，请检查！";
}

}  // namespace

std::optional<RouteLines> ConvertRouteWorkbook(Workbook& book, Mxk& mxk, Messages& msgs, std::string* error) {
  auto stop = [&](const std::string& text) -> std::optional<RouteLines> {
    msgs.Error(text);
    if (error) *error = text;
    return std::nullopt;
  };
  auto missingSheet = [&](const char* name) {
    return stop(std::string("线路参数录入表格中没有找到工作表【") + name + "】，请检查！");
  };
  RouteLines out;
  // The numbers of a line as the file will hold them, for the table checks.
  auto numbers = [](const std::string& line) {
    std::vector<double> v;
    for (const auto& f : SplitFields(line)) v.push_back(TextToNumber(f));
    return v;
  };
  auto checkCells = [&](const Worksheet& sheet, std::string_view name, int row,
                        std::initializer_list<std::pair<int, CellKind>> cells) {
    for (const auto& [col, kind] : cells)
      if (std::string problem = CellProblem(sheet, name, row, col, kind); !problem.empty()) return problem;
    return std::string();
  };

  // ---- "平曲线 ": one line element a row from row 3 on; a blank sheet keeps its file.
  Worksheet* h = FindSheet(book, kAlignmentSheet);
  if (!h) return missingSheet(kAlignmentSheet);
  std::vector<LineElement> elements;
  std::vector<int> elementRows;
  bool blankAlignment = true;
  for (int c = 2; c <= 8; ++c) blankAlignment = blankAlignment && h->Value(3, c).IsEmpty();
  out.blank[0] = blankAlignment;
  if (!blankAlignment) {
    for (int c = 2; c <= 8; ++c)
      if (h->Value(3, c).IsEmpty())
        return stop("缺少数据，请检查线路参数【平曲线 】第3行数据的完整性,起始的7条数据必须完整！");
    if (auto problem = checkCells(*h, kAlignmentSheet, 3, {{4, CellKind::Number}, {5, CellKind::Number},
                                                           {6, CellKind::Angle}});
        !problem.empty())
      return stop(problem);
    // The chain values: the start of row 3, then the end of each element.
    double chainX = Reduce(h->Value(3, 4)).number;
    double chainY = Reduce(h->Value(3, 5)).number;
    const bool f3Number = IsNumberCell(h->Value(3, 6));
    double chainAz = f3Number ? Reduce(h->Value(3, 6)).number : TextToNumber(TextToDms(h->Value(3, 6).text()));
    const bool chained = Reduce(h->Value(1, 10)).number == 1;
    for (int n = 3; !h->Value(n, 3).IsEmpty(); ++n) {
      bool missing = false;
      for (int c = 2; c <= 8; ++c) missing = missing || h->Value(n, c).IsEmpty();
      const std::string incomplete =
          "缺少数据，请检查线路参数【平曲线 】第" + N(n) + "行数据的完整性并且起终点桩号不能相同！";
      if (missing) return stop(incomplete);
      if (auto problem = checkCells(*h, kAlignmentSheet, n,
                                    {{2, CellKind::Station}, {3, CellKind::Station}, {4, CellKind::Number},
                                     {5, CellKind::Number}, {6, CellKind::Angle}, {7, CellKind::Number},
                                     {8, CellKind::Number}});
          !problem.empty())
        return stop(problem);
      const Reduced k0 = Reduce(h->Value(n, 2)), k1 = Reduce(h->Value(n, 3));
      // Equal stations as written make an element of no length.
      if (Fixed(k0.number, 3) == Fixed(k1.number, 3)) return stop(incomplete);
      const CellValue& f = h->Value(n, 6);
      double azimuth;
      if (!IsNumberCell(f)) {
        const std::string dms = TextToDms(f.text());
        h->Cells(n, 9).SetValue(dms);
        azimuth = TextToNumber(dms);
      } else {
        azimuth = Reduce(f).number;
        h->Cells(n, 9).SetText(DmsToText(azimuth));
      }
      const Reduced x = Reduce(h->Value(n, 4)), y = Reduce(h->Value(n, 5));
      const Reduced r1 = Reduce(h->Value(n, 7)), r2 = Reduce(h->Value(n, 8));
      out.alignment.push_back(Fixed(k0.number, 3) + "," + Fixed(k1.number, 3) + "," + Fixed(x.number, 4) + "," +
                              Fixed(y.number, 4) + "," + Fixed(azimuth, 6, 3) + "," + r1.text + "," + r2.text);
      const auto v = numbers(out.alignment.back());
      elements.push_back({v[0], v[1], v[2], v[3], v[4], v[5], v[6]});
      elementRows.push_back(n);
      // An element that ends before it starts is refused before it feeds the chain.
      if (!(v[1] > v[0])) break;
      if (chained) {
        // The next row starts at this element's end, written into it before it is checked.
        mxk.ElementPoint(k1.number, 0, 90, k0.number, k1.number, chainX, chainY, chainAz, r1.number, r2.number);
        chainX = mxk.StakeRecord.x;
        chainY = mxk.StakeRecord.y;
        chainAz = mxk.StakeRecord.azimuthDms;
        h->Cells(n + 1, 4).SetValue(FormatFixed(chainX, 4));
        h->Cells(n + 1, 5).SetValue(FormatFixed(chainY, 4));
        if (f3Number)
          h->Cells(n + 1, 6).SetValue(FormatFixed(chainAz, 6));
        else
          h->Cells(n + 1, 6).SetText(DmsToText(chainAz));
      }
    }
  }

  // ---- "竖曲线 ": one PVI a row from row 3 on.
  Worksheet* v = FindSheet(book, kProfileSheet);
  if (!v) return missingSheet(kProfileSheet);
  std::vector<ProfilePoint> pvis;
  std::vector<int> pviRows;
  out.blank[1] = v->Value(3, 2).IsEmpty();
  for (int n = 3; !v->Value(n, 2).IsEmpty(); ++n) {
    if (v->Value(n, 3).IsEmpty() || v->Value(n, 4).IsEmpty())
      return stop("缺少数据，请检查线路参数【竖曲线 】第" + N(n) + "行数据的完整性！");
    if (auto problem = checkCells(*v, kProfileSheet, n,
                                  {{2, CellKind::Station}, {3, CellKind::Number}, {4, CellKind::Number}});
        !problem.empty())
      return stop(problem);
    out.profile.push_back(Fixed(Reduce(v->Value(n, 2)).number, 3) + "," + Fixed(Reduce(v->Value(n, 3)).number, 4) +
                          "," + Reduce(v->Value(n, 4)).text);
    const auto nums = numbers(out.profile.back());
    pvis.push_back({nums[0], nums[1], nums[2]});
    pviRows.push_back(n);
  }

  // ---- "超高加宽": four blocks side by side, data from row 4 on.
  Worksheet* s = FindSheet(book, kSectionSheet);
  if (!s) return missingSheet(kSectionSheet);
  std::vector<std::string>* targets[4] = {&out.leftSlopes, &out.rightSlopes, &out.leftWidths, &out.rightWidths};
  std::vector<WidthRow> blockRows[4];
  std::vector<int> blockSheetRows[4];
  for (int k = 0; k < 4; ++k) {
    const SectionBlock& b = kSectionBlocks[k];
    const int st = b.firstColumn + 1;
    out.blank[2 + k] = s->Value(4, st).IsEmpty();
    const CellKind band = b.slopes ? CellKind::Slope : CellKind::Number;
    for (int n = 4; !s->Value(n, st).IsEmpty(); ++n) {
      for (int c = st + 1; c <= st + 3; ++c)
        if (s->Value(n, c).IsEmpty())
          return stop(std::string("缺少数据，请检查线路参数【") + b.messageName + "】第" + N(n) + "行数据的完整性！");
      if (auto problem = checkCells(*s, kSectionSheet, n,
                                    {{st, CellKind::Station}, {st + 1, band}, {st + 2, band}, {st + 3, band}});
          !problem.empty())
        return stop(problem);
      std::string line = Fixed(Reduce(s->Value(n, st)).number, 3);
      for (int c = st + 1; c <= st + 3; ++c)
        line += "," + (b.slopes ? FormatGeneral(SlopePercent(s->Value(n, c))) : Reduce(s->Value(n, c)).text);
      targets[k]->push_back(line);
      const auto nums = numbers(line);
      blockRows[k].push_back({nums[0], {nums[1], nums[2], nums[3]}});
      blockSheetRows[k].push_back(n);
    }
  }

  // The tables as the geometry core will check the files: refused here, with
  // the sheet and row, rather than written and refused at the next computation.
  auto refused = [&](const TableReport& r) { return r.ok() ? std::string() : r.Text(); };
  if (auto e = refused(CheckAlignmentRows(elements, "线路参数录入表格【平曲线 】", elementRows)); !e.empty())
    return stop(e);
  if (auto e = refused(CheckProfileRows(pvis, "线路参数录入表格【竖曲线 】", pviRows)); !e.empty()) return stop(e);
  for (int k = 0; k < 4; ++k)
    if (auto e = refused(CheckStationRows(blockRows[k],
                                          std::string("线路参数录入表格【") + kSectionBlocks[k].messageName + "】",
                                          blockSheetRows[k]));
        !e.empty())
      return stop(e);
  bool allBlank = true;
  for (bool b : out.blank) allBlank = allBlank && b;
  if (allBlank) return stop("线路参数录入表格中没有任何参数数据，参数文件未改动！");
  return out;
}

RouteImportResult ImportRouteWorkbook(Mxk& mxk, Messages& msgs) {
  Workspace& ws = mxk.workspace();
  RouteImportResult res;
  const fs::path named = ws.ParamFile(kRouteInputWorkbook);
  const fs::path onDisk = WorkbookPathOnDisk(named);
  std::error_code ec;
  if (!fs::exists(onDisk, ec)) {
    // No input workbook: offer the template, written for editing.
    if (!msgs.Confirm(kNoInputQuestion, "错误提示", MsgButtons::OkCancel)) {
      res.outcome = RouteImportOutcome::Declined;
      return res;
    }
    res.workbook = named;
    if (!WriteWorkbook(RouteWorkbookTemplate(ws.StationPrefix), named, &res.error)) {
      msgs.Error(res.error);
      res.outcome = RouteImportOutcome::Failed;
      return res;
    }
    res.outcome = RouteImportOutcome::TemplateCreated;
    return res;
  }

  res.workbook = onDisk;
  std::optional<Workbook> book = ReadWorkbook(named, &res.error);
  if (!book) {
    msgs.Error(res.error);
    res.outcome = RouteImportOutcome::Failed;
    return res;
  }
  std::optional<RouteLines> lines = ConvertRouteWorkbook(*book, mxk, msgs, &res.error);
  if (!lines) {
    res.outcome = RouteImportOutcome::Stopped;
    return res;
  }

  // Two clicks on a new project must not put the template's sample row in
  // place of a route: the unedited template is refused.
  {
    Workbook sample = RouteWorkbookTemplate(ws.StationPrefix);
    SilentMessages silent;
    auto sampleLines = ConvertRouteWorkbook(sample, mxk, silent);
    if (sampleLines && *sampleLines == *lines) {
      res.error = "线路参数录入表格仍是未修改的样本数据，请先修改成本项目的参数并保存，再生成文本参数！";
      msgs.Error(res.error);
      res.outcome = RouteImportOutcome::Stopped;
      return res;
    }
  }

  // Every sheet has passed. The files of blank sheets stay; the others are
  // replaced as one set after the current six are backed up.
  const struct {
    const char* file;
    const std::vector<std::string>* lines;
  } files[] = {{kAlignmentFile, &lines->alignment}, {kProfileFile, &lines->profile},
               {kLeftSlopeFile, &lines->leftSlopes}, {kRightSlopeFile, &lines->rightSlopes},
               {kLeftWidthFile, &lines->leftWidths}, {kRightWidthFile, &lines->rightWidths}};
  std::vector<FileContent> contents;
  std::vector<std::string> allNames;
  std::string replacedNames, keptNames;
  bool anyContent = false;
  for (int k = 0; k < 6; ++k) {
    const auto& f = files[k];
    allNames.push_back(f.file);
    std::error_code sizeError;
    if (fs::file_size(ws.ParamFile(f.file), sizeError) > 0 && !sizeError) anyContent = true;
    if (lines->blank[k]) {
      res.kept.push_back(ws.ParamFile(f.file));
      keptNames += std::string(keptNames.empty() ? "" : "、") + f.file;
      continue;
    }
    std::string text;
    for (const auto& line : *f.lines) text += line + "\r\n";
    contents.push_back({f.file, Utf8ToGb18030(text)});
    replacedNames += std::string(replacedNames.empty() ? "" : "、") + f.file;
  }
  const fs::path backupRoot = ws.ParamFolder() / PathFromUtf8(kParamBackupFolder);
  if (anyContent) {
    std::string question = "将用【线路参数录入】表格的数据替换本项目的参数文件：" + replacedNames + "。";
    if (!keptNames.empty()) question += "\r\n表格中为空的部分不替换，保留原文件：" + keptNames + "。";
    question += "\r\n替换前原参数文件将备份到：" + PathToUtf8(backupRoot) + "。是否继续？";
    if (!msgs.Confirm(question, "提示", MsgButtons::OkCancel)) {
      res.outcome = RouteImportOutcome::Declined;
      return res;
    }
  }
  FileSetReplacement swap = ReplaceTableFilesWithBackup(ws.ParamFolder(), contents, allNames, backupRoot);
  if (!swap.ok) {
    res.error = swap.error;
    msgs.Error(res.error);
    res.outcome = RouteImportOutcome::Failed;
    return res;
  }
  res.files = swap.written;
  res.backup = swap.backup;

  // The chained values and column I stay in the input workbook; a legacy
  // ".xls" input is kept and the workbook is saved beside it as ".xlsx".
  if (!book->Save(&res.error)) {
    msgs.Error(res.error);
    res.outcome = RouteImportOutcome::Failed;
    return res;
  }
  res.savedWorkbook = book->Path();
  res.outcome = RouteImportOutcome::Converted;
  std::string done = kDoneText;
  if (!keptNames.empty()) done += "\r\n表格中为空的部分未转换，保留原文件：" + keptNames + "。";
  if (!res.backup.empty()) done += "\r\n原参数文件已备份到：" + PathToUtf8(res.backup);
  msgs.Show({done, "线路放样提示", MsgIcon::Information, MsgButtons::Ok});
  return res;
}

}  // namespace rs
