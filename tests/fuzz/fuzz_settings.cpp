// Settings reader: any bytes give settings within their ranges and at most one problem a line
// (plus one for a cut), and what the writer makes of those settings reads back the same.
#include <string_view>

#include "app/settings.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

bool inRange(int value, int low, int high) {
  return value >= low && value <= high;
}

bool windowValid(int value, int low, int high) {
  return value == WINDOW_UNSET || inRange(value, low, high);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Settings settings;
  const std::vector<SettingsProblem> problems = readSettings(text, settings);
  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  FUZZ_CHECK(problems.size() <= lines + 1);
  FUZZ_CHECK(inRange(settings.volume, 0, VOLUME_STEPS));
  FUZZ_CHECK(inRange(settings.swapInterval, SETTINGS_SWAP_DRIVER, 1));
  FUZZ_CHECK(windowValid(settings.windowWidth, WINDOW_MIN_SIDE, WINDOW_MAX_SIDE));
  FUZZ_CHECK(windowValid(settings.windowHeight, WINDOW_MIN_SIDE, WINDOW_MAX_SIDE));
  FUZZ_CHECK(windowValid(settings.windowX, -WINDOW_MAX_OFFSET, WINDOW_MAX_OFFSET));
  FUZZ_CHECK(windowValid(settings.windowY, -WINDOW_MAX_OFFSET, WINDOW_MAX_OFFSET));

  Settings back;
  FUZZ_CHECK(readSettings(writeSettings(settings), back).empty());
  FUZZ_CHECK(back == settings);
  return 0;
}
