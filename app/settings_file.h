// The settings file on disk: reading it with a bound, and saving a run's changes onto it through
// the one way a player's file is replaced, so that a crash or a full disk leaves either the old
// file or the new one, never half of either, and two games do not undo each other.
#pragma once

#include <string>
#include <string_view>

#include "app/settings.h"

// Reads at most limit + 1 bytes of the file into text (one byte more than the limit, so that
// the reader can tell a file that is too long). False with why when the file is there and
// cannot be read; false with why empty when there is no file (or no folder to hold one).
bool readSettingsFile(const std::string& path, size_t limit, std::string& text, std::string& why);

// Creates the folder and the folders above it that are missing (mode 0700, as the settings
// folders of a desktop are). False with why when it cannot.
bool makeFolders(const std::string& folder, std::string& why);

// Writes what this run changed (before to after) onto what the file holds now (mergeSettings),
// through the one way a player's file is replaced; a missing file is written whole, with the
// folders above it. A file that is there and cannot be read, or is larger than the reader takes,
// is not written over. False with why when nothing was written.
bool saveSettingsFile(const std::string& path, const Settings& before, const Settings& after,
                      std::string& why);
