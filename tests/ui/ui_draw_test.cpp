// The UI pass and the widgets' drawing in a real OpenGL context, read back from the back buffer:
// state colours of panels and buttons, image-button cells, and the state the pass leaves.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "app/window.h"
#include "tests/support/gl_window.h"
#include "tests/ui/ui_fixture.h"
#include "ui/ui.h"

namespace {

constexpr int W = 200, H = 150;

// Channels are floats on the 0 to 255 scale, so blended values keep their fractions until the
// comparison.
struct Rgb {
  float r, g, b;
};

// Source-over blending of colour (r, g, b, a) onto dst, in 0..255.
Rgb over(float r, float g, float b, float a, Rgb dst = {0, 0, 0}) {
  // Half-opaque mid grey over black gives 0.5 * 0.5 * 255 = 63.75. A 0.7 grey border at alpha 0.8
  // over that gives 142.8 + 0.2 * 63.75 = 155.55.
  return {a * r * 255 + (1 - a) * dst.r, a * g * 255 + (1 - a) * dst.g,
          a * b * 255 + (1 - a) * dst.b};
}

class UIDraw : public UITest {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from here, so without a window neither the toolkit nor any GL state is
    // touched.
    if (!window_.ok()) GTEST_SKIP() << "no OpenGL window (DISPLAY unset?)";
    UITest::SetUp();
    gClientWidth = W, gClientHeight = H;
    // The blending the window's start-up sets.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, W, H);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    routeResize(W, H);
  }
  void TearDown() override {
    // TearDown runs even after a skipped SetUp, so it must not shut down a toolkit that was never
    // started.
    if (window_.ok()) UITest::TearDown();
  }

  // Pixel y counts from the bottom. The tolerance of 2 absorbs rounding in the blending and in the
  // 8-bit buffer.
  void expectPixel(int x, int y, Rgb expected, const char* what) const {
    const uint32_t p = window_.pixel(x, y);
    EXPECT_NEAR(red(p), expected.r, 2) << what << " at " << x << "," << y;
    EXPECT_NEAR(green(p), expected.g, 2) << what << " at " << x << "," << y;
    EXPECT_NEAR(blue(p), expected.b, 2) << what << " at " << x << "," << y;
  }
  void redraw() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawUI();
  }

  TestGlWindow window_{W, H};
};

TEST_F(UIDraw, PanelBorderShowsHoverAndFocusWithFocusWinning) {
  // The panel covers x 20 to 119 and y 20 to 99, so (70, 60) is inside it and (10, 60) is outside.
  zoUIContainer* panel = placed(new zoUIContainer(""), 20, 20, 100, 80);
  // Containers start frameless, and a frameless one would draw neither fill nor border.
  panel->frameless = 0;
  registerElement(panel);
  routeResize(W, H);
  const Rgb fill = over(0.5f, 0.5f, 0.5f, 0.5f);
  struct Case {
    const char* what;
    void (*input)();
    Rgb border;
  } cases[] = {
      {"at rest", [] {}, over(0.7f, 0.7f, 0.7f, 0.8f, fill)},
      {"hovered", [] { routeMouseMove(60, 60); }, over(0.9f, 0.9f, 1.0f, 0.9f, fill)},
      {"hovered and focused", [] { routeLeftDown(gUIMouseX, gUIMouseY); },
       over(0.2f, 0.3f, 0.6f, 0.8f, fill)},
      {"focused only", [] { routeMouseMove(180, 140); }, over(0.2f, 0.3f, 0.6f, 0.8f, fill)},
  };
  // The cases share one panel and their order matters: the press reuses the hover position, and
  // the last move takes the mouse away while the focus stays.
  for (const Case& c : cases) {
    c.input();
    redraw();
    expectPixel(20, 60, c.border, c.what);  // the left edge, under the 2-pixel line
    expectPixel(70, 60, fill, c.what);
    expectPixel(10, 60, {0, 0, 0}, c.what);
  }
}

TEST_F(UIDraw, AFramelessPanelDrawsOnlyItsChildren) {
  zoUIContainer* panel = placed(new zoUIContainer(""), 20, 20, 100, 80);
  // The child's offset is relative to the panel: 20 + 10 puts it at 30 to 59 on both axes, with
  // (45, 45) in its middle.
  panel->addChild(placed(new zoButton(""), 10, 10, 30, 30));
  registerElement(panel);
  routeResize(W, H);
  redraw();
  expectPixel(70, 60, {0, 0, 0}, "panel ground");
  expectPixel(45, 45, over(1, 1, 1, 0.4f), "button inside, at its panel's offset");
}

TEST_F(UIDraw, ButtonFillFollowsHoverAndPressAndTheBevelIsRaised) {
  zoButton* button = placed(new zoButton(""), 40, 40, 60, 40);
  registerElement(button);
  routeResize(W, H);
  struct Case {
    const char* what;
    void (*input)();
    Rgb fill;
  } cases[] = {
      {"at rest", [] {}, over(1, 1, 1, 0.4f)},
      {"hovered", [] { routeMouseMove(70, 60); }, over(1, 1, 1, 0.7f)},
      {"hovered and pressed", [] { routeLeftDown(gUIMouseX, gUIMouseY); },
       over(0.6f, 0.6f, 0.6f, 0.7f)},
      {"released", [] { routeLeftUp(gUIMouseX, gUIMouseY); }, over(1, 1, 1, 0.7f)},
  };
  // State carries over from case to case. Pressing darkens the fill from 178.5 to 0.6 * 0.7 * 255
  // = 107.1 per channel, and the release must bring 178.5 back because the mouse is still over the
  // button.
  for (const Case& c : cases) {
    c.input();
    redraw();
    expectPixel(70, 60, c.fill, c.what);
  }
  // The bevel: near white at the top-left corner, near the darkest at the bottom-right.
  const uint32_t topLeft = window_.pixel(41, 79), bottomRight = window_.pixel(98, 40);
  // The last case left the button hovered with a fill of about 178, so these bounds need one
  // corner lighter than the fill and the other much darker.
  EXPECT_GT(red(topLeft), 200);
  EXPECT_LT(red(bottomRight), 90);
}

TEST_F(UIDraw, ImageButtonShowsItsHoverCellAndPressChangesOnlyTheOutline) {
  // A two-texel sheet: red on the left half, green on the right.
  GLuint sheet;
  const uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255};
  glGenTextures(1, &sheet);
  glBindTexture(GL_TEXTURE_2D, sheet);
  // The default minifying filter expects mipmaps, which this texture lacks. Nearest sampling also
  // keeps red and green from mixing at the seam.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  // Replace mode passes the texel through without multiplying it by the current colour.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

  zoUIContainer* panel = placed(new zoUIContainer(""), 0, 0, W, H);
  registerElement(panel);
  zoImageButton* b = createImageButton(panel, 40, 0, 40, 0, 60, 0, 40, 0, "caption");
  // Each cell is a texture and two corners in texture coordinates: u 0 to 0.5 is the red texel,
  // 0.5 to 1 the green one.
  b->normalCell = {sheet, 0.0f, 0.0f, 0.5f, 1.0f};
  b->hoverCell = {sheet, 0.5f, 0.0f, 1.0f, 1.0f};
  EXPECT_EQ(b->frameless, 1);
  EXPECT_EQ(b->parent, panel);
  EXPECT_EQ(b->id, 1);
  routeResize(W, H);

  redraw();
  expectPixel(70, 60, {255, 0, 0}, "normal cell");
  expectPixel(42, 42, {255, 0, 0}, "frameless: no outline, no caption");
  routeMouseMove(70, 60);
  redraw();
  expectPixel(70, 60, {0, 255, 0}, "hover cell");
  routeLeftDown(gUIMouseX, gUIMouseY);
  redraw();
  expectPixel(70, 60, {0, 255, 0}, "pressed: same image");

  // The button is still pressed from the step above. With the frame on, the outline blends over
  // the green image: green becomes 107.1 + 0.3 * 255 = 183.6.
  b->frameless = 0;
  b->text[0] = '\0';
  redraw();
  expectPixel(40, 60, over(0.6f, 0.6f, 0.6f, 0.7f, {0, 255, 0}), "pressed outline");
  routeLeftUp(gUIMouseX, gUIMouseY);
  redraw();
  expectPixel(40, 60, over(1, 1, 1, 0.7f, {0, 255, 0}), "hovered outline");
  glDeleteTextures(1, &sheet);
}

TEST_F(UIDraw, PlainElementsAndRectsAndInvisibleElements) {
  zoUIBase* plain = placed(new zoUIBase(""), 20, 20, 30, 30);
  zoRect* rect = placed(new zoRect("rect"), 80, 20, 30, 30);
  zoButton* hidden = placed(new zoButton(""), 140, 20, 30, 30);
  hidden->visible = false;
  registerElement(plain), registerElement(rect), registerElement(hidden);
  routeResize(W, H);
  redraw();
  expectPixel(35, 35, over(1, 1, 1, 0.25f), "plain");
  expectPixel(95, 35, {0, 0, 0}, "rect draws nothing");
  expectPixel(155, 35, {0, 0, 0}, "invisible");
  expectPixel(15, 15, over(1, 1, 1, 0.25f), "the registry's placeholder at (10, 10)");
  routeMouseMove(35, 35);
  redraw();
  expectPixel(35, 35, over(1, 1, 1, 0.5f), "plain, hovered");
  routeMouseMove(95, 35);
  EXPECT_TRUE(rect->hovered) << "a rect is hit like any element";
  routeMouseMove(155, 35);
  // Index 0 is the placeholder's slot, which the hover falls back to when nothing else is hit.
  EXPECT_EQ(gUIHoverIndex, 0) << "an invisible element is never hit";
}

TEST_F(UIDraw, ThePassRestoresMatricesAndDepthState) {
  registerElement(placed(new zoButton(""), 10, 10, 20, 20));
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // A frustum and a translation differ from identity and from a flat 2D projection, so matrices
  // left behind by the pass would show.
  glFrustum(-1, 1, -1, 1, 1, 100);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(1, 2, 3);
  GLfloat projection[16], modelview[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  glEnable(GL_LIGHTING);
  drawUI();
  GLfloat after[16];
  glGetFloatv(GL_PROJECTION_MATRIX, after);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(after[i], projection[i]);
  glGetFloatv(GL_MODELVIEW_MATRIX, after);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(after[i], modelview[i]);
  // The variables start at values the checks reject, so a query that wrote nothing would fail.
  GLint mode = 0;
  GLboolean depthWrites = GL_FALSE;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  EXPECT_EQ(mode, GL_MODELVIEW);
  EXPECT_TRUE(depthWrites);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  // Lighting was switched on before the pass and is expected off afterwards: this state is not
  // restored.
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
}

TEST_F(UIDraw, LabelsDrawTheirTextAndSetNumberPrints) {
  zoLabel label("x");
  struct Case {
    void (*set)(zoLabel&);
    const char* text;
  } cases[] = {
      {[](zoLabel& l) { l.setNumber(3.14159f); }, "3.14"},
      {[](zoLabel& l) { l.setNumber(2.5f); }, "2.50"},
      {[](zoLabel& l) { l.setNumber(-7); }, "-7"},
      {[](zoLabel& l) { l.setNumber(2147483647); }, "2147483647"},
      {[](zoLabel& l) { l.setNumber(-3.0e38f); }, nullptr},  // long, still within the text
  };
  // Floats print with two decimals and ints without any. The last case has no exact text, but its
  // long result stays in the label for the length check after the loop.
  for (const Case& c : cases) {
    c.set(label);
    if (c.text) {
      EXPECT_STREQ(label.text, c.text);
    }
  }
  EXPECT_LT(std::strlen(label.text), size_t(UI_TEXT_CAPACITY));
}

}  // namespace
