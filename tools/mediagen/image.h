// RGBA pictures in memory and the drawing helpers the generators share.
//
// Index
//   Pixels        Rgba, Image, access and blending
//   Shapes        rectangles, discs, soft glows, lines
//   Filters       flips, scaling, transparent-colour bleeding, coverage masks
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace media {

// ---------------------------------------------------------------------------------------------
// Pixels
// ---------------------------------------------------------------------------------------------

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
};

constexpr Rgba rgb(int r, int g, int b, int a = 255) {
  return Rgba{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
              static_cast<uint8_t>(a)};
}

Rgba mix(Rgba a, Rgba b, float t);  // linear blend of all four channels, t = 0 gives a
Rgba scaled(Rgba c, float factor);  // colour times factor, clamped; alpha kept
uint8_t clampByte(float v);

// Row 0 is the first row in memory; what that row means (top of a picture, first row of a
// file) is up to the generator that fills it and says so.
class Image {
 public:
  Image() = default;
  Image(int width, int height, Rgba fill = Rgba{});

  int width() const { return width_; }
  int height() const { return height_; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  Rgba& at(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  const Rgba& at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  const std::vector<Rgba>& pixels() const { return pixels_; }

  void set(int x, int y, Rgba c) {
    if (inside(x, y)) at(x, y) = c;
  }
  // Source-over compositing of c with its alpha scaled by coverage (0..1).
  void blend(int x, int y, Rgba c, float coverage = 1.0f);
  // Copies src with its top-left corner at (x, y), replacing the pixels (alpha included).
  void paste(const Image& src, int x, int y);
  // Composites src over this picture at (x, y).
  void over(const Image& src, int x, int y, float opacity = 1.0f);

 private:
  int width_ = 0, height_ = 0;
  std::vector<Rgba> pixels_;
};

// ---------------------------------------------------------------------------------------------
// Shapes
// ---------------------------------------------------------------------------------------------

void fillRect(Image& img, int x0, int y0, int x1, int y1, Rgba c);  // [x0, x1) x [y0, y1)
// Disc with an anti-aliased rim; centre and radius in pixels, pixel centres at +0.5.
void fillDisc(Image& img, float cx, float cy, float radius, Rgba c);
// Radial glow: alpha falls from c.a at the centre to 0 at radius, with the given exponent.
void softGlow(Image& img, float cx, float cy, float radius, Rgba c, float exponent);
// Rounded rectangle with anti-aliased corners.
void fillRoundRect(Image& img, float x0, float y0, float x1, float y1, float radius, Rgba c);
void drawLine(Image& img, float x0, float y0, float x1, float y1, float width, Rgba c);

// ---------------------------------------------------------------------------------------------
// Filters
// ---------------------------------------------------------------------------------------------

Image flippedVertically(const Image& img);
Image scaledNearest(const Image& img, int factor);
// Linear filtering mixes a transparent texel's colour into its neighbours: give every fully
// transparent pixel the average colour of the visible pixels nearby (alpha stays 0), so
// edges fade without a dark fringe.
void bleedTransparentColour(Image& img, int passes);

// A grey-scale coverage mask (0..255), the form text and shapes are composed in.
struct Mask {
  int width = 0, height = 0;
  std::vector<uint8_t> values;
  Mask() = default;
  Mask(int w, int h) : width(w), height(h), values(static_cast<size_t>(w) * h, 0) {}
  uint8_t get(int x, int y) const {
    return (x < 0 || y < 0 || x >= width || y >= height)
               ? 0
               : values[static_cast<size_t>(y) * width + x];
  }
  uint8_t& at(int x, int y) { return values[static_cast<size_t>(y) * width + x]; }
};

Mask dilated(const Mask& m, float radius);  // round structuring element, soft edge

}  // namespace media
