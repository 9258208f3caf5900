// The generators of the media tool: each writes one family of the game's files into the
// output folder and its previews into the preview folder.
#pragma once

#include <string>
#include <vector>

#include "tools/mediagen/image.h"

namespace media {

struct Context {
  std::string assetsDir;   // sources: sprites, levels, sounds, music, text
  std::string outDir;      // the game's media folder
  std::string previewDir;  // pictures for review
  std::string fontRegular;
  std::string fontBold;
};

// A rectangle outlined on a preview, in the preview's pixel coordinates (y down).
struct PreviewCell {
  int x0, y0, x1, y1;
};

// Writes name.png into the preview folder: the picture over a checkerboard (so alpha shows),
// with the given cells outlined.
bool writePreview(const Context& ctx, const std::string& name, const Image& picture,
                  const std::vector<PreviewCell>& cells);
bool readText(const std::string& path, std::string& out);

bool writeFonts(const Context& ctx);
bool writeSpriteSheet(const Context& ctx);
bool writeGround(const Context& ctx);
bool writeMenuSheets(const Context& ctx);
bool writeLevels(const Context& ctx);
bool writeSounds(const Context& ctx);
// Level previews composed from the files written above; runs after them.
bool writeFieldPreviews(const Context& ctx);

// The desktop icons: ironflag_<side>.png into iconDir for every side given.
bool writeIcons(const std::string& assetsDir, const std::string& iconDir,
                const std::vector<int>& sides);

// Loads assets/sprites/<name>.txt over the shared palette; row 0 is the picture's top.
bool loadSprite(const std::string& assetsDir, const std::string& name, Image& out,
                std::string& error);

}  // namespace media
