// The SDL2 backend in the browser: Emscripten's fixed-function emulation draws on WebGL 2, which
// SDL gives for an OpenGL ES 3.0 request (a compatibility request is refused there). The page
// owns the canvas, so there is no display connection to watch.
#include <SDL.h>

#include "app/platform/sdl_system.h"

void requestGlContextProfile() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
}

bool windowResizableFromOutside() {
  return false;
}

// The page's canvas has no frame to wait for.
bool windowFrameMayCome(SDL_Window*) {
  return false;
}
