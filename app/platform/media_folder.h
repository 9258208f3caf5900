// Where the game finds its files: assets are opened as ../media/... from the working directory.
#pragma once

#include <string>

// A file every installation holds (the first the window loads): a ../media folder without it
// is not the game's.
constexpr const char* MEDIA_PROBE_FILE = "font16dejavusans.bmp";

// The absolute path of the running executable, or "" when it cannot be read.
std::string executablePath();

// Whether folder/../media holds the game's files.
bool folderSeesMedia(const std::string& folder);

// Makes the working directory a folder from which ../media holds the game's files: the working
// directory itself, else the folder of executable (so that build/bin/ironflag works from
// anywhere). When neither does, prints one line on standard error naming the media folders
// tried, leaves the working directory alone and returns false: the caller ends with status 1.
bool enterGameFolder(const std::string& executable);
