// Bitmap-font text: drawing a string, measuring a prefix, and finding the caret nearest a pixel
// offset. Fonts are addressed by index: 0 the 16-pixel font, 1 the 24-pixel font, 2 the 24-pixel
// bold font. Widths come from the constant tables in gfx/font_widths.h.
//
// Any other font index draws with no texture bound (handle 0) on the 16-pixel grid, and all three
// operations measure it with font 0's widths, so text in an unknown font still lays out as the
// default font would.
#pragma once

#include <cstdint>

// Draws the zero-terminated string with its first line standing on y, starting at x (pixels in
// the current model-view space, y upwards). A line feed starts the next line 1 line height lower
// at x; line feeds and carriage returns draw nothing but still count their width. Returns the sum
// of the advance widths of every character. The glyphs are queued in the batch (gfx/batch.h),
// whose state it leaves with texturing off, replace mode and the font texture bound.
int drawText(const char* text, int font, int x, int y);

// The sum of the advance widths of the first characters of text, at most maxChars of them.
int textWidth(const char* text, int font, int maxChars);

// The caret nearest offsetX (pixels from the start of the text): it goes before the first
// character whose midpoint (left edge plus the larger half of its width) lies at or right of
// offsetX, else after the last character. Packed: caret x in the low 16 bits, the number of
// characters before the caret in the high 16 bits.
uint32_t caretHit(const char* text, int font, int offsetX);

inline int caretHitX(uint32_t hit) {
  return static_cast<int>(hit & 0xFFFFu);
}
inline int caretHitIndex(uint32_t hit) {
  return static_cast<int>(hit >> 16);
}
