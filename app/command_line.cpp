#include "app/command_line.h"

#include <cstring>
#include <string>

#include "app/main_loop.h"

namespace {

constexpr const char* USAGE =
    "usage: ironflag [--vsync | --no-vsync] [--max-fps N] [--help] [--version]\n";
// --help adds the controls, keyboard and game controller, to the usage line.
constexpr const char* CONTROLS =
    "keys (controller): arrows steer (d-pad, left stick), Space fires (A), Escape pauses and\n"
    "resumes (Start), F5 starts level 0 (Back), F11 full screen (right shoulder); on the menus\n"
    "the arrows move between the buttons and Return or Space presses one (A)\n";

CommandLine answer(int exitCode, bool onStandardError, std::string text) {
  CommandLine result;
  result.exits = true;
  result.exitCode = exitCode;
  result.onStandardError = onStandardError;
  result.text = std::move(text);
  return result;
}

CommandLine usageError(const std::string& line) {
  return answer(2, true, "ironflag: " + line + "\n" + USAGE);
}

// Whole decimal digits only, so that "60fps", "-1" and "1e3" are refused rather than half read.
bool readFrameCap(const char* text, int& fps) {
  if (*text == '\0') return false;
  long value = 0;
  for (const char* digit = text; *digit != '\0'; ++digit) {
    if (*digit < '0' || *digit > '9') return false;
    value = value * 10 + (*digit - '0');
    if (value > MAX_FPS_LIMIT) return false;
  }
  fps = static_cast<int>(value);
  return true;
}

}  // namespace

const char* ironflagVersion() {
  return IRONFLAG_VERSION;
}

CommandLine parseCommandLine(int argc, const char* const* argv) {
  CommandLine options;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (std::strcmp(argument, "--help") == 0) {
      return answer(0, false, std::string(USAGE) + CONTROLS);
    }
    if (std::strcmp(argument, "--version") == 0) {
      return answer(0, false, std::string("ironflag ") + ironflagVersion() + "\n");
    }
    if (std::strcmp(argument, "--vsync") == 0) {
      options.swapInterval = 1;
    } else if (std::strcmp(argument, "--no-vsync") == 0) {
      options.swapInterval = 0;
    } else if (std::strcmp(argument, "--max-fps") == 0) {
      const char* value = i + 1 < argc ? argv[++i] : nullptr;
      if (value == nullptr || !readFrameCap(value, options.maxFps)) {
        return usageError(
            "--max-fps takes a whole number of frames a second from 0 (no cap) to " +
            std::to_string(MAX_FPS_LIMIT) +
            (value == nullptr ? std::string() : std::string(", not '") + value + "'"));
      }
    } else {
      const char* what = argument[0] == '-' ? "unknown option" : "unexpected argument";
      return answer(2, true, std::string("ironflag: ") + what + " '" + argument + "'\n" + USAGE);
    }
  }
  return options;
}
