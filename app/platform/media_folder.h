// Where the game finds its files: assets are opened as ../media/... from the working directory.
#pragma once

#include <string>

// The absolute path of the running executable, or "" when it cannot be read.
std::string executablePath();

// When ../media does not exist from the working directory, changes the working directory to the
// folder of executable (so that build/bin/ironflag works from anywhere). Returns whether
// ../media exists from the working directory afterwards.
bool enterExecutableFolderIfMediaMissing(const std::string& executable);
