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
