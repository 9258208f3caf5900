// The still layers of the play field, kept as a copy of their pixels between changes.
//
// Index
//   What the layers depend on
//   The copy
//   Showing the layers
#include "game/world/still_layers.h"

#include <GL/gl.h>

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
void showCopy() {
  const GLint* v = gCopy.inputs.viewport;
  const float s = static_cast<float>(v[2]) / static_cast<float>(gCopy.width);
  const float t = static_cast<float>(v[3]) / static_cast<float>(gCopy.height);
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
  const float xy[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
  const float uv[8] = {0.0f, 0.0f, s, 0.0f, s, t, 0.0f, t};
  batchQuadPoints(xy, uv);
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
  if (gCopy.valid && sameInputs(now, gCopy.inputs)) {
    showCopy();
    return;
  }
  const bool stable = sameInputs(now, gCopy.lastFrame);
  gCopy.lastFrame = now;
  drawLayers();
  if (stable && marbleFillsView(now)) takeCopy(now);
}
