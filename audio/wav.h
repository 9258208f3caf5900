// WAV reading: the canonical 44-byte layout (RIFF header, a 16-byte format chunk, the data
// chunk). Only the data chunk's length is read; rate and format come from the caller.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t WAV_HEADER_SIZE = 44;
constexpr size_t WAV_LENGTH_OFFSET = 40;

struct zoWavSamples {
  const uint8_t* data = nullptr;  // points into the bytes given; null when there are none
  size_t size = 0;
};

// The sample bytes from offset 44 on: as many as the length at offset 40 says, but never more
// than the file holds. A file shorter than the header has no samples.
zoWavSamples parseWav(const uint8_t* bytes, size_t size);
