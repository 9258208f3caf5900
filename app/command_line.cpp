/*
 * Turns the argument list into either a set of options or an answer: a text, the stream it belongs
 * on and an exit status. parseCommandLine walks the arguments once from left to right; a usage
 * error returns at once through answer, while a request for help or the version is only remembered
 * until the walk is over. Nothing is printed or opened here, so the caller has to look at exits
 * before it uses the other fields.
 */
#include "app/command_line.h"

#include <cstring>
#include <string>

#include "app/main_loop.h"

namespace {

// Ends with its own newline, because the answers put it last or follow it directly with CONTROLS.
constexpr const char* USAGE =
    "usage: ironflag [--vsync | --no-vsync] [--windowed | --fullscreen] [--no-settings]\n"
    "                [--max-fps N] [--record-demo FILE | --play-demo FILE] [--level FILE]\n"
    "                [-h | --help] [--version]\n";
// --help adds the controls, keyboard and game controller, to the usage line.
constexpr const char* CONTROLS =
    "keys (controller): arrows steer (d-pad, left stick), Space fires (A), Escape pauses and\n"
    "resumes (Start), F5 starts level 0 (Back), F11 full screen (right shoulder), F1 plays the\n"
    "stage-up sound, F6 skips to the next stage; on the menus the arrows move between the\n"
    "buttons and Return or Space presses one (A); - and = lower and raise the volume (left\n"
    "shoulder, left trigger), M mutes and unmutes\n"
    "settings: $XDG_CONFIG_HOME/ironflag/settings.ini (~/.config/ironflag/settings.ini), kept\n"
    "when the game closes; the options above win over it for one run\n"
    "--record-demo FILE writes the game as you play it to FILE; --play-demo FILE shows it again\n"
    "(Space pauses, Right and Left change the speed, F11 full screen, Escape ends it);\n"
    "ironflag-replay FILE checks it on a virtual clock\n"
    "--level FILE plays a level of your own: FILE itself, or else the levels folder's FILE or\n"
    "FILE.bmp ($XDG_DATA_HOME/ironflag/levels, ~/.local/share/ironflag/levels), whose levels\n"
    "the main menu's Levels button also lists\n";

// Starts from a fresh CommandLine, so options read before the answer are dropped and keep their
// defaults in the result.
CommandLine answer(int exitCode, bool onStandardError, std::string text) {
  CommandLine result;
  result.exits = true;
  result.exitCode = exitCode;
  result.onStandardError = onStandardError;
  result.text = std::move(text);
  return result;
}

// Whole decimal digits only, so that "60fps", "-1" and "1e3" are refused rather than half read.
bool readFrameCap(const char* text, int& fps) {
  // Without this test an empty value would pass the loop untouched and read as 0, which means no
  // cap.
  if (*text == '\0') return false;
  long value = 0;
  for (const char* digit = text; *digit != '\0'; ++digit) {
    if (*digit < '0' || *digit > '9') return false;
    value = value * 10 + (*digit - '0');
    // Tested after each digit, so value never goes above 1000 * 10 + 9 = 10009 and a long row of
    // digits cannot overflow. "1001" is refused at its last digit; "0060" reads as 60.
    if (value > MAX_FPS_LIMIT) return false;
  }
  // Written only on success: a refused text leaves the caller's number as it was.
  fps = static_cast<int>(value);
  return true;
}

}  // namespace

const char* ironflagVersion() {
  return IRONFLAG_VERSION;
}

// Every argument is checked before anything is answered, so that "--version extra" is the usage
// error it looks like rather than a version line.
CommandLine parseCommandLine(int argc, const char* const* argv) {
  CommandLine options;
  const char* question = nullptr;  // the first --help or --version
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0 ||
        std::strcmp(argument, "--version") == 0) {
      // The first one wins, so "--help --version" prints the help.
      if (question == nullptr) question = argument;
    } else if (std::strcmp(argument, "--vsync") == 0) {
      options.swapInterval = 1;
      options.swapIntervalGiven = true;
    } else if (std::strcmp(argument, "--no-vsync") == 0) {
      options.swapInterval = 0;
      options.swapIntervalGiven = true;
    } else if (std::strcmp(argument, "--max-fps") == 0) {
      // Taking the value moves i past it, so the loop does not read it as an argument of its own.
      // As the last argument the option has no value, and the message then leaves out the "not
      // '...'" part.
      const char* value = i + 1 < argc ? argv[++i] : nullptr;
      if (value == nullptr || !readFrameCap(value, options.maxFps)) {
        return answer(
            2, true,
            "ironflag: --max-fps takes a whole number of frames a second from 0 (no "
            "cap) to " +
                std::to_string(MAX_FPS_LIMIT) +
                (value == nullptr ? std::string() : std::string(", not '") + value + "'") + "\n" +
                USAGE);
      }
      options.maxFpsGiven = true;
    } else if (std::strcmp(argument, "--windowed") == 0) {
      options.fullscreen = 0;
    } else if (std::strcmp(argument, "--fullscreen") == 0) {
      options.fullscreen = 1;
    } else if (std::strcmp(argument, "--no-settings") == 0) {
      options.noSettings = true;
    } else if (std::strcmp(argument, "--record-demo") == 0 ||
               std::strcmp(argument, "--play-demo") == 0) {
      // The character after the two dashes tells the options apart: 'r' for --record-demo, 'p' for
      // --play-demo.
      bool recording = argument[2] == 'r';
      // An empty name is refused as well, because an empty string stands for "not given" in the
      // check after the loop. A name that starts with a dash is taken as it is.
      if (i + 1 == argc || argv[i + 1][0] == '\0') {
        return answer(2, true, std::string("ironflag: ") + argument + " needs a FILE\n" + USAGE);
      }
      (recording ? options.recordDemo : options.playDemo) = argv[++i];
    } else if (std::strcmp(argument, "--level") == 0) {
      if (i + 1 == argc || argv[i + 1][0] == '\0') {
        return answer(2, true, std::string("ironflag: --level needs a FILE\n") + USAGE);
      }
      options.levelPath = argv[++i];
    } else {
      // A lone "-" counts as an unknown option, an empty argument as an unexpected one.
      const char* what = argument[0] == '-' ? "unknown option" : "unexpected argument";
      return answer(2, true, std::string("ironflag: ") + what + " '" + argument + "'\n" + USAGE);
    }
  }
  // Checked after the loop, so the order of the two does not matter, and before the question, so
  // even --help beside both is an error.
  if (!options.recordDemo.empty() && !options.playDemo.empty()) {
    return answer(
        2, true,
        std::string("ironflag: --record-demo and --play-demo exclude each other\n") + USAGE);
  }
  if (question == nullptr) return options;
  if (std::strcmp(question, "--version") == 0) {
    return answer(0, false, std::string("ironflag ") + ironflagVersion() + "\n");
  }
  return answer(0, false, std::string(USAGE) + CONTROLS);
}
