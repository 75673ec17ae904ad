// libFuzzer target for the DXF reader (clang, -DROUTESTAKE_FUZZ=ON):
//   fuzz_dxf_reader -max_total_time=300 -max_len=65536 CORPUS_DIR tests/drawing/fuzz_corpus
// A file the reader accepts must write out and read back, and the geometry
// run over it (extents, offsets) must hold.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "drawing/dxf.h"
#include "drawing/geometry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  rs::DxfReadReport report;
  std::optional<rs::Drawing> d = rs::ReadDxf(bytes, &report);
  if (!d) {
    if (report.error.empty()) std::abort();
    return 0;
  }
  (void)d->Extents();
  for (const rs::Entity& e : d->modelSpace) {
    (void)rs::OffsetShape(e.shape, 1.5);
    (void)rs::OffsetShape(e.shape, -1.5);
  }
  std::string out = rs::WriteDxf(*d);
  rs::DxfReadReport again;
  if (!rs::ReadDxf(out, &again)) std::abort();
  return 0;
}
