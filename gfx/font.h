// Bitmap fonts: the three font textures, loaded by the window start-up.
#pragma once

constexpr int FONT_COUNT = 3;
extern unsigned int gFontTextures[FONT_COUNT];  // 0: 16-pixel cells, 1: 24-pixel, 2: 24 bold
