// Bitmap-font text. Each font is a 16 x 16 grid of glyph cells; code c sits in column c mod 16
// from the left and row c div 16 from the top of the image.
#include "gfx/text.h"

#include "gfx/batch.h"
#include "gfx/font.h"

namespace {

struct FontGeometry {
  unsigned int texture;
  int cell;        // cell side in pixels
  int side;        // texture side in pixels
  int lineHeight;  // pixels between the baselines of two lines
};

FontGeometry geometryOf(int font) {
  switch (font) {
    case 0:
      return {gFontTextures[0], 16, 256, 16};
    case 1:
      return {gFontTextures[1], 24, 512, 24};
    case 2:
      return {gFontTextures[2], 24, 512, 24};
    default:
      return {0, 16, 256, 16};
  }
}

const int* widthsOf(int font) {
  return (font >= 0 && font < FONT_COUNT) ? FONT_ADVANCE_WIDTHS[font] : FONT_ADVANCE_WIDTHS[0];
}

int widthOf(const int* widths, char c) {
  return widths[static_cast<unsigned char>(c)];
}

void addGlyphQuad(const FontGeometry& g, unsigned char c, int w, int x0, int y0) {
  const int col = c % 16, row = c / 16;
  const float s = static_cast<float>(g.side);
  const float leftU = static_cast<float>(col * g.cell) / s;
  const float rightU = static_cast<float>(col * g.cell + w + 1) / s;
  const float bottomV = 1.0f - static_cast<float>((row + 1) * g.cell) / s;
  const float topV = 1.0f - static_cast<float>(row * g.cell) / s;
  const float x1 = static_cast<float>(x0 + w + 1), y1 = static_cast<float>(y0 + g.lineHeight);
  const float fx0 = static_cast<float>(x0), fy0 = static_cast<float>(y0);
  const float xy[8] = {fx0, fy0, x1, fy0, x1, y1, fx0, y1};
  const float uv[8] = {leftU, bottomV, rightU, bottomV, rightU, topV, leftU, topV};
  batchQuadPoints(xy, uv);
}

}  // namespace

int drawText(const char* text, int font, int x, int y) {
  // Replace mode: the glyphs' colour and alpha come from the texture alone.
  batchTexturing(true);
  batchTextureMode(TEXTURE_REPLACE);
  const FontGeometry g = geometryOf(font);
  const int* widths = widthsOf(font);
  batchBindTexture(g.texture);
  int penX = 0, line = 0, total = 0;
  for (const char* p = text; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    const int w = widths[c];
    if (c != '\n' && c != '\r') addGlyphQuad(g, c, w, x + penX, y - line * g.lineHeight);
    total += w;
    penX += w;
    if (c == '\n') {
      ++line;
      penX = 0;
    }
  }
  batchTexturing(false);
  return total;
}

int textWidth(const char* text, int font, int maxChars) {
  const int* widths = widthsOf(font);
  int sum = 0;
  for (int i = 0; text[i] != '\0' && i < maxChars; ++i) sum += widthOf(widths, text[i]);
  return sum;
}

uint32_t caretHit(const char* text, int font, int offsetX) {
  // Walks the midpoints: before character i the sum is its left edge plus the larger half of
  // its width. The terminator's half is added only to stop the walk; it is taken off again.
  const int* widths = widthsOf(font);
  int sum = 0, previous = 0, i = 0, half = 0;
  char c;
  do {
    sum += previous / 2;
    c = text[i++];
    const int w = widthOf(widths, c);
    half = w - w / 2;
    sum += half;
    previous = w;
  } while (sum < offsetX && c != '\0');
  const uint32_t x = static_cast<uint32_t>(sum - half) & 0xFFFFu;
  const uint32_t index = static_cast<uint32_t>(i - 1) & 0xFFFFu;
  return x | (index << 16);
}
