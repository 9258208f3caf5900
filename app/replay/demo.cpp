// Demos: the lines of a recording, and the writer that keeps the file whole.
#include "app/replay/demo.h"

#include <cstring>

#include "app/replay/replay_script.h"
#include "base/base64.h"

// ---------------------------------------------------------------------------------------------
// Lines
// ---------------------------------------------------------------------------------------------
namespace {

// Key names where the script has one; a number otherwise, in hexadecimal so that a code below
// 10 is not read as a digit key.
std::string keyToken(uintptr_t code) {
  for (const ReplayKeyName& name : replayKeyNames()) {
    if (static_cast<uintptr_t>(name.code) == code) return name.name;
  }
  char text[16];
  // Only the low 16 bits are kept, so a nameless code 0x07 becomes "0x7".
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(code & 0xFFFF));
  return text;
}

// Both halves are read as signed, x from the low word and y from the high one, because a captured
// mouse can be left of or above the client area: low word 10 and high word 0xFFFB give "10 -5".
std::string position(intptr_t lParam) {
  return std::to_string(signedLowWord(lParam)) + " " + std::to_string(signedHighWord(lParam));
}

}  // namespace

std::string demoMessageLine(const PlatformMessage& message) {
  switch (message.message) {
    case WM_KEYDOWN:
      return std::string((message.lParam & KEY_PREVIOUS_STATE_BIT) ? "keyrepeat " : "keydown ") +
             keyToken(message.wParam);
    case WM_KEYUP:
      return "keyup " + keyToken(message.wParam);
    case WM_CHAR:
      return "char " + std::to_string(message.wParam & 0xFF);
    case WM_MOUSEMOVE:
      return "mousemove " + position(message.lParam);
    case WM_LBUTTONDOWN:
      return "mousedown left " + position(message.lParam);
    case WM_LBUTTONUP:
      return "mouseup left " + position(message.lParam);
    case WM_RBUTTONDOWN:
      return "mousedown right " + position(message.lParam);
    case WM_RBUTTONUP:
      return "mouseup right " + position(message.lParam);
    case WM_SIZE:
      return "resize " + std::to_string(lowWord(message.lParam)) + " " +
             std::to_string(highWord(message.lParam));
    case WM_CLOSE:
      return "close";
    default:
      return "";
  }
}

void dropUnfinishedDemoLine(std::string& text) {
  if (text.compare(0, std::strlen(DEMO_HEADER_START), DEMO_HEADER_START) != 0) return;
  if (text.empty() || text.back() == '\n') return;
  size_t lastEnd = text.rfind('\n');
  // Everything after the last line end goes: a text ending in "step 16\npas" keeps "step 16" and
  // its line end. Without any line end the whole text goes.
  text.resize(lastEnd == std::string::npos ? 0 : lastEnd + 1);
}

// ---------------------------------------------------------------------------------------------
// Writer
// ---------------------------------------------------------------------------------------------
// A demo that was never finished (the game ended before its main loop did) stays as it was
// written, beside the name it was to have.
DemoWriter::~DemoWriter() {
  out_.leave();
}

bool DemoWriter::open(const std::string& path, const char* version, const char* date,
                      std::string& error) {
  path_ = path;
  std::string why;
  if (!out_.begin(path.c_str(), why)) {
    error = "cannot write " + path + ": " + why;
    return false;
  }
  writeLine(std::string(DEMO_HEADER_START) + ", recorded by ironflag " + version + " on " + date);
  writeLine("# watch it with: ironflag --play-demo FILE; check it with: ironflag-replay FILE");
  // Flushing the header now makes a write failure show here, before the game starts.
  if (out_.flush(why)) return true;
  error = "cannot write " + path + ": " + why;
  out_.abandon();
  return false;
}

void DemoWriter::writeLine(const std::string& line) {
  if (failed_) return;
  out_.write(line);
  out_.write("\n");
}

// A full disk is told at once, on one line, and the game plays on: the demo keeps what reached
// the disk, and nothing more is written to it.
void DemoWriter::flush() {
  std::string why;
  if (failed_ || out_.flush(why)) return;
  failed_ = true;
  std::fprintf(stderr,
               "ironflag: cannot write %s: %s; the demo ends here (what it holds stays in %s), "
               "the game goes on\n",
               path_.c_str(), why.c_str(), out_.temporaryPath().c_str());
  std::fflush(stderr);
}

// Lines wait in pending_ until endPass has written the passes that came before them. Sizes are
// skipped because the recorder reports them through size() at dispatch; taking them here too would
// record a resize twice.
void DemoWriter::message(const PlatformMessage& message) {
  if (message.message == WM_SIZE) return;
  std::string line = demoMessageLine(message);
  if (!line.empty()) pending_ += line + "\n";
}

void DemoWriter::size(int width, int height) {
  pending_ += "size " + std::to_string(width) + " " + std::to_string(height) + "\n";
}

namespace {

constexpr size_t LEVEL_DATA_LINE_CHARACTERS = 76;  // base64 per leveldata line, as MIME has it

// A name goes on one line of the demo: control characters become '?'.
std::string oneLine(const std::string& name) {
  std::string line = name;
  for (char& c : line) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and become '?'
    // too. A line break let through would split the script line.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return line.empty() ? "?" : line;
}

}  // namespace

// Goes straight to the file, not through pending_, so it stands above the first pass's lines.
void DemoWriter::nameLevel(const std::string& name) {
  writeLine("# level: " + oneLine(name) + " (carried in this demo)");
  flush();
}

void DemoWriter::level(const std::string& name, const std::string& file) {
  pending_ += "level " + oneLine(name) + "\n";
  const std::string text = encodeBase64(file);
  // The last piece may be shorter: 136 characters give lines of 76 and 60.
  for (size_t at = 0; at < text.size(); at += LEVEL_DATA_LINE_CHARACTERS) {
    pending_ += "leveldata " + text.substr(at, LEVEL_DATA_LINE_CHARACTERS) + "\n";
  }
}

void DemoWriter::levelsMenu(const zoLevelsMenu& menu) {
  // Fields are separated by spaces, so an empty text needs a mark to keep its place.
  auto token = [](const std::string& text) { return text.empty() ? "-" : encodeBase64(text); };
  pending_ += "levelsmenu " + std::string(menu.button ? "1 " : "0 ") +
              std::to_string(menu.names.size()) + "\n";
  for (size_t i = 0; i < menu.names.size(); ++i) {
    const std::string problem = i < menu.problems.size() ? menu.problems[i] : "";
    pending_ += "levelentry " + token(menu.names[i]) + " " + token(problem) + "\n";
  }
}

// Must run before any line that belongs after the folded passes, or that line would take effect
// too early in the replay.
void DemoWriter::flushPasses() {
  if (foldedPasses_ == 0) return;
  writeLine("pass " + std::to_string(foldedPasses_));
  foldedPasses_ = 0;
}

// A pass is only counted while it repeats the one before it. Three passes of 16 ms, with no
// messages after the first, stay folded as 3; a key in the fourth writes "pass 3", then the key's
// line, and starts a new count at 1. So a pass's messages stand before the "pass" line that
// includes it.
void DemoWriter::endPass(uint32_t stepMs, uint32_t timeMs, uint64_t (*hash)()) {
  if (!out_.active()) return;
  bool wrote = false;
  if (!pending_.empty() || stepMs != foldedStep_ || foldedPasses_ == 0) {
    // Stays false when a new count merely starts after a check with the same step and no messages,
    // which saves a flush.
    wrote = foldedPasses_ > 0 || !pending_.empty() || stepMs != scriptStep_;
    flushPasses();
    if (stepMs != scriptStep_) {
      writeLine("step " + std::to_string(stepMs));
      scriptStep_ = stepMs;
    }
    // Written directly, so failed_ is tested here; the buffer is cleared either way and cannot
    // grow after a failure.
    if (!failed_) out_.write(pending_);
    pending_.clear();
    foldedStep_ = stepMs;
  }
  ++foldedPasses_;
  checkedLastPass_ = false;
  // Going from 1990 to 2010 ms enters second 1 to 2 and takes one check; a jump over several
  // seconds also takes just one.
  if (timeMs / 1000 > checkedSecond_) {
    checkedSecond_ = timeMs / 1000;
    flushPasses();
    writeLine("checkhash " + formatStateHash(hash ? hash() : 0));
    checkedLastPass_ = true;
    wrote = true;
  }
  if (wrote) flush();
}

bool DemoWriter::finish(uint64_t (*hash)(), std::string& error) {
  if (!out_.active()) return false;
  flushPasses();
  // Skipped when the last pass already ended in a check, since the same state would be hashed
  // twice.
  if (!checkedLastPass_) writeLine("checkhash " + formatStateHash(hash ? hash() : 0));
  flush();
  if (failed_) {
    error = "";  // told when it happened
    out_.leave();
    return false;
  }
  std::string why;
  if (out_.commit(why)) return true;
  error = "cannot write " + path_ + ": " + why;
  return false;
}

const std::string& DemoWriter::partPath() const {
  return out_.temporaryPath();
}
