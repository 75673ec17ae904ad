// The text conversion: the input workbook's sheets checked row by row and
// turned into the six parameter files.
#include <string>
#include <system_error>

#include "core/formats.h"
#include "core/mxk.h"
#include "params/route_workbook.h"
#include "params/route_workbook_internal.h"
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

  // ---- "平曲线 ": one line element a row from row 3 on.
  Worksheet* h = FindSheet(book, kAlignmentSheet);
  if (!h) return missingSheet(kAlignmentSheet);
  for (int c = 2; c <= 8; ++c)
    if (h->Value(3, c).IsEmpty())
      return stop("缺少数据，请检查线路参数【平曲线 】第3行数据的完整性,起始的7条数据必须完整！");
  // The chain values: the start of row 3, then the end of each element.
  double chainX = Reduce(h->Value(3, 4)).number;
  double chainY = Reduce(h->Value(3, 5)).number;
  const bool f3Number = IsNumberCell(h->Value(3, 6));
  double chainAz = f3Number ? Reduce(h->Value(3, 6)).number : TextToNumber(TextToDms(h->Value(3, 6).text()));
  const bool chained = Reduce(h->Value(1, 10)).number == 1;
  for (int n = 3; !h->Value(n, 3).IsEmpty(); ++n) {
    bool missing = false;
    for (int c = 2; c <= 8; ++c) missing = missing || h->Value(n, c).IsEmpty();
    const Reduced k0 = Reduce(h->Value(n, 2)), k1 = Reduce(h->Value(n, 3));
    // Equal stations as written make an element of no length.
    if (missing || Fixed(k0.number, 3) == Fixed(k1.number, 3))
      return stop("缺少数据，请检查线路参数【平曲线 】第" + N(n) + "行数据的完整性并且起终点桩号不能相同！");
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

  // ---- "竖曲线 ": one PVI a row from row 3 on.
  Worksheet* v = FindSheet(book, kProfileSheet);
  if (!v) return missingSheet(kProfileSheet);
  for (int n = 3; !v->Value(n, 2).IsEmpty(); ++n) {
    if (v->Value(n, 3).IsEmpty() || v->Value(n, 4).IsEmpty())
      return stop("缺少数据，请检查线路参数【竖曲线 】第" + N(n) + "行数据的完整性！");
    out.profile.push_back(Fixed(Reduce(v->Value(n, 2)).number, 3) + "," + Fixed(Reduce(v->Value(n, 3)).number, 4) +
                          "," + Reduce(v->Value(n, 4)).text);
  }

  // ---- "超高加宽": four blocks side by side, data from row 4 on.
  Worksheet* s = FindSheet(book, kSectionSheet);
  if (!s) return missingSheet(kSectionSheet);
  std::vector<std::string>* targets[4] = {&out.leftSlopes, &out.rightSlopes, &out.leftWidths, &out.rightWidths};
  for (int k = 0; k < 4; ++k) {
    const SectionBlock& b = kSectionBlocks[k];
    const int st = b.firstColumn + 1;
    for (int n = 4; !s->Value(n, st).IsEmpty(); ++n) {
      for (int c = st + 1; c <= st + 3; ++c)
        if (s->Value(n, c).IsEmpty())
          return stop(std::string("缺少数据，请检查线路参数【") + b.messageName + "】第" + N(n) + "行数据的完整性！");
      std::string line = Fixed(Reduce(s->Value(n, st)).number, 3);
      for (int c = st + 1; c <= st + 3; ++c)
        line += "," + (b.slopes ? FormatGeneral(SlopePercent(s->Value(n, c))) : Reduce(s->Value(n, c)).text);
      targets[k]->push_back(line);
    }
  }

  // ---- "断链" (optional): back and ahead design station a row from row 3 on,
  // as station texts or metres, checked against the converted alignment.
  if (Worksheet* b = FindSheet(book, kChainBreakSheet)) {
    std::vector<ChainBreak> rows;
    std::vector<int> sheetRows;
    auto station = [&](int n, int c) -> std::optional<double> {
      const CellValue& v = b->Value(n, c);
      if (v.IsNumber()) return v.number();
      auto d = ParseDesignStation(v.text());
      if (!d || d->second) return std::nullopt;
      return d->station;
    };
    for (int n = 3; !b->Value(n, 2).IsEmpty() || !b->Value(n, 3).IsEmpty(); ++n) {
      auto back = station(n, 2), ahead = station(n, 3);
      if (!back || !ahead)
        return stop(std::string("线路参数【断链】第") + N(n) + "行" + (back ? "断后桩号" : "断前桩号") +
                    "不是桩号，请检查！");
      rows.push_back({*back, *ahead});
      sheetRows.push_back(n);
    }
    double start = 0, end = 0;
    for (size_t i = 0; i < out.alignment.size(); ++i) {
      auto f = SplitFields(out.alignment[i]);
      const double k0 = TextToNumber(f.at(0)), k1 = TextToNumber(f.at(1));
      if (i == 0) start = k0;
      end = k1;
    }
    if (std::string problem = CheckChainBreaks(rows, sheetRows, "线路参数【断链】", start, end); !problem.empty())
      return stop(problem + "，请检查！");
    out.chainBreaks.emplace();
    for (const auto& r : rows) out.chainBreaks->push_back(ChainBreakLine(r));
  }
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

  // Every sheet has passed: the files are replaced, each atomically.
  const struct {
    const char* file;
    const std::vector<std::string>* lines;
  } files[] = {{kAlignmentFile, &lines->alignment}, {kProfileFile, &lines->profile},
               {kLeftSlopeFile, &lines->leftSlopes}, {kRightSlopeFile, &lines->rightSlopes},
               {kLeftWidthFile, &lines->leftWidths}, {kRightWidthFile, &lines->rightWidths}};
  for (const auto& f : files) {
    const fs::path p = ws.ParamFile(f.file);
    if (!WriteTextLines(p, *f.lines, &res.error)) {
      msgs.Error(res.error);
      res.outcome = RouteImportOutcome::Failed;
      return res;
    }
    res.files.push_back(p);
  }
  if (lines->chainBreaks) {
    const fs::path p = ws.ParamFile(kChainBreakFile);
    if (!WriteTextLines(p, *lines->chainBreaks, &res.error)) {
      msgs.Error(res.error);
      res.outcome = RouteImportOutcome::Failed;
      return res;
    }
    res.files.push_back(p);
  }

  // The chained values and column I stay in the input workbook; a legacy
  // ".xls" input is kept and the workbook is saved beside it as ".xlsx".
  if (!book->Save(&res.error)) {
    msgs.Error(res.error);
    res.outcome = RouteImportOutcome::Failed;
    return res;
  }
  res.savedWorkbook = book->Path();
  res.outcome = RouteImportOutcome::Converted;
  msgs.Show({kDoneText, "线路放样提示", MsgIcon::Information, MsgButtons::Ok});
  return res;
}

}  // namespace rs
