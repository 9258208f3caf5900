// Pixel art as text: a palette of one-character colour names and a grid of those characters.
//
//   # comment lines start with '#'
//   palette
//   k 24 26 20          red green blue, opaque
//   s 0 0 0 96          red green blue alpha
//   . transparent
//   art
//   ..kkkk..            one line per pixel row, top row first, all rows the same length
//
// A sprite file may skip its palette section and use the shared palette, or add to it; a
// character used in the grid but named in neither is an error.
#pragma once

#include <array>
#include <string>

#include "tools/mediagen/image.h"

namespace media {

struct Palette {
  std::array<Rgba, 128> colours{};
  std::array<bool, 128> defined{};
};

// Reads "palette" entries (the whole text is palette lines, with or without the header).
bool parsePalette(const std::string& text, Palette& palette, std::string& error);
// Reads one sprite; its own palette entries extend a copy of base. Row 0 of out is the top row.
bool parsePixelArt(const std::string& text, const Palette& base, Image& out, std::string& error);

}  // namespace media
