// Drawing helpers of the widgets: quads, line loops and points in the element's frame, queued in
// the batch.
#include "ui/ui_draw.h"

#include "gfx/batch.h"

namespace {

// The loop (0, 0), (0, h), (w, h), (w, 0) as four segments, corner i coloured colours[i].
void lineLoop(int w, int h, const zoColor* colours) {
  // The corners climb the left edge, cross the top and come down the right: for w = 10, h = 4 they
  // are (0, 0), (0, 4), (10, 4), (10, 0). A caller's colour array must follow this order.
  const float xs[4] = {0.0f, 0.0f, static_cast<float>(w), static_cast<float>(w)};
  const float ys[4] = {0.0f, static_cast<float>(h), static_cast<float>(h), 0.0f};
  for (int i = 0; i < 4; ++i) {
    // The modulo closes the loop: for i = 3 it gives j = 0, so the last segment runs along the
    // bottom from (w, 0) back to (0, 0).
    const int j = (i + 1) % 4;
    if (colours == nullptr) {
      batchLine(xs[i], ys[i], xs[j], ys[j]);
    } else {
      // Each colour goes in as a pointer to its first float, so r, g, b and a must stay adjacent
      // and in this order in zoColor.
      batchLineShaded(xs[i], ys[i], &colours[i].r, xs[j], ys[j], &colours[j].r);
    }
  }
}

}  // namespace

void setColor(const zoColor& c) {
  batchColor(c.r, c.g, c.b, c.a);
}

const zoColor& buttonStateColor(bool hovered, bool pressed) {
  // Pressed is tested before hovered because a held button is usually also under the mouse, and
  // the pressed fill has to win. The returned reference names a namespace constant, so it stays
  // valid after the call.
  if (pressed) return uiColors::BUTTON_FILL_PRESSED;
  if (hovered) return uiColors::BUTTON_FILL_HOVER;
  return uiColors::BUTTON_FILL;
}

void fillRect(int w, int h) {
  fillQuad(0, 0, w, h);
}

void outlineRect(int w, int h, float lineWidth) {
  // The width is batch state and is not restored here, so a later outlineRectCurrentWidth or
  // drawLine picks it up unless something sets another width in between.
  batchLineWidth(lineWidth);
  outlineRectCurrentWidth(w, h);
}

void outlineRectCurrentWidth(int w, int h) {
  lineLoop(w, h, nullptr);
}

void outlineRectCorners(int w, int h, float lineWidth, const zoColor corners[4]) {
  batchLineWidth(lineWidth);
  lineLoop(w, h, corners);
  // Immediate mode left the last corner's colour current.
  setColor(corners[3]);
}

void texturedRect(int w, int h, unsigned int texture, float u0, float v0, float u1, float v1) {
  batchTexturing(true);
  batchBindTexture(texture);
  batchQuad(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h), u0, v0, u1, v1);
}

void disableTexturing() {
  batchTexturing(false);
}

void fillQuad(int x0, int y0, int x1, int y1) {
  quadVertices(x0, y0, x1, y1);
}

void fillQuadShaded(int x0, int y0, int x1, int y1, const zoColor& atY0, const zoColor& atY1) {
  const float fx0 = static_cast<float>(x0), fy0 = static_cast<float>(y0);
  const float fx1 = static_cast<float>(x1), fy1 = static_cast<float>(y1);
  // The corners go round the perimeter, two per horizontal edge: the first two lie on y0 and take
  // atY0, the last two lie on y1 and take atY1. Swapping the middle pair would cross the quad's
  // edges. The zeros are texture coordinates, which a plain shaded quad has no use for.
  const zoBatchCorner corners[4] = {{fx0, fy0, 0.0f, 0.0f, atY0.r, atY0.g, atY0.b, atY0.a},
                                    {fx1, fy0, 0.0f, 0.0f, atY0.r, atY0.g, atY0.b, atY0.a},
                                    {fx1, fy1, 0.0f, 0.0f, atY1.r, atY1.g, atY1.b, atY1.a},
                                    {fx0, fy1, 0.0f, 0.0f, atY1.r, atY1.g, atY1.b, atY1.a}};
  batchQuadCorners(corners);
  // The corners carry their own colours, so the current colour is set separately; drawing that
  // follows without a setColor continues in atY1.
  setColor(atY1);
}

void quadVertices(int x0, int y0, int x1, int y1) {
  batchPlainQuad(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
                 static_cast<float>(y1));
}

void drawLine(int x0, int y0, int x1, int y1) {
  batchLine(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
            static_cast<float>(y1));
}

void setLineWidth(float width) {
  batchLineWidth(width);
}

void setPointSize(float size) {
  batchPointSize(size);
}

void pointVertex(float x, float y) {
  batchPoint(x, y);
}
