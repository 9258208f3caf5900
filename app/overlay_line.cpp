#include "app/overlay_line.h"

#include <GL/gl.h>

#include "gfx/text.h"

namespace {

constexpr int LINE_FONT = 0;  // the 16-pixel font
constexpr int LINE_PADDING = 4;
constexpr int LINE_HEIGHT = 16;

void drawBand(int x, int y, int width) {
  glDisable(GL_TEXTURE_2D);
  glColor4f(1.0f, 1.0f, 1.0f, 0.8f);
  glBegin(GL_QUADS);
  glVertex2i(x - LINE_PADDING, y - LINE_PADDING);
  glVertex2i(x + width + LINE_PADDING, y - LINE_PADDING);
  glVertex2i(x + width + LINE_PADDING, y + LINE_HEIGHT + LINE_PADDING);
  glVertex2i(x - LINE_PADDING, y + LINE_HEIGHT + LINE_PADDING);
  glEnd();
}

}  // namespace

void drawOverlayLine(const char* text, OverlayCorner corner, int width, int height) {
  glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDepthMask(GL_FALSE);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0.0, static_cast<double>(width), 0.0, static_cast<double>(height), -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  const int textPixels = textWidth(text, LINE_FONT, OVERLAY_LINE_CAPACITY);
  int x = OVERLAY_LINE_MARGIN, y = OVERLAY_LINE_MARGIN;
  if (corner == OverlayCorner::TopRight) {
    x = width - OVERLAY_LINE_MARGIN - textPixels;
    y = height - OVERLAY_LINE_MARGIN - LINE_HEIGHT;
  }
  drawBand(x, y, textPixels);
  drawText(text, LINE_FONT, x, y);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopAttrib();
}
