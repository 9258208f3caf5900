// The WAV reader on bytes.
#include "audio/wav.h"

#include <gtest/gtest.h>

#include "tests/audio/audio_fixtures.h"

namespace {

// Feeds parseWav headers whose stored length is right, short, zero or far too large, and input too
// small for a header. The sample size must be the smaller of the stored length and the bytes after
// offset 44.
TEST(ParseWav, LengthFieldIsBoundedByTheFile) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    size_t expectedSize;
  };
  const std::vector<uint8_t> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  std::vector<uint8_t> offData = wavBytes(ten, 6);
  offData[36] = 'L';  // a chunk other than data at offset 36: still read from 44
  const Case cases[] = {
      {"length as stored", wavBytes(ten), 10},
      {"shorter length", wavBytes(ten, 4), 4},
      {"length 0", wavBytes(ten, 0), 0},
      {"length beyond the file", wavBytes(ten, 1000), 10},
      {"length of 4 GiB - 1", wavBytes(ten, 0xFFFFFFFFu), 10},
      {"header only", wavBytes({}, 50), 0},
      {"data chunk not at 36", offData, 6},
      {"43 bytes", std::vector<uint8_t>(43, 0xFF), 0},
      {"empty", {}, 0},
  };
  for (const Case& c : cases) {
    zoWavSamples s = parseWav(c.bytes.data(), c.bytes.size());
    ASSERT_EQ(s.size, c.expectedSize) << c.name;
    if (s.size == 0) {
      EXPECT_EQ(s.data, nullptr) << c.name;
    } else {
      // The samples point into the caller's bytes rather than a copy, so those must outlive them.
      EXPECT_EQ(s.data, c.bytes.data() + 44) << c.name;
      EXPECT_EQ(s.data[0], 1) << c.name;
    }
  }
  // A null pointer gives no samples even with a length of 100.
  EXPECT_EQ(parseWav(nullptr, 100).size, 0u);
}

}  // namespace
