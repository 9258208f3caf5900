// What an executable runs on the shell. Each executable's small main picks its application and
// hands it to runApplication (or to the replay runner), so the shell names no application.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class JsonWriter;

// What a menu of the player's levels showed: whether the main menu offers it, and each level it
// lists with the reason it is refused ("" when it plays).
struct zoLevelsMenu {
  bool button = false;
  std::vector<std::string> names;
  std::vector<std::string> problems;
};

inline bool operator==(const zoLevelsMenu& a, const zoLevelsMenu& b) {
  return a.button == b.button && a.names == b.names && a.problems == b.problems;
}

struct zoApplication {
  // Runs once the window, the rendering context and the fonts exist, before the main loop;
  // starts the toolkit first, so that its handlers come first on every signal.
  void (*setUp)();
  // Runs after the window is destroyed, before the rendering context and the audio device go:
  // the application's objects, then the toolkit.
  void (*tearDown)();
  // Adds the application's keys to a scripted run's state dump; may be null.
  void (*writeDump)(JsonWriter& writer);
  // The name of the application's desktop entry without ".desktop", which its window carries as
  // class and application id so that a desktop can match the two; null for a tool that has no
  // entry.
  const char* desktopId = nullptr;
  // The hash of the application's whole state that demos check; null: the application has none
  // and every check compares 0.
  uint64_t (*stateHash)() = nullptr;
  // The player's level, which a demo carries: a number that changes whenever another level of
  // the player's is set (0 while the application's own levels are played), and that level as
  // the bytes of a level file with its name. Null: the application has no such levels.
  uint32_t (*levelGeneration)() = nullptr;
  void (*levelFile)(std::string& name, std::string& bytes) = nullptr;
  // Plays the level file a demo carries from now on, through the reader and the checks of
  // the player's own files; false with the reason (one line) when it cannot be played.
  bool (*useLevel)(const std::string& name, const std::string& bytes, std::string& why) = nullptr;
  // The menu of the player's levels folder, which a demo carries too: a number that changes
  // whenever the menu looks at the folder or refuses a level, and what it shows.
  uint32_t (*levelsMenuGeneration)() = nullptr;
  void (*levelsMenu)(zoLevelsMenu& menu) = nullptr;
  // From now on the menu shows this instead of the folder, and a level it lists plays only as
  // the level lines of the demo carry it.
  void (*useLevelsMenu)(const zoLevelsMenu& menu) = nullptr;
};

// Start-up, main loop and shut-down in their fixed order; returns the process's exit status.
int runApplication(const zoApplication& application);
// The two halves around the main loop, for a host that runs the loop's passes itself.
void startApplication(const zoApplication& application);
void finishApplication(const zoApplication& application);
