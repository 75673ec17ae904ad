/*
 * Builds the combo box of point-file formats and turns its current text into a PointFormat through
 * ParsePointFormat. WritePointsBeside writes the points to the path that PointFileBeside derives
 * from the result file. A failed write is reported through Messages, with WritePointFile's error
 * text after the path.
 */
#include "screens/app/point_format.h"

#include "platform/messages.h"
#include "platform/text_file.h"

namespace rs {

QComboBox* MakePointFormatBox(QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName("点文件格式");
  box->addItems({"不写点文件", "csv", "dat", "landxml"});
  box->setToolTip("批量计算时另写仪器点文件：csv（点名,X,Y,Z,编码）、dat（点名,编码,Y,X,Z）或 LandXML");
  return box;
}

std::optional<PointFormat> ChosenPointFormat(const QComboBox* box) {
  return ParsePointFormat(box->currentText().toStdString());
}

std::optional<std::filesystem::path> WritePointsBeside(const std::filesystem::path& resultFile,
                                                       const std::vector<FieldPoint>& points, PointFormat format,
                                                       Messages& msgs) {
  const auto path = PointFileBeside(resultFile, format);
  std::string error;
  if (!WritePointFile(path, points, format, &error)) {
    msgs.Error("点文件写入失败：" + PathToUtf8(path) + "（" + error + "）");
    return std::nullopt;
  }
  return path;
}

}  // namespace rs
