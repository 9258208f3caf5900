// A player's own files (settings, levels, demos, screenshots, dumps): the one way to replace
// one. Reading one goes through openRegularFile (base/whole_file.h), with its bound.
//
// A replacement writes a temporary file beside the file the path finally names (symbolic links
// are followed: the link stays a link and its target gets the new contents), flushes it to the
// disk, renames it over the target and syncs the folder, so that a crash, a kill or a full disk
// leaves the old file or the new one, whole, and nothing else. A target that exists and is not
// a regular file (a device, a FIFO, a folder, a socket) is refused before anything is written.
// A new file gets the mode the umask allows; an existing file keeps its mode.
//
// The temporary file is "NAME.PID-XXXXXX.part" beside the target NAME, PID the writing
// process: a later replacement of NAME removes those of processes that are no longer running
// (a game killed between writing and renaming), and leaves a running game's alone.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Replaces the file path names with bytes. False when it cannot, with why set to one line's
// reason (the caller names the file: "cannot write PATH: " + why); then the target is as it was
// and no temporary file of this call is left.
bool replacePlayerFile(const char* path, std::string_view bytes, std::string& why);

// A replacement written as it goes (a demo recorded while it is played): begin, write and
// flush any number of times, then commit. Flushed bytes are in the temporary file for anyone
// who looks, and survive a crash of the game there; the target changes only at commit.
// Destroying an uncommitted one removes its temporary file.
class kaFileReplacement {
 public:
  kaFileReplacement() = default;
  kaFileReplacement(const kaFileReplacement&) = delete;
  kaFileReplacement& operator=(const kaFileReplacement&) = delete;
  ~kaFileReplacement();

  // Checks the target and creates the temporary file; false with why when it cannot (the
  // target is refused, or the folder cannot take a file).
  bool begin(const char* path, std::string& why);
  // Appends bytes (kept in memory until flush or commit). A failure is kept and told by flush
  // and commit.
  void write(std::string_view bytes);
  // Hands what was written to the system; false with why once a write has failed.
  bool flush(std::string& why);
  // Flushes, syncs, renames over the target and syncs the folder; false with why (then the
  // temporary file is removed and the target is as it was).
  bool commit(std::string& why);
  // Removes the temporary file and leaves the target as it was.
  void abandon();
  // Flushes and closes the temporary file and leaves it where it is, the target as it was: what
  // was written outlives a run cut short (a demo whose game ended early), until a later
  // replacement of the same target removes it.
  void leave();

  bool active() const { return file_ >= 0; }
  // The temporary file's path while active ("" otherwise).
  const std::string& temporaryPath() const { return temporary_; }

 private:
  std::string target_;     // the final path, links resolved
  std::string temporary_;  // beside it
  std::string pending_;    // written, not yet flushed
  long long file_ = -1;    // the system's handle of the temporary file, -1 when none
  bool existed_ = false;   // the target was there: its mode carries over
  unsigned mode_ = 0;
  int error_ = 0;  // the first failed write's system error
};
