// The tool's readers of the asset sources and its encoders, on small fixtures: what a
// reviewer writes under assets/ must turn into the intended bytes, and mistakes must be
// reported with where they are.
//
// Index
//   Encoders        TX2 runs and level BMPs, read back by the game's readers
//   Pixel art       palette and grid
//   Level text      cells, generators, errors
//   Sound text      pitch of a rendered note, errors
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/world/level_map.h"
#include "gfx/texture.h"
#include "tools/mediagen/levels.h"
#include "tools/mediagen/pixel_art.h"
#include "tools/mediagen/synth.h"
#include "tools/mediagen/writers.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Encoders
// ---------------------------------------------------------------------------------------------

// A run longer than 255 pixels must be split; a colour change must start a new run.
TEST(MediaEncoders, Tx2RunsReadBackPixelForPixel) {
  // Four different channel values, so a channel swapped on one side only shows up in the
  // comparison.
  media::Image img(32, 32, media::rgb(10, 20, 30, 40));
  // Counted row by row this is pixel 9 * 32 + 5 = 293, so the fill before it is already longer
  // than 255 and has to be split, as does the longer stretch after it.
  img.at(5, 9) = media::rgb(255, 0, 0, 255);
  // The last pixel differs from its neighbour, so the data ends on a run of a single pixel.
  img.at(31, 31) = media::rgb(0, 0, 0, 0);
  media::Bytes bytes = media::encodeTx2(img);
  zoPixels p;
  ASSERT_TRUE(decodeTx2(bytes.data(), bytes.size(), p));
  // The loop below indexes with a width of 32, so another size has to stop the test here.
  ASSERT_EQ(p.side, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const media::Rgba& c = img.at(x, y);
      const uint8_t* q = &p.rgba[(static_cast<size_t>(y) * 32 + x) * 4];
      // The extra parentheses keep the preprocessor from splitting the braced lists at their
      // commas. The assertion stops at the first wrong pixel instead of reporting up to 1024 of
      // them.
      ASSERT_EQ((std::array<int, 4>{q[0], q[1], q[2], q[3]}),
                (std::array<int, 4>{c.r, c.g, c.b, c.a}))
          << x << ", " << y;
    }
}

TEST(MediaEncoders, LevelBmpReadsBackThroughTheGamesLoader) {
  std::string text = "map\n";
  // Text rows go from the top of the map down: the first line written is row 63 and the last is
  // row 0.
  for (int y = 63; y >= 0; --y) {
    std::string row(32, '.');
    // The marked cells are placed asymmetrically, so a mirrored or upside-down map would not pass.
    if (y == 0) row[0] = '#';
    if (y == 5) row[31] = '@';
    if (y == 19 || y == 20) row[9] = row[10] = 'G';
    text += row + "\n";
  }
  media::LevelMap map;
  std::string error;
  ASSERT_TRUE(media::parseLevelText(text, map, error)) << error;
  media::Bytes bmp = media::encodeLevelBmp(map);
  static kaLevelData data;
  parseLevelMap(bmp.data(), bmp.size(), data);
  // Cells are stored column by column, so x is multiplied by the row count. The mask drops
  // whatever bits share the cell with its code.
  auto code = [&](int x, int y) { return data.cells[x * MAP_ROWS + y] & CELL_CODE_MASK; };
  EXPECT_EQ(code(0, 0), CELL_BRICK);
  EXPECT_EQ(code(31, 5), CELL_SOLID);
  // A generator leaves its cells empty and appears in the generator list instead; two opposite
  // corners of the block are checked.
  EXPECT_EQ(code(10, 20), CELL_EMPTY);
  EXPECT_EQ(code(9, 19), CELL_EMPTY);
  // Entry 0 is read next, so the count must hold first.
  ASSERT_EQ(data.generatorCount, 1);
  EXPECT_EQ(data.generators[0].x, 10);  // centred on the block's top-right corner cell
  EXPECT_EQ(data.generators[0].y, 20);
}

// ---------------------------------------------------------------------------------------------
// Pixel art
// ---------------------------------------------------------------------------------------------

TEST(MediaPixelArt, GridTakesColoursFromItsOwnAndTheSharedPalette) {
  media::Palette shared;
  std::string error;
  // The shared palette gives '.' and 'k'; the sprite's own adds 's', with a fourth number for
  // alpha.
  ASSERT_TRUE(media::parsePalette(". transparent\nk 1 2 3\n", shared, error)) << error;
  media::Image img;
  ASSERT_TRUE(
      media::parsePixelArt("# a sprite\npalette\ns 9 8 7 100\nart\nks\n.k\n", shared, img, error))
      << error;
  ASSERT_EQ(img.width(), 2);
  ASSERT_EQ(img.height(), 2);
  // The first grid line is y = 0: "ks" gives k at (0, 0) and s at (1, 0), and ".k" gives the
  // transparent pixel at (0, 1) and k at (1, 1).
  EXPECT_EQ(img.at(0, 0).r, 1);
  EXPECT_EQ(img.at(1, 0).a, 100);
  EXPECT_EQ(img.at(0, 1).a, 0);
  EXPECT_EQ(img.at(1, 1).b, 3);
}

TEST(MediaPixelArt, MistakesAreReportedWithTheirLine) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"palette\nk 1 2\nart\nk\n", "line 2"},
      {"palette\nk 1 2 300\nart\nk\n", "0..255"},
      {"palette\nk 1 2 3\nart\nkk\nkkk\n", "line 5"},
      {"palette\nk 1 2 3\nart\nkz\n", "'z'"},
      {"palette\nk 1 2 3\n", "no 'art'"},
      {"sprite\n", "expected 'palette' or 'art'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    media::Image img;
    std::string error;
    // The shared palette is empty, so a character such as 'z' cannot be found there.
    EXPECT_FALSE(media::parsePixelArt(c.text, media::Palette{}, img, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

// ---------------------------------------------------------------------------------------------
// Level text
// ---------------------------------------------------------------------------------------------

std::string levelText(int rows, const std::string& special, int specialRow) {
  // specialRow counts lines after "map" from the top, so 10 in a map of 64 rows is map row 53.
  // With -1 no line matches and every row is plain.
  std::string text = "# header\nmap\n";
  for (int i = 0; i < rows; ++i) text += (i == specialRow ? special : std::string(32, '.')) + "\n";
  return text;
}

TEST(MediaLevelText, MistakesAreReported) {
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {levelText(63, std::string(32, '.'), -1), "found 63"},
      {levelText(64, std::string(31, '.'), 10), "31 characters"},
      {levelText(64, "x" + std::string(31, '.'), 10), "unknown 'x'"},
      {levelText(64, "G" + std::string(31, '.'), 10), "not a whole 2 x 2"},
  };
  for (const auto& c : cases) {
    // Traced by message, because the text itself is 64 lines long.
    SCOPED_TRACE(c.message);
    media::LevelMap map;
    std::string error;
    EXPECT_FALSE(media::parseLevelText(c.text, map, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

// ---------------------------------------------------------------------------------------------
// Sound text
// ---------------------------------------------------------------------------------------------

// A held A4 must come out at 440 Hz: count the upward zero crossings over one second.
TEST(MediaSoundText, ANoteSoundsAtItsPitch) {
  // At tempo 60 with one step to the beat a step lasts one second: A4 starts, '-' holds it through
  // the second step, and '.' is a rest.
  const char* song =
      "tempo 60\nsteps 1\ninstrument lead wave=sine vol=1 attack=0.01 decay=0\n"
      "track lead: A4 - . \n";
  media::Sound sound;
  std::string error;
  ASSERT_TRUE(media::renderSong(song, false, sound, error)) << error;
  ASSERT_EQ(sound.samples.size(), 3u * media::SAMPLE_RATE);
  int crossings = 0;
  // The window runs from 0.5 s to 1.5 s, clear of the 0.01 s attack and across the step boundary
  // at 1 s, so the held step is measured too. A sine rises through zero once a cycle, which makes
  // the count the frequency; the tolerance of 2 covers cycles cut at the window's ends.
  for (int i = media::SAMPLE_RATE / 2; i < media::SAMPLE_RATE * 3 / 2; ++i)
    crossings += sound.samples[i - 1] < 0 && sound.samples[i] >= 0;
  EXPECT_NEAR(crossings, 440, 2);
  float tail = 0;
  // The first 500 samples of the rest are left out, so a short fade after the note is allowed;
  // from there on the peak must be exactly zero.
  for (size_t i = 2 * media::SAMPLE_RATE + 500; i < sound.samples.size(); ++i)
    tail = std::max(tail, std::fabs(sound.samples[i]));
  EXPECT_EQ(tail, 0.0f) << "the rest must be silent";
}

// The song flag picks the renderer, since songs and effects have separate entry points. The error
// must name the faulty part: in the fourth case A4 is valid and only H9 may be blamed.
TEST(MediaSoundText, MistakesAreReported) {
  const struct {
    const char* text;
    bool song;
    const char* message;
  } cases[] = {
      {"length 0.1\nvoice wave=sine colour=red\n", false, "unknown key 'colour'"},
      {"length 0.1\nvoice wave=organ\n", false, "line 2"},
      {"voice wave=sine\n", false, "needs a length"},
      {"instrument lead wave=sine\ntrack lead: A4 H9\n", true, "'H9' is not a note"},
      {"track bass: A2\n", true, "no instrument"},
      {"instrument k drum=kick\ntrack k: x A4\n", true, "drum steps"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    media::Sound sound;
    std::string error;
    bool ok = c.song ? media::renderSong(c.text, false, sound, error)
                     : media::renderEffect(c.text, sound, error);
    EXPECT_FALSE(ok);
    // Both checks are non-fatal, so one failing case does not hide the ones after it.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
