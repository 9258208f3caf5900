// The player's settings: what the game keeps between runs in settings.ini, as plain data with
// plain functions on text, so that reading, writing and fitting are tested without a window.
//
//   # comment
//   fullscreen = off
//   window_width = 632
//
// Each key is one row of a table in settings.cpp (its name, the line of help written above it,
// its reader and its writer): a new setting is a field here and a row there.
//
// Index
//   Settings         the values and their defaults
//   Text             reading and writing settings.ini's text
//   Window fitting   a saved window on the displays there are now
//   Where            the file's path from the environment
#pragma once

#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "app/platform/platform.h"

// ---------------------------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------------------------
constexpr int VOLUME_STEPS = 10;  // the volume counts in tenths of full gain
constexpr int WINDOW_UNSET = INT_MIN;
constexpr int WINDOW_MIN_SIDE = 64;  // client sides a settings file may ask for
constexpr int WINDOW_MAX_SIDE = 16384;
constexpr int WINDOW_MAX_OFFSET = 100000;  // |x| and |y| a settings file may ask for
constexpr int SETTINGS_SWAP_DRIVER = -1;   // vsync = driver: ask the driver for nothing

struct Settings {
  bool fullscreen = false;
  // The window out of full screen: the frame's top-left corner on the desktop and the client
  // size. WINDOW_UNSET leaves the game's own placement.
  int windowX = WINDOW_UNSET;
  int windowY = WINDOW_UNSET;
  int windowWidth = WINDOW_UNSET;
  int windowHeight = WINDOW_UNSET;
  int swapInterval = SETTINGS_SWAP_DRIVER;  // 0, 1, or SETTINGS_SWAP_DRIVER
  int maxFps = 0;                           // the frame cap, 0 .. MAX_FPS_LIMIT; 0 none
  int volume = VOLUME_STEPS;                // 0 .. VOLUME_STEPS
  bool muted = false;

  bool operator==(const Settings&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------------------------
constexpr size_t SETTINGS_TEXT_LIMIT = 64 * 1024;  // bytes of a file the game reads
constexpr size_t SETTINGS_LINE_LIMIT = 256;        // bytes of one line, its end excluded
constexpr int SETTINGS_REPORT_LIMIT = 10;          // bad lines named on standard error

// A line the reader skipped: its number (from 1; 0 for the file as a whole) and why.
struct SettingsProblem {
  int line = 0;
  std::string why;
  bool operator==(const SettingsProblem&) const = default;
};

// Applies every good line of text onto settings, in order (a later line of a key wins), and
// returns the lines it skipped: not text, too long, not "key = value", an unknown key, or a
// value out of range or malformed. Text beyond SETTINGS_TEXT_LIMIT, and the line it cuts, is
// not read, which one problem on line 0 says.
std::vector<SettingsProblem> readSettings(std::string_view text, Settings& settings);

// The whole file: a comment header, then every key with its line of help.
std::string writeSettings(const Settings& settings);

// The file's text with what changed from before to after written onto it: the line that sets a
// changed key (the last, which is the one that wins) gets the new value, a key without a line
// is added at the end with its line of help; every other line (comments, keys of a newer
// version, lines the reader skips) stays as it is. Empty text gives writeSettings(after).
std::string mergeSettings(std::string_view text, const Settings& before, const Settings& after);

// The standard-error lines for the problems of the file at path: "ironflag: PATH:LINE: why",
// at most SETTINGS_REPORT_LIMIT of them, then one line counting the rest.
std::string settingsReport(const std::string& path, const std::vector<SettingsProblem>& problems);

// ---------------------------------------------------------------------------------------------
// Window fitting
// ---------------------------------------------------------------------------------------------
// A window rectangle (outer, on the desktop) that lies wholly on one of the displays stays as
// it is; any other is pulled onto the primary display (the first): no larger than it, and
// moved the least distance that puts it inside. With no display known it stays.
ScreenRect fitOntoDisplays(ScreenRect window, const ScreenRect* displays, int displayCount);

// ---------------------------------------------------------------------------------------------
// Where
// ---------------------------------------------------------------------------------------------
// settings.ini in the player's settings folder (playerSettingsFolder): on POSIX
// $XDG_CONFIG_HOME/ironflag/settings.ini, or $HOME/.config/ironflag/settings.ini when that is
// unset, empty or not an absolute path; on Windows %APPDATA%\Ironflag\settings.ini. "" when no
// absolute folder is known. Another program of the game (the level editor) keeps its own file
// beside it, under fileName.
std::string settingsPath(const char* fileName = "settings.ini");
