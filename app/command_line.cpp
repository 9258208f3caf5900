#include "app/command_line.h"

#include <cstring>

namespace {

constexpr const char* USAGE =
    "usage: ironflag [--vsync | --no-vsync] [--level FILE] [--help] [--version]\n";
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
    } else if (std::strcmp(argument, "--level") == 0) {
      if (i + 1 == argc)
        return answer(2, true, std::string("ironflag: --level needs a FILE\n") + USAGE);
      options.levelPath = argv[++i];
    } else {
      const char* what = argument[0] == '-' ? "unknown option" : "unexpected argument";
      return answer(2, true, std::string("ironflag: ") + what + " '" + argument + "'\n" + USAGE);
    }
  }
  return options;
}
