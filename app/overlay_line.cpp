/*
 * Draws a text line by switching to a projection of one unit per pixel, drawing band and glyphs
 * through the batch, and then undoing its changes. The batch is flushed on both sides of the
 * switch, so that neither the caller's drawing nor the line's own is drawn under the other's
 * state.
 */
#include "app/overlay_line.h"

#include <GL/gl.h>

#include "gfx/batch.h"
#include "gfx/text.h"

namespace {

constexpr int LINE_FONT = 0;  // the 16-pixel font
constexpr int LINE_PADDING = 4;
constexpr int LINE_HEIGHT = 16;

// For text 100 wide at (8, 8) the band runs from (4, 4) to (112, 28).
void drawBand(int x, int y, int width) {
  batchTexturing(false);
  batchColor(1.0f, 1.0f, 1.0f, 0.8f);
  batchPlainQuad(static_cast<float>(x - LINE_PADDING), static_cast<float>(y - LINE_PADDING),
                 static_cast<float>(x + width + LINE_PADDING),
                 static_cast<float>(y + LINE_HEIGHT + LINE_PADDING));
}

}  // namespace

void drawOverlayLine(const char* text, OverlayCorner corner, int width, int height) {
  // What the line changes is put back afterwards, one setting at a time.
  flushBatch();
  const zoBatchState drawing = batchState();
  const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
  const GLboolean lighting = glIsEnabled(GL_LIGHTING);
  GLboolean depthWrites = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDepthMask(GL_FALSE);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // The origin is the bottom left corner and y grows upwards.
  glOrtho(0.0, static_cast<double>(width), 0.0, static_cast<double>(height), -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  const int textPixels = textWidth(text, LINE_FONT, OVERLAY_LINE_CAPACITY);
  int x = OVERLAY_LINE_MARGIN, y = OVERLAY_LINE_MARGIN;
  if (corner == OverlayCorner::TopRight) {
    // In an 800 x 600 area, text 100 wide starts at x = 692, y = 576.
    x = width - OVERLAY_LINE_MARGIN - textPixels;
    y = height - OVERLAY_LINE_MARGIN - LINE_HEIGHT;
  }
  drawBand(x, y, textPixels);
  drawText(text, LINE_FONT, x, y);
  // Has to come before the matrices are popped, while the pixel projection still applies.
  flushBatch();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  setBatchState(drawing);
  if (depthTest) glEnable(GL_DEPTH_TEST);
  if (lighting) glEnable(GL_LIGHTING);
  glDepthMask(depthWrites);
}
