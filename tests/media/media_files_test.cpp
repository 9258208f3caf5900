// The generated media files, read back through the game's own readers: sizes and headers,
// sheet cells holding their pictures, fonts inside their advance widths, playable levels,
// truthful sound files, and identical bytes from two runs of the tool.
//
// Index
//   Picture files     headers and sizes
//   Sprite sheet      every atlas cell's picture, transparency, soft alpha, track direction
//   Menu sheets       button halves, logo cells
//   Ground            marble tiling, overlay seam, blocks readable over the ground
//   Fonts             glyphs inside their advances, common baseline
//   Levels            the real level loader and the playability rules
//   Sounds            headers, lengths, levels, the loop's join
//   Reproducible      two runs of the tool write the same bytes
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/world/level_map.h"
#include "gfx/font_widths.h"
#include "tests/media/media_test_support.h"
#include "tools/mediagen/levels.h"

namespace {

using namespace media_test;

// ---------------------------------------------------------------------------------------------
// Picture files
// ---------------------------------------------------------------------------------------------

struct PictureFile {
  const char* name;
  int width, height;  // 0 for TX2 (square, side from the file)
  int tx2Side;
};

const PictureFile kPictures[] = {
    {"font16dejavusans.bmp", 256, 256, 0},
    {"font24dejavusans.bmp", 512, 512, 0},
    {"font24dejavusans_bold.bmp", 512, 512, 0},
    {"marble.bmp", 512, 512, 0},
    {"level0.bmp", 32, 64, 0},
    {"level1.bmp", 32, 64, 0},
    {"level2.bmp", 32, 64, 0},
    {"tanks.tx2", 0, 0, 512},
    {"level00.tx2", 0, 0, 512},
    {"level01.tx2", 0, 0, 512},
    {"m4kalogo.tx2", 0, 0, 512},
    {"buttons.tx2", 0, 0, 512},
};

TEST(MediaPictures, EveryFileReadsBackAtItsSize) {
  for (const PictureFile& f : kPictures) {
    SCOPED_TRACE(f.name);
    std::vector<uint8_t> bytes = readMedia(f.name);
    ASSERT_FALSE(bytes.empty());
    if (f.tx2Side > 0) {
      zoPixels p;
      ASSERT_TRUE(decodeTx2(bytes.data(), bytes.size(), p));
      EXPECT_EQ(p.side, f.tx2Side);
      continue;
    }
    // 24-bit BMP with the 54-byte header, bottom row first, no padding for these widths.
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(le32(bytes, 2), bytes.size());
    EXPECT_EQ(le32(bytes, 10), 54u);
    EXPECT_EQ(le32(bytes, 14), 40u);
    EXPECT_EQ(static_cast<int>(le32(bytes, 18)), f.width);
    EXPECT_EQ(static_cast<int>(le32(bytes, 22)), f.height);
    EXPECT_EQ(le16(bytes, 28), 24);
    EXPECT_EQ(le32(bytes, 30), 0u);
    EXPECT_EQ(bytes.size(), 54u + static_cast<size_t>(f.width) * f.height * 3);
  }
}

// ---------------------------------------------------------------------------------------------
// Sprite sheet
// ---------------------------------------------------------------------------------------------

enum class Look { Sprite, Block, Soft, TrackAcross, TrackAlong };

struct AtlasCell {
  const char* name;
  float u0, v0, u1, v1;
  Look look;
};

const AtlasCell kAtlas[] = {
    {"player tank", 0, 1.0f, 0.125f, 0.875f, Look::Sprite},
    {"steel", 0.125f, 1.0f, 0.25f, 0.875f, Look::Block},
    {"brick", 0.125f, 0.875f, 0.25f, 0.75f, Look::Block},
    {"damaged brick", 0.125f, 0.75f, 0.25f, 0.625f, Look::Block},
    {"spark", 0.25f, 0.875f, 0.375f, 0.75f, Look::Soft},
    {"spark 2", 0.25f, 0.75f, 0.375f, 0.625f, Look::Soft},
    {"flash", 0.25f, 0.625f, 0.375f, 0.5f, Look::Soft},
    {"fast enemy", 0, 0.125f, 0.125f, 0, Look::Sprite},
    {"slow enemy", 0, 0.375f, 0.125f, 0.25f, Look::Sprite},
    {"track after a column change", 0.505f, 0.995f, 0.62f, 0.88f, Look::TrackAcross},
    {"track after a row change", 0.505f, 0.87f, 0.62f, 0.755f, Look::TrackAlong},
    {"flag", 0, 0.625f, 0.125f, 0.5f, Look::Sprite},
    {"generator", 0.625f, 1.0f, 0.75f, 0.875f, Look::Sprite},
};

struct CellStats {
  int count = 0, opaque = 0, clear = 0, partial = 0, maxAlpha = 0;
};

// The texels a quad over the cell samples: columns u0..u1, rows min(v)..max(v).
struct TexelRect {
  int x0, row0, x1, row1;
};

TexelRect texelRect(float u0, float v0, float u1, float v1, int side) {
  auto at = [side](float t) { return static_cast<int>(std::lround(t * side)); };
  return {at(u0), at(std::min(v0, v1)), at(u1), at(std::max(v0, v1))};
}

CellStats stats(const zoPixels& p, const TexelRect& r) {
  CellStats s;
  for (int row = r.row0; row < r.row1; ++row)
    for (int x = r.x0; x < r.x1; ++x) {
      int a = texel(p, x, row).a;
      ++s.count;
      s.opaque += a == 255;
      s.clear += a == 0;
      s.partial += a > 0 && a < 255;
      s.maxAlpha = std::max(s.maxAlpha, a);
    }
  return s;
}

TEST(MediaSpriteSheet, EveryAtlasCellHoldsItsPicture) {
  zoPixels sheet = tx2("tanks.tx2");
  ASSERT_EQ(sheet.side, 512);
  for (const AtlasCell& c : kAtlas) {
    SCOPED_TRACE(c.name);
    TexelRect r = texelRect(c.u0, c.v0, c.u1, c.v1, sheet.side);
    CellStats s = stats(sheet, r);
    TexelRect corner{r.x0, r.row0, r.x0 + 3, r.row0 + 3};
    switch (c.look) {
      case Look::Sprite:  // a solid shape with transparency around it
        EXPECT_GT(s.opaque, s.count * 2 / 5);
        EXPECT_GT(s.clear, s.count / 20);
        EXPECT_EQ(stats(sheet, corner).clear, 9);
        break;
      case Look::Block:  // fills its cell to every edge, so neighbouring blocks join
        EXPECT_EQ(s.opaque, s.count);
        break;
      case Look::Soft: {  // a glow: bright centre, soft alpha, nothing at the edge
        int cx = (r.x0 + r.x1) / 2, cy = (r.row0 + r.row1) / 2;
        EXPECT_GE(texel(sheet, cx, cy).a, 200);
        EXPECT_GT(s.partial, (s.count - s.clear) * 3 / 10);
        EXPECT_EQ(stats(sheet, {r.x0, r.row0, r.x1, r.row0 + 1}).maxAlpha, 0);
        EXPECT_EQ(stats(sheet, {r.x0, r.row0, r.x0 + 1, r.row1}).maxAlpha, 0);
        break;
      }
      case Look::TrackAcross:
      case Look::TrackAlong: {
        // Faint marks whose band runs through the cell along the direction of travel, so
        // marks laid side by side join; across it the cell edges stay clear.
        EXPECT_LT(s.maxAlpha, 200);
        bool across = c.look == Look::TrackAcross;
        int mid = across ? (r.row0 + r.row1) / 2 : (r.x0 + r.x1) / 2;
        int from = across ? r.x0 : r.row0, to = across ? r.x1 : r.row1;
        for (int t = from; t < to; ++t) {
          Texel onBand = across ? texel(sheet, t, mid) : texel(sheet, mid, t);
          Texel atEdge = across ? texel(sheet, t, r.row0) : texel(sheet, r.x0, t);
          EXPECT_GT(onBand.a, 0) << "gap in the band at " << t;
          EXPECT_EQ(atEdge.a, 0) << "mark at the edge at " << t;
        }
        break;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Menu sheets
// ---------------------------------------------------------------------------------------------

struct ButtonCell {
  const char* name;
  float v0, v1;
};

const ButtonCell kButtons[] = {{"Start", 0.875f, 1.0f}, {"Continue", 0.75f, 0.875f},
                               {"Quit", 0.625f, 0.75f}, {"About", 0.5f, 0.625f},
                               {"Back", 0.375f, 0.5f},  {"Fullscreen", 0.0f, 0.0625f}};

TEST(MediaMenuSheets, EachButtonHasAPictureAndADifferentHoveredLook) {
  zoPixels sheet = tx2("buttons.tx2");
  ASSERT_EQ(sheet.side, 512);
  for (const ButtonCell& b : kButtons) {
    SCOPED_TRACE(b.name);
    TexelRect normal = texelRect(0.0f, b.v0, 0.5f, b.v1, 512);
    CellStats s = stats(sheet, normal);
    EXPECT_GT(s.opaque, s.count / 2);
    int differing = 0;
    for (int row = normal.row0; row < normal.row1; ++row)
      for (int x = normal.x0; x < normal.x1; ++x) {
        Texel n = texel(sheet, x, row), h = texel(sheet, x + 256, row);
        differing += std::abs(n.r - h.r) + std::abs(n.g - h.g) + std::abs(n.b - h.b) > 30;
      }
    EXPECT_GT(differing, s.count / 10);
  }
}

TEST(MediaMenuSheets, EveryLogoCellHoldsAPicture) {
  struct LogoCell {
    const char* name;
    float u0, v0, u1, v1;
  };
  const LogoCell cells[] = {{"title", 0, 0.5f, 1, 1},
                            {"about", 0, 0.25f, 1, 0.5f},
                            {"level done", 0, 0.125f, 0.5f, 0.25f},
                            {"game over", 0.5f, 0.125f, 1, 0.25f},
                            {"final", 0, 0, 1, 0.125f}};
  zoPixels sheet = tx2("m4kalogo.tx2");
  ASSERT_EQ(sheet.side, 512);
  for (const LogoCell& c : cells) {
    SCOPED_TRACE(c.name);
    CellStats s = stats(sheet, texelRect(c.u0, c.v0, c.u1, c.v1, 512));
    EXPECT_GT(s.opaque + s.partial, s.count / 2);
  }
}

// ---------------------------------------------------------------------------------------------
// Ground
// ---------------------------------------------------------------------------------------------

int colourStep(const Texel& a, const Texel& b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a);
}

// Mean colour step between two rows (or columns, with transposed) of a picture.
double meanStep(const zoPixels& p, int i, int j, bool columns) {
  double sum = 0;
  for (int k = 0; k < p.side; ++k)
    sum += columns ? colourStep(texel(p, i, k), texel(p, j, k))
                   : colourStep(texel(p, k, i), texel(p, k, j));
  return sum / p.side;
}

double meanInteriorStep(const zoPixels& p, bool columns) {
  double sum = 0;
  for (int i = 1; i < p.side; ++i) sum += meanStep(p, i - 1, i, columns);
  return sum / (p.side - 1);
}

TEST(MediaGround, MarbleTilesWithoutASeam) {
  zoPixels marble = bmp("marble.bmp", 512, 0);
  ASSERT_EQ(marble.side, 512);
  for (bool columns : {true, false}) {
    double interior = meanInteriorStep(marble, columns);
    EXPECT_GT(interior, 0.5) << "a flat picture would pass trivially";
    EXPECT_LT(meanStep(marble, 511, 0, columns), interior * 1.5 + 1.0);
  }
}

// The lower overlay's top and the upper overlay's bottom are drawn at the same field row
// (the game's quads sample 0.008..0.992 of each), so the texels there must agree.
TEST(MediaGround, OverlaysJoinAtTheMiddleOfTheMap) {
  zoPixels lower = tx2("level00.tx2"), upper = tx2("level01.tx2");
  ASSERT_EQ(lower.side, 512);
  ASSERT_EQ(upper.side, 512);
  double seam = 0;
  for (int x = 0; x < 512; ++x) seam += colourStep(texel(lower, x, 507), texel(upper, x, 3));
  seam /= 512;
  EXPECT_LT(seam, meanInteriorStep(lower, false) * 2.0 + 2.0);
  CellStats s = stats(lower, {0, 0, 512, 512});
  EXPECT_GT(s.partial, s.count / 2) << "ground detail is drawn with partial alpha";
}

double luminance(double r, double g, double b) {
  return 0.299 * r + 0.587 * g + 0.114 * b;
}

// The ground as the field shows it (marble under the overlay) must stay far darker than the
// blocks, so walls read at a glance.
TEST(MediaGround, BlocksStandOutFromTheGround) {
  zoPixels marble = bmp("marble.bmp", 512, 0), lower = tx2("level00.tx2"), sheet = tx2("tanks.tx2");
  double ground = 0;
  int n = 0;
  for (int row = 0; row < 512; row += 2)
    for (int x = 40; x < 440; x += 2) {  // the arena, columns 2..27
      Texel m = texel(marble, x, row), o = texel(lower, x, row);
      double a = o.a / 255.0;
      ground +=
          luminance(o.r * a + m.r * (1 - a), o.g * a + m.g * (1 - a), o.b * a + m.b * (1 - a));
      ++n;
    }
  ground /= n;
  for (const AtlasCell& c : kAtlas) {
    if (c.look != Look::Block) continue;
    SCOPED_TRACE(c.name);
    TexelRect r = texelRect(c.u0, c.v0, c.u1, c.v1, 512);
    double block = 0;
    for (int row = r.row0; row < r.row1; ++row)
      for (int x = r.x0; x < r.x1; ++x) {
        Texel t = texel(sheet, x, row);
        block += luminance(t.r, t.g, t.b);
      }
    block /= (r.row1 - r.row0) * (r.x1 - r.x0);
    EXPECT_GT(block - ground, 40.0) << "ground " << ground << ", block " << block;
  }
}

// ---------------------------------------------------------------------------------------------
// Fonts
// ---------------------------------------------------------------------------------------------

struct FontFile {
  const char* name;
  int side, cell, index;
};

const FontFile kFonts[] = {{"font16dejavusans.bmp", 256, 16, 0},
                           {"font24dejavusans.bmp", 512, 24, 1},
                           {"font24dejavusans_bold.bmp", 512, 24, 2}};

// Alpha of the glyph texel at (x, y) inside the cell of code, y counted from the cell's top.
// Code c sits at column c mod 16 and row c div 16 from the top of the picture, and the
// picture's top is the last texture row.
int glyphAlpha(const zoPixels& p, const FontFile& f, int code, int x, int y) {
  int row = p.side - 1 - ((code / 16) * f.cell + y);
  return texel(p, (code % 16) * f.cell + x, row).a;
}

int lowestInkRow(const zoPixels& p, const FontFile& f, int code) {
  for (int y = f.cell - 1; y >= 0; --y)
    for (int x = 0; x < f.cell; ++x)
      if (glyphAlpha(p, f, code, x, y) > 128) return y;
  return -1;
}

TEST(MediaFonts, GlyphsStayInsideTheirAdvanceOnOneBaseline) {
  for (const FontFile& f : kFonts) {
    SCOPED_TRACE(f.name);
    zoPixels p = bmp(f.name, f.side, 255);
    ASSERT_EQ(p.side, f.side);
    for (int code = 0; code < 256; ++code) {
      const int limit = FONT_ADVANCE_WIDTHS[f.index][code] + 1;
      int ink = 0, outside = 0;
      for (int y = 0; y < f.cell; ++y)
        for (int x = 0; x < f.cell; ++x) {
          int a = glyphAlpha(p, f, code, x, y);
          ink += a > 0;
          outside += a > 0 && x >= limit;
        }
      EXPECT_EQ(outside, 0) << "code " << code << " reaches past its advance " << limit - 1;
      if (code < 33 || code == 127) {
        EXPECT_EQ(ink, 0) << "code " << code;
      } else if (code <= 126) {
        EXPECT_GT(ink, 0) << "code " << code << " has no glyph";
      }
    }
    // Letters without descenders share the baseline; descenders go below it.
    const int baseline = lowestInkRow(p, f, 'H');
    for (char c : std::string("AEIMNTZdhkx0123456789"))
      EXPECT_EQ(lowestInkRow(p, f, c), baseline) << c;
    for (char c : std::string("gjpqy")) EXPECT_GT(lowestInkRow(p, f, c), baseline) << c;
  }
}

// ---------------------------------------------------------------------------------------------
// Levels
// ---------------------------------------------------------------------------------------------

// The game's own decoding of a level file, in the form the playability rules read.
media::LevelMap loadedByTheGame(const std::vector<uint8_t>& bytes) {
  static kaLevelData data;
  parseLevelMap(bytes.data(), bytes.size(), data);
  media::LevelMap map;
  for (int x = 0; x < MAP_COLUMNS; ++x)
    for (int y = 0; y < MAP_ROWS; ++y) {
      int code = data.cells[x * MAP_ROWS + y] & CELL_CODE_MASK;
      map.cells[x][y] = code == CELL_SOLID   ? media::Cell::Steel
                        : code == CELL_BRICK ? media::Cell::Brick
                                             : media::Cell::Open;
    }
  for (int i = 0; i < data.generatorCount; ++i)
    map.generators.push_back({data.generators[i].x, data.generators[i].y});
  return map;
}

int blockedCells(const media::LevelMap& m, media::Cell kind) {
  int n = 0;
  for (int x = 2; x < 28; ++x)
    for (int y = 2; y < 60; ++y) n += m.at(x, y) == kind;
  return n;
}

TEST(MediaLevels, EveryLevelIsPlayableThroughItsThreeStages) {
  media::LevelMap maps[3];
  for (int n = 0; n < 3; ++n) {
    std::string name = "level" + std::to_string(n) + ".bmp";
    SCOPED_TRACE(name);
    std::vector<uint8_t> bytes = readMedia(name);
    ASSERT_EQ(bytes.size(), LEVEL_FILE_BYTES);
    maps[n] = loadedByTheGame(bytes);
    for (const std::string& problem : media::levelProblems(maps[n])) ADD_FAILURE() << problem;
  }
  // Three designs, each with more steel than the one before.
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b) {
      int differ = 0;
      for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 64; ++y) differ += maps[a].at(x, y) != maps[b].at(x, y);
      EXPECT_GT(differ, 100) << "levels " << a << " and " << b;
    }
  EXPECT_LT(blockedCells(maps[0], media::Cell::Steel), blockedCells(maps[1], media::Cell::Steel));
  EXPECT_LT(blockedCells(maps[1], media::Cell::Steel), blockedCells(maps[2], media::Cell::Steel));
}

// The rules above must catch a broken level: each mutation of a good map breaks one rule.
TEST(MediaLevels, PlayabilityRulesCatchBrokenLevels) {
  const media::LevelMap good = loadedByTheGame(readMedia("level0.bmp"));
  ASSERT_TRUE(media::levelProblems(good).empty());
  struct Case {
    const char* expected;
    void (*breakIt)(media::LevelMap&);
  };
  const Case cases[] = {
      {"border", [](media::LevelMap& m) { m.cells[0][30] = media::Cell::Open; }},
      {"player spawn", [](media::LevelMap& m) { m.cells[12][15] = media::Cell::Brick; }},
      {"enemy spawn", [](media::LevelMap& m) { m.cells[26][50] = media::Cell::Steel; }},
      {"flag wall", [](media::LevelMap& m) { m.cells[13][3] = media::Cell::Open; }},
      {"shooting it",
       [](media::LevelMap& m) {  // an open lane from the enemy above the flag down to it
         for (int y = 5; y < 26; ++y) m.cells[14][y] = m.cells[15][y] = media::Cell::Open;
       }},
      {"generator",
       [](media::LevelMap& m) {
         m.cells[m.generators[0].x][m.generators[0].y] = media::Cell::Brick;
       }},
      {"stage 0",
       [](media::LevelMap& m) {  // steel all round the first stage's generators
         for (const media::GridPoint& g : m.generators)
           if (g.y <= 26)
             for (int x = g.x - 2; x <= g.x + 1; ++x)
               for (int y = g.y - 2; y <= g.y + 1; ++y)
                 if (x < g.x - 1 || x > g.x || y < g.y - 1 || y > g.y)
                   m.cells[x][y] = media::Cell::Steel;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    media::LevelMap broken = good;
    c.breakIt(broken);
    std::vector<std::string> problems = media::levelProblems(broken);
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].find(c.expected), std::string::npos) << problems[0];
  }
}

// ---------------------------------------------------------------------------------------------
// Sounds
// ---------------------------------------------------------------------------------------------

struct SoundFile {
  const char* name;
  double minSeconds, maxSeconds;
};

const SoundFile kSounds[] = {
    {"ka_shoot.wav", 0.05, 0.5},      {"ka_explosion.wav", 0.2, 1.5},
    {"ka_crash.wav", 0.3, 2.0},       {"ka_bonus.wav", 0.1, 1.0},
    {"ka_stageup.wav", 0.2, 1.5},     {"ka_click.wav", 0.01, 0.2},
    {"ka_tickhigh.wav", 0.03, 0.4},   {"ka_intro_16bit.wav", 2.0, 6.0},
    {"ka_loop_16bit.wav", 8.0, 20.0},
};

TEST(MediaSounds, HeadersTellTheTruth) {
  for (const SoundFile& s : kSounds) {
    SCOPED_TRACE(s.name);
    std::vector<uint8_t> b = readMedia(s.name);
    ASSERT_GT(b.size(), 44u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(le32(b, 4), b.size() - 8);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32(b, 16), 16u);
    EXPECT_EQ(le16(b, 20), 1);       // PCM
    EXPECT_EQ(le16(b, 22), 1);       // mono
    EXPECT_EQ(le32(b, 24), 22050u);  // sample rate
    EXPECT_EQ(le32(b, 28), 22050u);  // bytes per second
    EXPECT_EQ(le16(b, 32), 1);       // block align
    EXPECT_EQ(le16(b, 34), 8);       // bits
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(le32(b, 40), b.size() - 44);
    double seconds = (b.size() - 44) / 22050.0;
    EXPECT_GE(seconds, s.minSeconds);
    EXPECT_LE(seconds, s.maxSeconds);
    int low = 255, high = 0;
    for (size_t i = 44; i < b.size(); ++i)
      low = std::min<int>(low, b[i]), high = std::max<int>(high, b[i]);
    EXPECT_GT(high - low, 128) << "too quiet";
    EXPECT_GT(low, 0) << "clipped";
    EXPECT_LT(high, 255) << "clipped";
  }
}

// The loop is queued back to back with itself: the step from its last sample to its first
// must be no larger than the steps inside it. The intro hands over to the loop from rest.
TEST(MediaSounds, MusicLoopJoinsItselfWithoutAClick) {
  std::vector<uint8_t> loop = readMedia("ka_loop_16bit.wav");
  ASSERT_GT(loop.size(), 1000u);
  std::vector<int> steps;
  for (size_t i = 45; i < loop.size(); ++i) steps.push_back(std::abs(loop[i] - loop[i - 1]));
  std::sort(steps.begin(), steps.end());
  int typicalLargeStep = steps[steps.size() * 99 / 100];
  EXPECT_LE(std::abs(loop.back() - loop[44]), std::max(typicalLargeStep, 2));
  std::vector<uint8_t> intro = readMedia("ka_intro_16bit.wav");
  ASSERT_GT(intro.size(), 44u);
  EXPECT_LE(std::abs(intro.back() - 128), 2);
  EXPECT_LE(std::abs(intro[44] - 128), 2);
}

// ---------------------------------------------------------------------------------------------
// Reproducible
// ---------------------------------------------------------------------------------------------

std::vector<std::string> mediaNames() {
  std::vector<std::string> names;
  for (const PictureFile& f : kPictures) names.push_back(f.name);
  for (const SoundFile& s : kSounds) names.push_back(s.name);
  return names;
}

bool runTool(const std::string& out) {
  std::string cmd = "'" MEDIAGEN_TOOL "' '" MEDIAGEN_ASSETS "' '" + out + "' '" + out + "' '" +
                    MEDIAGEN_FONT_REGULAR "' '" MEDIAGEN_FONT_BOLD "' > /dev/null";
  return std::system(("mkdir -p '" + out + "' && " + cmd).c_str()) == 0;
}

TEST(MediaReproducible, TwoRunsWriteIdenticalBytes) {
  // Per process: the sanitizer build's copy of this test may run at the same time.
  std::string base = ::testing::TempDir() + "mediagen_" + std::to_string(getpid());
  std::string first = base + "_a/", second = base + "_b/";
  ASSERT_TRUE(runTool(first));
  ASSERT_TRUE(runTool(second));
  for (const std::string& name : mediaNames()) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> a = readMedia(name, first), b = readMedia(name, second);
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == readMedia(name)) << "the build's file differs from a fresh run";
  }
  std::error_code ignored;
  std::filesystem::remove_all(first, ignored);
  std::filesystem::remove_all(second, ignored);
}

}  // namespace
