// Replacing a player's file: the steps every system takes, on the calls of player_file_system.h.
#include "base/player_file.h"

#include <chrono>
#include <cstdint>

#include "base/player_file_system.h"

namespace {

constexpr const char* TEMPORARY_END = ".part";
constexpr int NAME_TRIES = 100;  // random names tried before the folder is called unwritable
// write() gathers small pieces in memory and hands them to the system once this many are pending.
constexpr size_t FLUSH_BYTES = 64 * 1024;

struct PathParts {
  std::string folder;  // with its final separator; "" for the working folder
  std::string name;
};

PathParts splitPath(const std::string& path) {
  // "saves/a.cfg" gives "saves/" and "a.cfg", so folder + name is the path again.
  const size_t at = path.find_last_of(PATH_SEPARATORS);
  if (at == std::string::npos) return {"", path};
  return {path.substr(0, at + 1), path.substr(at + 1)};
}

std::string folderToSync(const PathParts& parts) {
  // An empty path cannot be opened as a folder, so the working folder is spelled out.
  return parts.folder.empty() ? std::string(".") : parts.folder;
}

// Six letters and digits that differ from call to call and from process to process.
std::string randomLetters() {
  static uint64_t counter = 0;
  static const char LETTERS[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  // The counter sets apart calls within one clock tick, and the process number sets apart
  // processes that start at the same moment.
  uint64_t bits =
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (++counter * 0x9E3779B97F4A7C15ull) ^ (static_cast<uint64_t>(currentProcessId()) << 40);
  bits ^= bits >> 29;
  bits *= 0xBF58476D1CE4E5B9ull;
  bits ^= bits >> 32;
  std::string letters;
  // Six base-36 digits give about 2.2 billion endings; a name already taken is handled by the
  // retries in begin.
  for (int i = 0; i < 6; ++i, bits /= 36) letters += LETTERS[bits % 36];
  return letters;
}

// The process number in a temporary name "NAME.PID-XXXXXX.part" of the target NAME; -1 when
// entry is not one.
long long temporaryOwner(const std::string& entry, const std::string& name) {
  const std::string end = TEMPORARY_END;
  const size_t fixed = name.size() + 1 + 1 + 6 + end.size();  // NAME . PID - XXXXXX .part
  // At or below the fixed length there is no room for even one digit of the process number.
  if (entry.size() <= fixed || entry.compare(0, name.size(), name) != 0 ||
      entry[name.size()] != '.' || entry.compare(entry.size() - end.size(), end.size(), end) != 0)
    return -1;
  // For "a.cfg" and the entry "a.cfg.42-abc123.part", 20 characters long, the dash is at 20 - 5 -
  // 7 = 8 and the digits are at 6 and 7.
  const size_t dash = entry.size() - end.size() - 7;
  if (entry[dash] != '-') return -1;
  long long owner = 0;
  for (size_t at = name.size() + 1; at < dash; ++at) {
    const char c = entry[at];
    // Checking before the multiplication keeps owner near 10^13 at most, far from overflow however
    // many digits the name has.
    if (c < '0' || c > '9' || owner > 1'000'000'000'000ll) return -1;
    owner = owner * 10 + (c - '0');
  }
  return owner;
}

// Temporary files of this target left by processes that ended before their rename.
void removeStaleTemporaries(const PathParts& parts) {
  const long long self = currentProcessId();
  for (const std::string& entry : folderNames(folderToSync(parts))) {
    const long long owner = temporaryOwner(entry, parts.name);
    // This process's own files stay, since another replacement of the same target may still be
    // open in it. A number the system has given to a new process also keeps its file for now.
    if (owner > 0 && owner != self && !processIsRunning(owner)) removeFile(parts.folder + entry);
  }
}

std::string reason(const char* what, int error) {
  return std::string(what) + ": " + systemErrorText(error);
}

// The path the replacement writes: links followed, and a kind a file can replace.
bool checkTarget(const char* path, std::string& target, kaTargetStatus& status, std::string& why) {
  int error = 0;
  if (path == nullptr || path[0] == '\0') {
    why = "no file name";
    return false;
  }
  if (!resolveLinks(path, target, error)) {
    why = reason("cannot follow its link", error);
    return false;
  }
  if (!targetStatus(target, status, error)) {
    why = systemErrorText(error);
    return false;
  }
  if (status.kind == kaTargetKind::OTHER) {
    why = "not a regular file (a folder, a device or a FIFO); left as it is";
    return false;
  }
  return true;
}

}  // namespace

bool replacePlayerFile(const char* path, std::string_view bytes, std::string& why) {
  kaFileReplacement replacement;
  if (!replacement.begin(path, why)) return false;
  replacement.write(bytes);
  return replacement.commit(why);
}

kaFileReplacement::~kaFileReplacement() {
  abandon();
}

bool kaFileReplacement::begin(const char* path, std::string& why) {
  // Starting again on a used object first drops its unfinished replacement.
  abandon();
  kaTargetStatus status;
  if (!checkTarget(path, target_, status, why)) return false;
  existed_ = status.kind == kaTargetKind::REGULAR;
  mode_ = status.mode;
  const PathParts parts = splitPath(target_);
  removeStaleTemporaries(parts);
  const std::string stem =
      parts.folder + parts.name + "." + std::to_string(currentProcessId()) + "-";
  int error = 0;
  // Any failure leads to another try, not just a taken name, so why reports the last attempt's
  // error.
  for (int attempt = 0; attempt < NAME_TRIES; ++attempt) {
    const std::string name = stem + randomLetters() + TEMPORARY_END;
    file_ = createNewFile(name, error);
    if (file_ != NO_SYSTEM_FILE) {
      temporary_ = name;
      break;
    }
  }
  if (file_ == NO_SYSTEM_FILE) {
    why = reason("cannot create a file beside it", error);
    return false;
  }
  // The mode is set while the file is still empty, so the contents are never stored under a
  // different one.
  if (existed_ && !setFileMode(file_, mode_, error)) {
    why = reason("cannot give the new file the old one's mode", error);
    abandon();
    return false;
  }
  error_ = 0;
  pending_.clear();
  return true;
}

void kaFileReplacement::write(std::string_view bytes) {
  // After a failed write later bytes are dropped, so nothing is added behind a gap.
  if (!active() || error_ != 0) return;
  pending_.append(bytes);
  if (pending_.size() >= FLUSH_BYTES) {
    // The reason can be dropped here because error_ keeps the failure for the next flush or
    // commit.
    std::string ignored;
    flush(ignored);
  }
}

bool kaFileReplacement::flush(std::string& why) {
  if (!active()) {
    why = "not open";
    return false;
  }
  if (error_ == 0 && !pending_.empty()) {
    writeSystemFile(file_, pending_.data(), pending_.size(), error_);
    // Cleared even after a failure: part of the data may be in the file already, and error_ now
    // stops both further writes and the rename.
    pending_.clear();
  }
  if (error_ == 0) return true;
  why = systemErrorText(error_);
  return false;
}

bool kaFileReplacement::commit(std::string& why) {
  if (!flush(why)) {
    abandon();
    return false;
  }
  int error = 0;
  int closeError = 0;
  // The contents must reach the disk before the rename, or a power cut could leave the target's
  // name on an incomplete file.
  const bool synced = syncSystemFile(file_, error);
  const bool closed = closeSystemFile(file_, closeError);
  // Forgotten even when closing failed, so that abandon does not close the same handle twice.
  file_ = NO_SYSTEM_FILE;
  // When both steps fail, the sync error is the one reported, as it came first.
  if (synced && !closed) error = closeError;
  if (!synced || !closed) {
    why = systemErrorText(error);
    abandon();
    return false;
  }
  if (!renameOver(temporary_, target_, error)) {
    why = reason("cannot rename the new file over it", error);
    abandon();
    return false;
  }
  // After the rename this name no longer exists, so a later abandon, from begin or the destructor,
  // must find nothing to remove.
  temporary_.clear();
  syncFolder(folderToSync(splitPath(target_)));
  return true;
}

// Can be called in any state: a second call finds neither a handle nor a name and does nothing.
void kaFileReplacement::abandon() {
  if (file_ != NO_SYSTEM_FILE) {
    int ignored = 0;
    closeSystemFile(file_, ignored);
    file_ = NO_SYSTEM_FILE;
  }
  if (!temporary_.empty()) removeFile(temporary_);
  temporary_.clear();
  pending_.clear();
}

void kaFileReplacement::leave() {
  if (!active()) return;
  std::string ignored;
  flush(ignored);
  int error = 0;
  closeSystemFile(file_, error);
  file_ = NO_SYSTEM_FILE;
  // Forgetting the name without removing the file is what keeps it from the destructor. It carries
  // this process's number, so removeStaleTemporaries spares it until the process has ended.
  temporary_.clear();
  pending_.clear();
}
