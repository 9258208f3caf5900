// Pixel art as text: palette and grid parsing.
#include "tools/mediagen/pixel_art.h"

#include <sstream>
#include <vector>

namespace media {

namespace {

// Turns palette and sprite text into colour tables and images, line by line. Both parsers share
// one entry reader, which fills the slot indexed by a character's ASCII code and marks it defined;
// the grid reader then looks up each character there. Parsing stops at the first error, and by
// then the caller's palette or image may be partly filled.
std::string trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

std::string where(int line) {
  return "line " + std::to_string(line) + ": ";
}

bool parseEntry(const std::string& line, int lineNo, Palette& palette, std::string& error) {
  // Needs a trimmed, non-empty line, which both callers ensure before they get here.
  unsigned char key = static_cast<unsigned char>(line[0]);
  if (key >= 128 || line.size() < 2 || (line[1] != ' ' && line[1] != '\t')) {
    error = where(lineNo) + "a palette entry is one ASCII character, a space and a colour";
    return false;
  }
  std::istringstream in(line.substr(2));
  std::string first;
  in >> first;
  if (first == "transparent") {
    palette.colours[key] = Rgba{};
    palette.defined[key] = true;
    return true;
  }
  int values[4] = {0, 0, 0, 255};
  int count = 0;
  // A second stream starts over, because reading the first word above already consumed the first
  // number.
  std::istringstream all(line.substr(2));
  // Reading ends at four values or at the first non-number, so "24 26 20 dark" gives a count of 3
  // and keeps the default alpha of 255.
  for (int v; count < 4 && all >> v; ++count) values[count] = v;
  bool inRange = true;
  for (int v : values) inRange = inRange && v >= 0 && v <= 255;
  if ((count != 3 && count != 4) || !inRange) {
    error = where(lineNo) + "expected 'transparent' or 3-4 values 0..255";
    return false;
  }
  palette.colours[key] = rgb(values[0], values[1], values[2], values[3]);
  palette.defined[key] = true;
  return true;
}

}  // namespace

bool parsePalette(const std::string& text, Palette& palette, std::string& error) {
  std::istringstream in(text);
  std::string raw;
  for (int lineNo = 1; std::getline(in, raw); ++lineNo) {
    std::string line = trimmed(raw);
    if (line.empty() || line[0] == '#' || line == "palette") continue;
    if (!parseEntry(line, lineNo, palette, error)) return false;
  }
  return true;
}

bool parsePixelArt(const std::string& text, const Palette& base, Image& out, std::string& error) {
  Palette palette = base;
  std::vector<std::string> rows;
  std::vector<int> rowLines;
  enum { NONE, PALETTE, ART } section = NONE;
  std::istringstream in(text);
  std::string raw;
  for (int lineNo = 1; std::getline(in, raw); ++lineNo) {
    // Only the carriage return goes: grid rows are not trimmed, so spaces count towards a row's
    // width.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // Nothing leaves the art section, so a later line that starts with '#' is a row of pixels, not
    // a comment.
    if (section != ART) {
      std::string line = trimmed(raw);
      if (line.empty() || line[0] == '#') continue;
      if (line == "palette") {
        section = PALETTE;
      } else if (line == "art") {
        section = ART;
      } else if (section == PALETTE) {
        if (!parseEntry(line, lineNo, palette, error)) return false;
      } else {
        error = where(lineNo) + "expected 'palette' or 'art'";
        return false;
      }
      continue;
    }
    if (raw.empty()) continue;
    rows.push_back(raw);
    // Empty lines are skipped, so a row's index does not tell its line; error messages need the
    // number kept here.
    rowLines.push_back(lineNo);
  }
  if (rows.empty()) {
    error = "no 'art' rows";
    return false;
  }
  const size_t width = rows[0].size();
  out = Image(static_cast<int>(width), static_cast<int>(rows.size()));
  for (size_t y = 0; y < rows.size(); ++y) {
    if (rows[y].size() != width) {
      error = where(rowLines[y]) + "row is " + std::to_string(rows[y].size()) +
              " characters, the first row is " + std::to_string(width);
      return false;
    }
    for (size_t x = 0; x < width; ++x) {
      unsigned char key = static_cast<unsigned char>(rows[y][x]);
      if (key >= 128 || !palette.defined[key]) {
        error = where(rowLines[y]) + "colour '" + std::string(1, rows[y][x]) +
                "' is not in the palette";
        return false;
      }
      out.at(static_cast<int>(x), static_cast<int>(y)) = palette.colours[key];
    }
  }
  return true;
}

}  // namespace media
