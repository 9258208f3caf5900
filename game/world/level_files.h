// Players' level files: where the levels folder is, how a level name given to the game finds its
// file, the folder's list of levels with what the checks say of each, and starting the game on
// one. The game's --level, its Levels menu, ironflag-replay and the editor all come here.
#pragma once

#include <string>

constexpr int LEVEL_LIST_CAPACITY = 256;  // levels the menu lists; more are counted
constexpr int LEVEL_ENTRY_NAME = 128;     // bytes of a listed file name, terminator included

// Where players' levels are kept: $XDG_DATA_HOME/ironflag/levels when that variable is an
// absolute path, else ~/.local/share/ironflag/levels; empty when neither can be formed. The one
// place that knows it.
void levelsFolder(char* out, int capacity);
std::string levelsFolderPath();

// The file a level name stands for: a name that is an existing file (from the working
// directory) is that file, and so is any name holding a '/'; any other name is the levels
// folder's NAME, or NAME.bmp. False with one line (without the program, without its end) that
// names both places looked in when none holds it.
bool findLevelFile(const char* name, std::string& path, std::string& problem);

// Finds, reads and checks a player's level and makes it the level the game plays from now on
// (Start, F5 and the game-over panel start it again; its last stage is the victory). The one
// way in for --level, for ironflag-replay --level and for the Levels menu. False with the lines
// to print, each "PROGRAM: ...", and the game's level left as it was.
bool playPlayerLevel(const char* program, const char* name, std::string& message);
// The file the player's level in play came from; empty while the shipped levels are played.
const std::string& playerLevelPath();

// One level of the folder: its file name and, when the game will not play it, the first reason
// (the reader's or the first failed check).
struct kaLevelEntry {
  char name[LEVEL_ENTRY_NAME];
  char problem[128];
};

struct kaLevelList {
  int count = 0;
  int more = 0;  // .bmp files past the capacity, not listed
  kaLevelEntry entries[LEVEL_LIST_CAPACITY];
};

// True when folder holds at least one file whose name ends in ".bmp" (regular files and links
// to them); stops at the first.
bool folderHoldsLevels(const char* folder);
// The folder's levels sorted by name (byte order), each read and checked. A missing folder is an
// empty list. Files that are not regular (a FIFO, a device) are listed with their reason,
// never opened.
void listLevels(const char* folder, kaLevelList& list);

// The Levels menu's way to the player's levels. It looks at the levels folder, unless it has
// been given what a demo's menu showed: then that stands in for the folder entirely, and a
// listed level plays only as the demo carries it (the level in play, named as the entry).
struct kaLevelsMenuView {
  bool button = false;  // the main menu shows its Levels button
  kaLevelList list;     // what the Levels panel lists
};
// Whether the main menu shows its Levels button now (the folder holds a level).
bool menuHoldsLevels();
// The list the Levels panel shows now; it stays the menu's list until the next call.
const kaLevelList& menuListLevels();
// Plays entry index of that list as --level does; false with the lines to print when it cannot,
// and the entry then shows its reason.
bool menuPlayLevel(const char* program, int index, std::string& message);
// What the menu has shown so far, and a number that changes whenever that may have changed.
const kaLevelsMenuView& levelsMenuShown();
uint32_t levelsMenuGeneration();
// From now on the menu shows this instead of the folder.
void giveLevelsMenu(const kaLevelsMenuView& view);
