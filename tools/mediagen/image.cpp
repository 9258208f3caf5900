// RGBA pictures in memory and the drawing helpers the generators share.
//
// Index
//   Pixels        blending and copying
//   Shapes        rectangles, discs, soft glows, lines
//   Filters       flips, scaling, transparent-colour bleeding, mask dilation
#include "tools/mediagen/image.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace media {

// ---------------------------------------------------------------------------------------------
// Pixels
// ---------------------------------------------------------------------------------------------

uint8_t clampByte(float v) {
  // Negated on purpose: NaN fails every comparison, so it becomes 0 here instead of reaching
  // lround.
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<uint8_t>(std::lround(v));
}

// t is not limited to 0..1: a value outside extrapolates past a or b, and clampByte then stops
// each channel at 0 or 255. From 100 to 200, t = 0.25 gives 125.
Rgba mix(Rgba a, Rgba b, float t) {
  return Rgba{clampByte(a.r + (b.r - a.r) * t), clampByte(a.g + (b.g - a.g) * t),
              clampByte(a.b + (b.b - a.b) * t), clampByte(a.a + (b.a - a.a) * t)};
}

Rgba scaled(Rgba c, float factor) {
  return Rgba{clampByte(c.r * factor), clampByte(c.g * factor), clampByte(c.b * factor), c.a};
}

// The width is widened to size_t before the product, so the pixel count is not worked out in int.
Image::Image(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {
  assert(width >= 0 && height >= 0 && "image size must not be negative");
}

void Image::blend(int x, int y, Rgba c, float coverage) {
  // Pixels outside the picture are dropped here, which lets the shape helpers walk boxes that
  // reach past the edges.
  if (!inside(x, y) || coverage <= 0.0f) return;
  Rgba& d = at(x, y);
  float sa = c.a / 255.0f * std::min(coverage, 1.0f);
  float da = d.a / 255.0f;
  // Colours are stored without alpha multiplied in, so the weighted sum below is divided by the
  // resulting alpha. Over a fully transparent pixel da is 0, oa equals sa, and the source colour
  // arrives unchanged rather than darkened.
  float oa = sa + da * (1.0f - sa);
  // Both pixels are transparent: stop before dividing by zero, and keep the stored colour.
  if (oa <= 0.0f) return;
  auto channel = [&](uint8_t s, uint8_t dst) {
    return clampByte((s * sa + dst * da * (1.0f - sa)) / oa);
  };
  d = Rgba{channel(c.r, d.r), channel(c.g, d.g), channel(c.b, d.b), clampByte(oa * 255.0f)};
}

// Parts of src that fall outside are skipped by set, so x and y may be negative.
void Image::paste(const Image& src, int x, int y) {
  for (int sy = 0; sy < src.height(); ++sy)
    for (int sx = 0; sx < src.width(); ++sx) set(x + sx, y + sy, src.at(sx, sy));
}

// The opacity goes in as coverage, so it multiplies each source pixel's own alpha.
void Image::over(const Image& src, int x, int y, float opacity) {
  for (int sy = 0; sy < src.height(); ++sy)
    for (int sx = 0; sx < src.width(); ++sx) blend(x + sx, y + sy, src.at(sx, sy), opacity);
}

// ---------------------------------------------------------------------------------------------
// Shapes
// ---------------------------------------------------------------------------------------------

void fillRect(Image& img, int x0, int y0, int x1, int y1, Rgba c) {
  // Clipping the loop bounds up front also makes an empty or inverted rectangle draw nothing.
  for (int y = std::max(y0, 0); y < std::min(y1, img.height()); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, img.width()); ++x) img.blend(x, y, c);
}

void fillDisc(Image& img, float cx, float cy, float radius, Rgba c) {
  // The box is padded because the soft rim reaches half a pixel past the radius. The low side
  // needs floor, as a plain cast rounds negative values towards zero.
  int x0 = static_cast<int>(std::floor(cx - radius - 1)), x1 = static_cast<int>(cx + radius + 2);
  int y0 = static_cast<int>(std::floor(cy - radius - 1)), y1 = static_cast<int>(cy + radius + 2);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      // Coverage ramps over one pixel centred on the rim: with radius 3.2 it is 1 at distance 2.7,
      // 0.5 at 3.2 and 0 at 3.7.
      img.blend(x, y, c, std::clamp(radius - d + 0.5f, 0.0f, 1.0f));
    }
}

void softGlow(Image& img, float cx, float cy, float radius, Rgba c, float exponent) {
  int x0 = static_cast<int>(std::floor(cx - radius)), x1 = static_cast<int>(cx + radius + 1);
  int y0 = static_cast<int>(std::floor(cy - radius)), y1 = static_cast<int>(cy + radius + 1);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / radius;
      // The test keeps the base of pow positive. A larger exponent draws the glow inwards: halfway
      // out, exponent 2 leaves a quarter of the coverage.
      if (d < 1.0f) img.blend(x, y, c, std::pow(1.0f - d, exponent));
    }
}

void fillRoundRect(Image& img, float x0, float y0, float x1, float y1, float radius, Rgba c) {
  for (int y = static_cast<int>(y0); y < static_cast<int>(std::ceil(y1)); ++y)
    for (int x = static_cast<int>(x0); x < static_cast<int>(std::ceil(x1)); ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      // qx and qy tell how far the pixel centre lies beyond the rectangle shrunk by radius on all
      // sides. With x0 = 0 and radius 10, px = 2.5 gives qx = 7.5. Both are above 0 only in the
      // corners, where hypot rounds them.
      float qx = std::max({x0 + radius - px, px - (x1 - radius), 0.0f});
      float qy = std::max({y0 + radius - py, py - (y1 - radius), 0.0f});
      float outside = std::hypot(qx, qy) - radius;
      float edge = std::min({px - x0, x1 - px, py - y0, y1 - py}) + 0.5f;
      img.blend(x, y, c, std::clamp(std::min(0.5f - outside, edge), 0.0f, 1.0f));
    }
}

void drawLine(Image& img, float x0, float y0, float x1, float y1, float width, Rgba c) {
  float minX = std::min(x0, x1) - width, maxX = std::max(x0, x1) + width;
  float minY = std::min(y0, y1) - width, maxY = std::max(y0, y1) + width;
  // The lower limit on len2 avoids 0 / 0 when both ends coincide; t is then 0 and a dot is drawn.
  float dx = x1 - x0, dy = y1 - y0, len2 = std::max(dx * dx + dy * dy, 1e-6f);
  for (int y = static_cast<int>(std::floor(minY)); y <= static_cast<int>(maxY); ++y)
    for (int x = static_cast<int>(std::floor(minX)); x <= static_cast<int>(maxX); ++x) {
      float px = x + 0.5f - x0, py = y + 0.5f - y0;
      // t is the nearest point along the segment. Clamping it to the ends makes the caps round.
      float t = std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f);
      float d = std::hypot(px - t * dx, py - t * dy);
      img.blend(x, y, c, std::clamp(width * 0.5f - d + 0.5f, 0.0f, 1.0f));
    }
}

// ---------------------------------------------------------------------------------------------
// Filters
// ---------------------------------------------------------------------------------------------

Image flippedVertically(const Image& img) {
  Image out(img.width(), img.height());
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) out.at(x, img.height() - 1 - y) = img.at(x, y);
  return out;
}

Image scaledNearest(const Image& img, int factor) {
  assert(factor >= 1 && "scale factor must be at least 1");
  Image out(img.width() * factor, img.height() * factor);
  // Integer division repeats each source pixel: with factor 3, output columns 0 to 2 all read
  // column 0.
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) out.at(x, y) = img.at(x / factor, y / factor);
  return out;
}

void bleedTransparentColour(Image& img, int passes) {
  // Marks the pixels whose colour may be spread: at first the visible ones, later also those
  // filled by earlier passes.
  std::vector<uint8_t> known(static_cast<size_t>(img.width()) * img.height());
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      known[static_cast<size_t>(y) * img.width() + x] = img.at(x, y).a > 0;
  for (int pass = 0; pass < passes; ++pass) {
    // Each pass reads the old state and writes to copies, so colour moves exactly one pixel per
    // pass in all directions. Updating in place would smear it right and down within a single
    // pass.
    std::vector<uint8_t> next = known;
    Image result = img;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        if (known[static_cast<size_t>(y) * img.width() + x]) continue;
        int r = 0, g = 0, b = 0, n = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            int nx = x + dx, ny = y + dy;
            if (!img.inside(nx, ny) || !known[static_cast<size_t>(ny) * img.width() + nx]) continue;
            const Rgba& c = img.at(nx, ny);
            r += c.r, g += c.g, b += c.b, ++n;
          }
        // No coloured neighbour yet; a later pass may reach this pixel.
        if (n == 0) continue;
        result.at(x, y) = rgb(r / n, g / n, b / n, 0);
        next[static_cast<size_t>(y) * img.width() + x] = 1;
      }
    img = result;
    known = next;
  }
}

Mask dilated(const Mask& m, float radius) {
  // The result has the same size as the input, so growth past the edges is cut off. Callers need a
  // margin around the ink.
  Mask out(m.width, m.height);
  int r = static_cast<int>(std::ceil(radius));
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      float best = 0.0f;
      for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
          uint8_t v = m.get(x + dx, y + dy);
          if (v == 0) continue;
          float weight = std::clamp(radius + 0.5f - std::hypot(float(dx), float(dy)), 0.0f, 1.0f);
          // Taking the maximum instead of a sum keeps neighbouring grey pixels from adding up to a
          // harder, thicker edge.
          best = std::max(best, v * weight);
        }
      out.at(x, y) = clampByte(best);
    }
  return out;
}

}  // namespace media
