// Stopgaps for the browser's GL emulation while the shared drawing code still calls what it
// lacks; they go once that code no longer does.
//   glPushAttrib / glPopAttrib: missing at link. A small stack of the enable bits and the depth
//   mask the callers change stands in.
//   glNormal3f: taken only inside glBegin by the emulation, and it aborts outside; nothing here
//   lights, so normals are dropped.
//   glViewport, glMatrixMode, glLoadIdentity, glFrustum: the first size message sets the
//   projection before the rendering context exists, which throws in the emulation; until a
//   context is current they do nothing (the context's own start sets them again). Wrapped at
//   link time (--wrap), so the real calls are __real_*.
#include <GL/gl.h>
#include <emscripten/html5.h>

namespace {

struct SavedAttributes {
  GLboolean depthTest, blend, alphaTest, texture2d, depthMask;
  GLint texture;
};
constexpr int STACK_CAPACITY = 16;
SavedAttributes gStack[STACK_CAPACITY];
int gDepth = 0;

void setEnabled(GLenum cap, GLboolean on) {
  if (on) {
    glEnable(cap);
  } else {
    glDisable(cap);
  }
}

bool contextExists() {
  static bool exists = false;
  if (!exists) exists = emscripten_webgl_get_current_context() != 0;
  return exists;
}

}  // namespace

extern "C" {
void __real_glViewport(GLint x, GLint y, GLsizei width, GLsizei height);
void __real_glMatrixMode(GLenum mode);
void __real_glLoadIdentity();
void __real_glFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
                      GLdouble zFar);

void __wrap_glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  if (contextExists()) __real_glViewport(x, y, width, height);
}
void __wrap_glMatrixMode(GLenum mode) {
  if (contextExists()) __real_glMatrixMode(mode);
}
void __wrap_glLoadIdentity() {
  if (contextExists()) __real_glLoadIdentity();
}
void __wrap_glFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
                      GLdouble zFar) {
  if (contextExists()) __real_glFrustum(left, right, bottom, top, zNear, zFar);
}

void glPushAttrib(GLbitfield) {
  if (gDepth == STACK_CAPACITY) return;
  SavedAttributes& saved = gStack[gDepth++];
  saved.depthTest = glIsEnabled(GL_DEPTH_TEST);
  saved.blend = glIsEnabled(GL_BLEND);
  saved.alphaTest = glIsEnabled(GL_ALPHA_TEST);
  saved.texture2d = glIsEnabled(GL_TEXTURE_2D);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &saved.depthMask);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &saved.texture);
}

void glPopAttrib() {
  if (gDepth == 0) return;
  const SavedAttributes& saved = gStack[--gDepth];
  setEnabled(GL_DEPTH_TEST, saved.depthTest);
  setEnabled(GL_BLEND, saved.blend);
  setEnabled(GL_ALPHA_TEST, saved.alphaTest);
  setEnabled(GL_TEXTURE_2D, saved.texture2d);
  glDepthMask(saved.depthMask);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(saved.texture));
}

void glNormal3f(GLfloat, GLfloat, GLfloat) {}

}  // extern "C"
