// The script checker of ironflag-replay.
//
// Index
//   Tokens and numbers
//   Key names
//   Commands
#include "app/replay/replay_script.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/platform/keycodes.h"
#include "base/base64.h"

// ---------------------------------------------------------------------------------------------
// Tokens and numbers
// ---------------------------------------------------------------------------------------------
namespace {

// Space and tab alone separate tokens. A carriage return would count as part of a token, which is
// why checkReplayLine takes a trailing one off first.
bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// No token is ever empty: trailing blanks leave i equal to start and add nothing, so a line of
// blanks gives an empty vector.
std::vector<std::string> splitTokens(const std::string& line) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isBlank(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !isBlank(line[i])) ++i;
    if (i > start) tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

// Decimal or 0x hexadecimal, with a leading '-' only where negative values are allowed.
bool parseNumber(const std::string& token, bool allowNegative, int64_t& value) {
  size_t i = 0;
  bool negative = false;
  // Without allowNegative the '-' stays in place and fails below as a digit.
  if (allowNegative && i < token.size() && token[i] == '-') {
    negative = true;
    ++i;
  }
  int base = 10;
  // A prefix needs at least one character after it. A bare "0x" is therefore read as decimal and
  // refused at the 'x'.
  if (token.size() > i + 2 && token[i] == '0' && (token[i + 1] == 'x' || token[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Catches an empty token and a lone '-'.
  if (i >= token.size()) return false;
  int64_t result = 0;
  for (; i < token.size(); ++i) {
    char c = token[i];
    // 99 is above both bases, so one comparison refuses foreign characters as well as a letter in
    // a decimal number ('a' is 10, not below base 10).
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : 99;
    if (digit >= base) return false;
    result = result * base + digit;
    // The clamp runs after every digit, so the next step multiplies at most 2^40 by 16, and 2^44
    // still fits. A number of any length stays free of overflow and is left for the caller's range
    // check to refuse.
    if (result > (int64_t(1) << 40)) result = int64_t(1) << 40;  // far out of every range
  }
  // value is written on success only; callers must not read it after false.
  value = negative ? -result : result;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Key names: the named keys, F1 to F12, a single letter or digit for that key; longer numbers
// are key codes. The one table serves the checker and the usage text.
// ---------------------------------------------------------------------------------------------
namespace {

std::vector<ReplayKeyName> buildKeyNames() {
  std::vector<ReplayKeyName> names = {
      {"LEFT", VK_LEFT},   {"UP", VK_UP},         {"RIGHT", VK_RIGHT},   {"DOWN", VK_DOWN},
      {"SPACE", VK_SPACE}, {"ESCAPE", VK_ESCAPE}, {"RETURN", VK_RETURN}, {"BACK", VK_BACK},
      {"TAB", VK_TAB},     {"DELETE", VK_DELETE}, {"HOME", VK_HOME},     {"END", VK_END},
  };
  // Counts on the function key codes being consecutive: F12 is VK_F1 + 11.
  for (int n = 1; n <= 12; ++n) names.push_back({"F" + std::to_string(n), VK_F1 + n - 1});
  // The code of a letter or digit key is its upper-case ASCII character, so "A" gives 65 and "0"
  // gives 48.
  for (char c = 'A'; c <= 'Z'; ++c) names.push_back({std::string(1, c), c});
  for (char c = '0'; c <= '9'; ++c) names.push_back({std::string(1, c), c});
  return names;
}

}  // namespace

// Built on the first call and kept from then on, so the reference stays valid for callers.
const std::vector<ReplayKeyName>& replayKeyNames() {
  static const std::vector<ReplayKeyName> names = buildKeyNames();
  return names;
}

// Names are tried before numbers and match in upper case only. "5" is thus the key 5 (code 53),
// while "05" or "0x5" is the key code 5, and "a" is unknown. Returns -1 when neither reading fits,
// which no valid code can be.
int parseReplayKey(const std::string& token) {
  for (const ReplayKeyName& name : replayKeyNames()) {
    if (token == name.name) return name.code;
  }
  int64_t code;
  // The order of the conditions matters: code has no value until parseNumber succeeds.
  if (!token.empty() && token[0] >= '0' && token[0] <= '9' && parseNumber(token, false, code) &&
      code >= 0 && code <= REPLAY_MAX_KEY_CODE) {
    return static_cast<int>(code);
  }
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Commands
// ---------------------------------------------------------------------------------------------
namespace {

// One row per command. checkLine uses the name, op and argument count, and replayUsage prints the
// name and the two texts, so a row added here shows up in the help by itself.
struct CommandShape {
  const char* name;
  ReplayOp op;
  int arguments;  // tokens after the name; -1 for type, which takes the rest of the line
  const char* argumentNames;
  const char* meaning;
};

// The usage text lists the commands in this order. A new command with arguments also needs a case
// in checkArguments, or only their count is checked.
const CommandShape kShapes[] = {
    {"step", ReplayOp::Step, 1, "MS", "later passes advance the clock by MS (1 to 1000)"},
    {"pass", ReplayOp::Pass, 1, "N", "run N main-loop passes (N at least 1)"},
    {"run", ReplayOp::Run, 1, "MS", "run passes until the clock has moved MS"},
    {"keydown", ReplayOp::KeyDown, 1, "KEY", "press KEY"},
    {"keyrepeat", ReplayOp::KeyRepeat, 1, "KEY", "an auto-repeat of KEY"},
    {"keyup", ReplayOp::KeyUp, 1, "KEY", "release KEY"},
    {"char", ReplayOp::Char, 1, "CODE", "a character message (0 to 255)"},
    {"type", ReplayOp::Type, -1, "TEXT", "one character message per byte of TEXT"},
    {"mousemove", ReplayOp::MouseMove, 2, "X Y", "move the mouse (client pixels, Y from the top)"},
    {"mousedown", ReplayOp::MouseDown, 3, "left|right X Y", "press a mouse button at X, Y"},
    {"mouseup", ReplayOp::MouseUp, 3, "left|right X Y", "release it"},
    {"resize", ReplayOp::Resize, 2, "W H", "the client area becomes W x H"},
    {"size", ReplayOp::Size, 2, "W H",
     "the program's next own window change gives W x H (demos; see the README)"},
    {"close", ReplayOp::Close, 0, "", "ask the window to close"},
    {"screenshot", ReplayOp::Screenshot, 1, "FILE", "write the last frame as a PPM picture"},
    {"dump", ReplayOp::Dump, 1, "FILE", "write the program's state as one JSON object"},
    {"record", ReplayOp::Record, 1, "FILE",
     "from this pass on, write everything mixed to FILE as a WAV"},
    {"checkhash", ReplayOp::CheckHash, 1, "HEX",
     "end with status 1 unless the whole state's hash is HEX"},
    {"level", ReplayOp::Level, -1, "NAME", "play the level the leveldata lines below carry"},
    {"leveldata", ReplayOp::LevelData, 1, "BASE64", "a piece of that level's file, as base64"},
    {"levelsmenu", ReplayOp::LevelsMenu, 2, "0|1 N",
     "the menu of the player's levels: shown or not, and the N levelentry lines below"},
    {"levelentry", ReplayOp::LevelEntry, 2, "NAME PROBLEM",
     "a level it lists and why it is refused, each base64 ('-' for none)"},
};

// Checks and converts the arguments of one tokenized line. The methods index the tokens without a
// bounds check, so checkLine must have compared the count with the command's shape first. They
// return false with what_ set, or store the value and leave what_ alone.
class LineChecker {
 public:
  LineChecker(const std::vector<std::string>& tokens, ReplayCommand& command, std::string& what)
      : tokens_(tokens), command_(command), what_(what) {}

  // Reads argument i (1-based) as a number in [low, high].
  bool number(size_t i, int64_t low, int64_t high, int& out) {
    int64_t value;
    // A minus sign is accepted only if the range reaches below zero, so "step -5" is reported as
    // not a number rather than out of range.
    if (!parseNumber(tokens_[i], low < 0, value)) {
      what_ = "'" + tokens_[i] + "' is not a number";
      return false;
    }
    if (value < low || value > high) {
      what_ = tokens_[0] + ": " + tokens_[i] + " is out of range (" + std::to_string(low) + " to " +
              std::to_string(high) + ")";
      return false;
    }
    // The cast loses nothing, as value now lies between limits that callers give as int-sized
    // constants.
    out = static_cast<int>(value);
    return true;
  }

  bool key(size_t i) {
    int code = parseReplayKey(tokens_[i]);
    if (code < 0) {
      what_ = "unknown key '" + tokens_[i] + "' (--help lists the key names)";
      return false;
    }
    command_.a = code;
    return true;
  }

  // 1 to 16 hexadecimal digits, with or without 0x.
  bool hash(size_t i) {
    const std::string& token = tokens_[i];
    // Skips the prefix only when a digit can follow; a bare "0x" keeps at 0 and fails on its 'x'.
    size_t at = token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X') ? 2 : 0;
    if (token.size() == at || token.size() - at > 16) {
      what_ = "checkhash: '" + token + "' is not a hash (1 to 16 hexadecimal digits)";
      return false;
    }
    uint64_t value = 0;
    for (size_t k = at; k < token.size(); ++k) {
      char c = token[k];
      int digit = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
      if (digit < 0) {
        what_ = "checkhash: '" + token + "' is not a hash (1 to 16 hexadecimal digits)";
        return false;
      }
      // Each digit adds four bits, so the 16 allowed fill the 64 exactly and none is shifted out.
      // "0x1f" goes from 1 to 1 * 16 + 15 = 31. parseNumber would not do here, because it clamps
      // at 2^40.
      value = (value << 4) | static_cast<uint64_t>(digit);
    }
    command_.hash = value;
    return true;
  }

  // Text as base64, or '-' for none.
  bool text(size_t i, std::string& out) {
    out.clear();
    if (tokens_[i] == "-") return true;
    if (decodeBase64(tokens_[i], out)) return true;
    what_ = tokens_[0] + ": '" + tokens_[i].substr(0, 16) + "' is not base64 (or '-')";
    return false;
  }

  bool button(size_t i) {
    if (tokens_[i] != "left" && tokens_[i] != "right") {
      what_ = "unknown mouse button '" + tokens_[i] + "' (left or right)";
      return false;
    }
    command_.right = tokens_[i] == "right";
    return true;
  }

 private:
  const std::vector<std::string>& tokens_;
  ReplayCommand& command_;
  std::string& what_;
};

// Stores the arguments in the fields of command that belong to its op. The && chains stop at the
// first bad argument, so what describes the leftmost one.
bool checkArguments(const std::vector<std::string>& tokens, ReplayCommand& command,
                    std::string& what) {
  LineChecker check(tokens, command, what);
  switch (command.op) {
    case ReplayOp::Step:
      return check.number(1, 1, REPLAY_MAX_STEP_MS, command.a);
    case ReplayOp::Pass:
      return check.number(1, 1, REPLAY_MAX_PASSES, command.a);
    case ReplayOp::Run:
      return check.number(1, 1, REPLAY_MAX_RUN_MS, command.a);
    case ReplayOp::KeyDown:
    case ReplayOp::KeyRepeat:
    case ReplayOp::KeyUp:
      return check.key(1);
    case ReplayOp::Char:
      return check.number(1, 0, 255, command.a);
    case ReplayOp::MouseMove:
      // The lower limit lies one further from zero than the upper, as in a signed integer's range.
      return check.number(1, -REPLAY_MAX_COORDINATE - 1, REPLAY_MAX_COORDINATE, command.a) &&
             check.number(2, -REPLAY_MAX_COORDINATE - 1, REPLAY_MAX_COORDINATE, command.b);
    case ReplayOp::MouseDown:
    case ReplayOp::MouseUp:
      // The button goes to command.right, which leaves a and b for X and Y just as in mousemove.
      return check.button(1) &&
             check.number(2, -REPLAY_MAX_COORDINATE - 1, REPLAY_MAX_COORDINATE, command.a) &&
             check.number(3, -REPLAY_MAX_COORDINATE - 1, REPLAY_MAX_COORDINATE, command.b);
    case ReplayOp::Resize:
    case ReplayOp::Size:
      return check.number(1, 0, REPLAY_MAX_CLIENT_SIDE, command.a) &&
             check.number(2, 0, REPLAY_MAX_CLIENT_SIDE, command.b);
    case ReplayOp::Screenshot:
    case ReplayOp::Dump:
    case ReplayOp::Record:
      // The file name is a single token from a line already cut at '#', so it can hold neither
      // blanks nor '#'.
      command.text = tokens[1];
      return true;
    case ReplayOp::CheckHash:
      return check.hash(1);
    case ReplayOp::LevelData:
      if (!decodeBase64(tokens[1], command.data)) {
        what = "leveldata: '" + tokens[1].substr(0, 16) + "...' is not base64";
        return false;
      }
      return true;
    case ReplayOp::LevelsMenu:
      return check.number(1, 0, 1, command.a) &&
             check.number(2, 0, REPLAY_MAX_MENU_LEVELS, command.b);
    case ReplayOp::LevelEntry:
      return check.text(1, command.text) && check.text(2, command.data);
    // Nothing is left to check: close takes no arguments, and type and level have been completed
    // in checkLine.
    case ReplayOp::Close:
    case ReplayOp::Type:
    case ReplayOp::Level:
      return true;
  }
  return true;
}

// Checks one line without its end; returns false with what set when it is malformed. A line
// that holds only blanks or a comment gives no command (has stays false).
bool checkLine(const std::string& raw, ReplayCommand& command, bool& has, std::string& what) {
  has = false;
  size_t start = 0;
  while (start < raw.size() && isBlank(raw[start])) ++start;
  // type and level take the rest of the line after one blank as it stands, '#' included.
  for (const CommandShape& shape : kShapes) {
    if (shape.arguments >= 0) continue;
    const size_t length = std::strlen(shape.name);
    // A blank or the line's end must follow the name; otherwise "leveldata" would be taken for
    // level. compare also copes with a line shorter than the name.
    if (raw.compare(start, length, shape.name) != 0 ||
        (raw.size() != start + length && !isBlank(raw[start + length]))) {
      continue;
    }
    // type may type nothing; a level needs a name.
    if (raw.size() == start + length ||
        (shape.op == ReplayOp::Level && raw.size() == start + length + 1)) {
      what =
          std::string(shape.name) + ": missing " + (shape.op == ReplayOp::Type ? "text" : "name");
      return false;
    }
    command.op = shape.op;
    // Skips exactly one blank: "type  hi" with two blanks types " hi", and "type " types nothing.
    // The check above ensures that this position is within the line.
    command.text = raw.substr(start + length + 1);
    has = true;
    return true;
  }
  // The comment may touch the last token: "pass 3#x" reads as "pass 3". Without a '#', find gives
  // npos and substr takes the whole line.
  std::string line = raw.substr(0, raw.find('#'));
  std::vector<std::string> tokens = splitTokens(line);
  if (tokens.empty()) return true;
  const CommandShape* shape = nullptr;
  for (const CommandShape& candidate : kShapes) {
    if (tokens[0] == candidate.name) shape = &candidate;
  }
  if (!shape) {
    what = "unknown command '" + tokens[0] + "'";
    return false;
  }
  int given = static_cast<int>(tokens.size()) - 1;
  if (given < shape->arguments) {
    what = tokens[0] + ": missing argument (" + std::to_string(shape->arguments) + " expected)";
    return false;
  }
  if (given > shape->arguments) {
    // Names the first surplus token: for "pass 3 4" the shape has 1 argument, so it is tokens[2],
    // "4".
    what = tokens[0] + ": extra token '" + tokens[shape->arguments + 1] + "'";
    return false;
  }
  command.op = shape->op;
  has = true;
  return checkArguments(tokens, command, what);
}

}  // namespace

// Checks a single line on its own; rules that span lines are left to ReplayLevelLines::take. On
// success has tells whether command is to be used. On failure error reads like "demo.txt:12:
// unknown command 'jump'", and has and command mean nothing.
bool checkReplayLine(const std::string& raw, int lineNumber, const char* scriptName,
                     ReplayCommand& command, bool& has, std::string& error) {
  std::string line = raw;
  // Lets scripts with CRLF line ends through; only one '\r' is removed.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // Clears what an earlier line may have left in a command object the caller reuses.
  command = ReplayCommand();
  command.line = lineNumber;
  has = false;
  std::string what;
  // A std::string carries a NUL along, but C string functions would end the text there, so the
  // line is refused before it is parsed.
  if (line.find('\0') != std::string::npos) {
    what = "NUL byte in line";
  } else if (checkLine(line, command, has, what)) {
    return true;
  }
  error = std::string(scriptName) + ":" + std::to_string(lineNumber) + ": " + what;
  return false;
}

// Applies the rules that span lines, so it must see each command once, in script order, before the
// caller appends it. A kept command has to be appended before the next call, because leveldata is
// joined to the last entry of commands. keep comes back false for a line absorbed that way.
bool ReplayLevelLines::take(ReplayCommand& command, std::vector<ReplayCommand>& commands,
                            const char* scriptName, bool& keep, std::string& error) {
  keep = true;
  auto failAt = [&](const std::string& what) {
    error = std::string(scriptName) + ":" + std::to_string(command.line) + ": " + what;
    return false;
  };
  if (command.op == ReplayOp::LevelEntry) {
    if (menuEntriesLeft_ == 0)
      return failAt("levelentry: not counted by a levelsmenu line before it");
    --menuEntriesLeft_;
    return true;
  }
  // The entries must follow their levelsmenu line without another command between them. After
  // "levelsmenu 1 2" two levelentry lines bring the count to 0, and only then does another command
  // pass. Blank and comment lines don't matter, as parseReplayScript skips them.
  if (menuEntriesLeft_ > 0) {
    return failAt("levelsmenu: " + std::to_string(menuEntriesLeft_) +
                  " of its levelentry lines missing before this line");
  }
  if (command.op == ReplayOp::LevelsMenu) menuEntriesLeft_ = command.b;
  if (command.op == ReplayOp::Level) {
    inLevel_ = true;
    // The size limit applies to each level separately.
    levelBytes_ = 0;
    return true;
  }
  if (command.op != ReplayOp::LevelData) {
    // Any other command closes the level, so a leveldata line after it is refused.
    inLevel_ = false;
    return true;
  }
  // The emptiness test must precede back(), which is undefined on an empty vector.
  if (!inLevel_ || commands.empty() || commands.back().op != ReplayOp::Level) {
    return failAt("leveldata: no level line before it");
  }
  // Counts decoded bytes, not base64 characters, and refuses the piece before it is appended.
  levelBytes_ += command.data.size();
  if (levelBytes_ > REPLAY_MAX_LEVEL_BYTES) return failAt("level: more than 1 MiB of data");
  commands.back().data += command.data;
  keep = false;
  return true;
}

// Stops at the first error, with the commands before the bad line still in the vector. An empty
// text is a valid script with no commands.
bool parseReplayScript(const std::string& text, const char* scriptName,
                       std::vector<ReplayCommand>& commands, std::string& error) {
  commands.clear();
  ReplayLevelLines levels;
  size_t begin = 0;
  int lineNumber = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    // The last line needs no newline, and a final newline starts no further line: for "pass 1\n"
    // begin becomes 7, the text's size, and the loop ends.
    if (end == std::string::npos) end = text.size();
    ++lineNumber;
    ReplayCommand command;
    bool has = false, keep = true;
    if (!checkReplayLine(text.substr(begin, end - begin), lineNumber, scriptName, command, has,
                         error)) {
      return false;
    }
    // Has to come before the continue below, or a blank line would be read forever.
    begin = end + 1;
    if (!has) continue;
    if (!levels.take(command, commands, scriptName, keep, error)) return false;
    if (keep) commands.push_back(std::move(command));
  }
  return true;
}

// Always 16 lower-case digits, padded with zeros (255 gives "00000000000000ff"), a form that
// checkhash reads back to the same value.
std::string formatStateHash(uint64_t hash) {
  // Sixteen digits and the terminating NUL.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

std::string replayUsage() {
  std::string text =
      "usage: ironflag-replay [--gallery | --editor | --level FILE] SCRIPT\n"
      "       ironflag-replay --help | --version\n"
      "Runs the game (on the level FILE with --level; with --gallery the toolkit gallery, with\n"
      "--editor the level editor) on a virtual clock with its input from SCRIPT: one command a\n"
      "line, '#' starts a comment, numbers are decimal or 0x hexadecimal.\n"
      "\n"
      "commands:\n";
  for (const CommandShape& shape : kShapes) {
    std::string call = std::string(shape.name) + " " + shape.argumentNames;
    // Pads the call to 26 columns so that the meanings line up; a longer call still gets one blank
    // after it.
    call.resize(std::max<size_t>(call.size() + 1, 26), ' ');
    text += "  " + call + shape.meaning + "\n";
  }
  text += "\nKEY is a virtual-key number (0 to " + std::to_string(REPLAY_MAX_KEY_CODE) +
          ") or one of these names:\n";
  std::string line = " ";
  for (const ReplayKeyName& name : replayKeyNames()) {
    // Breaks before a name that would take the line past 78 columns, counting the blank in front
    // of it.
    if (line.size() + 1 + name.name.size() > 78) {
      text += line + "\n";
      line = " ";
    }
    line += " " + name.name;
  }
  // The loop writes a line only when the next name doesn't fit, so the last one is added here.
  return text + line + "\n";
}
