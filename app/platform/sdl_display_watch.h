// What the SDL backend does beside SDL on each system when video starts: one file per system
// (sdl_platform_x11.cpp, sdl_platform_windows.cpp).
#pragma once

// Makes a lost display connection end the process at once with one line on standard error,
// where the video driver (SDL's name for it) can lose one.
void watchDisplayConnection(const char* videoDriver);
