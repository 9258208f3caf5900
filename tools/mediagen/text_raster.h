// Glyphs and lines of text rasterised with FreeType into coverage masks.
#pragma once

#include <cstdint>
#include <string>

#include "tools/mediagen/image.h"

namespace media {

struct Glyph {
  Mask coverage;    // 0..255, row 0 at the top
  int left = 0;     // from the pen position to the first column
  int top = 0;      // from the baseline up to the first row
  int advance = 0;  // whole pixels
};

class TextFace {
 public:
  TextFace() = default;
  ~TextFace();
  TextFace(const TextFace&) = delete;
  TextFace& operator=(const TextFace&) = delete;

  bool open(const std::string& path, std::string& error);
  // monoHinting snaps outlines as for one-bit rendering (the metrics of the game's fonts);
  // the coverage itself is always anti-aliased.
  bool glyph(uint32_t codePoint, int pixelSize, bool monoHinting, Glyph& out);
  // One line of UTF-8 text, tight to its ink plus margin pixels on every side.
  // baseline receives the row of the baseline inside the mask.
  Mask line(const std::string& utf8, int pixelSize, int margin, int& baseline);
  int lineWidth(const std::string& utf8, int pixelSize);

 private:
  void* library_ = nullptr;
  void* face_ = nullptr;
};

std::u32string decodeUtf8(const std::string& text);  // malformed bytes pass through as-is

// Windows-1251 code (0..255) to its Unicode code point; 0 for the one unassigned code (152).
// The game's advance-width tables follow this code page.
uint32_t windows1251ToUnicode(int code);

}  // namespace media
