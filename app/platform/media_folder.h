// Where the game finds its files: assets are opened as ../media/... from the working directory.
#pragma once

#include <string>
#include <vector>

#include "base/system.h"

// A file every installation holds (the first the window loads): a ../media folder without it
// is not the game's.
constexpr const char* MEDIA_PROBE_FILE = "font16dejavusans.bmp";

// Whether folder/../media holds the game's files.
bool folderSeesMedia(const std::string& folder);

// The folders tried, in order: the working directory, the executable's folder (build/bin in the
// build tree), then the installed media folder itself (<prefix>/share/games/ironflag/media,
// whose ../media is itself), found from the executable's folder so that an installed tree works
// under any prefix.
std::vector<std::string> gameFolderCandidates(const std::string& executable);

// Makes the working directory a folder from which ../media holds the game's files: the working
// directory itself, else the other candidates above (so that build/bin/ironflag and an installed
// ironflag work from anywhere). When none does, prints one line on standard error naming the
// media folders tried, leaves the working directory alone and returns false: the caller ends
// with status 1.
bool enterGameFolder(const std::string& executable);
