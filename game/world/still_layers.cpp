// The still layers of the play field, kept as a copy of their pixels between changes.
//
// Index
//   What the layers depend on
//   The copy
//   Showing the layers
#include "game/world/still_layers.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/window.h"
#include "game/world/assets.h"
#include "game/world/level_map.h"
#include "gfx/batch.h"

namespace {

// ---------------------------------------------------------------------------------------------
// What the layers depend on: with the same record the layers give the same pixels.
// ---------------------------------------------------------------------------------------------
constexpr float MARBLE_LEFT = -64.0f, MARBLE_RIGHT = 64.0f;  // the marble quad, field units
constexpr float MARBLE_BOTTOM = 0.0f, MARBLE_TOP = 64.0f;

struct LayerInputs {
  GLint viewport[4];
  GLfloat projection[16];
  GLfloat modelView[16];
  unsigned int textures[4];
  zoTexCell blocks[3];
  uint8_t map[MAP_CELLS];
};

void readInputs(LayerInputs& in) {
  std::memset(&in, 0, sizeof in);
  glGetIntegerv(GL_VIEWPORT, in.viewport);
  glGetFloatv(GL_PROJECTION_MATRIX, in.projection);
  glGetFloatv(GL_MODELVIEW_MATRIX, in.modelView);
  in.textures[0] = gTexMarble;
  in.textures[1] = gTexLevel0;
  in.textures[2] = gTexLevel1;
  in.textures[3] = gTexTanks;
  in.blocks[0] = gCellSolid;
  in.blocks[1] = gCellBrick;
  in.blocks[2] = gCellBrickDamaged;
  std::memcpy(in.map, gMap, sizeof in.map);
}

bool sameInputs(const LayerInputs& a, const LayerInputs& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Column-major 4 x 4 product applied to (x, y, 0, 1); the x and y of the result.
void transform(const GLfloat* m, float x, float y, float& outX, float& outY) {
  outX = m[0] * x + m[4] * y + m[12];
  outY = m[1] * x + m[5] * y + m[13];
}

// The copy holds what the layers drew and nothing of the cleared frame beneath only when the
// opaque marble fills the viewport; that needs a camera without rotation or perspective, too.
bool marbleFillsView(const LayerInputs& in) {
  GLfloat m[16];
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += in.projection[k * 4 + row] * in.modelView[column * 4 + k];
      m[column * 4 + row] = sum;
    }
  }
  const bool flat = m[1] == 0.0f && m[4] == 0.0f && m[3] == 0.0f && m[7] == 0.0f && m[15] == 1.0f &&
                    m[0] != 0.0f && m[5] != 0.0f;
  if (!flat) return false;
  float x0, y0, x1, y1;
  transform(m, MARBLE_LEFT, MARBLE_BOTTOM, x0, y0);
  transform(m, MARBLE_RIGHT, MARBLE_TOP, x1, y1);
  const bool coversX = (x0 <= -1.0f && x1 >= 1.0f) || (x1 <= -1.0f && x0 >= 1.0f);
  const bool coversY = (y0 <= -1.0f && y1 >= 1.0f) || (y1 <= -1.0f && y0 >= 1.0f);
  return coversX && coversY;
}

// ---------------------------------------------------------------------------------------------
// The copy: a texture at least as large as the viewport, one texel per pixel.
// ---------------------------------------------------------------------------------------------
struct Copy {
  GLuint texture = 0;
  int width = 0, height = 0;          // the texture's size, powers of two
  bool valid = false;                 // holds the layers for `inputs`
  LayerInputs inputs;                 // what the copy was taken of
  LayerInputs lastFrame;              // what the layers of the last frame depended on
  unsigned int boundAfterLayers = 0;  // the texture the layers left bound
};
Copy gCopy;

int powerOfTwoAtLeast(int n) {
  int p = 1;
  while (p < n) p *= 2;
  return p;
}

bool makeRoom(int width, int height) {
  GLint maxSide = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
  if (width > maxSide || height > maxSide) return false;
  if (gCopy.texture != 0 && width <= gCopy.width && height <= gCopy.height) return true;
  if (gCopy.texture == 0) glGenTextures(1, &gCopy.texture);
  gCopy.width = powerOfTwoAtLeast(width);
  gCopy.height = powerOfTwoAtLeast(height);
  glBindTexture(GL_TEXTURE_2D, gCopy.texture);
  // The copy takes the drawing buffer's channels: copying a buffer without alpha into a texture
  // with alpha is refused by some implementations (WebGL).
  GLint alphaBits = 0;
  glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
  const GLint internal = alphaBits > 0 ? GL_RGBA8 : GL_RGB8;
  const GLenum format = alphaBits > 0 ? GL_RGBA : GL_RGB;
  glTexImage2D(GL_TEXTURE_2D, 0, internal, gCopy.width, gCopy.height, 0, format, GL_UNSIGNED_BYTE,
               nullptr);
  // One texel per pixel: nearest sampling copies them unchanged.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

void takeCopy(const LayerInputs& in) {
  flushBatch();
  const GLint* v = in.viewport;
  if (!makeRoom(v[2], v[3])) return;
  glBindTexture(GL_TEXTURE_2D, gCopy.texture);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, v[0], v[1], v[2], v[3]);
  gCopy.inputs = in;
  gCopy.boundAfterLayers = batchBoundTexture();
  gCopy.valid = true;
}

// One opaque quad, texel for pixel, with no blending, alpha test or filtering. The rendering
// state afterwards is the one the field's layers leave.
// The part of the copy under the window pixels x0..x1, y0..y1 (clamped to the viewport), texel
// for pixel.
void restoreRect(int x0, int y0, int x1, int y1) {
  const GLint* v = gCopy.inputs.viewport;
  x0 = std::max(x0, v[0]);
  y0 = std::max(y0, v[1]);
  x1 = std::min(x1, v[0] + v[2]);
  y1 = std::min(y1, v[1] + v[3]);
  if (x0 >= x1 || y0 >= y1) return;
  const float w = static_cast<float>(gCopy.width), h = static_cast<float>(gCopy.height);
  const float u0 = static_cast<float>(x0 - v[0]) / w, u1 = static_cast<float>(x1 - v[0]) / w;
  const float t0 = static_cast<float>(y0 - v[1]) / h, t1 = static_cast<float>(y1 - v[1]) / h;
  const float fx0 = static_cast<float>(x0), fy0 = static_cast<float>(y0);
  const float fx1 = static_cast<float>(x1), fy1 = static_cast<float>(y1);
  const float xy[8] = {fx0, fy0, fx1, fy0, fx1, fy1, fx0, fy1};
  const float uv[8] = {u0, t0, u1, t0, u1, t1, u0, t1};
  batchQuadPoints(xy, uv);
}

// Draws from the copy the whole viewport, or only the rects given (count >= 0).
void showCopy(const zoPixelRect* rects, int count) {
  const GLint* v = gCopy.inputs.viewport;
  const float x0 = static_cast<float>(v[0]), y0 = static_cast<float>(v[1]);
  const float x1 = x0 + static_cast<float>(v[2]), y1 = y0 + static_cast<float>(v[3]);

  flushBatch();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  batchTexturing(true);
  batchBindTexture(gCopy.texture);
  batchTextureMode(TEXTURE_REPLACE);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(x0, x1, y0, y1, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  if (count < 0) {
    restoreRect(v[0], v[1], v[0] + v[2], v[1] + v[3]);
  } else {
    for (int i = 0; i < count; ++i) restoreRect(rects[i].x0, rects[i].y0, rects[i].x1, rects[i].y1);
  }
  flushBatch();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);

  batchTextureMode(TEXTURE_MODULATE);
  glEnable(GL_BLEND);
  glEnable(GL_ALPHA_TEST);
  batchBindTexture(gCopy.boundAfterLayers);
  // What the grid lines and the blocks leave behind them.
  batchLineWidth(1.0f);
  glEnable(GL_DEPTH_TEST);
  batchPointSize(6.0f);
  batchColor(1.0f, 1.0f, 1.0f, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Restoring only what the last frame drew over. Where the back buffer keeps the last frame's
// pixels across the swap, the frame after a complete picture of the layers needs from the copy
// only the pixels that everything drawn after the layers touched (the batch's record); the rest
// still shows the layers. Whether the buffer keeps them is proved once for every size: a marker
// pixel one step of blue away from what the layers drew there, read back in the next frame.
// ---------------------------------------------------------------------------------------------
struct Redraw {
  bool recording = false;
  uint32_t recordFrame = 0;  // batchFramesShown() when the record started
  LayerInputs recordInputs;  // the layers the recorded frame showed
  int provenWidth = -1, provenHeight = -1;
  bool keeps = false;  // for the proven size
  bool probing = false;
  GLint probeX = 0, probeY = 0;
  uint8_t marker[4] = {0, 0, 0, 0};
  zoPixelRect rects[BATCH_RECT_CAPACITY];
};
Redraw gRedraw;

bool fullRedrawAsked() {
  static const bool full = [] {
    const char* drawing = std::getenv("IRONFLAG_FIELD_DRAWING");
    return drawing != nullptr && std::strcmp(drawing, "full") == 0;
  }();
  return full;
}

bool coversWindow(const LayerInputs& in) {
  const GLint* v = in.viewport;
  return v[0] == 0 && v[1] == 0 && v[2] == static_cast<GLint>(gClientWidth) &&
         v[3] == static_cast<GLint>(gClientHeight) && marbleFillsView(in);
}

void readPixel(GLint x, GLint y, uint8_t rgba[4]) {
  flushBatch();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

// The marker: the layers' pixel at the viewport's corner with its lowest bit of blue turned,
// drawn exactly (no blending, no texture) while the record runs, so that the next frame restores
// it with the rest.
void placeMarker(const LayerInputs& in) {
  gRedraw.probeX = in.viewport[0];
  gRedraw.probeY = in.viewport[1];
  readPixel(gRedraw.probeX, gRedraw.probeY, gRedraw.marker);
  gRedraw.marker[2] ^= 1u;
  const zoBatchState drawing = batchState();
  const GLboolean blend = glIsEnabled(GL_BLEND), alphaTest = glIsEnabled(GL_ALPHA_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(in.viewport[0], in.viewport[0] + in.viewport[2], in.viewport[1],
          in.viewport[1] + in.viewport[3], -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  batchTexturing(false);
  batchPointSize(1.0f);
  batchColor(gRedraw.marker[0] / 255.0f, gRedraw.marker[1] / 255.0f, gRedraw.marker[2] / 255.0f,
             1.0f);
  batchPoint(static_cast<float>(gRedraw.probeX) + 0.5f, static_cast<float>(gRedraw.probeY) + 0.5f);
  flushBatch();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  if (blend) glEnable(GL_BLEND);
  if (alphaTest) glEnable(GL_ALPHA_TEST);
  setBatchState(drawing);
  gRedraw.probing = true;
  gRedraw.provenWidth = in.viewport[2];
  gRedraw.provenHeight = in.viewport[3];
  gRedraw.keeps = false;
}

// How many recorded rects hold the pixel.
int rectsHolding(GLint x, GLint y) {
  int holding = 0;
  for (int i = 0; i < batchRecordCount(); ++i) {
    const zoPixelRect& r = batchRecord()[i];
    if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) ++holding;
  }
  return holding;
}

// The frame after the marker: the buffer keeps its pixels if the marker is still there. When
// something else was drawn over it (the record says so), or a frame came between, nothing is
// proved and the next complete picture places the marker again.
void readMarker() {
  if (!gRedraw.probing) return;
  gRedraw.probing = false;
  const bool followed = gRedraw.recording && batchRecordComplete() &&
                        gRedraw.recordFrame + 1 == batchFramesShown() &&
                        rectsHolding(gRedraw.probeX, gRedraw.probeY) == 1;
  if (!followed) {
    gRedraw.provenWidth = gRedraw.provenHeight = -1;
    return;
  }
  uint8_t now[4];
  readPixel(gRedraw.probeX, gRedraw.probeY, now);
  gRedraw.keeps =
      now[0] == gRedraw.marker[0] && now[1] == gRedraw.marker[1] && now[2] == gRedraw.marker[2];
}

// A complete picture of the layers has just been drawn: record what covers it from here on. Only
// the copy is ever restored in part, so only a frame that showed it proves the buffer.
void startRecording(const LayerInputs& in, bool fromCopy) {
  gRedraw.recording = false;
  if (fullRedrawAsked() || !coversWindow(in)) {
    stopBatchRecord();
    return;
  }
  startBatchRecord();
  gRedraw.recording = true;
  gRedraw.recordFrame = batchFramesShown();
  gRedraw.recordInputs = in;
  const bool proven =
      in.viewport[2] == gRedraw.provenWidth && in.viewport[3] == gRedraw.provenHeight;
  if (!proven && fromCopy && !gRedraw.probing) placeMarker(in);
}

// The rects to restore, or -1 when the whole copy is to be shown.
int rectsToRestore(const LayerInputs& in) {
  const bool usable = gRedraw.recording && batchRecordComplete() &&
                      gRedraw.recordFrame + 1 == batchFramesShown() && gRedraw.keeps &&
                      in.viewport[2] == gRedraw.provenWidth &&
                      in.viewport[3] == gRedraw.provenHeight && coversWindow(in) &&
                      sameInputs(in, gRedraw.recordInputs);
  stopBatchRecord();
  gRedraw.recording = false;
  if (!usable) return -1;
  const int count = batchRecordCount();
  std::copy(batchRecord(), batchRecord() + count, gRedraw.rects);
  return count;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Showing the layers
// ---------------------------------------------------------------------------------------------
bool stillLayersDrawnDirectly() {
  static const bool direct = [] {
    const char* drawing = std::getenv("IRONFLAG_FIELD_DRAWING");
    return drawing != nullptr && std::strcmp(drawing, "direct") == 0;
  }();
  return direct;
}

bool stillLayersCoverWindow() {
  if (stillLayersDrawnDirectly()) return false;
  static LayerInputs now;  // large: kept out of the stack
  readInputs(now);
  const GLint* v = now.viewport;
  const bool wholeWindow = v[0] == 0 && v[1] == 0 && v[2] == static_cast<GLint>(gClientWidth) &&
                           v[3] == static_cast<GLint>(gClientHeight);
  return wholeWindow && marbleFillsView(now);
}

void forgetStillLayers() {
  gCopy.valid = false;
}

// A copy is taken only of layers that stood still for two frames: while the camera moves during
// the intro or a stage scroll, every frame would otherwise pay for a copy nobody shows.
void showStillLayers(void (*drawLayers)()) {
  if (stillLayersDrawnDirectly()) {
    drawLayers();
    return;
  }
  static LayerInputs now;  // large: kept out of the stack
  readInputs(now);
  readMarker();
  if (gCopy.valid && sameInputs(now, gCopy.inputs)) {
    const int count = rectsToRestore(now);
    showCopy(gRedraw.rects, count);
    startRecording(now, true);
    return;
  }
  rectsToRestore(now);  // ends the record: the layers are drawn whole
  const bool stable = sameInputs(now, gCopy.lastFrame);
  gCopy.lastFrame = now;
  drawLayers();
  if (stable && marbleFillsView(now)) takeCopy(now);
  startRecording(now, false);
}
