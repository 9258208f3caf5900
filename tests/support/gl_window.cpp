#include "tests/support/gl_window.h"

#include <GL/gl.h>
#include <SDL.h>

#include <cstdio>

#include "gfx/batch.h"

TestGlWindow::TestGlWindow(int width, int height) : width_(width), height_(height) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "TestGlWindow: %s\n", SDL_GetError());
    return;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow("test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window) {
    std::fprintf(stderr, "TestGlWindow: %s\n", SDL_GetError());
    return;
  }
  window_ = window;
  context_ = SDL_GL_CreateContext(window);
  if (!context_) {
    std::fprintf(stderr, "TestGlWindow: %s\n", SDL_GetError());
    return;
  }
  SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context_));
  glViewport(0, 0, width, height);
  glReadBuffer(GL_BACK);
}

// The video subsystem stays up until the process ends, as in the game: shutting it down unloads
// Mesa's driver while it still holds a few allocations, which the leak check, running at exit,
// could then neither name nor tell apart from the test's own.
TestGlWindow::~TestGlWindow() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
}

uint32_t TestGlWindow::pixel(int x, int y) const {
  uint8_t p[4] = {0, 0, 0, 0};
  flushBatch();  // what is still queued is drawn before the pixels are read
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}

std::vector<uint8_t> TestGlWindow::readBack() const {
  std::vector<uint8_t> out(size_t(width_) * height_ * 4);
  flushBatch();
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  return out;
}
