// Bitmap-font text: measuring and caret placement as tables, and drawing read back from a real
// frame through a probe font whose every texel says which glyph cell and which texel it is.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "gfx/batch.h"
#include "gfx/font.h"
#include "gfx/text.h"
#include "tests/support/gl_window.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Measuring
// ---------------------------------------------------------------------------------------------
TEST(TextWidth, SumsThePrefixAndStopsAtTheTerminator) {
  struct Case {
    const char* text;
    int font, maxChars, expected;
  } cases[] = {
      {"AB", 0, 0, 0},   {"AB", 0, 1, 9},   {"AB", 0, 2, 18},
      {"AB", 0, 99, 18}, {"", 0, 5, 0},     {"A\nB", 0, 3, 32},  // line feed is 14 wide
      {"AB", 1, 2, 22},  {"AB", 2, 2, 24},  {"\xFF", 0, 1, 8},   // byte 255, not -1
      {"AB", 7, 2, 18},  {"AB", -1, 2, 18},                      // unknown fonts: font 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(textWidth(c.text, c.font, c.maxChars), c.expected)
        << '"' << c.text << "\" font " << c.font << " max " << c.maxChars;
  }
}

TEST(CaretHit, GoesBeforeTheFirstCharacterWhoseMidpointIsReached) {
  struct Case {
    const char* text;
    int offsetX, x, index;
  } cases[] = {
      {"AB", -3, 0, 0}, {"AB", 0, 0, 0},   {"AB", 5, 0, 0},    {"AB", 6, 9, 1},
      {"AB", 14, 9, 1}, {"AB", 15, 18, 2}, {"AB", 500, 18, 2},  // the terminator never counts
      {"", 0, 0, 0},    {"", 40, 0, 0},    {"ii", 3, 4, 1},     // i is 4 wide: midpoint at 2
  };
  for (const Case& c : cases) {
    const uint32_t hit = caretHit(c.text, 0, c.offsetX);
    EXPECT_EQ(caretHitX(hit), c.x) << '"' << c.text << "\" at " << c.offsetX;
    EXPECT_EQ(caretHitIndex(hit), c.index) << '"' << c.text << "\" at " << c.offsetX;
  }
}

TEST(CaretHit, PacksTheXLowAndTheIndexHigh) {
  EXPECT_EQ(caretHit("AB", 0, 15), (2u << 16) | 18u);
}

// ---------------------------------------------------------------------------------------------
// Drawing, through a probe font: the texel at (u, v) of cell (col, row) holds red = the cell's
// character code, green = 8 * its column inside the cell, blue = 8 * its row inside the cell
// counted from the cell's bottom, alpha 255. Row c div 16 counts from the top of the image, so
// it covers v from 1 - (row + 1) / 16 to 1 - row / 16.
// ---------------------------------------------------------------------------------------------
class DrawText : public ::testing::Test {
 protected:
  static constexpr int W = 128, H = 96;

  void SetUp() override {
    if (!window_.ok()) GTEST_SKIP() << "no OpenGL window (DISPLAY unset?)";
    flushBatch();  // nothing an earlier test queued lands in this one's frame
    std::vector<uint8_t> texels(256 * 256 * 4);
    for (int t = 0; t < 256; ++t) {    // texel row, v = t / 256 from the bottom
      for (int s = 0; s < 256; ++s) {  // texel column
        const int row = 15 - t / 16, col = s / 16;
        uint8_t* p = &texels[(size_t(t) * 256 + s) * 4];
        p[0] = uint8_t(row * 16 + col);
        p[1] = uint8_t(8 * (s % 16));
        p[2] = uint8_t(8 * (t % 16));
        p[3] = 255;
      }
    }
    glGenTextures(1, &probe_);
    glBindTexture(GL_TEXTURE_2D, probe_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    gFontTextures[0] = probe_;

    glViewport(0, 0, W, H);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, W, 0, H, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_BLEND);
    glClearColor(0, 0, 1, 1);  // blue 255: no probe texel has it
    glClear(GL_COLOR_BUFFER_BIT);
  }
  void TearDown() override {
    flushBatch();
    if (probe_) glDeleteTextures(1, &probe_);
    gFontTextures[0] = 0;
  }

  // The probe texel drawn at a pixel: {code, column in cell, row in cell}; -1s on the ground.
  struct Texel {
    int code, column, row;
  };
  Texel texelAt(int x, int y) const {
    const uint32_t p = window_.pixel(x, y);
    if (blue(p) == 255) return {-1, -1, -1};
    return {red(p), green(p) / 8, blue(p) / 8};
  }
  void expectGlyph(char c, int x0, int y0, int w) const {
    for (int i = 0; i <= w; ++i) {
      for (int j : {0, 7, 15}) {
        Texel t = texelAt(x0 + i, y0 + j);
        EXPECT_EQ(t.code, c) << c << " pixel " << i << "," << j;
        EXPECT_EQ(t.column, i) << c << " pixel " << i << "," << j;
        EXPECT_EQ(t.row, j) << c << " pixel " << i << "," << j;
      }
    }
  }

  TestGlWindow window_{W, H};
  GLuint probe_ = 0;
};

TEST_F(DrawText, GlyphQuadsCoverTheCellFromItsLeftEdgeForTheAdvancePlusOne) {
  EXPECT_EQ(drawText("A", 0, 10, 40), 9);
  expectGlyph('A', 10, 40, 9);
  EXPECT_EQ(texelAt(20, 47).code, -1);  // a glyph is advance + 1 = 10 pixels wide
  EXPECT_EQ(texelAt(9, 47).code, -1);
  EXPECT_EQ(texelAt(12, 56).code, -1);  // and one line (16) high
}

TEST_F(DrawText, ALineFeedPutsTheNextGlyphOneLineBelowAtTheStart) {
  EXPECT_EQ(drawText("A\nB", 0, 10, 40), 9 + 14 + 9);
  expectGlyph('A', 10, 40, 9);
  expectGlyph('B', 10, 24, 9);
  EXPECT_EQ(texelAt(24, 30).code, -1);  // the line feed itself draws nothing
}

TEST_F(DrawText, ACarriageReturnAdvancesWithoutDrawing) {
  EXPECT_EQ(drawText("A\rB", 0, 10, 40), 9 + 14 + 9);
  expectGlyph('A', 10, 40, 9);
  for (int x = 20; x < 33; ++x) EXPECT_EQ(texelAt(x, 47).code, -1) << x;
  expectGlyph('B', 10 + 9 + 14, 40, 9);
}

TEST_F(DrawText, EmptyTextDrawsNothingAndLeavesReplaceModeTheFontBoundTexturingOff) {
  batchTextureMode(TEXTURE_MODULATE);
  batchTexturing(true);
  batchBindTexture(0);
  EXPECT_EQ(drawText("", 0, 10, 40), 0);
  EXPECT_EQ(texelAt(12, 45).code, -1);
  const zoBatchState state = batchState();
  EXPECT_EQ(state.mode, TEXTURE_REPLACE);
  EXPECT_EQ(state.texture, probe_);
  EXPECT_FALSE(state.texturing);
}

TEST_F(DrawText, TheCurrentColourHasNoEffect) {
  batchColor(0.0f, 1.0f, 0.0f, 0.5f);
  drawText("A", 0, 10, 40);
  expectGlyph('A', 10, 40, 9);
}

TEST_F(DrawText, AnUnknownFontBindsNoTextureAndMeasuresAsFontZero) {
  EXPECT_EQ(drawText("AB", 5, 10, 40), 18);
  EXPECT_EQ(batchBoundTexture(), 0u);
}

}  // namespace
