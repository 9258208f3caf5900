// The desktop icons: the player's tank in front of the flag it guards, on a rounded plate,
// composed once at 128 x 128 from the sprite sources and resampled to every size the desktop
// asks for.
#include <cmath>
#include <cstdio>

#include "tools/mediagen/generators.h"
#include "tools/mediagen/writers.h"

namespace media {

namespace {

constexpr int ICON_BASE_SIDE = 128;

// The tank faces up in the icon, towards the flag behind it; the sprites face right.
Image turnedLeft(const Image& src) {
  Image out(src.height(), src.width());
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x) out.at(y, src.width() - 1 - x) = src.at(x, y);
  return out;
}

// Box filter over exact pixel coverage: whole-factor enlargements stay sharp, reductions
// average every source pixel they cover, weighting colour by alpha so edges get no fringe.
Image resampled(const Image& src, int side) {
  Image out(side, side);
  const double scale = static_cast<double>(src.width()) / side;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      double sx0 = x * scale, sx1 = (x + 1) * scale, sy0 = y * scale, sy1 = (y + 1) * scale;
      double r = 0, g = 0, b = 0, a = 0, area = 0;
      for (int py = static_cast<int>(sy0); py < std::ceil(sy1) && py < src.height(); ++py)
        for (int px = static_cast<int>(sx0); px < std::ceil(sx1) && px < src.width(); ++px) {
          double w = (std::fmin(sx1, px + 1.0) - std::fmax(sx0, static_cast<double>(px))) *
                     (std::fmin(sy1, py + 1.0) - std::fmax(sy0, static_cast<double>(py)));
          const Rgba& c = src.at(px, py);
          double wa = w * c.a;
          r += wa * c.r;
          g += wa * c.g;
          b += wa * c.b;
          a += wa;
          area += w;
        }
      if (a <= 0.0) continue;
      out.at(x, y) =
          rgb(static_cast<int>(std::lround(r / a)), static_cast<int>(std::lround(g / a)),
              static_cast<int>(std::lround(b / a)), static_cast<int>(std::lround(a / area)));
    }
  return out;
}

bool composeIcon(const std::string& assetsDir, Image& icon) {
  Image tank, flag;
  std::string error;
  for (auto [name, picture] : {std::pair{"player_tank", &tank}, std::pair{"flag", &flag}}) {
    if (!loadSprite(assetsDir, name, *picture, error)) {
      std::fprintf(stderr, "mediagen: sprites/%s.txt: %s\n", name, error.c_str());
      return false;
    }
  }
  icon = Image(ICON_BASE_SIDE, ICON_BASE_SIDE);
  fillRoundRect(icon, 2, 2, 126, 126, 22, rgb(18, 18, 22));
  fillRoundRect(icon, 6, 6, 122, 122, 18, rgb(92, 84, 62));
  softGlow(icon, 64, 52, 60, rgb(150, 138, 100, 160), 1.4f);
  icon.over(scaledNearest(flag, 2), 46, 4);
  icon.over(scaledNearest(turnedLeft(tank), 2), 10, 56);
  return true;
}

}  // namespace

bool writeIcons(const std::string& assetsDir, const std::string& iconDir,
                const std::vector<int>& sides) {
  Image icon;
  if (!composeIcon(assetsDir, icon)) return false;
  bool ok = true;
  for (int side : sides) {
    std::string path = iconDir + "/ironflag_" + std::to_string(side) + ".png";
    ok = writeFile(path, encodePng(resampled(icon, side), true)) && ok;
  }
  return ok;
}

}  // namespace media
