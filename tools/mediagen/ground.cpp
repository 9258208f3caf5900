// The play field's ground: the marble background and the two ground overlays.
//
// Index
//   Marble          512 x 512, tiles seamlessly (the field repeats it 4 x 2)
//   Overlays        ground detail with partial alpha over the whole 32 x 64 map
//   Output
//
// The overlays are computed as one function of field coordinates and cut in two, so the seam
// at row 32 does not show. The game draws them through a quad that samples the texture from
// 0.008 to 0.992, so each texel is placed where that mapping puts it on the field.
#include <algorithm>
#include <cmath>

#include "tools/mediagen/generators.h"
#include "tools/mediagen/noise.h"
#include "tools/mediagen/writers.h"

namespace media {

namespace {

constexpr int MARBLE_SIDE = 512;
constexpr int OVERLAY_SIDE = 512;
constexpr float QUAD_INSET = 0.008f;  // the game's quads sample [0.008, 0.992] of a cell
constexpr float TWO_PI = 6.28318530718f;

// ---------------------------------------------------------------------------------------------
// Marble
// ---------------------------------------------------------------------------------------------

// Veins follow a sine across the tile, bent by fractal noise; every term repeats with the
// tile, so opposite edges meet.
Image marble() {
  Image img(MARBLE_SIDE, MARBLE_SIDE);
  const Rgba dark = rgb(40, 46, 52), light = rgb(76, 84, 92), vein = rgb(128, 136, 142);
  for (int y = 0; y < MARBLE_SIDE; ++y)
    for (int x = 0; x < MARBLE_SIDE; ++x) {
      float u = (x + 0.5f) / MARBLE_SIDE, v = (y + 0.5f) / MARBLE_SIDE;
      float cloud = fractalNoise(u * 4, v * 4, 4, 6, 11);
      float turbulence = fractalNoise(u * 8, v * 8, 8, 5, 23);
      float s = std::sin(TWO_PI * (u * 2 + v * 1) + turbulence * 9.0f);
      float s2 = std::sin(TWO_PI * (u * 1 - v * 3) + cloud * 7.0f);
      float veinMain = std::pow(1.0f - std::fabs(s), 14.0f);
      float veinFine = std::pow(1.0f - std::fabs(s2), 30.0f) * 0.5f;
      float speck = fractalNoise(u * 64, v * 64, 64, 2, 37);
      Rgba base = mix(dark, light, std::clamp(cloud * 1.6f - 0.3f, 0.0f, 1.0f));
      base = scaled(base, 0.92f + speck * 0.16f);
      img.at(x, y) = mix(base, vein, std::clamp(veinMain * 0.55f + veinFine * 0.4f, 0.0f, 1.0f));
    }
  return img;
}

// ---------------------------------------------------------------------------------------------
// Overlays
// ---------------------------------------------------------------------------------------------

// Map cells outside columns 2..27 are never in play: the ground there is darker, and a rail
// marks the edge of the arena.
constexpr float ARENA_LEFT = 2.0f, ARENA_RIGHT = 28.0f;

void blendOnto(Rgba& d, Rgba c, float coverage) {
  Image one(1, 1, d);
  one.blend(0, 0, c, coverage);
  d = one.at(0, 0);
}

// The ground at field position (fx, fy), in field units.
Rgba groundAt(float fx, float fy) {
  Rgba out = rgb(0, 0, 0, 0);
  // Worn earth over the marble: dims it (and the grid) unevenly.
  float earth = fractalNoise(fx * 0.35f, fy * 0.35f, 0, 5, 51);
  blendOnto(out, rgb(30, 27, 24), 0.52f + earth * 0.30f);
  // Patches of dry dirt and of moss.
  float dirt = fractalNoise(fx * 0.22f + 40, fy * 0.22f, 0, 4, 63);
  blendOnto(out, rgb(104, 82, 56), std::clamp((dirt - 0.55f) * 5.0f, 0.0f, 1.0f) * 0.45f);
  float moss = fractalNoise(fx * 0.3f, fy * 0.3f + 90, 0, 4, 77);
  blendOnto(out, rgb(58, 78, 42), std::clamp((moss - 0.6f) * 5.0f, 0.0f, 1.0f) * 0.40f);
  // Cracks along the ridges of a noise field.
  float crackField = fractalNoise(fx * 0.18f, fy * 0.18f, 0, 3, 89);
  float crack = std::clamp(1.0f - std::fabs(crackField - 0.5f) * 90.0f, 0.0f, 1.0f);
  float crackMask =
      std::clamp((fractalNoise(fx * 0.1f, fy * 0.1f, 0, 2, 97) - 0.45f) * 6.0f, 0.0f, 1.0f);
  blendOnto(out, rgb(18, 14, 10), crack * crackMask * 0.6f);
  // Pebbles: one chance per cell, a small dark stone with a light top.
  int cx = static_cast<int>(std::floor(fx)), cy = static_cast<int>(std::floor(fy));
  if (hashUnit(cx, cy, 101) < 0.35f) {
    float px = cx + 0.2f + hashUnit(cx, cy, 103) * 0.6f,
          py = cy + 0.2f + hashUnit(cx, cy, 107) * 0.6f;
    float r = 0.06f + hashUnit(cx, cy, 109) * 0.07f;
    float d = std::hypot(fx - px, fy - py);
    float cover = std::clamp((r - d) * 16.0f + 0.5f, 0.0f, 1.0f);
    Rgba stone = fy > py ? rgb(120, 112, 100) : rgb(60, 54, 48);
    blendOnto(out, stone, cover * 0.7f);
  }
  // Outside the arena: deep shadow, then the rail along its edge.
  float outside = std::max(ARENA_LEFT - fx, fx - ARENA_RIGHT);
  if (outside > 0.0f) blendOnto(out, rgb(12, 12, 16), std::min(outside * 4.0f, 1.0f) * 0.78f);
  float rail = std::fabs(outside + 0.06f);
  if (rail < 0.09f) blendOnto(out, rgb(150, 150, 140), 0.75f);
  return out;
}

// File row 0 is the bottom of the overlay on the field.
Image overlay(float rowOffset) {
  Image img(OVERLAY_SIDE, OVERLAY_SIDE);
  auto field = [](int texel) {
    float t = (texel + 0.5f) / OVERLAY_SIDE;
    return (t - QUAD_INSET) / (1.0f - 2.0f * QUAD_INSET) * 32.0f;
  };
  for (int y = 0; y < OVERLAY_SIDE; ++y)
    for (int x = 0; x < OVERLAY_SIDE; ++x) img.at(x, y) = groundAt(field(x), rowOffset + field(y));
  bleedTransparentColour(img, 2);
  return img;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Output
// ---------------------------------------------------------------------------------------------

bool writeGround(const Context& ctx) {
  Image m = marble();
  bool ok = writeFile(ctx.outDir + "/marble.bmp", encodeBmp24(m));
  // The marble preview shows 2 x 2 tiles so a seam would be visible.
  Image tiles(MARBLE_SIDE * 2, MARBLE_SIDE * 2);
  for (int ty = 0; ty < 2; ++ty)
    for (int tx = 0; tx < 2; ++tx) tiles.paste(m, tx * MARBLE_SIDE, ty * MARBLE_SIDE);
  ok = writePreview(ctx, "marble_2x2", tiles, {}) && ok;

  Image lower = overlay(0.0f), upper = overlay(32.0f);
  ok = writeFile(ctx.outDir + "/level00.tx2", encodeTx2(lower)) && ok;
  ok = writeFile(ctx.outDir + "/level01.tx2", encodeTx2(upper)) && ok;
  // Preview: the whole map upright (top = row 63), overlays over the marble.
  Image field(OVERLAY_SIDE, OVERLAY_SIDE * 2);
  for (int y = 0; y < field.height(); ++y)
    for (int x = 0; x < field.width(); ++x) field.at(x, y) = m.at(x, y % MARBLE_SIDE);
  field.over(flippedVertically(upper), 0, 0);
  field.over(flippedVertically(lower), 0, OVERLAY_SIDE);
  ok = writePreview(ctx, "ground_overlays", field, {}) && ok;
  return ok;
}

}  // namespace media
