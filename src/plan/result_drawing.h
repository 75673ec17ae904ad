#pragma once
// Pieces shared by the drawings that a screen saves into the project's result
// folder: the save with its overwrite question, progress texts, elapsed time.
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace rs {

class Cad;
class DxfStream;
class Messages;

// Texts of the save of one drawing kind.
struct DrawingSaveTexts {
  const char* exists;  // asked (title "覆盖提示") when the file is there already
  const char* saved;   // shown (title "提示") after a save to a new file
};

// Saves the active document under `path`: when the file exists only after the
// user answers OK to `texts.exists` (the old file stays as it was otherwise);
// a new file is followed by `texts.saved`. True when the file was written.
// With `stream`, the document's entities went there as they were drawn.
bool SaveResultDrawing(Cad& cad, Messages& msgs, const std::filesystem::path& path, const DrawingSaveTexts& texts,
                       DxfStream* stream = nullptr);

// Whole seconds since `start` (the timing labels of the drawings).
long ElapsedSeconds(std::chrono::steady_clock::time_point start);

// Number of characters of a UTF-8 text.
int CharCount(std::string_view utf8);

}  // namespace rs
