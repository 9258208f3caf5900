// Reading a whole file into memory: the one reader behind the texture, sound and script loaders.
#pragma once

#include <cstdint>
#include <vector>

// Replaces bytes with the file's contents; false (bytes empty) when it cannot be opened or read.
bool readWholeFile(const char* path, std::vector<uint8_t>& bytes);
