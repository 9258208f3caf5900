// Runs an application on the desktop: the SDL2 backend, real clock, keyboard and mouse.
#pragma once

struct zoApplication;

int runOnDesktop(const zoApplication& application);
