// One short line of text over everything else in a corner of the window (the volume line, the
// demo viewer's time): black glyphs of the 16-pixel font on a light band, so that it reads on
// the dark field and the menus alike.
#pragma once

constexpr int OVERLAY_LINE_MARGIN = 8;  // from the window's edges to the text
constexpr int OVERLAY_LINE_CAPACITY = 64;

enum class OverlayCorner { BottomLeft, TopRight };

// Draws text in the corner of an area of width x height pixels that the current viewport
// shows, leaving the rendering state and the matrices as it found them.
void drawOverlayLine(const char* text, OverlayCorner corner, int width, int height);
