// Reading a whole file into memory: the one reader behind the texture, sound, level and script
// loaders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// The largest file any loader takes: 64 MiB. The biggest media file is under 1 MiB (a 512 x 512
// texture), a long scripted run a few MiB; anything larger is not one of the game's files.
constexpr size_t WHOLE_FILE_LIMIT = 64u << 20;

// Opens path for binary reading only when it is a regular file (symbolic links followed) of at
// most limit bytes; null otherwise, with errno set. A FIFO, a device such as /dev/zero, a
// socket or a folder is refused without blocking on it, so loaders treat it as a file that
// cannot be opened.
FILE* openRegularFile(const char* path, size_t limit = WHOLE_FILE_LIMIT);

// Replaces bytes with the file's contents; false (bytes empty) when it cannot be opened (see
// openRegularFile), cannot be read, or grows beyond limit while it is read.
bool readWholeFile(const char* path, std::vector<uint8_t>& bytes, size_t limit = WHOLE_FILE_LIMIT);

// The reason for a message, from the errno either call left: "not a regular file" for what
// openRegularFile refuses by its kind, "too large" for what it refuses by its size, else
// strerror's text.
const char* fileErrorText(int error);
