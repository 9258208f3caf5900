// mediagen: writes every media file the game reads, and a preview of every picture.
//
//   mediagen ASSETS_DIR MEDIA_DIR PREVIEW_DIR REGULAR_TTF BOLD_TTF
//   mediagen icons ASSETS_DIR ICON_DIR SIDE...    the desktop icons, SIDE pixels square
//
// The output depends only on the sources and the two font files: no time stamps, no random
// seeds but fixed ones, so two runs write identical bytes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tools/mediagen/generators.h"

int main(int argc, char** argv) {
  if (argc >= 5 && std::strcmp(argv[1], "icons") == 0) {
    std::vector<int> sides;
    for (int i = 4; i < argc; ++i) {
      int side = std::atoi(argv[i]);
      if (side < 1 || side > 1024) {
        std::fprintf(stderr, "mediagen: icon side '%s' is not 1 to 1024\n", argv[i]);
        return 2;
      }
      sides.push_back(side);
    }
    return media::writeIcons(argv[2], argv[3], sides) ? 0 : 1;
  }
  if (argc != 6) {
    std::fprintf(stderr,
                 "usage: mediagen ASSETS_DIR MEDIA_DIR PREVIEW_DIR REGULAR_TTF BOLD_TTF\n"
                 "       mediagen icons ASSETS_DIR ICON_DIR SIDE...\n");
    return 2;
  }
  media::Context ctx{argv[1], argv[2], argv[3], argv[4], argv[5]};
  bool ok = media::writeFonts(ctx);
  ok = media::writeSpriteSheet(ctx) && ok;
  ok = media::writeGround(ctx) && ok;
  ok = media::writeMenuSheets(ctx) && ok;
  ok = media::writeLevels(ctx) && ok;
  ok = media::writeSounds(ctx) && ok;
  ok = ok && media::writeFieldPreviews(ctx);
  return ok ? 0 : 1;
}
