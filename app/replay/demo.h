// Demos: a game as it was played, written as it goes as an ironflag-replay script, so that the
// runner reproduces it exactly and the game can show it again.
//
// A demo holds the client size the program starts with, then for each main-loop pass every
// message the world sent the program in that pass (keys, characters, the mouse, the close
// request) and every size the window procedure was told, whoever changed the window (the window
// manager, or the program placing its window and going to full screen), in the order they came;
// then the pass with its clock step; runs of passes without messages and with the same step fold
// into one `pass N`. Once each second of game time, and once after the last pass, `checkhash`
// records the hash of the whole state, which every run of the demo compares with its own.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/application.h"
#include "app/platform/platform.h"
#include "base/player_file.h"

// The first line of every demo starts so; the rest of it names the version and the date.
constexpr const char* DEMO_HEADER_START = "# ironflag demo";

// The script line that queues message again, or "" for a message a script cannot and need not
// give (a system key, which the program passes on unhandled).
std::string demoMessageLine(const PlatformMessage& message);

// A demo that was cut short (the game crashed, or the file was copied while it was written)
// ends in a line without its end: that line is dropped, so the demo plays up to where it ends.
// Any other text is left as it is.
void dropUnfinishedDemoLine(std::string& text);

// Writes a demo, through the one way a player's file is replaced. The file being written is the
// replacement's temporary file beside PATH ("PATH.PID-XXXXXX.part"), flushed after every pass
// that adds a line, so that a crash keeps all but the last moments; finish() renames it to
// PATH, so an earlier demo of that name is replaced only by a complete one. A write that fails
// (a full disk) is told at once on one line of standard error; the demo stops there, what it
// holds stays in the temporary file, and the game goes on.
class DemoWriter {
 public:
  DemoWriter() = default;
  DemoWriter(const DemoWriter&) = delete;
  DemoWriter& operator=(const DemoWriter&) = delete;
  ~DemoWriter();

  // Starts the file beside PATH and writes the header; false with a reason when it cannot be
  // written (PATH is a FIFO, a device or a folder, or the folder takes no file).
  bool open(const std::string& path, const char* version, const char* date, std::string& error);
  // A message delivered in the current pass (sizes are told by size()).
  void message(const PlatformMessage& message);
  // The program was told this client size: before the first pass, the size its main loop
  // starts with; then every size message, in its place among the messages.
  void size(int width, int height);
  // Right after open: the header names the player's level the game starts on.
  void nameLevel(const std::string& name);
  // The game plays this level of the player's from now on (its name and its file), carried in
  // the demo as a level line and the file's base64 in leveldata lines.
  void level(const std::string& name, const std::string& file);
  // The menu of the player's levels shows this from now on (the list, each name and reason as
  // base64, so that any bytes a name holds come back as they were).
  void levelsMenu(const zoLevelsMenu& menu);
  // The current pass ended: its clock step (1 to 1000 ms) and gTimeMs of its frame; hash gives
  // the state's hash when a check is due.
  void endPass(uint32_t stepMs, uint32_t timeMs, uint64_t (*hash)());
  // After the last pass: the final check, then the file is closed and renamed. False when the
  // demo is not complete under its name: error says why, or is empty when a write that failed
  // (a full disk) was told on standard error as it happened.
  bool finish(uint64_t (*hash)(), std::string& error);
  // The file being written until finish; "" when none.
  const std::string& partPath() const;

 private:
  void writeLine(const std::string& line);
  void flushPasses();
  void flush();

  kaFileReplacement out_;
  std::string path_;
  std::string pending_;      // the current pass's message lines
  uint32_t scriptStep_ = 0;  // the step the script has set; 0 before the first pass
  uint32_t foldedStep_ = 0;  // of the passes folded and not yet written
  uint32_t foldedPasses_ = 0;
  uint32_t checkedSecond_ = 0;
  bool checkedLastPass_ = false;
  bool failed_ = false;  // a write failed and was told: nothing more is written
};
