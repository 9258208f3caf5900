// The operating system's part of replacing a player's file: the few calls base/player_file.cpp
// makes, one file of them per system (player_file_posix.cpp, player_file_windows.cpp). Errors
// are the system's own numbers, turned into text by systemErrorText.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// An open file of the system (a descriptor, a handle); NO_SYSTEM_FILE when none.
using kaSystemFile = long long;
constexpr kaSystemFile NO_SYSTEM_FILE = -1;

// The characters that end a folder's part of a path.
extern const char* const PATH_SEPARATORS;

enum class kaTargetKind { ABSENT, REGULAR, OTHER };

// What a path names: nothing, a regular file (with its permission bits), or anything else.
struct kaTargetStatus {
  kaTargetKind kind = kaTargetKind::ABSENT;
  unsigned mode = 0;
};

// Follows symbolic links from path to the path they finally name, which need not exist (a
// link to a file not yet written). False with error for a loop or a link that cannot be read.
bool resolveLinks(const std::string& path, std::string& finalPath, int& error);
// What finalPath names, without following a link (resolveLinks has followed them). False with
// error when the system cannot tell (a folder above it cannot be searched).
bool targetStatus(const std::string& finalPath, kaTargetStatus& status, int& error);

// Creates path, which must not exist yet, for writing, with the mode the umask allows.
kaSystemFile createNewFile(const std::string& path, int& error);
// Writes all of size bytes; false with error on a short write (a full disk) or a failure.
bool writeSystemFile(kaSystemFile file, const char* data, size_t size, int& error);
// Gives the open file the permission bits mode (an existing target's).
bool setFileMode(kaSystemFile file, unsigned mode, int& error);
// Flushes the file's contents to the disk.
bool syncSystemFile(kaSystemFile file, int& error);
// Closes the file; false with error when the system reports a late write failure.
bool closeSystemFile(kaSystemFile file, int& error);

// Renames from over to (both in one folder), replacing to whole.
bool renameOver(const std::string& from, const std::string& to, int& error);
// Makes the folder's latest rename last across a power cut, where the system needs that.
void syncFolder(const std::string& folder);
void removeFile(const std::string& path);
// The names in a folder ("" entries and the folder's own "." and ".." excluded); empty when it
// cannot be read.
std::vector<std::string> folderNames(const std::string& folder);

long long currentProcessId();
// True unless the system says no process with that number is running.
bool processIsRunning(long long processId);

// The system's text for an error of the calls above.
std::string systemErrorText(int error);
