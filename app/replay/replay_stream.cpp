// Scripts read as they run.
#include "app/replay/replay_stream.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/replay/demo.h"
#include "base/system.h"
#include "base/whole_file.h"

ReplayScriptFile::~ReplayScriptFile() {
  if (file_) std::fclose(file_);
}

// One line without its end; false at the end of the file. A demo's last line without an end is
// unfinished (the game was stopped as it wrote it) and is not read. A line longer than any
// script needs is cut at REPLAY_MAX_LINE_BYTES + 1 bytes, so that no file makes the reader take
// memory without end; the check reports it.
bool ReplayScriptFile::nextLine(std::string& line) {
  line.clear();
  bool any = false, ended = false;
  while (!ended && line.size() <= REPLAY_MAX_LINE_BYTES) {
    if (chunkAt_ == chunkSize_) {
      chunkSize_ = std::fread(chunk_, 1, sizeof chunk_, file_);
      chunkAt_ = 0;
      if (chunkSize_ == 0) break;
    }
    any = true;
    const char* start = chunk_ + chunkAt_;
    const size_t left = chunkSize_ - chunkAt_;
    const char* end = static_cast<const char*>(std::memchr(start, '\n', left));
    const size_t take = end ? static_cast<size_t>(end - start) : left;
    line.append(start, take);
    chunkAt_ += take + (end ? 1 : 0);
    ended = end != nullptr;
  }
  if (!any || (!ended && demo_ && line.size() <= REPLAY_MAX_LINE_BYTES)) return false;
  ++lineNumber_;
  return true;
}

void ReplayScriptFile::noteChecked(const ReplayCommand& command) {
  switch (command.op) {
    case ReplayOp::Step:
      stepMs_ = static_cast<uint32_t>(command.a);
      break;
    case ReplayOp::Pass:
      totalMs_ += static_cast<uint64_t>(command.a) * stepMs_;
      passed_ = true;
      break;
    case ReplayOp::Run:
      totalMs_ += (static_cast<uint64_t>(command.a) + stepMs_ - 1) / stepMs_ * stepMs_;
      passed_ = true;
      break;
    case ReplayOp::Size:
      if (!hasSizes_ && !passed_) startSizeCommand_ = commandCount_;
      hasSizes_ = true;
      break;
    case ReplayOp::LevelsMenu:
      hasLevelsMenu_ = true;
      if (!passed_) startLevelsMenu_ = {command.a != 0, {}, {}};
      break;
    case ReplayOp::LevelEntry:
      if (!passed_) {
        startLevelsMenu_.names.push_back(command.text);
        startLevelsMenu_.problems.push_back(command.data);
      }
      break;
    case ReplayOp::Level:
      if (!passed_) {
        startLevel_ = command;
        startLevelCommand_ = commandCount_;
      }
      break;
    default:
      break;
  }
}

int ReplayScriptFile::open(const char* path, std::string& error) {
  path_ = path;
  cwd_ = workingFolder();
  file_ = openRegularFile(path, SIZE_MAX);
  if (!file_) {
    error = std::string("cannot read ") + path + ": " + fileErrorText(errno);
    return 2;
  }
  char start[32] = {};
  const size_t headerLength = std::strlen(DEMO_HEADER_START);
  demo_ = std::fread(start, 1, headerLength, file_) == headerLength &&
          std::memcmp(start, DEMO_HEADER_START, headerLength) == 0;
  std::rewind(file_);
  startSizeCommand_ = SIZE_MAX;
  // The check: every line, and the level data joined as the run will join it; the commands
  // themselves are not kept.
  std::vector<ReplayCommand> last;
  std::string line;
  while (nextLine(line)) {
    ReplayCommand command;
    bool has = false, keep = true;
    if (line.size() > REPLAY_MAX_LINE_BYTES) {
      error = path_ + ":" + std::to_string(lineNumber_) + ": line too long (over 4 MiB)";
      return 2;
    }
    if (!checkReplayLine(line, lineNumber_, path, command, has, error)) return 2;
    if (!has) continue;
    if (!levels_.take(command, last, path, keep, error)) return 2;
    if (!keep) {
      if (startLevelCommand_ + 1 == commandCount_ && !passed_) startLevel_.data = last.back().data;
      continue;
    }
    if (std::ferror(file_)) break;
    noteChecked(command);
    last.assign(1, std::move(command));
    last.back().data.clear();
    ++commandCount_;
  }
  if (std::ferror(file_)) {
    error = std::string("cannot read ") + path + ": " + std::strerror(errno);
    return 2;
  }
  if (startSizeCommand_ == SIZE_MAX) startSizeCommand_ = commandCount_;
  if (!hasStartLevel()) startLevelCommand_ = commandCount_;
  std::rewind(file_);
  chunkAt_ = chunkSize_ = 0;
  lineNumber_ = 0;
  levels_ = ReplayLevelLines();
  return 0;
}

// A level's data lines come before the next pass, so a level is whole in the piece it is in.
bool ReplayScriptFile::readUntilPass(std::vector<ReplayCommand>& out) {
  if (!file_) return false;
  const size_t before = out.size();
  std::string line, ignored;
  while (nextLine(line)) {
    ReplayCommand command;
    bool has = false, keep = true;
    if (!checkReplayLine(line, lineNumber_, path_.c_str(), command, has, ignored)) break;
    if (!has) continue;
    if (!levels_.take(command, out, path_.c_str(), keep, ignored)) break;
    if (!keep) continue;
    if (replayOpWritesFile(command.op) && !command.text.empty() && !isAbsolutePath(command.text) &&
        !cwd_.empty()) {
      command.text = cwd_ + "/" + command.text;
    }
    out.push_back(std::move(command));
    const ReplayOp op = out.back().op;
    if (op == ReplayOp::Pass || op == ReplayOp::Run) return true;
    // A script may hold any number of commands between two passes: pieces stay small (but a
    // level stays in one piece with its data lines).
    if (out.size() - before >= REPLAY_PIECE_COMMANDS && op != ReplayOp::Level) return true;
  }
  return out.size() > before;
}
