// Where the game finds its files: assets are opened as ../media/... from the working directory.
#pragma once

#include <string>
#include <vector>

// The absolute path of the running executable, or "" when it cannot be read.
std::string executablePath();

// The folders tried, in order, when ../media does not exist from the working directory: the
// executable's folder (build/bin in the build tree), then the installed media folder itself
// (<prefix>/share/games/ironflag/media, whose ../media is itself), found from the executable's
// folder so that an installed tree works under any prefix.
std::vector<std::string> mediaFolderCandidates(const std::string& executable);

// When ../media does not exist from the working directory, changes the working directory to
// each candidate in turn until ../media exists from there (so that build/bin/ironflag and an
// installed ironflag work from anywhere). Returns whether ../media exists from the working
// directory afterwards.
bool enterExecutableFolderIfMediaMissing(const std::string& executable);
