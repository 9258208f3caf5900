// Bitmap fonts: the three font textures, loaded by the window start-up.
#pragma once

#include "gfx/font_widths.h"

extern unsigned int gFontTextures[FONT_COUNT];  // 0: 16-pixel cells, 1: 24-pixel, 2: 24 bold
