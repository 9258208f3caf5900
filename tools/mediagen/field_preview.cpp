// Previews of each level as the game shows its first stage: marble, grid lines, ground
// overlay, blocks, generators, the flag and the tanks on their spawns, all taken from the
// files just written, so a reviewer sees the pieces together.
#include <cmath>
#include <cstdio>

#include "tools/mediagen/generators.h"
#include "tools/mediagen/levels.h"
#include "tools/mediagen/writers.h"

namespace media {

namespace {

constexpr int UNIT = 16;       // preview pixels per field unit
constexpr int VIEW_ROWS = 30;  // rows 0..29 of the map: the first stage and a little more

// Minimal readers of the two picture formats the tool writes (texture row 0 first).
bool readTx2(const Bytes& b, Image& out) {
  if (b.size() < 4) return false;
  int side = b[0] | b[1] << 8 | b[2] << 16;
  out = Image(side, side);
  size_t pixel = 0, total = static_cast<size_t>(side) * side;
  for (size_t i = 4; i + 5 <= b.size() && pixel < total; i += 5)
    for (int n = 0; n < b[i] && pixel < total; ++n, ++pixel)
      out.at(pixel % side, pixel / side) = rgb(b[i + 1], b[i + 2], b[i + 3], b[i + 4]);
  return pixel == total;
}

bool readBmpSquare(const Bytes& b, int side, Image& out) {
  if (b.size() < 54 + static_cast<size_t>(side) * side * 3) return false;
  out = Image(side, side);
  for (int i = 0; i < side * side; ++i)
    out.at(i % side, i / side) = rgb(b[54 + 3 * i + 2], b[54 + 3 * i + 1], b[54 + 3 * i]);
  return true;
}

// Texel of a texture at (u, v), nearest; v = 0 is texture row 0.
Rgba sample(const Image& tex, float u, float v) {
  auto wrap = [](float t, int n) {
    int i = static_cast<int>(std::floor(t * n)) % n;
    return i < 0 ? i + n : i;
  };
  return tex.at(wrap(u, tex.width()), wrap(v, tex.height()));
}

// Preview pixel (px, py) is field point (px / UNIT, VIEW_ROWS - py / UNIT), y up.
struct Field {
  Image img{32 * UNIT, VIEW_ROWS* UNIT};

  // Draws the texture rectangle (u0, v0)-(u1, v1) on field rectangle (x0, y0)-(x1, y1) the
  // way the game's quads do, averaging 2 x 2 samples per preview pixel. turns rotates the
  // picture by quarter turns counter-clockwise about the rectangle's centre.
  void quad(const Image& tex, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
            float v1, int turns = 0) {
    for (int py = static_cast<int>((VIEW_ROWS - y1) * UNIT); py < (VIEW_ROWS - y0) * UNIT; ++py)
      for (int px = static_cast<int>(x0 * UNIT); px < x1 * UNIT; ++px) {
        float r = 0, g = 0, b = 0, a = 0;
        for (int s = 0; s < 4; ++s) {
          float fx = (px + 0.25f + 0.5f * (s % 2)) / UNIT,
                fy = VIEW_ROWS - (py + 0.25f + 0.5f * (s / 2)) / UNIT;
          float tx = (fx - x0) / (x1 - x0), ty = (fy - y0) / (y1 - y0);
          for (int t = 0; t < turns; ++t) {
            float keep = tx;
            tx = ty;
            ty = 1.0f - keep;
          }
          Rgba c = sample(tex, u0 + (u1 - u0) * tx, v0 + (v1 - v0) * ty);
          r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
        }
        if (a > 0) img.blend(px, py, rgb(int(r / a), int(g / a), int(b / a), int(a / 4)));
      }
  }

  void gridLines() {
    const Rgba line = rgb(255, 255, 255, 171);
    for (int i = 0; i <= 30; ++i)
      for (int p = 0; p < img.height(); ++p) img.blend(i * UNIT, p, line);
    for (int row = 0; row <= VIEW_ROWS; ++row)
      for (int p = 0; p < 30 * UNIT; ++p) img.blend(p, (VIEW_ROWS - row) * UNIT, line);
  }
};

}  // namespace

bool writeFieldPreviews(const Context& ctx) {
  Bytes tanks, marbleBytes, lowerBytes;
  Image sheet, marble, lower;
  if (!readFile(ctx.outDir + "/tanks.tx2", tanks) || !readTx2(tanks, sheet) ||
      !readFile(ctx.outDir + "/marble.bmp", marbleBytes) ||
      !readBmpSquare(marbleBytes, 512, marble) ||
      !readFile(ctx.outDir + "/level00.tx2", lowerBytes) || !readTx2(lowerBytes, lower)) {
    std::fprintf(stderr, "mediagen: field preview: cannot read back the written files\n");
    return false;
  }
  struct CellUv {
    float u0, v0, u1, v1;
  };
  const CellUv player{0, 1, 0.125f, 0.875f}, steel{0.125f, 1, 0.25f, 0.875f},
      brick{0.125f, 0.875f, 0.25f, 0.75f}, damaged{0.125f, 0.75f, 0.25f, 0.625f},
      fast{0, 0.125f, 0.125f, 0}, slow{0, 0.375f, 0.125f, 0.25f}, flag{0, 0.625f, 0.125f, 0.5f},
      gen{0.625f, 1, 0.75f, 0.875f};
  bool ok = true;
  for (int n = 0; n < 3; ++n) {
    std::string name = "level" + std::to_string(n);
    Bytes levelBytes;
    LevelMap map;
    if (!readFile(ctx.outDir + "/" + name + ".bmp", levelBytes) || !decodeLevelBmp(levelBytes, map))
      return false;
    Field f;
    f.quad(marble, -64, 0, 64, 64, -2, 0, 2, 2);
    f.gridLines();
    f.quad(lower, 0, 0, 32, 32, 0.008f, 0.008f, 0.992f, 0.992f);
    auto cell = [&](float x0, float y0, float x1, float y1, const CellUv& c, int turns = 0) {
      float du = (c.u1 - c.u0) * 0.008f, dv = (c.v1 - c.v0) * 0.008f;
      f.quad(sheet, x0, y0, x1, y1, c.u0 + du, c.v0 + dv, c.u1 - du, c.v1 - dv, turns);
    };
    for (int x = 2; x <= 27; ++x)
      for (int y = 2; y < VIEW_ROWS; ++y) {
        if (map.at(x, y) == Cell::Steel) cell(x, y, x + 1, y + 1, steel);
        // Show damage on a few bricks so both looks appear side by side.
        if (map.at(x, y) == Cell::Brick)
          cell(x, y, x + 1, y + 1, (x * 7 + y * 3) % 11 == 0 ? damaged : brick);
      }
    for (const GridPoint& g : map.generators) cell(g.x - 1, g.y - 1, g.x + 1, g.y + 1, gen);
    cell(14, 2, 16, 4, flag);
    cell(11, 2, 13, 4, player, 1);  // facing up
    cell(14, 26, 16, 28, slow, 3);  // facing down
    cell(2, 26, 4, 28, fast, 3);
    cell(26, 26, 28, 28, fast, 3);
    ok = writePreview(ctx, name + "_field", f.img, {}) && ok;
  }
  return ok;
}

}  // namespace media
