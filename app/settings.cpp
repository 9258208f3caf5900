// The player's settings as text.
//
// Index
//   Values     on/off, whole numbers
//   Keys       the table of every key
//   Reading    lines to settings
//   Writing    settings to lines, the report
//   Fitting and the path
#include "app/settings.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "app/main_loop.h"
#include "base/system.h"

// ---------------------------------------------------------------------------------------------
// Values: each reader answers null, or why the value was refused.
// ---------------------------------------------------------------------------------------------
namespace {

// Matches exactly and in lower case: "On" or "1" is refused, and out then keeps its earlier value.
const char* readSwitch(std::string_view value, bool& out) {
  if (value == "on") {
    out = true;
  } else if (value == "off") {
    out = false;
  } else {
    return "expected on or off";
  }
  return nullptr;
}

// A whole number in [low, high]; why names the range when it is not one.
const char* readWhole(std::string_view value, int low, int high, int& out, const char* why) {
  int number = 0;
  const char* end = value.data() + value.size();
  // from_chars takes no leading blanks or plus sign and reports a number too big for int as an
  // error. It stops at the first character it cannot use, so "64px" is caught by stop not reaching
  // the end.
  auto [stop, error] = std::from_chars(value.data(), end, number);
  if (value.empty() || error != std::errc() || stop != end || number < low || number > high)
    return why;
  // Written only after every check, so a refused value leaves the setting as it was.
  out = number;
  return nullptr;
}

std::string onOff(bool on) {
  return on ? "on" : "off";
}

// WINDOW_UNSET becomes empty text, which the writers take as "leave this key out". It lies outside
// every range the readers accept, so no file can set it.
std::string whole(int value) {
  return value == WINDOW_UNSET ? std::string() : std::to_string(value);
}

// ---------------------------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------------------------
struct SettingKey {
  const char* name;
  const char* help;  // the comment line written above the key
  // Null when the value was stored, else the reason. The readers return string literals, so the
  // pointer stays valid after the call.
  const char* (*read)(std::string_view value, Settings& settings);
  std::string (*write)(const Settings& settings);  // "": the key is not written
};

// These texts repeat the limits in settings.h as digits; a changed limit needs its text changed
// too.
constexpr const char* SIDE_RANGE = "expected a whole number from 64 to 16384";
constexpr const char* OFFSET_RANGE = "expected a whole number from -100000 to 100000";

// The order of the rows is the order of the keys in a new file and of the keys appended to an
// existing one. Each help text follows a single "# ", so it has to stay on one line.
const SettingKey KEYS[] = {
    {"fullscreen", "full screen at start: on or off",
     [](std::string_view v, Settings& s) { return readSwitch(v, s.fullscreen); },
     [](const Settings& s) { return onOff(s.fullscreen); }},
    {"window_x", "the window out of full screen: its frame's left edge on the desktop",
     [](std::string_view v, Settings& s) {
       return readWhole(v, -WINDOW_MAX_OFFSET, WINDOW_MAX_OFFSET, s.windowX, OFFSET_RANGE);
     },
     [](const Settings& s) { return whole(s.windowX); }},
    {"window_y", "its frame's top edge",
     [](std::string_view v, Settings& s) {
       return readWhole(v, -WINDOW_MAX_OFFSET, WINDOW_MAX_OFFSET, s.windowY, OFFSET_RANGE);
     },
     [](const Settings& s) { return whole(s.windowY); }},
    {"window_width", "the width of its inside, frame excluded, in pixels",
     [](std::string_view v, Settings& s) {
       return readWhole(v, WINDOW_MIN_SIDE, WINDOW_MAX_SIDE, s.windowWidth, SIDE_RANGE);
     },
     [](const Settings& s) { return whole(s.windowWidth); }},
    {"window_height", "the height of its inside",
     [](std::string_view v, Settings& s) {
       return readWhole(v, WINDOW_MIN_SIDE, WINDOW_MAX_SIDE, s.windowHeight, SIDE_RANGE);
     },
     [](const Settings& s) { return whole(s.windowHeight); }},
    {"vsync",
     "wait for the display's vertical blank: on, off, or driver (the graphics driver's default)",
     [](std::string_view v, Settings& s) -> const char* {
       if (v == "driver") {
         s.swapInterval = SETTINGS_SWAP_DRIVER;
         return nullptr;
       }
       // Read into a local first, because swapInterval holds a number. The reason from readSwitch
       // is replaced, since it would not mention driver.
       bool on = false;
       if (readSwitch(v, on) != nullptr) return "expected on, off or driver";
       s.swapInterval = on ? 1 : 0;
       return nullptr;
     },
     [](const Settings& s) -> std::string {
       return s.swapInterval == SETTINGS_SWAP_DRIVER ? "driver" : onOff(s.swapInterval == 1);
     }},
    {"max_fps", "frames a second at most, for software rendering and laptops: 0 (no cap) to 1000",
     [](std::string_view v, Settings& s) {
       return readWhole(v, 0, MAX_FPS_LIMIT, s.maxFps, "expected a whole number from 0 to 1000");
     },
     [](const Settings& s) { return std::to_string(s.maxFps); }},
    {"volume", "sound volume in tenths: 0 (silent) to 10 (full); keys - and =",
     [](std::string_view v, Settings& s) {
       return readWhole(v, 0, VOLUME_STEPS, s.volume, "expected a whole number from 0 to 10");
     },
     [](const Settings& s) { return std::to_string(s.volume); }},
    {"muted", "sound muted: on or off; key M",
     [](std::string_view v, Settings& s) { return readSwitch(v, s.muted); },
     [](const Settings& s) { return onOff(s.muted); }},
};

// The pointer leads into the static table; null means the key is unknown. Names are compared with
// case.
const SettingKey* keyNamed(std::string_view name) {
  for (const SettingKey& key : KEYS)
    if (name == key.name) return &key;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------
std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  // A text of blanks alone has no first character to keep; going on would call substr with npos,
  // which throws.
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Printable ASCII and tabs only: anything else is a binary file, or a line no editor wrote.
bool isText(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte == '\t' || (byte >= 0x20 && byte < 0x7F);
  });
}

// Null when the line applied (or holds nothing); else why it did not.
std::string readLine(std::string_view line, Settings& settings) {
  // Lines are split at the newline only, so a file with CRLF line ends leaves a carriage return
  // here, which isText would refuse.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.size() > SETTINGS_LINE_LIMIT) return "line longer than 256 bytes";
  // Length and text are tested before comments are recognised, so a comment that is too long or
  // holds a non-ASCII letter is reported as well.
  if (!isText(line)) return "not text";
  line = trimmed(line);
  if (line.empty() || line[0] == '#' || line[0] == ';') return {};
  // The first equals sign divides the line; later ones belong to the value. "volume = 5 = 6" gives
  // the value "5 = 6", which the reader then refuses.
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos || trimmed(line.substr(0, equals)).empty())
    return "expected key = value";
  const std::string_view name = trimmed(line.substr(0, equals));
  const SettingKey* key = keyNamed(name);
  if (key == nullptr) return "unknown key '" + std::string(name) + "'";
  const char* why = key->read(trimmed(line.substr(equals + 1)), settings);
  return why == nullptr ? std::string() : std::string(name) + ": " + why;
}

}  // namespace

std::vector<SettingsProblem> readSettings(std::string_view text, Settings& settings) {
  std::vector<SettingsProblem> problems;
  const bool cut = text.size() > SETTINGS_TEXT_LIMIT;
  if (cut) text = text.substr(0, SETTINGS_TEXT_LIMIT);
  // A line the limit cuts is not read: its value could be a different one cut short.
  int number = 0;
  while (!text.empty()) {
    ++number;
    const size_t end = text.find('\n');
    // With the limit falling inside "volume = 10", after the 1, the rest would otherwise read as a
    // valid volume of 1.
    if (end == std::string_view::npos && cut) break;  // the limit cut this line
    const std::string_view line = text.substr(0, end);
    // The last line may lack a newline; then the whole remainder is consumed, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    std::string why = readLine(line, settings);
    if (!why.empty()) problems.push_back({number, std::move(why)});
  }
  if (cut) problems.push_back({0, "larger than 65536 bytes; the rest is not read"});
  return problems;
}

// ---------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------
std::string writeSettings(const Settings& settings) {
  std::string text =
      "# Ironflag's settings, written by the game when it closes and when a setting changes.\n"
      "# One \"key = value\" a line; a line the game cannot use is named on standard error and\n"
      "# skipped. Start the game with --no-settings to leave this file alone.\n";
  for (const SettingKey& key : KEYS) {
    const std::string value = key.write(settings);
    // An unset window value gets no line: "window_x = " with nothing after it would be refused at
    // the next start.
    if (value.empty()) continue;
    text += std::string("\n# ") + key.help + "\n" + key.name + " = " + value + "\n";
  }
  return text;
}

namespace {

// Where the line that sets name starts in text and where it ends (before its end of line and a
// carriage return); npos when no line sets it.
struct LineSpan {
  size_t start = std::string::npos;
  size_t end = 0;
};

// Goes through the whole text and keeps the last match. A commented "# volume = 5" does not match,
// as its name part is "# volume". The value is not checked, so a line the reader refuses is found
// too and can be replaced by a good one.
LineSpan lastLineOf(std::string_view text, std::string_view name) {
  LineSpan found;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // The span ends before the carriage return, so a replaced line keeps its CRLF ending.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t equals = line.find('=');
    if (equals != std::string_view::npos && trimmed(line.substr(0, equals)) == name)
      found = {start, start + line.size()};
    start = end + 1;
  }
  return found;
}

}  // namespace

std::string mergeSettings(std::string_view text, const Settings& before, const Settings& after) {
  if (text.empty()) return writeSettings(after);
  std::string merged(text);
  for (const SettingKey& key : KEYS) {
    const std::string value = key.write(after);
    // Changes are found by comparing the written text of each key. A key whose new text is empty
    // keeps whatever line the file has.
    if (value == key.write(before) || value.empty()) continue;
    const std::string line = std::string(key.name) + " = " + value;
    // Searched afresh in merged for each key, because earlier replacements and additions shift the
    // offsets.
    const LineSpan span = lastLineOf(merged, key.name);
    if (span.start != std::string::npos) {
      // For a volume going from 10 to 7, "volume = 10" spans 0 to 11 and becomes "volume = 7"; the
      // line end after it stays.
      merged.replace(span.start, span.end - span.start, line);
      continue;
    }
    // back() needs a text that is not empty, which the early return above ensures. Without the
    // added newline, the new block would run on from an unfinished last line.
    if (merged.back() != '\n') merged += '\n';
    merged += std::string("\n# ") + key.help + "\n" + line + "\n";
  }
  return merged;
}

std::string settingsReport(const std::string& path, const std::vector<SettingsProblem>& problems) {
  std::string report;
  const int count = static_cast<int>(problems.size());
  for (int i = 0; i < count && i < SETTINGS_REPORT_LIMIT; ++i) {
    const SettingsProblem& problem = problems[i];
    report += "ironflag: " + path;
    if (problem.line > 0) report += ":" + std::to_string(problem.line);
    report += ": " + problem.why + "; ignored\n";
  }
  // 13 problems give ten named lines and then "3 more lines ignored".
  if (count > SETTINGS_REPORT_LIMIT) {
    report += "ironflag: " + path + ": " + std::to_string(count - SETTINGS_REPORT_LIMIT) +
              " more lines ignored\n";
  }
  return report;
}

// ---------------------------------------------------------------------------------------------
// Fitting and the path
// ---------------------------------------------------------------------------------------------
namespace {

// Edges may touch: on a display from 0 to 1920, a window at x 1000 with width 920 is inside. The
// sums are made in long long because position plus size could overflow an int.
bool contains(const ScreenRect& outer, const ScreenRect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         static_cast<long long>(inner.x) + inner.width <=
             static_cast<long long>(outer.x) + outer.width &&
         static_cast<long long>(inner.y) + inner.height <=
             static_cast<long long>(outer.y) + outer.height;
}

}  // namespace

ScreenRect fitOntoDisplays(ScreenRect window, const ScreenRect* displays, int displayCount) {
  if (displayCount <= 0 || displays == nullptr) return window;
  // A window spread over two displays lies wholly on neither, so it goes on to be moved to the
  // primary one.
  for (int i = 0; i < displayCount; ++i)
    if (contains(displays[i], window)) return window;
  const ScreenRect& primary = displays[0];
  // The size is cut down before the position is clamped: otherwise a window wider than the display
  // would give std::clamp an upper bound below its lower one, which is undefined. On a 1920 wide
  // display at 0, a 632 wide window at x 1800 moves to 1920 - 632 = 1288.
  window.width = std::min(window.width, primary.width);
  window.height = std::min(window.height, primary.height);
  window.x = std::clamp(window.x, primary.x, primary.x + primary.width - window.width);
  window.y = std::clamp(window.y, primary.y, primary.y + primary.height - window.height);
  return window;
}

std::string settingsPath(const char* fileName) {
  const std::string folder = playerSettingsFolder();
  // An unknown folder stays "", so that the path does not become "/settings.ini" in the root
  // folder.
  return folder.empty() ? folder : folder + "/" + fileName;
}
