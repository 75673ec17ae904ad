#pragma once
// The point-file choice of the batch screens: besides its result file a batch
// can write its points for a field instrument (csv, dat or LandXML).
#include <QComboBox>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/point_files.h"

namespace rs {

class Messages;

// A combo box "点文件格式": 不写点文件, csv, dat, landxml.
QComboBox* MakePointFormatBox(QWidget* parent);
std::optional<PointFormat> ChosenPointFormat(const QComboBox* box);
// Writes the points beside `resultFile`; a failed write is shown. Returns the
// file written, or nullopt.
std::optional<std::filesystem::path> WritePointsBeside(const std::filesystem::path& resultFile,
                                                       const std::vector<FieldPoint>& points, PointFormat format,
                                                       Messages& msgs);

}  // namespace rs
