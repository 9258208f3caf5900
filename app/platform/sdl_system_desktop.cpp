// The SDL2 backend on a desktop (Linux, Windows): a compatibility context, and a window the
// player sizes.
#include <SDL.h>

#include "app/platform/sdl_system.h"

void requestGlContextProfile() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

bool windowResizableFromOutside() {
  return true;
}
