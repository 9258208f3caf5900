// Glyphs and lines of text rasterised with FreeType into coverage masks.
#include "tools/mediagen/text_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <vector>

namespace media {

// The face goes before the library because FT_Done_FreeType also destroys the faces it still owns,
// so a later FT_Done_Face would touch freed memory. Either pointer may be null after a failed or
// absent open.
TextFace::~TextFace() {
  if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

bool TextFace::open(const std::string& path, std::string& error) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) {
    error = "FreeType did not start";
    return false;
  }
  // Stored before the font is tried, so the destructor releases the library even when the face
  // cannot be opened.
  library_ = lib;
  FT_Face face = nullptr;
  if (FT_New_Face(lib, path.c_str(), 0, &face) != 0) {
    error = "cannot open font " + path;
    return false;
  }
  face_ = face;
  return true;
}

// Clears out first, so a failed call leaves an empty glyph with zero advance. It fails before a
// successful open, and for characters the font lacks.
bool TextFace::glyph(uint32_t codePoint, int pixelSize, bool monoHinting, Glyph& out) {
  FT_Face face = static_cast<FT_Face>(face_);
  out = Glyph{};
  if (!face || FT_Set_Pixel_Sizes(face, 0, pixelSize) != 0) return false;
  if (FT_Get_Char_Index(face, codePoint) == 0) return false;  // no glyph: not the .notdef box
  FT_Int32 flags = monoHinting ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL;
  if (FT_Load_Char(face, codePoint, flags) != 0) return false;
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
  // The bitmap belongs to the face's single glyph slot, which the next load overwrites, so the
  // coverage is copied out. Rows are stepped by pitch, which can differ from the width.
  const FT_Bitmap& bm = face->glyph->bitmap;
  out.coverage = Mask(static_cast<int>(bm.width), static_cast<int>(bm.rows));
  for (unsigned y = 0; y < bm.rows; ++y)
    for (unsigned x = 0; x < bm.width; ++x)
      out.coverage.at(x, y) = bm.buffer[static_cast<long>(y) * bm.pitch + x];
  out.left = face->glyph->bitmap_left;
  out.top = face->glyph->bitmap_top;
  // FreeType advances are in 1/64 pixel; adding 32 before the shift rounds to the nearest pixel,
  // so 608 (9.5 pixels) becomes 10.
  out.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
  return true;
}

std::u32string decodeUtf8(const std::string& text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte tells how many continuation bytes follow, and the mask below keeps its payload
    // bits. C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    size_t j = i + 1;
    // The size check ends a sequence cut off by the end of the text; i then moves to j, always at
    // least one byte on.
    for (; j < text.size() && j <= i + extra; ++j) cp = (cp << 6) | (text[j] & 0x3F);
    out.push_back(cp);
    i = j;
  }
  return out;
}

// Sums advances only, so the result can differ from the width of the mask that line() makes, which
// also counts overhanging ink and the margins.
int TextFace::lineWidth(const std::string& utf8, int pixelSize) {
  int pen = 0;
  Glyph g;
  for (char32_t c : decodeUtf8(utf8))
    if (glyph(c, pixelSize, false, g)) pen += g.advance;
  return pen;
}

Mask TextFace::line(const std::string& utf8, int pixelSize, int margin, int& baseline) {
  struct Placed {
    Glyph glyph;
    int x;
  };
  std::vector<Placed> placed;
  // The starting bounds keep the mask at least one pixel in each direction, even for empty text
  // with no margin. They also hold the pen origin inside the box.
  int pen = 0, minX = 0, maxX = 1, maxTop = 1, maxBottom = 0;
  for (char32_t c : decodeUtf8(utf8)) {
    Glyph g;
    if (!glyph(c, pixelSize, false, g)) continue;
    if (g.coverage.width > 0) {
      minX = std::min(minX, pen + g.left);
      maxX = std::max(maxX, pen + g.left + g.coverage.width);
      maxTop = std::max(maxTop, g.top);
      // Rows below the baseline: a glyph 12 rows high with top 9 reaches 3 rows under it.
      maxBottom = std::max(maxBottom, g.coverage.height - g.top);
    }
    // Counting the advance as well as the ink gives spaces, which have no coverage, their width at
    // the end of a line.
    maxX = std::max(maxX, pen + g.advance);
    placed.push_back({g, pen});
    pen += g.advance;
  }
  Mask out(maxX - minX + 2 * margin, maxTop + maxBottom + 2 * margin);
  baseline = margin + maxTop;
  for (const Placed& p : placed)
    for (int y = 0; y < p.glyph.coverage.height; ++y)
      for (int x = 0; x < p.glyph.coverage.width; ++x) {
        // Subtracting minX shifts ink left of the origin back inside: with minX -2 and margin 3, a
        // first glyph whose left is -2 starts at column 3.
        int ox = p.x + p.glyph.left + x - minX + margin, oy = baseline - p.glyph.top + y;
        uint8_t& dst = out.at(ox, oy);
        // Glyph boxes may overlap; taking the larger coverage keeps a later glyph's blank pixels
        // from erasing an earlier one.
        dst = std::max(dst, p.glyph.coverage.get(x, y));
      }
  return out;
}

uint32_t windows1251ToUnicode(int code) {
  static const uint16_t high[128] = {
      0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
      0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
      0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
      0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
      0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411,
      0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C,
      0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
      0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432,
      0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D,
      0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448,
      0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
  };
  // The table starts at code 128, so code 192 reads entry 64, 0x0410. Codes below 128 match
  // Unicode and are returned unchanged.
  if (code >= 128 && code < 256) return high[code - 128];
  return static_cast<uint32_t>(code);
}

}  // namespace media
