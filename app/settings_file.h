// The settings file on disk: reading it with a bound, and replacing it whole, so that a crash
// or a full disk leaves either the old file or the new one, never half of either.
#pragma once

#include <string>
#include <string_view>

// Reads at most limit + 1 bytes of the file into text (one byte more than the limit, so that
// the reader can tell a file that is too long). False with why when the file is there and
// cannot be read; false with why empty when there is no file (or no folder to hold one).
bool readSettingsFile(const std::string& path, size_t limit, std::string& text, std::string& why);

// Creates the folder and the folders above it that are missing (mode 0700, as the settings
// folders of a desktop are). False with why when it cannot.
bool makeFolders(const std::string& folder, std::string& why);

// How the temporary file is made: mkstemp's contract (template "...XXXXXX" filled in, an open
// descriptor or -1 with errno). Tests put a stand-in here that hands out a full disk.
using TempFileMaker = int (*)(char* pathTemplate);

// Writes text to a new file beside path, flushes it to the disk and renames it over path. On
// any failure the temporary file is removed, path is left as it was, and why says what failed.
bool replaceFile(const std::string& path, std::string_view text, std::string& why,
                 TempFileMaker makeTemp = nullptr);
