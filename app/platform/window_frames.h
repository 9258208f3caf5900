// Whether the window system will put a frame round a window and tell its size: where nothing
// will answer, the backend does not wait for the frame. Each system answers in a file of its own.
#pragma once

struct SDL_Window;

bool windowFrameMayCome(SDL_Window* window);
