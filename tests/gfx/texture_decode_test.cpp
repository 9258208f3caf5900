// The texture decoders on bytes, without OpenGL.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "gfx/texture.h"

namespace {

using Rgba = std::array<int, 4>;

// The index counts pixels in row order at four bytes each, so pixel 3 starts at byte 12. Nothing
// checks the range: callers assert the side or size first where it could be wrong. Widening to int
// lets a failed comparison print numbers.
Rgba pixelAt(const zoPixels& p, int index) {
  const uint8_t* q = &p.rgba[static_cast<size_t>(index) * 4];
  return {q[0], q[1], q[2], q[3]};
}

// A BMP of the given pixels (each r, g, b) after a 54-byte header the reader skips.
std::vector<uint8_t> bmpBytes(const std::vector<std::array<uint8_t, 3>>& pixels) {
  // The filler is not zero, so a decoder that started inside the header would return 238s instead
  // of black.
  std::vector<uint8_t> bytes(54, 0xEE);
  // Blue goes first: {10, 20, 30} is stored as 30, 20, 10. Rows get no padding, so in an image of
  // side 2 the third pixel follows the second directly.
  for (const auto& p : pixels) {
    bytes.push_back(p[2]);
    bytes.push_back(p[1]);
    bytes.push_back(p[0]);
  }
  return bytes;
}

// Writes the side as four bytes, lowest first, so 512 becomes 0, 2, 0, 0. Each run adds five
// bytes: a count, then red, green, blue and alpha.
std::vector<uint8_t> tx2Bytes(uint32_t side, const std::vector<std::array<uint8_t, 5>>& runs) {
  std::vector<uint8_t> bytes = {uint8_t(side), uint8_t(side >> 8), uint8_t(side >> 16),
                                uint8_t(side >> 24)};
  for (const auto& run : runs) bytes.insert(bytes.end(), run.begin(), run.end());
  return bytes;
}

// ---------------------------------------------------------------------------------------------
// BMP alpha modes
// ---------------------------------------------------------------------------------------------
struct AlphaCase {
  uint8_t mode;
  std::array<uint8_t, 3> in;
  Rgba out;
};

// Each colour-key mode is tested with its exact key and with near misses one step away, because
// only an exact match may turn clear. Modes 4 and 7 take alpha as 255 minus one channel: blue 55
// or green 55 gives 200. Mode 3 moves red into alpha and sets red to 255. Mode 255 gives black
// with alpha 255 minus red, so 200 becomes 55. Modes 0, 8, 100 and 254 stay opaque.
TEST(DecodeBmp, AlphaModes) {
  const AlphaCase cases[] = {
      {0, {255, 0, 255}, {255, 0, 255, 255}},
      {1, {255, 0, 255}, {255, 0, 255, 0}},
      {1, {254, 0, 255}, {254, 0, 255, 255}},
      {1, {255, 1, 255}, {255, 1, 255, 255}},
      {2, {0, 0, 255}, {0, 0, 255, 0}},
      {2, {0, 1, 255}, {0, 1, 255, 255}},
      {2, {0, 0, 254}, {0, 0, 254, 255}},
      {3, {200, 7, 9}, {255, 7, 9, 200}},
      {4, {1, 2, 55}, {1, 2, 55, 200}},
      {5, {255, 255, 255}, {255, 255, 255, 0}},
      {5, {255, 254, 255}, {255, 254, 255, 255}},
      {6, {0, 255, 255}, {0, 255, 255, 0}},
      {6, {1, 255, 255}, {1, 255, 255, 255}},
      {6, {0, 255, 254}, {0, 255, 254, 255}},
      {7, {1, 55, 3}, {1, 55, 3, 200}},
      {8, {255, 0, 255}, {255, 0, 255, 255}},
      {100, {255, 255, 255}, {255, 255, 255, 255}},
      {254, {0, 0, 255}, {0, 0, 255, 255}},
      {255, {200, 10, 20}, {0, 0, 0, 55}},
      {255, {255, 255, 255}, {0, 0, 0, 0}},
  };
  for (const AlphaCase& c : cases) {
    std::vector<uint8_t> bytes = bmpBytes({c.in});
    zoPixels p;
    decodeBmp(bytes.data(), bytes.size(), 1, c.mode, p);
    ASSERT_EQ(p.side, 1);
    EXPECT_EQ(pixelAt(p, 0), c.out) << "mode " << int(c.mode) << " colour " << int(c.in[0]) << ","
                                    << int(c.in[1]) << "," << int(c.in[2]);
  }
}

// Rows are taken in file order (bottom row first becomes texture row 0), blue-green-red swapped.
TEST(DecodeBmp, KeepsRowOrderAndSwapsChannels) {
  std::vector<std::array<uint8_t, 3>> in;
  // Every pixel differs in all three channels, so a flipped row or a swapped channel shows up.
  // Pixel 5, for example, is {5, 105, 205}.
  for (int i = 0; i < 16; ++i) in.push_back({uint8_t(i), uint8_t(100 + i), uint8_t(200 + i)});
  std::vector<uint8_t> bytes = bmpBytes(in);
  zoPixels p;
  decodeBmp(bytes.data(), bytes.size(), 4, 0, p);
  ASSERT_EQ(p.side, 4);
  ASSERT_EQ(p.rgba.size(), 64u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(pixelAt(p, i), (Rgba{i, 100 + i, 200 + i, 255}));
}

// Missing pixels are black before the alpha rule: mode 255 makes them opaque black, mode 0
// opaque black; a pixel cut inside keeps the bytes that are there.
TEST(DecodeBmp, ShortFileLeavesMissingPixelsBlack) {
  struct Case {
    uint8_t mode;
    Rgba missing;
  };
  // Mode 3 shows that the alpha rule also runs on missing pixels: black has red 0, which becomes
  // alpha 0, while red itself turns 255.
  for (Case c : {Case{0, {0, 0, 0, 255}}, Case{255, {0, 0, 0, 255}}, Case{3, {255, 0, 0, 0}}}) {
    std::vector<uint8_t> bytes = bmpBytes({{10, 20, 30}, {40, 50, 60}});
    // Red is stored last in a pixel, so dropping one byte leaves the blue 60 and green 50 of the
    // second pixel in place.
    bytes.pop_back();  // the second pixel loses its red
    zoPixels p;
    decodeBmp(bytes.data(), bytes.size(), 2, c.mode, p);
    ASSERT_EQ(p.side, 2);
    // The expected values for the first two pixels come from decoding each alone as a 1 x 1 image,
    // so the mode's alpha rule need not be repeated here.
    zoPixels whole;
    std::vector<uint8_t> first = bmpBytes({{10, 20, 30}});
    decodeBmp(first.data(), first.size(), 1, c.mode, whole);
    EXPECT_EQ(pixelAt(p, 0), pixelAt(whole, 0)) << "mode " << int(c.mode);
    zoPixels cut;
    // The lost red counts as 0, so the cut pixel must match a complete {0, 50, 60}.
    std::vector<uint8_t> cutBytes = bmpBytes({{0, 50, 60}});
    decodeBmp(cutBytes.data(), cutBytes.size(), 1, c.mode, cut);
    EXPECT_EQ(pixelAt(p, 1), pixelAt(cut, 0)) << "mode " << int(c.mode);
    EXPECT_EQ(pixelAt(p, 2), c.missing) << "mode " << int(c.mode);
    EXPECT_EQ(pixelAt(p, 3), c.missing) << "mode " << int(c.mode);
  }
  zoPixels headerOnly;
  // Ten bytes end inside the 54-byte header, so the count of available pixel bytes must not wrap
  // below zero; all four pixels count as missing.
  const uint8_t tiny[10] = {};
  decodeBmp(tiny, sizeof tiny, 2, 255, headerOnly);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pixelAt(headerOnly, i), (Rgba{0, 0, 0, 255}));
}

TEST(Decode, NonPositiveSideGivesEmptyImage) {
  std::vector<uint8_t> bytes = bmpBytes({{1, 2, 3}});
  for (int side : {0, -1, -512}) {
    zoPixels bmp, raw;
    // Old contents are put in first, to show that the decoder clears the image and does not merely
    // leave an empty one alone.
    bmp.rgba.assign(8, 9);
    decodeBmp(bytes.data(), bytes.size(), side, 0, bmp);
    decodeRaw(bytes.data(), bytes.size(), side, raw);
    EXPECT_EQ(bmp.side, 0);
    EXPECT_TRUE(bmp.rgba.empty());
    EXPECT_EQ(raw.side, 0);
    EXPECT_TRUE(raw.rgba.empty());
  }
}

// ---------------------------------------------------------------------------------------------
// Raw
// ---------------------------------------------------------------------------------------------
TEST(DecodeRaw, BytesAsStoredAndMissingOnesZero) {
  // A 2 x 2 image needs 16 bytes and gets 10, so the data ends halfway through the third pixel.
  const uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  zoPixels p;
  decodeRaw(bytes, sizeof bytes, 2, p);
  ASSERT_EQ(p.side, 2);
  EXPECT_EQ(pixelAt(p, 0), (Rgba{1, 2, 3, 4}));
  EXPECT_EQ(pixelAt(p, 1), (Rgba{5, 6, 7, 8}));
  EXPECT_EQ(pixelAt(p, 2), (Rgba{9, 10, 0, 0}));
  EXPECT_EQ(pixelAt(p, 3), (Rgba{0, 0, 0, 0}));
  // The same object is reused, so the 2 x 2 result must give way to a single clear pixel. A null
  // pointer is valid input when the size is 0.
  decodeRaw(nullptr, 0, 1, p);
  EXPECT_EQ(pixelAt(p, 0), (Rgba{0, 0, 0, 0}));
}

// ---------------------------------------------------------------------------------------------
// TX2
// ---------------------------------------------------------------------------------------------
constexpr Rgba RED = {255, 0, 0, 255};
// An alpha other than 0 or 255 shows that the run's own alpha is kept.
constexpr Rgba BLUE = {0, 0, 255, 128};
constexpr Rgba NONE = {0, 0, 0, 0};

// A rejected file and an accepted one of side 0 both end with an empty image, so the return value
// is checked separately.
struct Tx2Case {
  const char* name;
  std::vector<uint8_t> bytes;
  bool accepted;
  int side;
  std::vector<Rgba> pixels;  // the first pixels, in row order
};

// The side decides the outcome before any run counts. Fewer than four bytes cannot hold a side,
// and the file is then accepted as a clear image of side 111. A side above 512 is rejected,
// including 0xFFFFFFFF, which would read as -1 if taken as signed.
TEST(DecodeTx2, Files) {
  const Tx2Case cases[] = {
      {"one run", tx2Bytes(2, {{4, 255, 0, 0, 255}}), true, 2, {RED, RED, RED, RED}},
      {"two runs",
       tx2Bytes(2, {{3, 255, 0, 0, 255}, {1, 255, 0, 0, 255}}),
       true,
       2,
       {RED, RED, RED, RED}},
      {"count 0 adds nothing",
       tx2Bytes(2, {{1, 255, 0, 0, 255}, {0, 9, 9, 9, 9}, {3, 0, 0, 255, 128}}),
       true,
       2,
       {RED, BLUE, BLUE, BLUE}},
      {"runs beyond the image are cut",
       tx2Bytes(2, {{3, 255, 0, 0, 255}, {200, 0, 0, 255, 128}}),
       true,
       2,
       {RED, RED, RED, BLUE}},
      {"stops at the last pixel",
       tx2Bytes(1, {{1, 255, 0, 0, 255}, {1, 0, 0, 255, 128}}),
       true,
       1,
       {RED}},
      {"pixels no run reaches are clear",
       tx2Bytes(2, {{1, 0, 0, 255, 128}}),
       true,
       2,
       {BLUE, NONE, NONE, NONE}},
      {"incomplete last run is ignored",
       [] {
         auto b = tx2Bytes(2, {{1, 255, 0, 0, 255}});
         // Only four of the five bytes are present. Had this run been used, its count of 3 would
         // have filled the rest of the image, so the clear pixels prove it was dropped whole.
         b.insert(b.end(), {3, 0, 0, 255});
         return b;
       }(),
       true,
       2,
       {RED, NONE, NONE, NONE}},
      {"side 0", tx2Bytes(0, {{4, 255, 0, 0, 255}}), true, 0, {}},
      {"unreadable side", {2, 0, 0}, true, 111, {NONE, NONE}},
      {"empty file", {}, true, 111, {NONE}},
      {"side 512 is the largest", tx2Bytes(512, {{255, 255, 0, 0, 255}}), true, 512, {RED}},
      {"side 513 is rejected", tx2Bytes(513, {{255, 255, 0, 0, 255}}), false, 0, {}},
      {"huge side is rejected", tx2Bytes(0xFFFFFFFFu, {{255, 255, 0, 0, 255}}), false, 0, {}},
  };
  for (const Tx2Case& c : cases) {
    zoPixels p;
    bool accepted = decodeTx2(c.bytes.data(), c.bytes.size(), p);
    EXPECT_EQ(accepted, c.accepted) << c.name;
    // The side and size checks are fatal because the loop below indexes the pixels without a range
    // check.
    ASSERT_EQ(p.side, c.side) << c.name;
    ASSERT_EQ(p.rgba.size(), size_t(c.side) * c.side * 4) << c.name;
    // Only the listed pixels are compared, so the case of side 512 checks just its first one.
    for (size_t i = 0; i < c.pixels.size(); ++i) {
      EXPECT_EQ(pixelAt(p, int(i)), c.pixels[i]) << c.name << ", pixel " << i;
    }
  }
}

// A full 512 x 512 image from runs of 255: every pixel reached, the last one exactly.
TEST(DecodeTx2, LargestImageFilledToTheLastPixel) {
  std::vector<std::array<uint8_t, 5>> runs;
  const int total = 512 * 512;
  // 512 * 512 is 262144, which is 1028 runs of 255 and a last run of 4, so the final count must be
  // cut to fit.
  for (int filled = 0; filled < total; filled += 255) {
    uint8_t count = uint8_t(std::min(255, total - filled));
    // Red carries the run number modulo 256, which tells neighbouring runs apart: pixel 255 is the
    // first of run 1.
    runs.push_back({count, uint8_t(filled / 255), 1, 2, 3});
  }
  std::vector<uint8_t> bytes = tx2Bytes(512, runs);
  zoPixels p;
  ASSERT_TRUE(decodeTx2(bytes.data(), bytes.size(), p));
  EXPECT_EQ(pixelAt(p, 0), (Rgba{0, 1, 2, 3}));
  EXPECT_EQ(pixelAt(p, 255), (Rgba{1, 1, 2, 3}));
  // The last pixel, 262143, lies in run 1028, and 1028 % 256 gives red 4.
  EXPECT_EQ(pixelAt(p, total - 1), (Rgba{(total - 1) / 255 % 256, 1, 2, 3}));
}

}  // namespace
