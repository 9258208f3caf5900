// The three bitmap-font sheets: 16 x 16 glyph cells, black glyphs on white, in the encoding
// and with the advance widths of the game's text layout.
//
// The layout's width tables follow Windows-1251 (Latin in 32..126, Cyrillic above): with
// FreeType's mono hinting at the sizes below, every printable glyph's advance equals its
// table entry except three: the space (wider in the tables; it has no ink), the soft hyphen
// (width 0, no ink) and the per-mille sign (4-6 px in the tables, far narrower than
// the glyph), which is left blank rather than drawn cut in half.
//
// Index
//   Font table      which face and size serves which sheet
//   Sheet           baseline, glyph placement, clipping to the advance width
//   Output          BMP and preview
#include <algorithm>
#include <cstdio>
#include <string>

#include "gfx/font_widths.h"
#include "tools/mediagen/generators.h"
#include "tools/mediagen/text_raster.h"
#include "tools/mediagen/writers.h"

namespace media {

namespace {

// ---------------------------------------------------------------------------------------------
// Font table
// ---------------------------------------------------------------------------------------------

// The rendering sizes are the ones whose mono-hinted advances reproduce the width tables.
struct FontSheet {
  const char* file;
  bool bold;
  int pixelSize;
  int cell;
  int side;
};

constexpr FontSheet kSheets[FONT_COUNT] = {
    {"font16dejavusans.bmp", true, 12, 16, 256},
    {"font24dejavusans.bmp", false, 16, 24, 512},
    {"font24dejavusans_bold.bmp", true, 16, 24, 512},
};

constexpr int FIRST_CODE = 32;

// ---------------------------------------------------------------------------------------------
// Sheet
// ---------------------------------------------------------------------------------------------

struct SheetStats {
  std::string clippedCodes;  // glyphs whose anti-aliased edge was cut at the advance
  int advanceMismatches = 0;
};

// The baseline sits where the tallest ascent and the deepest descent of the sheet's glyphs
// both fit, centred in the cell.
int chooseBaseline(TextFace& face, const FontSheet& sheet) {
  int ascent = 0, descent = 0;
  Glyph g;
  for (int code = FIRST_CODE; code < 256; ++code) {
    uint32_t cp = windows1251ToUnicode(code);
    if (cp == 0 || !face.glyph(cp, sheet.pixelSize, true, g) || g.coverage.height == 0) continue;
    ascent = std::max(ascent, g.top);
    descent = std::max(descent, g.coverage.height - g.top);
  }
  int spare = std::max(0, sheet.cell - ascent - descent);
  return std::min(sheet.cell - 1, ascent + spare / 2);
}

// Where a glyph's ink starts left of the pen (a negative bearing, as in j), it is moved right
// when that keeps it within the advance; ink that still does not fit is cut off.
int inkShift(const Glyph& g, int limit) {
  if (g.left >= 0) return 0;
  return g.coverage.width <= limit ? -g.left : 0;
}

Image renderSheet(TextFace& face, const FontSheet& sheet, int fontIndex, SheetStats& stats) {
  Image img(sheet.side, sheet.side, rgb(255, 255, 255));
  const int baseline = chooseBaseline(face, sheet);
  Glyph g;
  for (int code = FIRST_CODE; code < 256; ++code) {
    uint32_t cp = windows1251ToUnicode(code);
    if (cp == 0 || cp == 0x7F || !face.glyph(cp, sheet.pixelSize, true, g)) continue;
    const int advance = FONT_ADVANCE_WIDTHS[fontIndex][code];
    if (g.advance != advance) {
      ++stats.advanceMismatches;
      if (g.coverage.width > advance + 1) continue;  // would be cut beyond recognition
    }
    const int cellX = (code % 16) * sheet.cell, cellY = (code / 16) * sheet.cell;
    const int limit = std::min(advance + 1, sheet.cell);
    const int shift = inkShift(g, limit);
    bool clipped = false;
    for (int y = 0; y < g.coverage.height; ++y)
      for (int x = 0; x < g.coverage.width; ++x) {
        uint8_t v = g.coverage.get(x, y);
        if (v == 0) continue;
        int gx = g.left + shift + x, gy = baseline - g.top + y;
        if (gx < 0 || gx >= limit || gy < 0 || gy >= sheet.cell) {
          clipped = true;
          continue;
        }
        uint8_t ink = static_cast<uint8_t>(255 - v);
        img.at(cellX + gx, cellY + gy) = rgb(ink, ink, ink);
      }
    if (clipped) stats.clippedCodes += " " + std::to_string(code);
  }
  return img;
}

// Lines laid out the way the game's text drawing does it (each cell copied at the pen, the
// pen moved by the table's advance), so spacing faults show in the preview.
Image sampleText(const Image& sheetImg, const FontSheet& sheet, int fontIndex) {
  const char* lines[] = {"Start  Continue  Quit  About  Back  [F11] Toggle Fullscreen",
                         "The quick brown fox jumps over the lazy dog. 0123456789",
                         "AVATAR Wave jolly (x+y)/2 = 50% \"quoted\" {braces} @home #1"};
  Image out(640, sheet.cell * 4, rgb(255, 255, 255));
  for (int line = 0; line < 3; ++line) {
    int pen = 4;
    for (const char* c = lines[line]; *c; ++c) {
      int code = static_cast<unsigned char>(*c), w = FONT_ADVANCE_WIDTHS[fontIndex][code];
      int cellX = (code % 16) * sheet.cell, cellY = (code / 16) * sheet.cell;
      for (int y = 0; y < sheet.cell; ++y)
        for (int x = 0; x <= w && x < sheet.cell; ++x) {
          Rgba ink = sheetImg.at(cellX + x, cellY + y);
          Rgba& dst = out.at(std::min(pen + x, out.width() - 1), line * sheet.cell + y + 4);
          if (ink.r < dst.r) dst = ink;  // dark over light, as alpha blending would
        }
      pen += w;
    }
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Output
// ---------------------------------------------------------------------------------------------

bool writeFonts(const Context& ctx) {
  bool ok = true;
  for (int i = 0; i < FONT_COUNT; ++i) {
    const FontSheet& sheet = kSheets[i];
    TextFace face;
    std::string error;
    if (!face.open(sheet.bold ? ctx.fontBold : ctx.fontRegular, error)) {
      std::fprintf(stderr, "mediagen: %s\n", error.c_str());
      return false;
    }
    SheetStats stats;
    Image img = renderSheet(face, sheet, i, stats);
    // The space, soft hyphen and per-mille sign always differ (see the top of the file).
    constexpr int EXPECTED_MISMATCHES = 3;
    if (stats.advanceMismatches != EXPECTED_MISMATCHES)
      std::printf("mediagen: %s: %d advances differ from the layout table\n", sheet.file,
                  stats.advanceMismatches);
    if (!stats.clippedCodes.empty())
      std::printf("mediagen: %s: glyph edges cut at the advance:%s\n", sheet.file,
                  stats.clippedCodes.c_str());
    ok = writeFile(ctx.outDir + "/" + sheet.file, encodeBmp24(img)) && ok;
    std::vector<PreviewCell> cells;
    for (int code = 0; code < 256; ++code) {
      int x = (code % 16) * sheet.cell, y = (code / 16) * sheet.cell;
      cells.push_back(
          {x, y, x + std::min(FONT_ADVANCE_WIDTHS[i][code] + 1, sheet.cell), y + sheet.cell});
    }
    std::string name = sheet.file;
    name = name.substr(0, name.size() - 4);
    ok = writePreview(ctx, name, img, cells) && ok;
    ok = writePreview(ctx, name + "_sample", sampleText(img, sheet, i), {}) && ok;
  }
  return ok;
}

}  // namespace media
