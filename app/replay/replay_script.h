// Scripts of ironflag-replay: the checker turns the whole text into commands before anything
// runs, or names the first malformed line as "SCRIPT:LINE: what is wrong".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int REPLAY_DEFAULT_STEP_MS = 10;
constexpr int REPLAY_MAX_STEP_MS = 1000;
constexpr int REPLAY_MAX_PASSES = 100000000;  // for one pass command
constexpr int REPLAY_MAX_RUN_MS = 100000000;  // for one run command
constexpr int REPLAY_MAX_KEY_CODE = 0xFFFF;   // key codes travel in a 16-bit word
constexpr int REPLAY_MAX_COORDINATE = 32767;  // mouse coordinates travel as signed 16 bits
constexpr int REPLAY_MAX_CLIENT_SIDE = 16384;
constexpr size_t REPLAY_MAX_LEVEL_BYTES = 1 << 20;  // a level file a script carries
constexpr size_t REPLAY_MAX_LINE_BYTES = 4 << 20;   // a line of a script read as it runs
constexpr int REPLAY_MAX_MENU_LEVELS = 4096;        // levelentry lines of one levelsmenu

enum class ReplayOp {
  Step,        // a = ms
  Pass,        // a = passes
  Run,         // a = ms
  KeyDown,     // a = key code
  KeyRepeat,   // a = key code
  KeyUp,       // a = key code
  Char,        // a = code
  Type,        // text = bytes
  MouseMove,   // a, b = x, y from the top
  MouseDown,   // a, b = x, y; right = which button
  MouseUp,     // a, b = x, y; right = which button
  Resize,      // a, b = client width, height
  Size,        // a, b = client width, height the program is told next
  Close,       //
  Screenshot,  // text = file
  Dump,        // text = file
  Record,      // text = file
  CheckHash,   // hash = the expected hash of the whole state
  Level,       // text = the level's name; data = its file, from the leveldata lines after it
  LevelData,   // data = bytes of the level file (merged into the level command before it)
  LevelsMenu,  // a = whether the main menu offers the player's levels, b = levelentry lines after
  LevelEntry,  // text = a level's name in that menu's list, data = why it is refused ("": it plays)
};

// Commands whose argument names a file the run writes.
inline bool replayOpWritesFile(ReplayOp op) {
  return op == ReplayOp::Screenshot || op == ReplayOp::Dump || op == ReplayOp::Record;
}

struct ReplayCommand {
  ReplayOp op = ReplayOp::Close;
  int line = 0;
  int a = 0;
  int b = 0;
  bool right = false;
  uint64_t hash = 0;
  std::string text;
  std::string data;
};

// Checks one line (without its end) of script scriptName. False with error set as
// "SCRIPT:LINE: what is wrong" when it is malformed; otherwise has tells whether the line
// holds a command (blank and comment lines hold none). Lines of a level's data are checked here
// one by one; ReplayLevelLines checks that they follow a level line.
bool checkReplayLine(const std::string& line, int lineNumber, const char* scriptName,
                     ReplayCommand& command, bool& has, std::string& error);

// Joins the leveldata lines to the level line before them, in the order a script gives them,
// and counts the levelentry lines of each levelsmenu line.
class ReplayLevelLines {
 public:
  // Takes the next command: false with error ("SCRIPT:LINE: ...") when it is leveldata with
  // no level before it, or a level grows beyond REPLAY_MAX_LEVEL_BYTES, or a levelentry line is
  // not one of those a levelsmenu line before it counts, or another command comes before they
  // all have; keep is false when the command was merged into the level before it (in commands).
  bool take(ReplayCommand& command, std::vector<ReplayCommand>& commands, const char* scriptName,
            bool& keep, std::string& error);

 private:
  bool inLevel_ = false;
  size_t levelBytes_ = 0;
  int menuEntriesLeft_ = 0;
};

// Checks the whole script. On success fills commands and returns true; otherwise leaves error as
// "SCRIPT:LINE: what is wrong", with SCRIPT the name given.
bool parseReplayScript(const std::string& text, const char* scriptName,
                       std::vector<ReplayCommand>& commands, std::string& error);

// The text a checkhash command carries for a hash: 16 lower-case hexadecimal digits.
std::string formatStateHash(uint64_t hash);

// The key code of a key name or number, or -1.
int parseReplayKey(const std::string& token);

struct ReplayKeyName {
  std::string name;
  int code;
};
// Every key name a script may use, in the order the usage lists them.
const std::vector<ReplayKeyName>& replayKeyNames();

// The runner's usage: how to call it, every script command and every key name.
std::string replayUsage();
