// What the SDL2 backend does differently on each system it runs on, one file per system:
// sdl_system_desktop.cpp (Linux and other X11 or Wayland desktops) and sdl_system_web.cpp (the
// browser, on WebGL 2 through Emscripten's GL emulation).
#pragma once

struct SDL_Window;

// Asks SDL for the rendering context the fixed-function drawing needs, before the window is made:
// a compatibility context on the desktop, an OpenGL ES 3.0 context (WebGL 2) in the browser.
void requestGlContextProfile();

// Called once video has started on the named SDL driver: on X11 a lost server ends the process
// at once with one line, instead of hanging in the teardown.
void watchDisplayConnection(const char* driver);

// Whether the window may take a size from outside. On the desktop the player sizes it; in the
// browser the page scales the canvas to the window, and its drawing buffer keeps the game's size.
bool windowResizableFromOutside();

// Whether a frame may be put round the window at all, so that its size is worth waiting for.
bool windowFrameMayCome(SDL_Window* window);
