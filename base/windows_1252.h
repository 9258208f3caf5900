// The window's 8-bit character codes (Windows-1252) and UTF-8: typed text arrives one
// Windows-1252 byte a character, while file names and the player's files are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>

// The Windows-1252 byte of a code point, or -1 when it has none.
int windows1252Of(uint32_t codePoint);
// The code point a Windows-1252 byte stands for; U+FFFD for the five bytes the code leaves
// unused.
uint32_t codePointOf1252(uint8_t byte);
// Decodes one UTF-8 sequence at text; returns its length (at least 1), and 0xFFFD when invalid.
int decodeUtf8(const unsigned char* text, uint32_t& codePoint);

// Windows-1252 text as UTF-8 into out (capacity bytes, terminator included); a text too long is
// cut before the first character that does not fit whole.
void utf8From1252(const char* text, char* out, size_t capacity);
// UTF-8 text as Windows-1252 into out; a character the code lacks becomes '?'. Cut as above.
void windows1252FromUtf8(const char* text, char* out, size_t capacity);
