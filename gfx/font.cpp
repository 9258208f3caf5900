// Storage of the three font textures; the window start-up fills them.
#include "gfx/font.h"

unsigned int gFontTextures[FONT_COUNT];
