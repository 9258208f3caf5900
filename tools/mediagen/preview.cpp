// Review pictures: sheets over a checkerboard with their cells outlined, as PNG.
#include <cstdio>

#include "tools/mediagen/generators.h"
#include "tools/mediagen/writers.h"

namespace media {

namespace {

// Lays a picture over an opaque checkerboard, so that see-through areas show, tints the border of
// each given cell and saves the result as PNG. A separate helper loads a whole file as text and
// reports failure on stderr.
constexpr int CHECKER = 8;
constexpr Rgba kCheckerLight = rgb(200, 200, 206);
constexpr Rgba kCheckerDark = rgb(150, 150, 158);
constexpr Rgba kOutline = rgb(255, 0, 200, 180);

void outline(Image& img, const PreviewCell& c) {
  for (int x = c.x0; x < c.x1; ++x) {
    img.blend(x, c.y0, kOutline);
    img.blend(x, c.y1 - 1, kOutline);
  }
  // The side columns leave out the corners, which the rows above already tinted; blending the
  // translucent colour there twice would make them stronger.
  for (int y = c.y0 + 1; y < c.y1 - 1; ++y) {
    img.blend(c.x0, y, kOutline);
    img.blend(c.x1 - 1, y, kOutline);
  }
}

}  // namespace

bool writePreview(const Context& ctx, const std::string& name, const Image& picture,
                  const std::vector<PreviewCell>& cells) {
  Image view(picture.width(), picture.height());
  for (int y = 0; y < view.height(); ++y)
    for (int x = 0; x < view.width(); ++x)
      view.at(x, y) = ((x / CHECKER + y / CHECKER) % 2) ? kCheckerDark : kCheckerLight;
  view.over(picture, 0, 0);
  // Outlines come after the picture, or it would cover them.
  for (const PreviewCell& c : cells) outline(view, c);
  return writeFile(ctx.previewDir + "/" + name + ".png", encodePng(view, false));
}

bool readText(const std::string& path, std::string& out) {
  Bytes bytes;
  if (!readFile(path, bytes)) {
    std::fprintf(stderr, "mediagen: cannot read %s\n", path.c_str());
    return false;
  }
  out.assign(bytes.begin(), bytes.end());
  return true;
}

}  // namespace media
