// The window's 8-bit character code and UTF-8, both ways: every byte the code uses, what it
// lacks, and texts cut where the buffer ends, never inside a character.
#include "base/windows_1252.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Windows1252, EveryByteTheCodeUsesGoesToUtf8AndBack) {
  for (int byte = 1; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const char one[2] = {static_cast<char>(byte), '\0'};
    char utf8[8], back[4];
    utf8From1252(one, utf8, sizeof utf8);
    windows1252FromUtf8(utf8, back, sizeof back);
    const bool unused =
        byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
    EXPECT_EQ(std::string(back), unused ? "?" : std::string(one));
  }
}

TEST(Windows1252, TextsConvertAndAreCutAtWholeCharacters) {
  const struct {
    const char* from;
    bool toUtf8;  // else from UTF-8 to the window's code
    size_t capacity;
    std::string want;
  } cases[] = {
      {"caf\xE9 \x80", true, 64, "caf\xC3\xA9 \xE2\x82\xAC"},
      {"caf\xE9", true, 5, "caf"},            // "é" takes two bytes: it does not fit in one
      {"\x80\x80", true, 6, "\xE2\x82\xAC"},  // nor a second euro sign
      {"caf\xC3\xA9 \xE2\x82\xAC", false, 64, "caf\xE9 \x80"},
      {"snow \xE2\x98\x83!", false, 64, "snow ?!"},  // a character the code lacks
      {"\xC3(", false, 64, "?("},                    // broken UTF-8
      {"abcdef", false, 4, "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    char out[64];
    if (c.toUtf8) {
      utf8From1252(c.from, out, c.capacity);
    } else {
      windows1252FromUtf8(c.from, out, c.capacity);
    }
    EXPECT_EQ(std::string(out), c.want);
  }
}

}  // namespace
