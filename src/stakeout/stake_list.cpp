#include "stakeout/stake_list.h"

#include "core/formats.h"
#include "core/mxk.h"
#include "platform/messages.h"
#include "platform/text_file.h"
#include "project/workspace.h"
#include "sheet/workbook.h"
#include "sheet/workbook_file.h"

namespace rs {

const char* const kStakeListHint =
    "Exxel表格批量坐标正算数据格式如下:     \r\n"
    "     A         B             C                  \r\n"
    "1  桩号  偏距(左负右正)  右夹角(D.MMSS)         \r\n"
    "2  桩号  偏距(左负右正)  右夹角(D.MMSS)         \r\n"
    "3  桩号  偏距(左负右正)  右夹角(D.MMSS)         \r\n"
    "   ";

bool IsStakeListFileName(const std::string& name) {
  auto ends = [&](const std::string& e) {
    return name.size() >= e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
  };
  return ends("xls") || ends("xlsx");
}

namespace {

// A cell read as a number: station texts such as K1+234.5 keep their digits.
double CellNumber(const CellValue& v) { return TextToNumber(StationDigits(v.ToText())); }

}  // namespace

StakeListResult RunStakeList(Mxk& m, Messages& msgs, const std::filesystem::path& path) {
  StakeListResult res;
  std::string error;
  std::optional<Workbook> book = ReadWorkbook(path, &error);
  if (!book) {
    msgs.Error(error);
    res.error = error;
    return res;
  }
  res.read = true;
  Worksheet* sheet = book->Worksheets("Sheet1");
  if (!sheet) sheet = book->Worksheets(1);
  if (!sheet) {
    res.error = "工作簿中没有工作表：" + PathToUtf8(path);
    msgs.Error(res.error);
    return res;
  }
  Mxk::BatchScope scope(m);
  std::string stop;  // the message that ends the list
  std::string stopTitle = "错误提示";
  const int last = sheet->LastRow();
  for (int r = 1;; ++r) {
    if (r > last || sheet->Value(r, 1).IsEmpty()) {
      stop = "Excel批量计算已经完毕，请自行查看！";
      stopTitle = "线路放样提示";
      res.completed = true;
      break;
    }
    if (sheet->Value(r, 2).IsEmpty() || sheet->Value(r, 3).IsEmpty()) {
      stop = "缺少数据，请检查第" + std::to_string(r) + "行数据的完整性！";
      break;
    }
    const double k = CellNumber(sheet->Value(r, 1));
    const double d = CellNumber(sheet->Value(r, 2));
    const double rho = CellNumber(sheet->Value(r, 3));
    m.StakeCoordinates(k, d, rho);
    if (m.AlignmentStatus == 1) {
      // No coordinates for this station: the row says so instead of keeping
      // the previous row's point.
      sheet->Cells(r, 4).SetText(kAlignmentOutOfRange);
      sheet->Cells(r, 5).SetText(kAlignmentOutOfRange);
    } else {
      sheet->Cells(r, 4).SetValue(FormatFixed(m.StakeRecord.x, 4));
      sheet->Cells(r, 5).SetValue(FormatFixed(m.StakeRecord.y, 4));
    }
    // The elevation: a number, the out-of-range text of the profile or of the
    // section, or the "边高…" text of an offset beyond the section's edge.
    const std::string z = m.EdgeElevation(k, d);
    if (m.ProfileStatus == 2)
      sheet->Cells(r, 6).SetText(kProfileOutOfRange);
    else if (d != 0 && m.SectionStatus != 0)
      sheet->Cells(r, 6).SetText(kSectionOutOfRange);  // no section here: not the centre elevation
    else if (z.compare(0, std::string(kEdgeMark).size(), kEdgeMark) == 0)
      sheet->Cells(r, 6).SetText(z);
    else
      sheet->Cells(r, 6).SetValue(FormatFixed(TextToNumber(z), 4));
    sheet->Cells(r, 7).SetText(m.AlignmentStatus == 1 ? std::string(kAlignmentOutOfRange)
                                                       : m.StakeRecord.azimuthText);
    ++res.rows;
  }
  if (res.rows > 0) {
    std::string stem = PathToUtf8(path.stem());
    res.saved = SaveWorkbookUnique(*book, m.workspace().ResultFolder(), stem, &error);
    if (!res.saved) {
      res.error = error;
      msgs.Error(error);
    }
  }
  msgs.Show({stop, stopTitle, res.completed ? MsgIcon::Information : MsgIcon::Critical, MsgButtons::Ok});
  return res;
}

}  // namespace rs
