// Queued drawing through client arrays: one glDrawArrays per run of the same state.
//
// Index
//   State and the queue
//   Runs
//   Drawing a run
//   State setters
//   Primitives
//   The CPU transform
#include "gfx/batch.h"

#include <GL/gl.h>

#include <cassert>
#include <cmath>
#include <numbers>

namespace {

// ---------------------------------------------------------------------------------------------
// State and the queue
// ---------------------------------------------------------------------------------------------
struct Vertex {
  float x, y, u, v;
  float r, g, b, a;
};

// Column-major 2-D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct Transform {
  float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;
};

enum Primitive : uint8_t { PRIMITIVE_TRIANGLES, PRIMITIVE_LINES, PRIMITIVE_POINTS };

// What a run's vertices are drawn with. Only what the primitive uses takes part: the point size
// only for points, the line width only for lines, the texture and its mode only when textured.
struct RunState {
  Primitive primitive = PRIMITIVE_TRIANGLES;
  bool textured = false;
  unsigned int texture = 0;
  zoTextureMode mode = TEXTURE_MODULATE;
  float size = 1.0f;

  bool operator==(const RunState&) const = default;
};

struct Batch {
  zoBatchState now;  // what immediate mode would hold as current
  Transform transforms[BATCH_TRANSFORM_DEPTH];
  int depth = 0;  // index of the current transform

  // The queue: one run.
  Vertex vertices[BATCH_VERTEX_CAPACITY];
  int count = 0;
  RunState run;
  int drawCalls = 0;
};
Batch gBatch;

struct Record {
  bool on = false;
  bool complete = false;
  int count = 0;
  zoPixelRect rects[BATCH_RECT_CAPACITY];
  uint32_t framesShown = 0;
};
Record gRecord;

Transform& current() {
  return gBatch.transforms[gBatch.depth];
}

// ---------------------------------------------------------------------------------------------
// Runs
// ---------------------------------------------------------------------------------------------
RunState stateFor(Primitive primitive) {
  RunState s;
  s.primitive = primitive;
  // Texture 0 has no image: desktop OpenGL draws the plain colour, so the batch does the same
  // with texturing off.
  s.textured = gBatch.now.texturing && gBatch.now.texture != 0;
  if (s.textured) {
    s.texture = gBatch.now.texture;
    s.mode = gBatch.now.mode;
  }
  if (primitive == PRIMITIVE_POINTS) s.size = gBatch.now.pointSize;
  if (primitive == PRIMITIVE_LINES) s.size = gBatch.now.lineWidth;
  return s;
}

// Room for n more vertices of the primitive in the current state: what is queued in another
// state, or what would not leave room, is drawn first.
Vertex* reserve(Primitive primitive, int n) {
  const RunState s = stateFor(primitive);
  if (gBatch.count > 0 && !(s == gBatch.run)) flushBatch();
  if (gBatch.count + n > BATCH_VERTEX_CAPACITY) flushBatch();
  gBatch.run = s;
  Vertex* out = &gBatch.vertices[gBatch.count];
  gBatch.count += n;
  return out;
}

void put(Vertex& out, float x, float y, float u, float v, const float* colour) {
  const Transform& t = current();
  out.x = t.a * x + t.c * y + t.tx;
  out.y = t.b * x + t.d * y + t.ty;
  out.u = u;
  out.v = v;
  out.r = colour[0];
  out.g = colour[1];
  out.b = colour[2];
  out.a = colour[3];
}

// ---------------------------------------------------------------------------------------------
// Drawing a run
// ---------------------------------------------------------------------------------------------
GLenum glMode(Primitive primitive) {
  switch (primitive) {
    case PRIMITIVE_LINES:
      return GL_LINES;
    case PRIMITIVE_POINTS:
      return GL_POINTS;
    default:
      return GL_TRIANGLES;
  }
}

void applyRunState(const RunState& s) {
  if (s.textured) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, s.texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE,
              s.mode == TEXTURE_REPLACE ? GL_REPLACE : GL_MODULATE);
  } else {
    glDisable(GL_TEXTURE_2D);
  }
  if (s.primitive == PRIMITIVE_POINTS) glPointSize(s.size);
  if (s.primitive == PRIMITIVE_LINES) glLineWidth(s.size);
}

// Window position of (x, y) through the matrix m and the viewport; false behind the eye.
bool toWindow(const GLfloat* m, const GLint* viewport, float x, float y, float& wx, float& wy) {
  const float cx = m[0] * x + m[4] * y + m[12], cy = m[1] * x + m[5] * y + m[13];
  const float cw = m[3] * x + m[7] * y + m[15];
  if (!(cw > 0.0f)) return false;
  wx = static_cast<float>(viewport[0]) + (cx / cw + 1.0f) * 0.5f * static_cast<float>(viewport[2]);
  wy = static_cast<float>(viewport[1]) + (cy / cw + 1.0f) * 0.5f * static_cast<float>(viewport[3]);
  return true;
}

// Adds the pixels each primitive of the run may touch to the record.
void recordRun() {
  GLfloat projection[16], modelView[16], m[16];
  GLint viewport[4];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
  glGetIntegerv(GL_VIEWPORT, viewport);
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += projection[k * 4 + row] * modelView[column * 4 + k];
      m[column * 4 + row] = sum;
    }
  }
  const Primitive primitive = gBatch.run.primitive;
  const int per = primitive == PRIMITIVE_TRIANGLES ? 6 : primitive == PRIMITIVE_LINES ? 2 : 1;
  // Widening: a pixel of rounding, and half a point's size or a line's width.
  const float widen = 1.0f + (primitive == PRIMITIVE_TRIANGLES ? 0.0f : gBatch.run.size * 0.5f);
  for (int first = 0; first + per <= gBatch.count; first += per) {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    for (int i = 0; i < per; ++i) {
      float wx, wy;
      const Vertex& v = gBatch.vertices[first + i];
      if (!toWindow(m, viewport, v.x, v.y, wx, wy)) {
        gRecord.complete = false;
        return;
      }
      if (i == 0 || wx < x0) x0 = wx;
      if (i == 0 || wx > x1) x1 = wx;
      if (i == 0 || wy < y0) y0 = wy;
      if (i == 0 || wy > y1) y1 = wy;
    }
    if (gRecord.count == BATCH_RECT_CAPACITY) {
      gRecord.complete = false;
      return;
    }
    // Far outside any window: the record would only overflow its integers.
    constexpr float FAR = 1.0e6f;
    if (x0 < -FAR || y0 < -FAR || x1 > FAR || y1 > FAR) {
      gRecord.complete = false;
      return;
    }
    gRecord.rects[gRecord.count++] = {
        static_cast<int>(std::floor(x0 - widen)), static_cast<int>(std::floor(y0 - widen)),
        static_cast<int>(std::ceil(x1 + widen)), static_cast<int>(std::ceil(y1 + widen))};
  }
}

}  // namespace

void startBatchRecord() {
  flushBatch();
  gRecord.on = true;
  gRecord.complete = true;
  gRecord.count = 0;
}

void stopBatchRecord() {
  flushBatch();
  gRecord.on = false;
}

void spoilBatchRecord() {
  gRecord.complete = false;
}

bool batchRecordComplete() {
  return gRecord.complete;
}

int batchRecordCount() {
  return gRecord.count;
}

const zoPixelRect* batchRecord() {
  return gRecord.rects;
}

void batchFrameShown() {
  ++gRecord.framesShown;
}

uint32_t batchFramesShown() {
  return gRecord.framesShown;
}

void flushBatch() {
  if (gBatch.count == 0) return;
  if (gRecord.on && gRecord.complete) recordRun();
  applyRunState(gBatch.run);
  const Vertex* v = gBatch.vertices;
  constexpr GLsizei stride = sizeof(Vertex);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(2, GL_FLOAT, stride, &v[0].x);
  glColorPointer(4, GL_FLOAT, stride, &v[0].r);
  if (gBatch.run.textured) {
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, stride, &v[0].u);
  }
  glDrawArrays(glMode(gBatch.run.primitive), 0, gBatch.count);
  ++gBatch.drawCalls;
  if (gBatch.run.textured) glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  gBatch.count = 0;
}

int batchDrawCalls() {
  return gBatch.drawCalls;
}

void resetBatchDrawCalls() {
  gBatch.drawCalls = 0;
}

// ---------------------------------------------------------------------------------------------
// State setters
// ---------------------------------------------------------------------------------------------
void batchColor(float r, float g, float b, float a) {
  gBatch.now.colour[0] = r;
  gBatch.now.colour[1] = g;
  gBatch.now.colour[2] = b;
  gBatch.now.colour[3] = a;
}

void batchTexCoord(float u, float v) {
  gBatch.now.texCoord[0] = u;
  gBatch.now.texCoord[1] = v;
}

void batchTexturing(bool enabled) {
  gBatch.now.texturing = enabled;
}

void batchBindTexture(unsigned int texture) {
  gBatch.now.texture = texture;
}

void batchTextureMode(zoTextureMode mode) {
  gBatch.now.mode = mode;
}

void batchPointSize(float size) {
  gBatch.now.pointSize = size;
}

void batchLineWidth(float width) {
  gBatch.now.lineWidth = width;
}

zoBatchState batchState() {
  return gBatch.now;
}

void setBatchState(const zoBatchState& state) {
  gBatch.now = state;
}

unsigned int batchBoundTexture() {
  return gBatch.now.texture;
}

// ---------------------------------------------------------------------------------------------
// Primitives
// ---------------------------------------------------------------------------------------------
void batchQuadCorners(const zoBatchCorner corners[4]) {
  // Two triangles, (0, 1, 2) and (0, 2, 3): they cover the quad's pixels once each, and the
  // attributes of a parallelogram interpolate the same on either diagonal.
  constexpr int ORDER[6] = {0, 1, 2, 0, 2, 3};
  Vertex* out = reserve(PRIMITIVE_TRIANGLES, 6);
  for (int i = 0; i < 6; ++i) {
    const zoBatchCorner& k = corners[ORDER[i]];
    const float colour[4] = {k.r, k.g, k.b, k.a};
    put(out[i], k.x, k.y, k.u, k.v, colour);
  }
  batchTexCoord(corners[3].u, corners[3].v);
}

void batchQuadPoints(const float xy[8], const float uv[8]) {
  const float* c = gBatch.now.colour;
  zoBatchCorner corners[4];
  for (int i = 0; i < 4; ++i)
    corners[i] = {xy[2 * i], xy[2 * i + 1], uv[2 * i], uv[2 * i + 1], c[0], c[1], c[2], c[3]};
  batchQuadCorners(corners);
}

void batchQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
  const float xy[8] = {x0, y0, x0, y1, x1, y1, x1, y0};
  const float uv[8] = {u0, v0, u0, v1, u1, v1, u1, v0};
  batchQuadPoints(xy, uv);
}

void batchPlainQuad(float x0, float y0, float x1, float y1) {
  const float u = gBatch.now.texCoord[0], v = gBatch.now.texCoord[1];
  batchQuad(x0, y0, x1, y1, u, v, u, v);
}

void batchLine(float x0, float y0, float x1, float y1) {
  batchLineShaded(x0, y0, gBatch.now.colour, x1, y1, gBatch.now.colour);
}

void batchLineShaded(float x0, float y0, const float colour0[4], float x1, float y1,
                     const float colour1[4]) {
  Vertex* out = reserve(PRIMITIVE_LINES, 2);
  const float u = gBatch.now.texCoord[0], v = gBatch.now.texCoord[1];
  put(out[0], x0, y0, u, v, colour0);
  put(out[1], x1, y1, u, v, colour1);
}

void batchPoint(float x, float y) {
  Vertex* out = reserve(PRIMITIVE_POINTS, 1);
  put(out[0], x, y, gBatch.now.texCoord[0], gBatch.now.texCoord[1], gBatch.now.colour);
}

// ---------------------------------------------------------------------------------------------
// The CPU transform
// ---------------------------------------------------------------------------------------------
void batchPushTransform() {
  assert(gBatch.depth + 1 < BATCH_TRANSFORM_DEPTH && "batch transform stack overflow");
  if (gBatch.depth + 1 >= BATCH_TRANSFORM_DEPTH) return;
  gBatch.transforms[gBatch.depth + 1] = gBatch.transforms[gBatch.depth];
  ++gBatch.depth;
}

void batchPopTransform() {
  assert(gBatch.depth > 0 && "batch transform stack underflow");
  if (gBatch.depth > 0) --gBatch.depth;
}

void batchTranslate(float x, float y) {
  Transform& t = current();
  t.tx += t.a * x + t.c * y;
  t.ty += t.b * x + t.d * y;
}

void batchScale(float sx, float sy) {
  Transform& t = current();
  t.a *= sx;
  t.b *= sx;
  t.c *= sy;
  t.d *= sy;
}

void batchRotateDegrees(float degrees) {
  // The sine and cosine as glRotatef takes them, so a quarter turn places corners where the
  // matrix would.
  const double radians = static_cast<double>(degrees) * std::numbers::pi / 180.0;
  const float s = std::sin(static_cast<float>(radians)), c = std::cos(static_cast<float>(radians));
  Transform& t = current();
  const Transform m = t;
  t.a = m.a * c + m.c * s;
  t.b = m.b * c + m.d * s;
  t.c = m.c * c - m.a * s;
  t.d = m.d * c - m.b * s;
}
