// The sheets drawn the way the game draws them, in a real OpenGL context, read back: every
// atlas cell comes out upright and unmirrored, and the button and logo pictures stand upright
// in image-button quads.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "game/world/assets.h"
#include "game/world/objects.h"
#include "gfx/batch.h"
#include "tests/support/gl_window.h"
#include "tools/mediagen/generators.h"
#include "tools/mediagen/image.h"

namespace {

constexpr int SIZE = 64;

class MediaDraw : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    window_ = new TestGlWindow(SIZE, SIZE);
    if (!window_->ok()) return;
    initAudio();
    loadGameAssets();  // the game's own atlas, textures loaded by the game's loaders
    loadButtonTexture();
  }
  static void TearDownTestSuite() {
    if (window_->ok()) shutdownAudio();
    delete window_;
  }
  void SetUp() override {
    if (!window_->ok()) GTEST_SKIP() << "no OpenGL context";
    glViewport(0, 0, SIZE, SIZE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4f(1, 1, 1, 1);
  }
  static TestGlWindow* window_;
};
TestGlWindow* MediaDraw::window_ = nullptr;

// Read-back picture, row 0 at the top like the source pictures.
media::Image readBackUpright() {
  std::vector<uint8_t> rgba = std::vector<uint8_t>(SIZE * SIZE * 4);
  flushBatch();
  glReadPixels(0, 0, SIZE, SIZE, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  media::Image img(SIZE, SIZE);
  for (int y = 0; y < SIZE; ++y)
    for (int x = 0; x < SIZE; ++x) {
      const uint8_t* p = &rgba[((SIZE - 1 - y) * SIZE + x) * 4];
      img.at(x, y) = media::rgb(p[0], p[1], p[2]);
    }
  return img;
}

// The source picture as it should appear over black, scaled to the window.
media::Image expectedOverBlack(const std::string& sprite) {
  media::Image art;
  std::string error;
  EXPECT_TRUE(media::loadSprite(MEDIAGEN_ASSETS, sprite, art, error)) << error;
  media::Image out(SIZE, SIZE, media::rgb(0, 0, 0));
  if (art.width() == 0) return out;
  out.over(media::scaledNearest(art, SIZE / art.width()), 0, 0);
  return out;
}

enum class Flip { None, Vertical, Horizontal };

double meanDifference(const media::Image& a, const media::Image& b, Flip flip) {
  double sum = 0;
  for (int y = 0; y < SIZE; ++y)
    for (int x = 0; x < SIZE; ++x) {
      int bx = flip == Flip::Horizontal ? SIZE - 1 - x : x;
      int by = flip == Flip::Vertical ? SIZE - 1 - y : y;
      const media::Rgba &p = a.at(x, y), &q = b.at(bx, by);
      sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
    }
  return sum / (SIZE * SIZE * 3);
}

TEST_F(MediaDraw, EveryAtlasPictureDrawsUpright) {
  const struct {
    const char* sprite;
    const zoTexCell& cell;
  } cells[] = {
      {"player_tank", gCellPlayerTank},
      {"steel_block", gCellSolid},
      {"brick", gCellBrick},
      {"brick_damaged", gCellBrickDamaged},
      {"enemy_fast", gCellEnemyFast},
      {"enemy_heavy", gCellEnemySlow},
      {"flag", gCellFlag},
      {"generator", gCellGen},
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(c.sprite);
    glClear(GL_COLOR_BUFFER_BIT);
    drawCellQuad(0, 0, 1, 1, c.cell);
    media::Image drawn = readBackUpright(), expected = expectedOverBlack(c.sprite);
    double upright = meanDifference(drawn, expected, Flip::None);
    EXPECT_LT(upright, 12.0);
    // Wherever the picture differs from its own mirror image, the drawing must match the
    // picture better than the mirror image.
    for (Flip flip : {Flip::Vertical, Flip::Horizontal}) {
      double asymmetry = meanDifference(expected, expected, flip);
      if (asymmetry > 3.0 * upright + 4.0) {
        EXPECT_LT(upright, meanDifference(drawn, expected, flip) * 0.5)
            << (flip == Flip::Vertical ? "upside down" : "mirrored");
      }
    }
  }
}

// An image button's quad puts (u0, v0) at its bottom-left and (u0, v1) at its top-left.
void drawLikeAnImageButton(unsigned int texture, float u0, float v0, float u1, float v1) {
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBegin(GL_QUADS);
  glTexCoord2f(u0, v0);
  glVertex2f(0, 0);
  glTexCoord2f(u0, v1);
  glVertex2f(0, 1);
  glTexCoord2f(u1, v1);
  glVertex2f(1, 1);
  glTexCoord2f(u1, v0);
  glVertex2f(1, 0);
  glEnd();
}

struct Halves {
  double top = 0, bottom = 0;
};

template <typename Measure>
Halves measureHalves(const media::Image& img, Measure measure) {
  Halves h;
  for (int y = 0; y < SIZE; ++y)
    for (int x = 0; x < SIZE; ++x) (y < SIZE / 2 ? h.top : h.bottom) += measure(img.at(x, y));
  return h;
}

// Markers: the button plates catch the light along their upper edge, and the logo's red
// ribbon runs below the title.
TEST_F(MediaDraw, ButtonAndLogoPicturesStandUpright) {
  auto brightness = [](const media::Rgba& c) { return c.r + c.g + c.b; };
  const float buttonRows[][2] = {
      {0.875f, 1.0f}, {0.75f, 0.875f}, {0.625f, 0.75f}, {0.5f, 0.625f}, {0.375f, 0.5f}};
  for (const auto& rows : buttonRows)
    for (float u0 : {0.0f, 0.5f}) {
      SCOPED_TRACE(rows[0]);
      glClear(GL_COLOR_BUFFER_BIT);
      // Only the plate's left end, where no caption covers the bevel.
      drawLikeAnImageButton(gTexButtons, u0 + 0.01f, rows[0], u0 + 0.05f, rows[1]);
      Halves h = measureHalves(readBackUpright(), brightness);
      EXPECT_GT(h.top, h.bottom * 1.1);
    }
  glClear(GL_COLOR_BUFFER_BIT);
  drawLikeAnImageButton(gTexLogo, 0.0f, 0.5f, 1.0f, 1.0f);
  auto redness = [](const media::Rgba& c) { return c.r > 120 && c.g < 80 && c.b < 80 ? 1.0 : 0.0; };
  Halves red = measureHalves(readBackUpright(), redness);
  EXPECT_GT(red.bottom, 20.0);
  EXPECT_GT(red.bottom, red.top * 4);
}

}  // namespace
