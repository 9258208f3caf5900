// A script read as it runs: the whole file is checked first, line by line, and then read again
// a piece at a time (up to the next pass or run), so that a demo of any length runs in the
// memory of a few passes and no file size bound applies.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/replay/replay_script.h"

constexpr size_t REPLAY_PIECE_COMMANDS = 4096;  // the most commands read ahead at a time

class ReplayScriptFile {
 public:
  ReplayScriptFile() = default;
  ReplayScriptFile(const ReplayScriptFile&) = delete;
  ReplayScriptFile& operator=(const ReplayScriptFile&) = delete;
  ~ReplayScriptFile();

  // Opens and checks the whole script: 0 when it can run, else the exit status (2) with error
  // set: "cannot read PATH: why" or the checker's "PATH:LINE: what is wrong". A demo cut short
  // (its first line the demo header, its last without an end) loses its unfinished last line.
  int open(const char* path, std::string& error);

  // Appends the next commands to out, up to and including the next pass or run command (or
  // REPLAY_PIECE_COMMANDS of them, whichever comes first), with every file an output command
  // names anchored to the working directory open() found. False when the script has no more
  // commands (a file changed since it was checked ends there).
  bool readUntilPass(std::vector<ReplayCommand>& out);

  // What the check found.
  size_t commandCount() const { return commandCount_; }
  // Virtual milliseconds the script's passes and runs advance the clock by, all together.
  uint64_t totalMs() const { return totalMs_; }
  // Whether it has size lines; the command number (from 0) of the one before the first pass,
  // or commandCount() when there is none.
  bool hasSizes() const { return hasSizes_; }
  size_t startSizeCommand() const { return startSizeCommand_; }
  // The level carried before the first pass, if any: its name and file.
  bool hasStartLevel() const { return startLevel_.op == ReplayOp::Level; }
  const ReplayCommand& startLevel() const { return startLevel_; }
  size_t startLevelCommand() const { return startLevelCommand_; }
  // Whether the program's menu of the player's levels is the script's own: always in a demo,
  // and in any script with a levelsmenu line (else it is the levels folder's). What that menu
  // shows when the first pass begins (nothing before a levelsmenu line).
  bool levelsMenuFromScript() const { return demo_ || hasLevelsMenu_; }
  const zoLevelsMenu& startLevelsMenu() const { return startLevelsMenu_; }

 private:
  bool nextLine(std::string& line);
  void noteChecked(const ReplayCommand& command);

  FILE* file_ = nullptr;
  std::string path_;
  std::string cwd_;
  bool demo_ = false;
  int lineNumber_ = 0;
  ReplayLevelLines levels_;
  char chunk_[65536];  // read ahead of the lines
  size_t chunkAt_ = 0, chunkSize_ = 0;
  size_t commandCount_ = 0;
  uint64_t totalMs_ = 0;
  uint32_t stepMs_ = REPLAY_DEFAULT_STEP_MS;
  bool passed_ = false;
  bool hasSizes_ = false;
  size_t startSizeCommand_ = 0;
  ReplayCommand startLevel_;
  size_t startLevelCommand_ = 0;
  bool hasLevelsMenu_ = false;
  zoLevelsMenu startLevelsMenu_;
};
