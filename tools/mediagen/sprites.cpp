// The game's sprite sheet tanks.tx2: every filled atlas cell, upright for the game's quads.
//
// Index
//   Cells           where each picture sits, in texture coordinates
//   Effects         sparks, flash and track marks, drawn in code
//   Sheet           composition, file order, preview
//
// Orientation: texture row 0 is the first row of the file (v = 0) and the atlas cells put the
// picture's bottom edge at the larger v. So each picture is stored the ordinary way, top row
// first, at the rows from the smaller v down to the larger one.
#include <cmath>
#include <cstdio>

#include "tools/mediagen/generators.h"
#include "tools/mediagen/pixel_art.h"
#include "tools/mediagen/writers.h"

namespace media {

namespace {

constexpr int SHEET_SIDE = 512;
constexpr int BLEED_PASSES = 4;

// ---------------------------------------------------------------------------------------------
// Cells
// ---------------------------------------------------------------------------------------------

enum class Source { PixelArt, Spark, Ember, Flash, TrackAcross, TrackAlong };

struct SheetCell {
  const char* name;  // sprite file for pixel art, else a label for the preview
  Source source;
  float u0, v0, u1, v1;
};

constexpr SheetCell kCells[] = {
    {"player_tank", Source::PixelArt, 0.0f, 1.0f, 0.125f, 0.875f},
    {"steel_block", Source::PixelArt, 0.125f, 1.0f, 0.25f, 0.875f},
    {"brick", Source::PixelArt, 0.125f, 0.875f, 0.25f, 0.75f},
    {"brick_damaged", Source::PixelArt, 0.125f, 0.75f, 0.25f, 0.625f},
    {"spark", Source::Spark, 0.25f, 0.875f, 0.375f, 0.75f},
    {"spark2", Source::Ember, 0.25f, 0.75f, 0.375f, 0.625f},
    {"flash", Source::Flash, 0.25f, 0.625f, 0.375f, 0.5f},
    {"enemy_fast", Source::PixelArt, 0.0f, 0.125f, 0.125f, 0.0f},
    {"enemy_heavy", Source::PixelArt, 0.0f, 0.375f, 0.125f, 0.25f},
    {"track_h", Source::TrackAcross, 0.505f, 0.995f, 0.62f, 0.88f},
    {"track_v", Source::TrackAlong, 0.505f, 0.87f, 0.62f, 0.755f},
    {"flag", Source::PixelArt, 0.0f, 0.625f, 0.125f, 0.5f},
    {"generator", Source::PixelArt, 0.625f, 1.0f, 0.75f, 0.875f},
};

struct PixelRect {
  int x0, y0, x1, y1;  // file order: y0 is the picture's top row
};

// Cells that do not sit on whole texels (the track marks) take the texels they touch, so the
// picture reaches every sample the quad takes and trails join without a faded seam.
PixelRect pixelRect(const SheetCell& c) {
  auto low = [](float t) { return static_cast<int>(std::floor(t * SHEET_SIDE)); };
  auto high = [](float t) { return static_cast<int>(std::ceil(t * SHEET_SIDE)); };
  return {low(c.u0), low(std::fmin(c.v0, c.v1)), high(c.u1), high(std::fmax(c.v0, c.v1))};
}

// ---------------------------------------------------------------------------------------------
// Effects
// ---------------------------------------------------------------------------------------------

// Soft additive-looking balls: a hot core inside a wide halo, alpha falling smoothly to 0
// well inside the cell so no edge shows when the sprite grows.
Image spark(int size) {
  Image img(size, size);
  float c = size * 0.5f;
  softGlow(img, c, c, c * 0.96f, rgb(255, 110, 20, 230), 1.6f);
  softGlow(img, c, c, c * 0.62f, rgb(255, 200, 70, 255), 1.0f);
  softGlow(img, c, c, c * 0.32f, rgb(255, 255, 230, 255), 0.6f);
  return img;
}

Image ember(int size) {
  Image img(size, size);
  float c = size * 0.5f;
  softGlow(img, c, c, c * 0.92f, rgb(210, 40, 10, 210), 2.0f);
  softGlow(img, c, c, c * 0.55f, rgb(255, 110, 30, 255), 1.0f);
  softGlow(img, c, c, c * 0.25f, rgb(255, 230, 160, 255), 0.6f);
  return img;
}

Image flash(int size) {
  Image img(size, size);
  float c = size * 0.5f;
  softGlow(img, c, c, c * 0.98f, rgb(255, 120, 30, 200), 1.6f);
  for (int ray = 0; ray < 8; ++ray) {
    float a = ray * 3.14159265f / 4.0f + 0.2f, len = (ray % 2 ? 0.7f : 0.95f) * c;
    for (float t = 0.0f; t < len; t += 0.5f) {
      float fade = 1.0f - t / len;
      softGlow(img, c + std::cos(a) * t, c + std::sin(a) * t, 2.0f + 2.5f * fade,
               rgb(255, 236, 170, static_cast<int>(110 * fade)), 1.2f);
    }
  }
  softGlow(img, c, c, c * 0.62f, rgb(255, 214, 110, 255), 1.1f);
  softGlow(img, c, c, c * 0.34f, rgb(255, 255, 240, 255), 0.7f);
  return img;
}

// A tread imprint: a dark band through the middle of the cell with cleat marks across it.
// The band runs along the direction of travel and reaches both edges, so the marks of
// consecutive cells join into one trail.
Image trackAcross(int w, int h) {
  Image img(w, h);
  const float bandTop = h * 0.30f, bandBottom = h * 0.70f;
  const int cleats = 4;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float py = y + 0.5f;
      if (py < bandTop || py > bandBottom) continue;
      float edge = std::fmin(py - bandTop, bandBottom - py);
      float phase = std::fmod((x + 0.5f) * cleats / w, 1.0f);
      bool cleat = phase < 0.45f;
      float a = (cleat ? 120.0f : 55.0f) * std::fmin(edge / 2.0f, 1.0f);
      img.at(x, y) = rgb(30, 24, 18, static_cast<int>(a));
    }
  return img;
}

Image transposed(const Image& src) {
  Image out(src.height(), src.width());
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x) out.at(y, x) = src.at(x, y);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Sheet
// ---------------------------------------------------------------------------------------------

bool cellPicture(const std::string& assetsDir, const SheetCell& cell, int w, int h, Image& out) {
  std::string error;
  switch (cell.source) {
    case Source::PixelArt: {
      Image art;
      if (!loadSprite(assetsDir, cell.name, art, error)) {
        std::fprintf(stderr, "mediagen: sprites/%s.txt: %s\n", cell.name, error.c_str());
        return false;
      }
      if (art.width() == 0 || w % art.width() != 0 || art.width() * h != art.height() * w) {
        std::fprintf(stderr, "mediagen: sprites/%s.txt: %d x %d does not scale to %d x %d\n",
                     cell.name, art.width(), art.height(), w, h);
        return false;
      }
      out = scaledNearest(art, w / art.width());
      return true;
    }
    case Source::Spark:
      out = spark(w);
      return true;
    case Source::Ember:
      out = ember(w);
      return true;
    case Source::Flash:
      out = flash(w);
      return true;
    case Source::TrackAcross:
      out = trackAcross(w, h);
      return true;
    case Source::TrackAlong:
      out = transposed(trackAcross(h, w));
      return true;
  }
  return false;
}

}  // namespace

bool loadSprite(const std::string& assetsDir, const std::string& name, Image& out,
                std::string& error) {
  std::string paletteText, spriteText;
  if (!readText(assetsDir + "/sprites/palette.txt", paletteText) ||
      !readText(assetsDir + "/sprites/" + name + ".txt", spriteText)) {
    error = "cannot read the sprite or the shared palette";
    return false;
  }
  Palette palette;
  if (!parsePalette(paletteText, palette, error)) {
    error = "palette.txt: " + error;
    return false;
  }
  return parsePixelArt(spriteText, palette, out, error);
}

bool writeSpriteSheet(const Context& ctx) {
  Image sheet(SHEET_SIDE, SHEET_SIDE);
  std::vector<PreviewCell> outlines;
  bool ok = true;
  for (const SheetCell& cell : kCells) {
    PixelRect r = pixelRect(cell);
    Image picture;
    if (!cellPicture(ctx.assetsDir, cell, r.x1 - r.x0, r.y1 - r.y0, picture)) {
      ok = false;
      continue;
    }
    sheet.paste(picture, r.x0, r.y0);
    outlines.push_back({r.x0, r.y0, r.x1, r.y1});
  }
  if (!ok) return false;
  bleedTransparentColour(sheet, BLEED_PASSES);
  ok = writeFile(ctx.outDir + "/tanks.tx2", encodeTx2(sheet));
  return writePreview(ctx, "tanks", sheet, outlines) && ok;
}

}  // namespace media
