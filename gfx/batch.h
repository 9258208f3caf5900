// Queued drawing: quads, lines and points gathered into client arrays and drawn with one
// glDrawArrays per run of the same state, in the order they were queued.
//
// The batch mirrors the little drawing state the game and the toolkit use (the colour, the
// texture coordinate, texturing and the bound texture, the texture mode, point size and line
// width) and a 2-D transform applied on the CPU, so that objects placed with a translation, a
// flip or a quarter turn still share one run. A change of any of them that matters to what is
// queued ends the run; the state a run was queued with is set when it is drawn.
//
// Everything else (blending, tests, matrices, the viewport, clears, copies, read-backs, swaps)
// stays with the caller, who calls flushBatch() before changing or reading it: the batch draws
// what it holds at that moment. Texturing with texture 0 bound draws the plain colour, with
// texturing off, as desktop OpenGL does.
//
// The arrays have a fixed capacity and are drawn whenever they fill: no allocation per frame.
#pragma once

#include <cstdint>

constexpr int BATCH_VERTEX_CAPACITY = 6144;  // 1024 quads as triangle pairs
constexpr int BATCH_TRANSFORM_DEPTH = 16;

enum zoTextureMode : uint8_t { TEXTURE_MODULATE, TEXTURE_REPLACE };

// One corner of a quad: position, texture coordinate, colour.
struct zoBatchCorner {
  float x, y, u, v;
  float r, g, b, a;
};

// The state the batch mirrors, to be put back after drawing that changes it.
struct zoBatchState {
  float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float texCoord[2] = {0.0f, 0.0f};
  bool texturing = false;
  unsigned int texture = 0;
  zoTextureMode mode = TEXTURE_MODULATE;
  float pointSize = 1.0f;
  float lineWidth = 1.0f;
};
zoBatchState batchState();
void setBatchState(const zoBatchState& state);

// --- State, as glColor4f, glTexCoord2f, glEnable/glDisable(GL_TEXTURE_2D), glBindTexture,
// glTexEnvi(GL_TEXTURE_ENV_MODE), glPointSize and glLineWidth would set it.
void batchColor(float r, float g, float b, float a);
void batchTexCoord(float u, float v);
void batchTexturing(bool enabled);
void batchBindTexture(unsigned int texture);
void batchTextureMode(zoTextureMode mode);
void batchPointSize(float size);
void batchLineWidth(float width);

// The texture the batch has bound (what glGetIntegerv(GL_TEXTURE_BINDING_2D) gave before).
unsigned int batchBoundTexture();

// --- Primitives in the current transform.
// A quad through the four corners in this order, each with its own texture coordinate and
// colour; the current texture coordinate becomes the last corner's, as immediate mode leaves it.
void batchQuadCorners(const zoBatchCorner corners[4]);
// The quad through (xy[0], xy[1]) ... (xy[6], xy[7]) in this order with the texture coordinates
// uv[0], uv[1] ... in the current colour.
void batchQuadPoints(const float xy[8], const float uv[8]);
// The quad (x0, y0), (x0, y1), (x1, y1), (x1, y0) in the current colour with texture
// coordinates (u0, v0), (u0, v1), (u1, v1), (u1, v0).
void batchQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1);
// The same quad in the current colour and texture coordinate (for plain colour).
void batchPlainQuad(float x0, float y0, float x1, float y1);
// A line segment in the current colour, or with a colour for each end.
void batchLine(float x0, float y0, float x1, float y1);
void batchLineShaded(float x0, float y0, const float colour0[4], float x1, float y1,
                     const float colour1[4]);
void batchPoint(float x, float y);

// --- The CPU transform, as glPushMatrix/glTranslatef/glScalef/glRotatef would change the
// model-view matrix in two dimensions.
void batchPushTransform();
void batchPopTransform();
void batchTranslate(float x, float y);
void batchScale(float sx, float sy);
void batchRotateDegrees(float degrees);  // about the z axis

// Draws what is queued and empties the queue.
void flushBatch();

// --- Where the drawing went: while recording, every primitive drawn adds the window pixels it
// may touch (its box through the current matrices and viewport, widened for points, lines and
// rounding). A drawing the record cannot follow (a perspective behind the eye) or more
// primitives than it holds make it incomplete.
constexpr int BATCH_RECT_CAPACITY = 2048;
struct zoPixelRect {
  int x0, y0, x1, y1;  // window pixels x0 <= x < x1, y0 <= y < y1
};
void startBatchRecord();  // empties the record and starts it
void stopBatchRecord();
void spoilBatchRecord();  // pixels changed outside the batch (a clear): the record is incomplete
bool batchRecordComplete();
int batchRecordCount();
const zoPixelRect* batchRecord();

// Frames shown so far: the frame calls batchFrameShown() at each swap.
void batchFrameShown();
uint32_t batchFramesShown();

// Draw calls made since the last reset (every one the batch issues, and only those).
int batchDrawCalls();
void resetBatchDrawCalls();
