// Drawing helpers of the widgets: immediate-mode quads and line loops in the element's frame.
#include "ui/ui_draw.h"

#include <GL/gl.h>

void setColor(const zoColor& c) {
  glColor4f(c.r, c.g, c.b, c.a);
}

const zoColor& buttonStateColor(bool hovered, bool pressed) {
  if (pressed) return uiColors::BUTTON_FILL_PRESSED;
  if (hovered) return uiColors::BUTTON_FILL_HOVER;
  return uiColors::BUTTON_FILL;
}

void fillRect(int w, int h) {
  glBegin(GL_QUADS);
  glVertex2i(0, 0);
  glVertex2i(0, h);
  glVertex2i(w, h);
  glVertex2i(w, 0);
  glEnd();
}

void outlineRect(int w, int h, float lineWidth) {
  glLineWidth(lineWidth);
  outlineRectCurrentWidth(w, h);
}

void outlineRectCurrentWidth(int w, int h) {
  glBegin(GL_LINE_LOOP);
  glVertex2i(0, 0);
  glVertex2i(0, h);
  glVertex2i(w, h);
  glVertex2i(w, 0);
  glEnd();
}

void outlineRectCorners(int w, int h, float lineWidth, const zoColor corners[4]) {
  glLineWidth(lineWidth);
  glBegin(GL_LINE_LOOP);
  setColor(corners[0]);
  glVertex2i(0, 0);
  setColor(corners[1]);
  glVertex2i(0, h);
  setColor(corners[2]);
  glVertex2i(w, h);
  setColor(corners[3]);
  glVertex2i(w, 0);
  glEnd();
}

void texturedRect(int w, int h, unsigned int texture, float u0, float v0, float u1, float v1) {
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBegin(GL_QUADS);
  glTexCoord2f(u0, v0);
  glVertex2i(0, 0);
  glTexCoord2f(u0, v1);
  glVertex2i(0, h);
  glTexCoord2f(u1, v1);
  glVertex2i(w, h);
  glTexCoord2f(u1, v0);
  glVertex2i(w, 0);
  glEnd();
}

void disableTexturing() {
  glDisable(GL_TEXTURE_2D);
}

void fillQuad(int x0, int y0, int x1, int y1) {
  beginQuads();
  quadVertices(x0, y0, x1, y1);
  endQuads();
}

void fillQuadShaded(int x0, int y0, int x1, int y1, const zoColor& atY0, const zoColor& atY1) {
  glBegin(GL_QUADS);
  setColor(atY0);
  glVertex2i(x0, y0);
  glVertex2i(x1, y0);
  setColor(atY1);
  glVertex2i(x1, y1);
  glVertex2i(x0, y1);
  glEnd();
}

void beginQuads() {
  glBegin(GL_QUADS);
}

void quadVertices(int x0, int y0, int x1, int y1) {
  glVertex2i(x0, y0);
  glVertex2i(x0, y1);
  glVertex2i(x1, y1);
  glVertex2i(x1, y0);
}

void endQuads() {
  glEnd();
}

void drawLine(int x0, int y0, int x1, int y1) {
  glBegin(GL_LINES);
  glVertex2i(x0, y0);
  glVertex2i(x1, y1);
  glEnd();
}

void setLineWidth(float width) {
  glLineWidth(width);
}

void setPointSize(float size) {
  glPointSize(size);
}

void beginPoints() {
  glBegin(GL_POINTS);
}

void pointVertex(float x, float y) {
  glVertex2f(x, y);
}

void endPoints() {
  glEnd();
}
