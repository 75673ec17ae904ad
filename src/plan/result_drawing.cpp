/*
 * Saves the active document with an overwrite question, times drawings in whole seconds and counts
 * UTF-8 characters.
 */
#include "plan/result_drawing.h"

#include <system_error>

#include "drawing/cad.h"
#include "platform/messages.h"

namespace rs {

bool SaveResultDrawing(Cad& cad, Messages& msgs, const std::filesystem::path& path, const DrawingSaveTexts& texts,
                       DxfStream* stream) {
  auto save = [&] { return stream ? cad.SaveDrawingAs(path, *stream) : cad.SaveDrawingAs(path); };
  std::error_code ec;
  // An error from the existence check counts as no file, so the save goes ahead unasked;
  // overwriting an existing file shows no saved message.
  if (std::filesystem::exists(path, ec)) {
    if (!msgs.Confirm(texts.exists, "覆盖提示", MsgButtons::OkCancel)) return false;
    return save();
  }
  if (!save()) return false;
  // The answer changes nothing: the drawing is saved either way.
  msgs.Show({texts.saved, "提示", MsgIcon::Question, MsgButtons::OkCancel, true});
  return true;
}

long ElapsedSeconds(std::chrono::steady_clock::time_point start) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count());
}

// Counts each byte that is not a continuation byte (10xxxxxx), so "平面" (six bytes) gives 2.
int CharCount(std::string_view utf8) {
  int n = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace rs
