// What the SDL2 backend does differently on each system it runs on, in files of their own:
// sdl_system_desktop.cpp (Linux and Windows) and sdl_system_web.cpp (the browser, on WebGL 2
// through Emscripten's GL emulation); whether a window gets a frame, window_frames_x11.cpp and
// window_frames_windows.cpp on the desktop. A lost display is display_loss.h's.
#pragma once

struct SDL_Window;

// Asks SDL for the rendering context the fixed-function drawing needs, before the window is made:
// a compatibility context on the desktop, an OpenGL ES 3.0 context (WebGL 2) in the browser.
void requestGlContextProfile();

// Whether the window may take a size from outside. On the desktop the player sizes it; in the
// browser the page scales the canvas to the window, and its drawing buffer keeps the game's size.
bool windowResizableFromOutside();

// Whether a frame may be put round the window at all, so that its size is worth waiting for.
bool windowFrameMayCome(SDL_Window* window);
