// Players' level files: the BMP flavours image editors write, every refusal, the game's own
// format written and read back, and saving through a temporary file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/world/player_level.h"

namespace {

namespace fs = std::filesystem;

// A picture using every tile, asymmetric in both directions, so that swapped rows, columns or
// flipped files show.
kaLevelPicture mixedPicture() {
  // The two lone generators and the row of bricks lie off the middle, so a mirrored or transposed
  // reading puts them in other cells.
  kaLevelPicture p;
  resetLevelPicture(p);
  p.tiles[pictureIndex(1, 1)] = TILE_BRICK;
  p.tiles[pictureIndex(5, 60)] = TILE_GENERATOR;
  p.tiles[pictureIndex(30, 2)] = TILE_GENERATOR;
  for (int x = 3; x < 9; ++x) p.tiles[pictureIndex(x, 40)] = TILE_BRICK;
  p.tiles[pictureIndex(20, 7)] = TILE_SOLID;
  return p;
}

// Open ground in several colours (anything off the table is open), or all white for two-colour
// files.
kaColour colourOf(const kaLevelPicture& p, int x, int y, bool twoColours) {
  // The nearly red and nearly blue cells check that a reader compares colours exactly: one that
  // took the closest colour could mistake open ground for another tile. Cell (0, 1) has the sum 1
  // and becomes {254, 0, 0}.
  const uint8_t tile = p.tiles[pictureIndex(x, y)];
  if (tile != TILE_OPEN) return LEVEL_TILE_COLOURS[tile];
  if (twoColours) return {255, 255, 255};
  if ((x + y) % 3 == 1) return {254, 0, 0};  // nearly red
  if ((x + y) % 3 == 2) return {0, 0, 254};  // nearly blue
  return {255, 255, 255};
}

// One way of writing the same picture. bitFields goes with 32 bits and a header of at least 40
// bytes, and topDown has no effect with the 12-byte header, which stores no sign for the height.
struct Flavour {
  const char* name;
  uint32_t header;  // 12, 40, 108, 124
  int bits;         // 1, 4, 8 paletted; 24, 32
  bool topDown;
  bool bitFields;  // 32 bits: masks for alpha, red, green, blue as ImageMagick writes them
};

// Stores the lowest byte first, as BMP does, and grows the buffer with zeros when the field lies
// past its end. A value of 64 in 4 bytes becomes 64, 0, 0, 0.
void put(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes) {
  if (b.size() < at + bytes) b.resize(at + bytes, 0);
  for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Writes the picture as an image editor would in the given flavour.
std::vector<uint8_t> bmpOf(const kaLevelPicture& p, const Flavour& f) {
  std::vector<kaColour> palette;
  // Returns the palette position of a colour, adding it at the end when it is new, so the palette
  // holds each colour once in the order first met. Tiles and open ground give at most six colours
  // here, which fits 4 bits; the 1-bit files need a picture with two.
  auto indexOf = [&](kaColour c) {
    for (size_t i = 0; i < palette.size(); ++i)
      if (palette[i].r == c.r && palette[i].g == c.g && palette[i].b == c.b) return int(i);
    palette.push_back(c);
    return int(palette.size() - 1);
  };
  std::vector<int> indices(MAP_CELLS);
  // The palette has to be complete before anything is written, because its size decides where the
  // pixels start.
  for (int x = 0; x < MAP_COLUMNS; ++x)
    for (int y = 0; y < MAP_ROWS; ++y)
      indices[pictureIndex(x, y)] = indexOf(colourOf(p, x, y, f.bits == 1));
  std::vector<uint8_t> b;
  const bool core = f.header == 12;
  // Palette entries are blue, green, red in the 12-byte header's format; the later headers add a
  // fourth byte, which stays zero here.
  const size_t entry = core ? 3 : 4;
  const size_t paletteBytes = f.bits <= 8 ? palette.size() * entry : 0;
  // A 40-byte header has no room for the masks, so they follow it as 12 extra bytes. In the longer
  // headers the same positions, from byte 54, belong to the header itself.
  const size_t masks = (f.bitFields && f.header == 40) ? 12 : 0;
  const size_t offset = 14 + f.header + masks + paletteBytes;
  // Rows are padded to a multiple of four bytes. With 32 columns, 24 bits give 799 / 32 * 4 = 96
  // bytes and 1 bit gives 63 / 32 * 4 = 4.
  const size_t stride = (MAP_COLUMNS * f.bits + 31) / 32 * 4;
  // The buffer starts as zeros, which the packed pixels below rely on, as they are merged in with
  // OR.
  b.assign(offset + stride * MAP_ROWS, 0);
  b[0] = 'B';
  b[1] = 'M';
  put(b, 2, b.size(), 4);
  put(b, 10, offset, 4);
  put(b, 14, f.header, 4);
  // The 12-byte header keeps width and height in two bytes each and has no fields for compression
  // or the number of colours. Its palette simply ends where the pixels begin.
  if (core) {
    put(b, 18, MAP_COLUMNS, 2);
    put(b, 20, MAP_ROWS, 2);
    put(b, 22, 1, 2);
    put(b, 24, f.bits, 2);
  } else {
    put(b, 18, MAP_COLUMNS, 4);
    // A negative height, stored in two's complement, tells the reader that the top row comes
    // first.
    put(b, 22, f.topDown ? uint32_t(-MAP_ROWS) : MAP_ROWS, 4);
    put(b, 26, 1, 2);
    put(b, 28, f.bits, 2);
    // Method 3 announces bit masks, 0 plain uncompressed pixels.
    put(b, 30, f.bitFields ? 3 : 0, 4);
    if (f.bits <= 8) put(b, 46, palette.size(), 4);
    if (f.bitFields) {
      put(b, 54, 0x00FF0000, 4);
      put(b, 58, 0x0000FF00, 4);
      put(b, 62, 0x000000FF, 4);
      // After a 40-byte header and three masks, byte 66 is already the first pixel, so an alpha
      // mask exists only in the longer headers.
      if (f.header > 40) put(b, 66, 0xFF000000, 4);
    }
  }
  for (size_t i = 0; i < palette.size() && f.bits <= 8; ++i) {
    // No masks are counted in this position, as they occur only in 32-bit files, which have no
    // palette.
    const size_t at = 14 + f.header + i * entry;
    b[at] = palette[i].b;
    b[at + 1] = palette[i].g;
    b[at + 2] = palette[i].r;
  }
  for (int row = 0; row < MAP_ROWS; ++row) {
    // Row y = 0 is the bottom of the picture. Files are normally stored from the bottom up, so the
    // stored row equals y; top-down files begin with y = 63.
    const int y = f.topDown ? MAP_ROWS - 1 - row : row;
    uint8_t* line = b.data() + offset + row * stride;
    for (int x = 0; x < MAP_COLUMNS; ++x) {
      const kaColour c = colourOf(p, x, y, f.bits == 1);
      const int index = indices[pictureIndex(x, y)];
      if (f.bits == 24) {
        line[x * 3] = c.b, line[x * 3 + 1] = c.g, line[x * 3 + 2] = c.r;
      } else if (f.bits == 32) {
        line[x * 4] = c.b, line[x * 4 + 1] = c.g, line[x * 4 + 2] = c.r, line[x * 4 + 3] = 0xFF;
      } else {
        const int perByte = 8 / f.bits;
        // The leftmost pixel takes the highest bits of its byte. With 4 bits, x = 0 is shifted by
        // 8 - 4 * 1 = 4 and x = 1 by 0; with 1 bit, x = 9 goes into bit 6 of the second byte.
        line[x / perByte] |= index << (8 - f.bits * (x % perByte + 1));
      }
    }
  }
  return b;
}

// Only bricks and white ground: two colours, for 1-bit files.
kaLevelPicture twoColourPicture() {
  kaLevelPicture p;
  for (int i = 0; i < MAP_CELLS; ++i) p.tiles[i] = TILE_OPEN;
  // A full first column sets the top bit in each row's first byte, and the brick at (31, 3) sets
  // the lowest bit of a row's last byte, so both ends of the packing are tested.
  for (int y = 0; y < MAP_ROWS; ++y) p.tiles[pictureIndex(0, y)] = TILE_BRICK;
  p.tiles[pictureIndex(9, 50)] = TILE_BRICK;
  p.tiles[pictureIndex(31, 3)] = TILE_BRICK;
  return p;
}

// Stops at the first cell that differs. The fatal assertion leaves only this helper, so the
// calling test goes on with its next flavour or check.
void expectSamePicture(const kaLevelPicture& got, const kaLevelPicture& want) {
  for (int x = 0; x < MAP_COLUMNS; ++x)
    for (int y = 0; y < MAP_ROWS; ++y)
      ASSERT_EQ(got.tiles[pictureIndex(x, y)], want.tiles[pictureIndex(x, y)])
          << "cell (" << x << ", " << y << ")";
}

TEST(DecodeLevelBmpTest, EveryUsualFlavourReadsAsTheSamePicture) {
  const Flavour flavours[] = {
      {"core 24-bit", 12, 24, false, false},
      {"core 8-bit", 12, 8, false, false},
      {"core 4-bit", 12, 4, false, false},
      {"info 24-bit", 40, 24, false, false},
      {"info 24-bit top-down", 40, 24, true, false},
      {"info 32-bit", 40, 32, false, false},
      {"info 32-bit fields", 40, 32, false, true},
      {"info 8-bit top-down", 40, 8, true, false},
      {"info 4-bit", 40, 4, false, false},
      {"v4 32-bit fields", 108, 32, true, true},
      {"v4 4-bit", 108, 4, false, false},
      {"v5 24-bit", 124, 24, false, false},
      {"v5 32-bit fields", 124, 32, false, true},
      {"v5 8-bit top-down", 124, 8, true, false},
      {"v5 4-bit", 124, 4, false, false},
  };
  const kaLevelPicture want = mixedPicture();
  for (const Flavour& f : flavours) {
    SCOPED_TRACE(f.name);
    // The same picture goes into each flavour, so a difference can come only from how that flavour
    // is written or read.
    const std::vector<uint8_t> bytes = bmpOf(want, f);
    kaLevelPicture got;
    kaLevelError error{};
    ASSERT_TRUE(decodeLevelBmp(bytes.data(), bytes.size(), got, error)) << error.text;
    expectSamePicture(got, want);
  }
}

TEST(DecodeLevelBmpTest, OneBitFilesReadInEveryHeader) {
  const kaLevelPicture want = twoColourPicture();
  for (uint32_t header : {12u, 40u, 124u}) {
    SCOPED_TRACE(header);
    const std::vector<uint8_t> bytes = bmpOf(want, {"1-bit", header, 1, false, false});
    kaLevelPicture got;
    kaLevelError error{};
    ASSERT_TRUE(decodeLevelBmp(bytes.data(), bytes.size(), got, error)) << error.text;
    expectSamePicture(got, want);
  }
}

// Each refusal from one edit of a good file, and the reason it names.
TEST(DecodeLevelBmpTest, RefusesWhatIsNotAnUncompressedLevelWithItsReason) {
  const Flavour info8 = {"info 8-bit", 40, 8, false, false};
  const std::vector<uint8_t> good24 = bmpOf(mixedPicture(), {"info 24", 40, 24, false, false});
  const std::vector<uint8_t> good8 = bmpOf(mixedPicture(), info8);
  using Edit = void (*)(std::vector<uint8_t>&);
  // The edits overwrite header fields by position: 10 start of the pixels, 14 header length, 18
  // width, 22 height, 26 planes, 28 bits a pixel, 30 compression method, 46 number of colours. The
  // cuts work the same way: 12 bytes end inside the 14-byte file header, 30 inside the image
  // header, and 62 leave space for two palette entries.
  const struct {
    const char* name;
    const std::vector<uint8_t>* base;
    Edit edit;
    const char* reason;
  } cases[] = {
      {"PNG signature", &good24, [](auto& b) { b[0] = 0x89, b[1] = 'P'; }, "not a BMP file"},
      {"empty", &good24, [](auto& b) { b.clear(); }, "not a BMP file"},
      {"cut in the file header", &good24, [](auto& b) { b.resize(12); }, "header ends early"},
      {"cut in the image header", &good24, [](auto& b) { b.resize(30); }, "header ends early"},
      {"64-byte header", &good24, [](auto& b) { put(b, 14, 64, 4); }, "header of 64 bytes"},
      {"RLE8", &good8, [](auto& b) { put(b, 30, 1, 4); }, "RLE"},
      {"RLE4", &good8, [](auto& b) { put(b, 30, 2, 4); }, "RLE"},
      {"PNG inside", &good24, [](auto& b) { put(b, 30, 5, 4); }, "compressed BMP (method 5)"},
      {"16-bit", &good24, [](auto& b) { put(b, 28, 16, 2); }, "16 bits a pixel"},
      {"16-bit R5G6B5, as GIMP exports it", &good24,
       [](auto& b) { put(b, 28, 16, 2), put(b, 30, 3, 4); }, "16 bits a pixel"},
      {"bit fields at 24 bits", &good24, [](auto& b) { put(b, 30, 3, 4); }, "method 3"},
      {"31 wide", &good24, [](auto& b) { put(b, 18, 31, 4); }, "31 x 64 pixels"},
      {"64 x 64", &good24, [](auto& b) { put(b, 18, 64, 4); }, "64 x 64 pixels"},
      {"32 x 63", &good24, [](auto& b) { put(b, 22, 63, 4); }, "32 x 63 pixels"},
      {"no height", &good24, [](auto& b) { put(b, 22, 0, 4); }, "32 x 0 pixels"},
      {"two planes", &good24, [](auto& b) { put(b, 26, 2, 2); }, "2 colour planes"},
      {"last row cut", &good24, [](auto& b) { b.pop_back(); }, "pixels end early"},
      {"pixels past the end", &good24, [](auto& b) { put(b, 10, 0xFFFFFFF0u, 4); },
       "pixels end early"},
      {"palette too big", &good8, [](auto& b) { put(b, 46, 257, 4); }, "palette of 257 colours"},
      {"pixel past the palette", &good8, [](auto& b) { put(b, 46, 2, 4); },
       "palette does not have"},
      {"palette cut", &good8, [](auto& b) { b.resize(14 + 40 + 8); }, "palette ends early"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Edits work on a copy, because several cases share the same good file.
    std::vector<uint8_t> bytes = *c.base;
    c.edit(bytes);
    kaLevelPicture picture = mixedPicture();
    picture.tiles[0] = TILE_GENERATOR;  // a mark that must survive a refusal
    kaLevelError error{};
    EXPECT_FALSE(decodeLevelBmp(bytes.data(), bytes.size(), picture, error));
    // Only part of the message is compared, so its wording may change around the reason.
    EXPECT_NE(std::strstr(error.text, c.reason), nullptr) << error.text;
    // The reason has to stay on a single line.
    EXPECT_EQ(std::strchr(error.text, '\n'), nullptr);
    EXPECT_EQ(picture.tiles[0], TILE_GENERATOR);
  }
}

TEST(DecodeLevelBmpTest, BitFieldsOtherThanWholeBytesAreRefused) {
  std::vector<uint8_t> bytes = bmpOf(mixedPicture(), {"fields", 124, 32, false, true});
  // Replaces the red mask by one of 12 bits, which is no whole byte and also overlaps the upper
  // half of the green mask.
  put(bytes, 54, 0x00FFF000, 4);
  kaLevelPicture picture;
  kaLevelError error{};
  EXPECT_FALSE(decodeLevelBmp(bytes.data(), bytes.size(), picture, error));
  EXPECT_NE(std::strstr(error.text, "bit fields"), nullptr) << error.text;
}

// The game's own format: what the editor writes, the shipped reader and the players' reader
// read alike.
TEST(EncodeLevelBmpTest, BothReadersReadTheWrittenLevelBack) {
  const kaLevelPicture want = mixedPicture();
  std::vector<uint8_t> bytes;
  encodeLevelBmp(want, bytes);
  ASSERT_EQ(bytes.size(), LEVEL_FILE_BYTES);

  kaLevelPicture got;
  kaLevelError error{};
  ASSERT_TRUE(decodeLevelBmp(bytes.data(), bytes.size(), got, error)) << error.text;
  expectSamePicture(got, want);

  static kaLevelData shipped, player;
  // The same level arrives by two routes: parseLevelMap takes the written bytes,
  // levelDataFromPicture the picture itself. Cells must match byte for byte.
  parseLevelMap(bytes.data(), bytes.size(), shipped);
  levelDataFromPicture(want, player);
  EXPECT_EQ(std::memcmp(shipped.cells, player.cells, sizeof shipped.cells), 0);
  ASSERT_EQ(shipped.generatorCount, 2);
  ASSERT_EQ(player.generatorCount, 2);
  // Compared by index, so both routes must list the generators in the same order as well as in the
  // same places.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(shipped.generators[i].x, player.generators[i].x);
    EXPECT_EQ(shipped.generators[i].y, player.generators[i].y);
  }
  EXPECT_EQ(player.cells[pictureIndex(30, 2)], 0x10);  // a generator stands on open ground
}

// Gives each test a folder of its own, named after the process and the test, so that tests running
// side by side do not see each other's files.
class LevelFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("ironflag-level-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that ended before TearDown may have left a folder of the same name, and its files
    // would upset the counts.
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  // Counts the direct entries of the folder, subfolders included, without looking inside them.
  size_t filesIn() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {}));
  }
  fs::path folder;
};

TEST_F(LevelFileTest, SavingReplacesTheFileWholeAndLeavesNoTemporary) {
  const std::string path = (folder / "mine.bmp").string();
  kaLevelPicture first;
  // The first save differs from the second, so reading the second back proves that the old content
  // was replaced.
  resetLevelPicture(first);
  kaLevelError error{};
  ASSERT_TRUE(saveLevelBmpFile(path.c_str(), first, error)) << error.text;
  const kaLevelPicture second = mixedPicture();
  ASSERT_TRUE(saveLevelBmpFile(path.c_str(), second, error)) << error.text;
  // The one entry is mine.bmp; a temporary left beside it would make two.
  EXPECT_EQ(filesIn(), 1u);
  EXPECT_EQ(fs::file_size(path), LEVEL_FILE_BYTES);
  // A temporary created with rights for its owner alone would keep them through the rename, so the
  // rights of the finished file are checked.
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::others_read, fs::perms::others_read);

  kaLevelPicture got;
  ASSERT_TRUE(readLevelBmpFile(path.c_str(), got, error)) << error.text;
  expectSamePicture(got, second);
}

TEST_F(LevelFileTest, FailedSaveKeepsTheOldFileAndNamesTheReason) {
  // The parent folder does not exist, so there is nowhere to put even a temporary.
  const std::string missing = (folder / "no-such-folder" / "mine.bmp").string();
  kaLevelPicture picture = mixedPicture();
  kaLevelError error{};
  EXPECT_FALSE(saveLevelBmpFile(missing.c_str(), picture, error));
  EXPECT_NE(std::strstr(error.text, "cannot be written"), nullptr) << error.text;

  // A folder in the file's place: the rename fails, the temporary goes, the folder stays.
  const fs::path taken = folder / "taken.bmp";
  fs::create_directory(taken);
  EXPECT_FALSE(saveLevelBmpFile(taken.c_str(), picture, error));
  EXPECT_TRUE(fs::is_directory(taken));
  // The folder taken.bmp is the one entry, so neither failed save left a file here.
  EXPECT_EQ(filesIn(), 1u);
}

TEST_F(LevelFileTest, FilesThatCannotBeReadAreRefusedWithTheReason) {
  const fs::path big = folder / "big.bmp";
  {
    std::vector<uint8_t> bytes;
    encodeLevelBmp(mixedPicture(), bytes);
    // The file begins with a valid level and is one byte over the limit, so its size is the reason
    // for the refusal.
    bytes.resize(LEVEL_FILE_LIMIT + 1, 0);
    FILE* f = std::fopen(big.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Closing writes out what is still buffered, so the file has its full size before it is read
    // below.
    std::fclose(f);
  }
  const struct {
    fs::path path;
    const char* reason;
  } cases[] = {
      {folder / "absent.bmp", "cannot be opened: No such file or directory"},
      {folder, "cannot be opened: Is a directory"},
      {big, "too large for a level"},
  };
  // An absent file, a folder and an oversized file must each give their own reason, the first two
  // with the system's text for the error.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    kaLevelPicture picture;
    kaLevelError error{};
    EXPECT_FALSE(readLevelBmpFile(c.path.c_str(), picture, error));
    EXPECT_NE(std::strstr(error.text, c.reason), nullptr) << error.text;
  }
}

}  // namespace
