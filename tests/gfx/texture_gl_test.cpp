// The texture loaders in a real OpenGL context: uploaded content read back with glGetTexImage,
// the upload settings, and filtering as drawn.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gfx/texture.h"
#include "tests/support/gl_window.h"

namespace {

// Checks the texture loaders by letting them upload into a real context and then asking OpenGL
// what it holds. The binding of GL_TEXTURE_2D is the state everything shares: a loader leaves its
// new texture bound, and the read-back helper queries whatever is bound, so it must run before
// another load or bind. Small files written to the temporary folder feed the loaders. The last
// test judges drawn pixels instead of stored texels.
struct Uploaded {
  // Width starts at -1 so that a query that wrote nothing differs from 0, which OpenGL reports for
  // a level without an image.
  GLint width = -1, internalFormat = 0, minFilter = 0, magFilter = 0, wrapS = 0, wrapT = 0;
  std::vector<uint8_t> rgba;
};

// Reads back the texture bound to GL_TEXTURE_2D.
Uploaded readBound() {
  Uploaded u;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &u.width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &u.internalFormat);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &u.minFilter);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &u.magFilter);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &u.wrapS);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &u.wrapT);
  if (u.width > 0) {
    // The height is taken to equal the width, so only square textures may be read: side 16 needs
    // 16 * 16 * 4 = 1024 bytes. Without an image the vector stays empty.
    u.rgba.resize(size_t(u.width) * u.width * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, u.rgba.data());
  }
  return u;
}

GLuint boundTexture() {
  GLint name = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
  return GLuint(name);
}

std::string writeFile(const char* name, const std::vector<uint8_t>& bytes) {
  std::string path = testing::TempDir() + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
}

class TextureGl : public testing::Test {
 protected:
  // A fatal failure here makes googletest skip the test body, so no OpenGL call runs without a
  // context.
  void SetUp() override { ASSERT_TRUE(window.ok()) << "needs a display (Xvfb)"; }
  // The pixel positions in the filtering test assume this 64 x 64 size.
  TestGlWindow window{64, 64};
};

TEST_F(TextureGl, PlaceholderQuarters) {
  GLuint texture = createDefaultTexture();
  EXPECT_NE(texture, 0u);
  EXPECT_EQ(boundTexture(), texture);
  Uploaded u = readBound();
  ASSERT_EQ(u.width, 16);
  EXPECT_EQ(u.internalFormat, GL_RGBA);
  EXPECT_EQ(u.minFilter, GL_LINEAR);
  EXPECT_EQ(u.magFilter, GL_LINEAR);
  EXPECT_EQ(u.wrapS, GL_REPEAT);
  struct Quarter {
    int row, column, value;
  };
  for (Quarter q : {Quarter{0, 0, 0}, Quarter{0, 8, 200}, Quarter{8, 0, 200}, Quarter{8, 8, 144}}) {
    for (int r = q.row; r < q.row + 8; ++r) {
      for (int c = q.column; c < q.column + 8; ++c) {
        const uint8_t* p = &u.rgba[(r * 16 + c) * 4];
        // Green and alpha share the quarter's value. The extra parentheses keep the commas inside
        // the braces from splitting the macro's arguments.
        ASSERT_EQ((std::array<int, 4>{p[0], p[1], p[2], p[3]}),
                  (std::array<int, 4>{0, q.value, 0, q.value}))
            << "row " << r << " column " << c;
      }
    }
  }
}

// Each loader: content as decoded, its internal format, filter and wrap from its flags.
TEST_F(TextureGl, LoadersUploadDecodedPixelsWithTheirSettings) {
  std::vector<uint8_t> bmp(54, 0);
  // Sixteen 3-byte pixels, each different, so a moved or swapped pixel shows up in the comparison.
  for (int i = 0; i < 16; ++i) bmp.insert(bmp.end(), {uint8_t(3 * i), uint8_t(100 + i), 255});
  std::vector<uint8_t> raw;
  for (int i = 0; i < 64; ++i) raw.push_back(uint8_t(i * 4));
  // Side 4, low byte first, then runs of a count and a four-byte colour: 10 + 6 = 16 pixels,
  // exactly 4 x 4.
  std::vector<uint8_t> tx2 = {4, 0, 0, 0, 10, 1, 2, 3, 4, 6, 5, 6, 7, 8};
  std::string bmpPath = writeFile("t.bmp", bmp), rawPath = writeFile("t.raw", raw),
              tx2Path = writeFile("t.tx2", tx2);

  // The expected pixels come from the decoders themselves, so this test covers reading the file
  // and uploading, not whether the decoding is right.
  zoPixels bmpPixels, rawPixels, tx2Pixels;
  decodeBmp(bmp.data(), bmp.size(), 4, 4, bmpPixels);
  decodeRaw(raw.data(), raw.size(), 4, rawPixels);
  decodeTx2(tx2.data(), tx2.size(), tx2Pixels);

  struct Case {
    const char* name;
    std::function<GLuint(uint8_t linear, uint8_t clamp)> load;
    const zoPixels& expected;
    GLint internalFormat;
  };
  const Case cases[] = {
      {"bmp", [&](uint8_t l, uint8_t c) { return loadBmpTexture(bmpPath.c_str(), 4, 4, l, c); },
       bmpPixels, GL_RGBA8},
      {"raw", [&](uint8_t l, uint8_t c) { return loadRawTexture(rawPath.c_str(), 4, l, c); },
       rawPixels, GL_RGBA8},
      {"tx2", [&](uint8_t l, uint8_t c) { return loadTx2Texture(tx2Path.c_str(), l, c); },
       tx2Pixels, GL_RGBA},
  };
  for (const Case& c : cases) {
    // Any non-zero byte counts as set.
    for (auto [linear, clamp] : {std::pair<uint8_t, uint8_t>{0, 0}, {7, 0}, {0, 9}, {1, 1}}) {
      // The pairs set each flag alone as well as both and neither, so a loader that swapped the
      // two would fail.
      GLuint texture = c.load(linear, clamp);
      EXPECT_EQ(boundTexture(), texture) << c.name;
      Uploaded u = readBound();
      ASSERT_EQ(u.width, 4) << c.name;
      EXPECT_EQ(u.internalFormat, c.internalFormat) << c.name;
      GLint filter = linear ? GL_LINEAR : GL_NEAREST, wrap = clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
      EXPECT_EQ(u.minFilter, filter) << c.name;
      EXPECT_EQ(u.magFilter, filter) << c.name;
      EXPECT_EQ(u.wrapS, wrap) << c.name;
      EXPECT_EQ(u.wrapT, wrap) << c.name;
      EXPECT_EQ(u.rgba, c.expected.rgba) << c.name;
    }
  }
}

// Files that give no image still give a distinct, bound texture name.
TEST_F(TextureGl, BadFilesGiveTexturesWithoutImage) {
  // The first four bytes give 4 * 256 = 1024 as the side.
  std::string tooLarge = writeFile("large.tx2", {0, 4, 0, 0, 255, 1, 2, 3, 4});
  // Long enough for a 4 x 4 picture, so the bad side is what is tested, not a short file.
  std::string bmp = writeFile("ok.bmp", std::vector<uint8_t>(54 + 48, 7));
  struct Case {
    const char* name;
    GLuint texture;
  };
  const Case cases[] = {
      {"missing bmp", loadBmpTexture("../no/such.bmp", 4, 0, 1, 0)},
      {"missing raw", loadRawTexture("../no/such.raw", 4, 1, 0)},
      {"missing tx2", loadTx2Texture("../no/such.tx2", 1, 0)},
      {"tx2 side above 512", loadTx2Texture(tooLarge.c_str(), 1, 0)},
      {"bmp side 0", loadBmpTexture(bmp.c_str(), 0, 0, 1, 0)},
      {"bmp negative side", loadBmpTexture(bmp.c_str(), -4, 0, 1, 0)},
  };
  std::vector<GLuint> seen;
  for (const Case& c : cases) {
    // All six loads have already run, so each texture has to be bound again before it is read.
    glBindTexture(GL_TEXTURE_2D, c.texture);
    // Name 0 is never a texture, so this also rules out a loader that returns 0.
    EXPECT_TRUE(glIsTexture(c.texture)) << c.name;
    EXPECT_EQ(readBound().width, 0) << c.name;
    for (GLuint other : seen) EXPECT_NE(c.texture, other) << c.name;
    seen.push_back(c.texture);
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A 2 x 2 black-and-white texture stretched over the window: nearest keeps four flat
// quarters, linear blends them towards the middle.
TEST_F(TextureGl, FilteringAsDrawn) {
  std::string path = writeFile(
      "checker.raw", {0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255});
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_TEXTURE_2D);
  // Replace mode shows the texel colour unchanged by the current colour.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  for (uint8_t linear : {0, 1}) {
    // Clamping matters for the corners: pixel 2 lies at 2.5 / 64 * 2 = 0.08 texels, below the
    // first texel's centre at 0.5, so with repeat the linear filter would mix in the opposite
    // edge.
    loadRawTexture(path.c_str(), 2, linear, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex2f(-1, -1);
    glTexCoord2f(1, 0), glVertex2f(1, -1);
    glTexCoord2f(1, 1), glVertex2f(1, 1);
    glTexCoord2f(0, 1), glVertex2f(-1, 1);
    glEnd();
    // Texture row 0 is at t = 0, the bottom of the window.
    EXPECT_LE(red(window.pixel(2, 2)), 2);
    EXPECT_GE(red(window.pixel(61, 2)), 253);
    EXPECT_GE(red(window.pixel(2, 61)), 253);
    EXPECT_LE(red(window.pixel(61, 61)), 2);
    // Pixel 30 lies at 30.5 / 64 * 2 = 0.95 texels. Nearest still picks the black texel 0, while
    // linear weighs the second texel 0.45 on each axis, giving 2 * 0.45 * 0.55 = 0.5 white, about
    // 126.
    int nearCentre = red(window.pixel(30, 30));
    if (linear) {
      EXPECT_GT(nearCentre, 60) << "linear blends across the quarter edges";
      EXPECT_LT(nearCentre, 195);
    } else {
      EXPECT_LE(nearCentre, 2);
    }
  }
  glDisable(GL_TEXTURE_2D);
}

}  // namespace
