// Widgets in a real OpenGL window: a full-window frameless panel holds the widgets under test,
// the routers deliver the input and each frame is the real UI pass, read back before any swap.
#pragma once

#include <GL/gl.h>

#include "app/main_loop.h"
#include "app/window.h"
#include "tests/support/gl_window.h"
#include "tests/ui/ui_fixture.h"

class WidgetTest : public UITest {
 protected:
  static constexpr int W = 320, H = 280;

  void SetUp() override {
    if (!window_.ok()) GTEST_SKIP() << "no OpenGL window (DISPLAY unset?)";
    UITest::SetUp();
    gClientWidth = W, gClientHeight = H;
    gTimeMs = 0;
    glEnable(GL_BLEND);  // as the window's start-up sets it
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, W, H);
    glClearColor(0, 0, 0, 1);
    panel = placed(new zoUIContainer(""), 0, 0, W, H);
    registerElement(panel);
    routeResize(W, H);
  }
  void TearDown() override {
    if (!window_.ok()) return;
    UITest::TearDown();
    gTimeMs = 0;
  }

  // Adds e to the panel at (x, y), w by h, in panel (= window) pixels.
  template <class E>
  E* add(E* e, int x, int y, int w, int h) {
    panel->addChild(placed(e, x, y, w, h));
    routeResize(W, H);
    return e;
  }
  void frame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawUI();
  }
  // Mouse at window pixels (x, y), y from the bottom; then a press on whatever is under it.
  static void pressAt(int x, int y) { routeMouseMove(x, y), routeLeftDown(x, y); }
  static void release() { routeLeftUp(gUIMouseX, gUIMouseY); }
  uint32_t pixel(int x, int y) const { return window_.pixel(x, y); }

  zoUIContainer* panel = nullptr;
  TestGlWindow window_{W, H};
};
