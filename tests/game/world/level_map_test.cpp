// The level map: decoding level images, loading level files, strikes, edits and grid limits.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "game/world/assets.h"
#include "game/world/level_map.h"
#include "tests/game/world/world_fixture.h"

namespace {

// Fields follow the byte order of the file, blue first, so {0, 0, 255} in the cases below is pure
// red and BLUE has its 255 in front.
struct Pixel {
  uint8_t b, g, r;
};

constexpr Pixel WHITE = {255, 255, 255};
constexpr Pixel BLACK = {0, 0, 0};
constexpr Pixel BLUE = {255, 0, 0};

// A whole level file: 54 header bytes, then the pixels bottom row first.
std::vector<uint8_t> levelImage(Pixel fill = WHITE) {
  // The header stays zero, so these tests need a decoder that works from fixed offsets and sizes.
  // Rows need no padding because 32 pixels of 3 bytes make 96, a multiple of four.
  std::vector<uint8_t> bytes(LEVEL_FILE_BYTES, 0);
  for (size_t i = LEVEL_HEADER_BYTES; i < bytes.size(); i += 3) {
    bytes[i] = fill.b;
    bytes[i + 1] = fill.g;
    bytes[i + 2] = fill.r;
  }
  return bytes;
}

void setPixel(std::vector<uint8_t>& bytes, int x, int y, Pixel p) {
  // The file runs row by row: cell (10, 20) is pixel 20 * 32 + 10 = 650, at byte 54 + 1950 = 2004.
  size_t at = LEVEL_HEADER_BYTES + (size_t(y) * MAP_COLUMNS + x) * 3;
  bytes[at] = p.b;
  bytes[at + 1] = p.g;
  bytes[at + 2] = p.r;
}

// The map runs column by column, unlike the file: cell (10, 20) is at 10 * 64 + 20 = 660.
uint8_t cellOf(const kaLevelData& level, int x, int y) {
  return level.cells[x * MAP_ROWS + y];
}

// Returns the one static level, so a result holds only until the next call; parseLevelMap must
// therefore leave nothing of the previous level behind.
kaLevelData& parsed(const std::vector<uint8_t>& bytes) {
  static kaLevelData level;
  parseLevelMap(bytes.data(), bytes.size(), level);
  return level;
}

TEST(ParseLevelMapTest, AllWhiteIsOpenGroundWithStrengthEverywhere) {
  kaLevelData& level = parsed(levelImage());
  for (int i = 0; i < MAP_CELLS; ++i) ASSERT_EQ(level.cells[i], 0x10) << i;
  EXPECT_EQ(level.generatorCount, 0);
}

// Only exact colours count: a value one off, such as 254 for 255, is open ground. A generator cell
// decodes to 0x10 like open ground and is known only by its entry in the list.
TEST(ParseLevelMapTest, PixelColoursDecodeToCells) {
  const struct {
    Pixel pixel;
    uint8_t cell;
    bool generator;
  } cases[] = {
      {BLACK, 0x12, false},       {{0, 0, 255}, 0x11, false}, {BLUE, 0x10, true},
      {{0, 0, 254}, 0x10, false}, {{254, 0, 0}, 0x10, false}, {{0, 255, 0}, 0x10, false},
      {{255, 0, 1}, 0x10, false}, {{1, 0, 0}, 0x10, false},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = levelImage();
    setPixel(bytes, 10, 20, c.pixel);
    kaLevelData& level = parsed(bytes);
    SCOPED_TRACE(testing::Message()
                 << int(c.pixel.b) << "," << int(c.pixel.g) << "," << int(c.pixel.r));
    EXPECT_EQ(cellOf(level, 10, 20), c.cell);
    EXPECT_EQ(cellOf(level, 20, 10), 0x10);  // rows and columns are not swapped
    ASSERT_EQ(level.generatorCount, c.generator ? 1 : 0);
    if (c.generator) {
      EXPECT_EQ(level.generators[0].x, 10);
      EXPECT_EQ(level.generators[0].y, 20);
    }
  }
}

TEST(ParseLevelMapTest, CornerPixelsOverwriteTheBorder) {
  std::vector<uint8_t> bytes = levelImage();
  setPixel(bytes, 0, 0, BLACK);  // the first pixel of the file is the bottom-left cell
  setPixel(bytes, 31, 63, BLACK);
  kaLevelData& level = parsed(bytes);
  EXPECT_EQ(cellOf(level, 0, 0), 0x12);
  EXPECT_EQ(cellOf(level, 31, 63), 0x12);
  // No border is forced on a level read from a file: the white pixel at (0, 1) opens that edge
  // cell.
  EXPECT_EQ(cellOf(level, 0, 1), 0x10);
}

// A pixel counts only when all three of its bytes are there: 30 bytes past the header give the 10
// cells (0, 0) to (9, 0), and losing the very last byte costs one whole cell, leaving 2047 of
// 2048.
TEST(ParseLevelMapTest, ShortFilesReadMissingPixelsAsOpenGround) {
  const struct {
    size_t size;
    int blackCells;  // whole pixels the file still holds
  } cases[] = {{0, 0},
               {20, 0},
               {LEVEL_HEADER_BYTES, 0},
               {LEVEL_HEADER_BYTES + 2, 0},
               {LEVEL_HEADER_BYTES + 30, 10},
               {LEVEL_FILE_BYTES - 1, MAP_CELLS - 1}};
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = levelImage(BLACK);
    bytes.resize(c.size);
    kaLevelData& level = parsed(bytes);
    int black = 0;
    for (int i = 0; i < MAP_CELLS; ++i) {
      ASSERT_TRUE(level.cells[i] == 0x12 || level.cells[i] == 0x10) << c.size;
      black += level.cells[i] == 0x12;
    }
    EXPECT_EQ(black, c.blackCells) << c.size;
    if (c.blackCells == 10) {
      EXPECT_EQ(cellOf(level, 9, 0), 0x12);
      EXPECT_EQ(cellOf(level, 10, 0), 0x10);
    }
  }
}

// (20, 5) is set first but comes after (4, 5) in the file. (3, 40) must come last although its map
// index, 3 * 64 + 40 = 232, is below the 261 of (4, 5), so a list ordered by map index would fail.
TEST(ParseLevelMapTest, GeneratorsComeInFileOrder) {
  std::vector<uint8_t> bytes = levelImage();
  setPixel(bytes, 20, 5, BLUE);
  setPixel(bytes, 4, 5, BLUE);
  setPixel(bytes, 3, 40, BLUE);
  kaLevelData& level = parsed(bytes);
  ASSERT_EQ(level.generatorCount, 3);
  EXPECT_EQ(level.generators[0].x, 4);
  EXPECT_EQ(level.generators[1].x, 20);
  EXPECT_EQ(level.generators[2].y, 40);
}

// ---------------------------------------------------------------------------------------------
// Loading from ../media: run in a scratch tree so the test controls the level files.
// ---------------------------------------------------------------------------------------------
class LoadLevelMapTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array.
    char pattern[] = "/tmp/ironflag-levels-XXXXXX";
    root = mkdtemp(pattern);
    std::filesystem::create_directories(root / "bin");
    std::filesystem::create_directories(root / "media");
    oldDir = std::filesystem::current_path();
    std::filesystem::current_path(root / "bin");
  }
  void TearDown() override {
    // Leaves the scratch tree before it is deleted, as the working directory lies inside it.
    std::filesystem::current_path(oldDir);
    std::filesystem::remove_all(root);
    WorldTest::TearDown();
  }
  void writeLevel(const char* name, const std::vector<uint8_t>& bytes) {
    std::ofstream(root / "media" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  int countKind(int32_t kind) {
    int n = 0;
    for (int i = 0; i < gObjects.count; ++i) n += gObjects[i]->kind == kind;
    return n;
  }
  bool isBareBorder() {
    kaLevelData bare;
    resetLevelMap(bare);
    return std::memcmp(gMap, bare.cells, sizeof gMap) == 0;
  }

  std::filesystem::path root, oldDir;
};

TEST_F(LoadLevelMapTest, LoadCreatesGeneratorsAndReplacesTheOldOnes) {
  std::vector<uint8_t> first = levelImage();
  setPixel(first, 10, 20, BLUE);
  setPixel(first, 12, 20, BLUE);
  writeLevel("level3.bmp", first);
  std::vector<uint8_t> second = levelImage();
  setPixel(second, 7, 8, BLUE);
  setPixel(second, 5, 5, BLACK);
  writeLevel("level4.bmp", second);
  // The tank goes in before both loads, so it has to keep the first place while the generators
  // behind it come and go.
  kaTank* tank = addTank(12, 3, 0);
  tank->fire();

  loadLevelMap(3);
  ASSERT_EQ(countKind(KIND_GEN), 2);
  loadLevelMap(4);
  ASSERT_EQ(countKind(KIND_GEN), 1);
  EXPECT_EQ(countKind(KIND_BULLET), 1);  // bullets and tanks are left to others
  EXPECT_EQ(gObjects[0], tank);
  EXPECT_EQ(gMap[5 * MAP_ROWS + 5], 0x12);
  EXPECT_EQ(gMap[10 * MAP_ROWS + 20], 0x10);
  for (int i = 0; i < gObjects.count; ++i) {
    kaGameObject* gen = gObjects[i];
    if (gen->kind != KIND_GEN) continue;
    EXPECT_EQ(gen->x, 7.0f);
    EXPECT_EQ(gen->y, 8.0f);
    EXPECT_EQ(gen->width, 2.0f);
    EXPECT_EQ(gen->height, 2.0f);
    EXPECT_EQ(gen->alive, 1);
    EXPECT_EQ(gen->cell.u0, gCellGen.u0);
    EXPECT_EQ(gen->cell.v0, gCellGen.v0);
  }
}

TEST_F(LoadLevelMapTest, MissingFilesAndOtherNumbersGiveTheBareBorder) {
  std::vector<uint8_t> bytes = levelImage(BLACK);
  setPixel(bytes, 10, 20, BLUE);
  writeLevel("level5.bmp", bytes);
  // '0' + 10 is ':' in ASCII. The file is nearly all black, so reading it would show as a map that
  // is not the bare border.
  writeLevel("level:.bmp", bytes);  // the name level 10 would build: must not be read
  for (int n : {6, 10, -1, 1000}) {
    // Loading level 5 before each number puts a black map and one generator in place, so the bare
    // border can only come from the load under test.
    loadLevelMap(5);
    ASSERT_FALSE(isBareBorder());
    ASSERT_EQ(countKind(KIND_GEN), 1);
    loadLevelMap(n);
    EXPECT_TRUE(isBareBorder()) << n;
    EXPECT_EQ(countKind(KIND_GEN), 0) << n;
  }
}

TEST_F(LoadLevelMapTest, FullObjectListStillOpensGeneratorCells) {
  std::vector<uint8_t> bytes = levelImage();
  setPixel(bytes, 10, 20, BLUE);
  writeLevel("level2.bmp", bytes);
  while (gObjects.count < MAX_OBJECTS) gObjects.append(new kaSprite);
  loadLevelMap(2);
  EXPECT_EQ(gObjects.count, MAX_OBJECTS);
  EXPECT_EQ(countKind(KIND_GEN), 0);
  EXPECT_EQ(gMap[10 * MAP_ROWS + 20], 0x10);
}

// The shipped levels, when the media build has made them.
TEST_F(WorldTest, ShippedLevelsLoad) {
  for (int n = 0; n < 3; ++n) {
    char path[] = "../media/level0.bmp";
    path[14] = char('0' + n);
    std::ifstream file(path, std::ios::binary);
    if (!file) GTEST_SKIP() << path << " is not built";
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
    kaLevelData& level = parsed(bytes);
    // Empties the lists first, so that the object count below is this level's generators alone.
    clearWorldLists();
    loadLevelMap(n);
    SCOPED_TRACE(path);
    EXPECT_EQ(std::memcmp(gMap, level.cells, sizeof gMap), 0);
    EXPECT_EQ(gObjects.count, level.generatorCount);
    // Three stages of two generators each.
    EXPECT_GE(level.generatorCount, 6);
    for (int i = 0; i < MAP_CELLS; ++i) {
      ASSERT_TRUE(gMap[i] == 0x10 || gMap[i] == 0x11 || gMap[i] == 0x12) << i;
    }
    for (int y = 0; y < MAP_ROWS; ++y) {
      EXPECT_NE(cellCode(0, y), CELL_EMPTY) << "left edge open at row " << y;
      EXPECT_NE(cellCode(31, y), CELL_EMPTY) << "right edge open at row " << y;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Strikes, edits and the grid's limits
// ---------------------------------------------------------------------------------------------
TEST_F(WorldTest, BrickTakesTwoStrikesSolidNone) {
  // A cell value is strength * 8 + kind: 0x12 is strength 2 and 0x0A strength 1, both of kind 2.
  // The second strike clears the kind as well, leaving 0x00 and not 0x02, so a third finds nothing
  // to hit.
  setCell(9, 9, CELL_INTACT_BRICK);
  EXPECT_TRUE(strikeCell(9, 9));
  EXPECT_EQ(gMap[9 * MAP_ROWS + 9], 0x0A);  // damaged: strength 1
  EXPECT_EQ(cellCode(9, 9), CELL_BRICK);
  EXPECT_TRUE(strikeCell(9, 9));
  EXPECT_EQ(gMap[9 * MAP_ROWS + 9], 0x00);
  EXPECT_FALSE(strikeCell(9, 9));

  // A solid block stops each strike and loses no strength; open ground at 0x10 stops none and
  // keeps its value too.
  setCell(4, 4, 0x11);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(strikeCell(4, 4));
  EXPECT_EQ(gMap[4 * MAP_ROWS + 4], 0x11);
  setCell(5, 5, 0x10);
  EXPECT_FALSE(strikeCell(5, 5));
  EXPECT_EQ(gMap[5 * MAP_ROWS + 5], 0x10);
}

TEST_F(WorldTest, OutsideTheGridAnswersSolidAndWritesNothing) {
  for (int i = 0; i < MAP_CELLS; ++i) gMap[i] = 0;
  // A check on the array index alone would not do: (5, -1) gives 319, which is cell (4, 63), and
  // (5, 64) gives 384, which is cell (6, 0).
  const int outside[][2] = {{-1, 5}, {32, 5}, {5, -1}, {5, 64}, {-100, -100}, {1000, 1000}};
  for (const auto& c : outside) {
    EXPECT_EQ(cellCode(c[0], c[1]), CELL_SOLID);
    EXPECT_TRUE(strikeCell(c[0], c[1]));
    setCell(c[0], c[1], 0x12);
  }
  for (int i = 0; i < MAP_CELLS; ++i) ASSERT_EQ(gMap[i], 0) << i;
}

}  // namespace
