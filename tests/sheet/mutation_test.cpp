// Damaged workbooks: deterministic mutations of valid XLSX and XLS files are
// fed to the readers, which must return a workbook or a clear error, never
// crash or hang. Raw byte damage mostly stops at the archive's checksums, so
// XLSX parts are also damaged as XML text and packed again, to reach the XML
// readers. Zip bombs are refused by their unpacked size.
#include <gtest/gtest.h>
#include <zip.h>

#include <cstring>
#include <random>

#include "platform/text_file.h"
#include "sample_workbook.h"
#include "sheet/workbook_file.h"
#include "test_util.h"

namespace rs {
namespace {

namespace fs = std::filesystem;

struct Entry {
  std::string name, data;
};

std::vector<Entry> Unpack(const std::string& bytes) {
  std::vector<Entry> out;
  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &ze);
  zip_t* z = src ? zip_open_from_source(src, ZIP_RDONLY, &ze) : nullptr;
  zip_error_fini(&ze);
  if (!z) {
    if (src) zip_source_free(src);
    return out;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
    if (!f || zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0) continue;
    Entry e{st.name, std::string(st.size, '\0')};
    zip_fread(f, e.data.data(), e.data.size());
    zip_fclose(f);
    out.push_back(std::move(e));
  }
  zip_discard(z);
  return out;
}

// Packs entries into a ZIP; stored (unpacked) entries keep the damage loops fast.
std::string Pack(const std::vector<Entry>& entries, const fs::path& scratch, bool deflate = false) {
  fs::remove(scratch);
  int err = 0;
  zip_t* z = zip_open(scratch.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) return {};
  for (const auto& e : entries) {
    zip_source_t* s = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
    if (!s) continue;
    const zip_int64_t index = zip_file_add(z, e.name.c_str(), s, ZIP_FL_OVERWRITE);
    if (index < 0) zip_source_free(s);
    else if (!deflate) zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  zip_close(z);
  return ReadFileBytes(scratch).value_or("");
}

class Mutator {
 public:
  explicit Mutator(unsigned seed) : rng_(seed) {}
  std::size_t Below(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

  // Byte-level damage.
  std::string Bytes(std::string s) {
    if (s.empty()) return s;
    switch (Below(6)) {
      case 0:  // flip a few bits
        for (std::size_t k = 0, n = 1 + Below(8); k < n; ++k) s[Below(s.size())] ^= static_cast<char>(1u << Below(8));
        break;
      case 1: {  // interesting bytes
        static const char kValues[] = {'\0', '\xFF', '\x7F', '\x80', '\x01', '\xFE'};
        for (std::size_t k = 0, n = 1 + Below(4); k < n; ++k) s[Below(s.size())] = kValues[Below(sizeof kValues)];
        break;
      }
      case 2:  // cut
        s.resize(Below(s.size()));
        break;
      case 3: {  // insert noise
        std::string noise(1 + Below(64), '\0');
        for (char& c : noise) c = static_cast<char>(Below(256));
        s.insert(Below(s.size()), noise);
        break;
      }
      case 4: {  // repeat a chunk
        const std::size_t at = Below(s.size()), len = 1 + Below(std::min<std::size_t>(512, s.size() - at));
        s.insert(at, s.substr(at, len));
        break;
      }
      default: {  // overwrite a 32-bit field with an extreme value
        if (s.size() < 4) break;
        static const std::uint32_t kWords[] = {0, 0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFE, 0x10000};
        const std::uint32_t w = kWords[Below(6)];
        std::memcpy(&s[Below(s.size() - 3)], &w, 4);
        break;
      }
    }
    return s;
  }

  // XML-level damage: tokens the readers must judge, spans removed or repeated.
  std::string Xml(std::string s) {
    static const char* kTokens[] = {
        "0", "-1", "1048577", "99999999999999999999", "XFD1048577", "A0", "", "\"", "<", "&amp;", "&bogus;",
        "<c r=\"A1\" t=\"s\"><v>999999</v></c>", "<c r=\"B2\" s=\"99999\"><v>1e999</v></c>",
        "<c t=\"inlineStr\"><is><t>x</t></is></c>", "<row r=\"0\">", "<row>", "</row>", "<mergeCell ref=\"A1:XFD1048576\"/>",
        "<mergeCell ref=\"A1:B2\"/><mergeCell ref=\"B2:C3\"/>", "<col min=\"1\" max=\"16384\" width=\"1e300\" style=\"1\"/>",
        "<!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\">]>", "<si><t>", "</si>", "<rPh>", "_x0000_", "_xD800_", "\xC3\x28",
        "<sheet name=\"x\" r:id=\"rId99\"/>", "Target=\"../../../../etc/passwd\"", "<xf numFmtId=\"-5\" fontId=\"7\"/>"};
    if (s.empty()) return s;
    switch (Below(5)) {
      case 0:  // replace an attribute value or element text
      case 1: {
        const std::size_t at = Below(s.size());
        const std::size_t open = s.find_first_of("\">", at);
        if (open == std::string::npos) break;
        const std::size_t close = s.find_first_of("\"<", open + 1);
        if (close == std::string::npos) break;
        s.replace(open + 1, close - open - 1, kTokens[Below(std::size(kTokens))]);
        break;
      }
      case 2:  // insert a token
        s.insert(Below(s.size()), kTokens[Below(std::size(kTokens))]);
        break;
      case 3: {  // remove a span
        const std::size_t at = Below(s.size());
        s.erase(at, 1 + Below(std::min<std::size_t>(200, s.size() - at)));
        break;
      }
      default: {  // repeat a span many times
        const std::size_t at = Below(s.size()), len = 1 + Below(std::min<std::size_t>(100, s.size() - at));
        const std::string span = s.substr(at, len);
        for (std::size_t k = 0, n = 1 + Below(50); k < n; ++k) s.insert(at, span);
        break;
      }
    }
    return s;
  }

 private:
  std::mt19937 rng_;
};

// A read either succeeds or says why it did not.
void ExpectReadOrError(const std::string& bytes) {
  std::string error;
  auto wb = ReadWorkbookBytes(bytes, &error);
  if (!wb) {
    EXPECT_EQ(error.rfind("无法读取工作簿（", 0), 0u) << error;
  } else {
    EXPECT_GE(wb->SheetCount(), 1);
    // A workbook that was read can be written again.
    std::string werror;
    EXPECT_TRUE(WorkbookBytes(*wb, &werror) || !werror.empty());
  }
}

std::vector<std::string> Seeds() {
  const fs::path dir = fs::path(RS_SOURCE_DIR) / "tests/sheet/fixtures";
  std::vector<std::string> seeds;
  for (const char* name : {"openpyxl_values.xlsx", "handmade.xlsx", "xlwt_values.xls"})
    seeds.push_back(ReadFileBytes(dir / name).value_or(""));
  seeds.push_back(WorkbookBytes(test::BuildSampleWorkbook()).value_or(""));
  return seeds;
}

TEST(Mutations, DamagedBytesNeverCrash) {
  const auto seeds = Seeds();
  for (const auto& s : seeds) {
    ASSERT_FALSE(s.empty());
    ASSERT_TRUE(ReadWorkbookBytes(s));
  }
  Mutator m(20240601);
  for (int i = 0; i < 1200; ++i) {
    std::string bytes = seeds[static_cast<std::size_t>(i) % seeds.size()];
    for (std::size_t k = 0, n = 1 + m.Below(3); k < n; ++k) bytes = m.Bytes(std::move(bytes));
    ExpectReadOrError(bytes);
  }
}

TEST(Mutations, DamagedXmlPartsNeverCrash) {
  test::TempDir dir;
  const auto seeds = Seeds();
  std::vector<std::vector<Entry>> packages;
  for (const auto& s : seeds)
    if (s.starts_with("PK")) packages.push_back(Unpack(s));
  ASSERT_EQ(packages.size(), 3u);
  Mutator m(7);
  for (int i = 0; i < 500; ++i) {
    std::vector<Entry> entries = packages[static_cast<std::size_t>(i) % packages.size()];
    for (std::size_t k = 0, n = 1 + m.Below(3); k < n; ++k) {
      Entry& e = entries[m.Below(entries.size())];
      e.data = m.Xml(std::move(e.data));
    }
    const std::string bytes = Pack(entries, dir.path() / "scratch.zip");
    ASSERT_FALSE(bytes.empty());
    ExpectReadOrError(bytes);
  }
}

TEST(Mutations, ZipBombsAreRefusedBySize) {
  test::TempDir dir;
  std::vector<Entry> entries = Unpack(WorkbookBytes(test::BuildSampleWorkbook()).value_or(""));
  ASSERT_FALSE(entries.empty());
  // One sheet part that unpacks to 130 MiB, past the limit of a part.
  std::string huge = "<worksheet><sheetData>";
  huge.resize(130u << 20, ' ');
  for (auto& e : entries)
    if (e.name == "xl/worksheets/sheet1.xml") e.data = huge;
  std::string bomb = Pack(entries, dir.path() / "bomb.zip", true);
  ASSERT_FALSE(bomb.empty());
  ASSERT_LT(bomb.size(), 2u << 20);
  std::string error;
  EXPECT_FALSE(ReadWorkbookBytes(bomb, &error));
  EXPECT_NE(error.find("工作簿内容过大"), std::string::npos) << error;

  // The same with the sizes in the archive's headers lowered to a harmless
  // figure: the unpacking itself is counted and stopped.
  const std::string name = "xl/worksheets/sheet1.xml";
  const std::uint32_t small = 1000;
  for (std::size_t p = 0; (p = bomb.find(name, p)) != std::string::npos; p += name.size()) {
    if (p >= 30 && bomb.compare(p - 30, 4, "PK\x03\x04") == 0)
      std::memcpy(&bomb[p - 30 + 22], &small, 4);  // local header: uncompressed size
    else if (p >= 46 && bomb.compare(p - 46, 4, "PK\x01\x02") == 0)
      std::memcpy(&bomb[p - 46 + 24], &small, 4);  // central directory: uncompressed size
  }
  EXPECT_FALSE(ReadWorkbookBytes(bomb, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace rs
