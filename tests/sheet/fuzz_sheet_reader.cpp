// libFuzzer target for the workbook readers (built with -DROUTESTAKE_FUZZ=ON
// and clang). The first byte picks the input's form:
//   even: the rest is a workbook file (XLSX, XLS or anything else);
//   odd:  the rest is XML parts separated by "|||" (workbook, its
//         relationships, sheet, shared strings, styles), packed here into an
//         XLSX archive, so that mutations reach the XML readers instead of
//         stopping at the archive's checksums.
// XLS files are read by freexl in a child process whose memory faults end
// only the child (and, under the sanitizers, make it write a crash report of
// its own). They are skipped unless RS_FUZZ_XLS=1 is set; the parent's
// handling of a dying child is what such a run checks.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/workbook_file.h"

namespace {

void Put16(std::string& s, std::uint16_t v) { s.append({char(v & 0xFF), char(v >> 8)}); }
void Put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
}

// A ZIP archive with stored (unpacked) entries.
std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string out, central;
  for (const auto& [name, data] : entries) {
    const auto crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()),
                                                      static_cast<uInt>(data.size())));
    const auto offset = static_cast<std::uint32_t>(out.size());
    Put32(out, 0x04034b50);
    Put16(out, 20), Put16(out, 0), Put16(out, 0), Put16(out, 0), Put16(out, 0);
    Put32(out, crc), Put32(out, std::uint32_t(data.size())), Put32(out, std::uint32_t(data.size()));
    Put16(out, std::uint16_t(name.size())), Put16(out, 0);
    out += name;
    out += data;
    Put32(central, 0x02014b50);
    Put16(central, 20), Put16(central, 20), Put16(central, 0), Put16(central, 0), Put16(central, 0), Put16(central, 0);
    Put32(central, crc), Put32(central, std::uint32_t(data.size())), Put32(central, std::uint32_t(data.size()));
    Put16(central, std::uint16_t(name.size())), Put16(central, 0), Put16(central, 0), Put16(central, 0),
        Put16(central, 0);
    Put32(central, 0), Put32(central, offset);
    central += name;
  }
  const auto cdOffset = static_cast<std::uint32_t>(out.size());
  out += central;
  Put32(out, 0x06054b50);
  Put16(out, 0), Put16(out, 0), Put16(out, std::uint16_t(entries.size())), Put16(out, std::uint16_t(entries.size()));
  Put32(out, std::uint32_t(central.size())), Put32(out, cdOffset), Put16(out, 0);
  return out;
}

const char* kPartNames[] = {"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/worksheets/sheet1.xml",
                            "xl/sharedStrings.xml", "xl/styles.xml"};

std::string PackParts(std::string_view in) {
  std::vector<std::pair<std::string, std::string>> entries = {
      {"_rels/.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
       "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"}};
  std::size_t part = 0;
  while (part < std::size(kPartNames)) {
    const std::size_t sep = in.find("|||");
    entries.emplace_back(kPartNames[part++], std::string(in.substr(0, sep)));
    if (sep == std::string_view::npos) break;
    in.remove_prefix(sep + 3);
  }
  return StoredZip(entries);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string bytes = (data[0] & 1) ? PackParts(in) : std::string(in);
  static const bool withXls = std::getenv("RS_FUZZ_XLS") && std::string(std::getenv("RS_FUZZ_XLS")) == "1";
  if (!withXls && bytes.starts_with("\xD0\xCF\x11\xE0")) return 0;
  std::string error;
  auto book = rs::ReadWorkbookBytes(bytes, &error);
  if (book) {
    // Touch what was read.
    std::size_t n = 0;
    for (int i = 1; i <= book->SheetCount(); ++i) {
      const rs::Worksheet& ws = *book->Worksheets(i);
      for (const auto& e : ws.ValueCells()) n += e.value->ToText().size();
      n += ws.Merges().size() + static_cast<std::size_t>(ws.LastRow());
    }
    if (n == static_cast<std::size_t>(-1)) __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();  // a failed read always says why
  }
  return 0;
}
