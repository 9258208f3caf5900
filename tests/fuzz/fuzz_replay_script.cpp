// The checker of ironflag-replay scripts: every byte string is either a script whose commands
// all hold values in their ranges, or is refused with one "SCRIPT:LINE: what is wrong" naming a
// line of the text, and nothing else. A refused text's lines before that one make a valid
// script, and a valid script written back out as text reads back as the same commands.
#include <cstdio>
#include <string>
#include <vector>

#include "app/replay/replay_script.h"
#include "base/base64.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

int countLines(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines + (!text.empty() && text.back() != '\n');
}

bool inRange(int value, int low, int high) {
  return value >= low && value <= high;
}

void checkCommand(const ReplayCommand& c) {
  const int coordinateLow = -REPLAY_MAX_COORDINATE - 1;
  switch (c.op) {
    case ReplayOp::Step:
      FUZZ_CHECK(inRange(c.a, 1, REPLAY_MAX_STEP_MS));
      break;
    case ReplayOp::Pass:
      FUZZ_CHECK(inRange(c.a, 1, REPLAY_MAX_PASSES));
      break;
    case ReplayOp::Run:
      FUZZ_CHECK(inRange(c.a, 1, REPLAY_MAX_RUN_MS));
      break;
    case ReplayOp::KeyDown:
    case ReplayOp::KeyRepeat:
    case ReplayOp::KeyUp:
      FUZZ_CHECK(inRange(c.a, 0, REPLAY_MAX_KEY_CODE));
      break;
    case ReplayOp::Char:
      FUZZ_CHECK(inRange(c.a, 0, 255));
      break;
    case ReplayOp::MouseMove:
    case ReplayOp::MouseDown:
    case ReplayOp::MouseUp:
      FUZZ_CHECK(inRange(c.a, coordinateLow, REPLAY_MAX_COORDINATE));
      FUZZ_CHECK(inRange(c.b, coordinateLow, REPLAY_MAX_COORDINATE));
      break;
    case ReplayOp::Resize:
    case ReplayOp::Size:
      FUZZ_CHECK(inRange(c.a, 0, REPLAY_MAX_CLIENT_SIDE));
      FUZZ_CHECK(inRange(c.b, 0, REPLAY_MAX_CLIENT_SIDE));
      break;
    case ReplayOp::Level:
      FUZZ_CHECK(!c.text.empty());
      FUZZ_CHECK(c.text.find_first_of(std::string("\n\0", 2)) == std::string::npos);
      FUZZ_CHECK(c.data.size() <= REPLAY_MAX_LEVEL_BYTES);
      break;
    case ReplayOp::LevelData:  // always joined to its level
      FUZZ_CHECK(false);
      break;
    case ReplayOp::LevelsMenu:
      FUZZ_CHECK(inRange(c.a, 0, 1));
      FUZZ_CHECK(inRange(c.b, 0, REPLAY_MAX_MENU_LEVELS));
      break;
    case ReplayOp::LevelEntry:  // any bytes, from base64
      break;
    case ReplayOp::Screenshot:
    case ReplayOp::Dump:
    case ReplayOp::Record:
      FUZZ_CHECK(!c.text.empty());
      FUZZ_CHECK(c.text.find_first_of(" \t\n#") == std::string::npos);
      break;
    case ReplayOp::Type:
      FUZZ_CHECK(c.text.find_first_of(std::string("\n\0", 2)) == std::string::npos);
      break;
    case ReplayOp::Close:
    case ReplayOp::CheckHash:  // every 64-bit value is a hash
      break;
  }
}

// One command as a line of script text. Keys are written as hexadecimal codes ("5" would name
// the digit key), and lines end in CR LF so that a text ending in CR keeps it.
std::string commandLine(const ReplayCommand& c) {
  auto key = [](int code) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%X", code);
    return std::string(buffer);
  };
  auto pair = [&c] { return std::to_string(c.a) + " " + std::to_string(c.b); };
  const char* button = c.right ? "right " : "left ";
  switch (c.op) {
    case ReplayOp::Step:
      return "step " + std::to_string(c.a);
    case ReplayOp::Pass:
      return "pass " + std::to_string(c.a);
    case ReplayOp::Run:
      return "run " + std::to_string(c.a);
    case ReplayOp::KeyDown:
      return "keydown " + key(c.a);
    case ReplayOp::KeyRepeat:
      return "keyrepeat " + key(c.a);
    case ReplayOp::KeyUp:
      return "keyup " + key(c.a);
    case ReplayOp::Char:
      return "char " + std::to_string(c.a);
    case ReplayOp::Type:
      return "type " + c.text;
    case ReplayOp::MouseMove:
      return "mousemove " + pair();
    case ReplayOp::MouseDown:
      return "mousedown " + std::string(button) + pair();
    case ReplayOp::MouseUp:
      return "mouseup " + std::string(button) + pair();
    case ReplayOp::Resize:
      return "resize " + pair();
    case ReplayOp::Size:
      return "size " + pair();
    case ReplayOp::Level:
      return "level " + c.text + (c.data.empty() ? "" : "\r\nleveldata " + encodeBase64(c.data));
    case ReplayOp::LevelData:
      return "";
    case ReplayOp::LevelsMenu:
      return "levelsmenu " + pair();
    case ReplayOp::LevelEntry: {
      auto token = [](const std::string& t) { return t.empty() ? "-" : encodeBase64(t); };
      return "levelentry " + token(c.text) + " " + token(c.data);
    }
    case ReplayOp::Close:
      return "close";
    case ReplayOp::Screenshot:
      return "screenshot " + c.text;
    case ReplayOp::Dump:
      return "dump " + c.text;
    case ReplayOp::Record:
      return "record " + c.text;
    case ReplayOp::CheckHash:
      return "checkhash " + formatStateHash(c.hash);
  }
  return "";
}

bool sameCommand(const ReplayCommand& x, const ReplayCommand& y) {
  return x.op == y.op && x.a == y.a && x.b == y.b && x.right == y.right && x.hash == y.hash &&
         x.text == y.text && x.data == y.data;
}

void checkValid(const std::string& text, const std::vector<ReplayCommand>& commands) {
  const int lines = countLines(text);
  int previous = 0;
  std::string written;
  for (const ReplayCommand& c : commands) {
    FUZZ_CHECK(c.line > previous && c.line <= lines);
    previous = c.line;
    checkCommand(c);
    written += commandLine(c) + "\r\n";
  }
  std::vector<ReplayCommand> again;
  std::string error;
  FUZZ_CHECK(parseReplayScript(written, "SCRIPT", again, error));
  FUZZ_CHECK(again.size() == commands.size());
  for (size_t i = 0; i < again.size(); ++i) FUZZ_CHECK(sameCommand(again[i], commands[i]));
}

// "SCRIPT:LINE: what" on one line, LINE a line of the text; the lines before it are valid.
void checkRefused(const std::string& text, const std::string& error) {
  const std::string prefix = "SCRIPT:";
  FUZZ_CHECK(error.compare(0, prefix.size(), prefix) == 0);
  size_t at = prefix.size(), digitsEnd = at;
  while (digitsEnd < error.size() && error[digitsEnd] >= '0' && error[digitsEnd] <= '9') {
    ++digitsEnd;
  }
  FUZZ_CHECK(digitsEnd > at && digitsEnd - at <= 9 && error[at] != '0');
  FUZZ_CHECK(error.compare(digitsEnd, 2, ": ") == 0 && error.size() > digitsEnd + 2);
  FUZZ_CHECK(error.find('\n') == std::string::npos);
  const int line = std::stoi(error.substr(at, digitsEnd - at));
  FUZZ_CHECK(line >= 1 && line <= countLines(text));

  size_t cut = 0;
  for (int i = 1; i < line; ++i) cut = text.find('\n', cut) + 1;
  std::vector<ReplayCommand> before;
  std::string noError;
  FUZZ_CHECK(parseReplayScript(text.substr(0, cut), "SCRIPT", before, noError));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<ReplayCommand> commands;
  std::string error;
  if (parseReplayScript(text, "SCRIPT", commands, error)) {
    FUZZ_CHECK(error.empty());
    checkValid(text, commands);
  } else {
    checkRefused(text, error);
  }
  return 0;
}
