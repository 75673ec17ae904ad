#pragma once
// Workbook files. Writing makes XLSX (libxlsxwriter); reading takes XLSX and
// legacy XLS, told apart by their content, not by their names. Files from
// outside are read within fixed limits (file size, unpacked size, cell count),
// so a damaged or hostile file gives an error message, never a crash.
//
// Names: the program's workbooks carry ".xlsx" where older installations
// had ".xls". Readers are handed the ".xlsx" name and also take an existing
// ".xls" file of the same name; writers always write ".xlsx".
//
// Every error text is Chinese and names the file, ready to show.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "sheet/workbook.h"

namespace rs {

// Reads a workbook: sheets in their order with their names, cell values
// (numbers, texts, cached results of formulas), merged ranges, and from
// XLSX also column widths and the cell formatting the model holds.
// When `path` does not exist and is "X.xlsx", an existing "X.xls" is read.
// The workbook's Path() is the file actually read.
std::optional<Workbook> ReadWorkbook(const std::filesystem::path& path, std::string* error = nullptr);
// The same from bytes in memory; Path() stays empty.
std::optional<Workbook> ReadWorkbookBytes(std::string_view bytes, std::string* error = nullptr);

// Writes the workbook as XLSX to `path` atomically (a temporary file in the
// same folder, then a rename): on failure the old file stays as it was.
bool WriteWorkbook(const Workbook& book, const std::filesystem::path& path, std::string* error = nullptr);
// The XLSX file's bytes, for callers that store them elsewhere.
std::optional<std::string> WorkbookBytes(const Workbook& book, std::string* error = nullptr);

// Saves a workbook that is handed to the user (the spreadsheet program left
// such tables open and unsaved) in `folder` under the first of "stem.xlsx",
// "stem(1).xlsx", "stem(2).xlsx" … that no file has. It never replaces a
// file, not even one made by another program in the meantime. Returns the
// path written, for the screen to report and open.
std::optional<std::filesystem::path> SaveWorkbookUnique(const Workbook& book, const std::filesystem::path& folder,
                                                        std::string_view stem, std::string* error = nullptr);

// The file to read for the workbook named `path` ("X.xls" or "X.xlsx"):
// "X.xlsx" when it exists, else "X.xls" when that exists, else "X.xlsx".
// Other names are returned as they are.
std::filesystem::path WorkbookPathOnDisk(const std::filesystem::path& path);
// The name a workbook is written under: "X.xls" becomes "X.xlsx".
std::filesystem::path XlsxPathFor(const std::filesystem::path& path);

}  // namespace rs
