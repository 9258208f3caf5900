// What differs between operating systems, behind one set of functions: the program's own path
// and working folder, where the player's files live, folders, starting another program, the
// time of day, and where a program's error lines go (replacing a player's file has its own,
// base/player_file.h). One file per system implements it: system_posix.cpp, system_windows.cpp.
//
// Paths are UTF-8 text with '/' between folders on every system (Windows takes '/' as well as
// '\', and the text given back from Windows has '\' turned into '/').
#pragma once

#include <ctime>
#include <string>

// ---------------------------------------------------------------------------------------------
// The program and its folders
// ---------------------------------------------------------------------------------------------
// The absolute path of the running executable, or "" when it cannot be read.
std::string executablePath();

// Whether path names its file from the root ("/a", and on Windows "C:/a", "C:\\a", "//server").
bool isAbsolutePath(const std::string& path);

// The working folder, or "" when it cannot be told; changing it (false when it cannot).
std::string workingFolder();
bool enterFolder(const std::string& folder);

// The folder of the player's settings: $XDG_CONFIG_HOME/ironflag, or $HOME/.config/ironflag
// when that is unset or not absolute (POSIX); %APPDATA%/Ironflag (Windows). "" when neither
// gives an absolute folder.
std::string playerSettingsFolder();

// The folder of the player's levels: $XDG_DATA_HOME/ironflag/levels, or
// $HOME/.local/share/ironflag/levels (POSIX); %APPDATA%/Ironflag/levels (Windows). "" as above.
std::string playerLevelsFolder();

// ---------------------------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------------------------
// Opens path for reading, in binary, not handed to programs this one starts, and without
// waiting for the writer of a FIFO: a descriptor, or -1 with errno.
int openForReading(const char* path);

// Makes one folder (the one above it must exist), private to the player where the system has
// modes. True when it was made; false with errno otherwise (EEXIST when something is there).
bool makeFolder(const char* path);

// ---------------------------------------------------------------------------------------------
// Other programs, the clock, error lines
// ---------------------------------------------------------------------------------------------
// Starts program with the arguments (argument 0 included, nullptr after the last) as a process
// of its own that this one does not wait for; each argument reaches it as one, spaces and
// quotes included. False when it cannot be started.
bool startProgram(const char* program, const char* const* arguments);

// Collects the programs startProgram started that have ended; called now and then.
void collectEndedPrograms();

// The calendar time of when in UTC.
std::tm utcTime(std::time_t when);

// Where a program's error lines go: standard error, and where a program without a console has
// none (a Windows game started from Explorer), the file "NAME.log" in the settings folder,
// each run appended. Called first thing in main.
void startErrorLines(const char* name);

// Returns status; on a system where the player would not see the last error line (no console),
// a program ending with a status other than 0 shows that line in a message box first.
int endProgram(int status);
