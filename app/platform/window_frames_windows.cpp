// Windows always frames a window with a caption and knows the frame's size at once.
#include "app/platform/sdl_system.h"

bool windowFrameMayCome(SDL_Window*) {
  return true;
}
