/*
 * Gives a view of a WAV file's sample bytes without copying, so the caller's buffer must outlive
 * the result.
 */
#include "audio/wav.h"

zoWavSamples parseWav(const uint8_t* bytes, size_t size) {
  zoWavSamples samples;
  if (bytes == nullptr || size < WAV_HEADER_SIZE) return samples;
  const uint8_t* field = bytes + WAV_LENGTH_OFFSET;
  uint32_t length = static_cast<uint32_t>(field[0]) | static_cast<uint32_t>(field[1]) << 8 |
                    static_cast<uint32_t>(field[2]) << 16 | static_cast<uint32_t>(field[3]) << 24;
  size_t present = size - WAV_HEADER_SIZE;
  // A 100-byte file holds 56 sample bytes, so a stated length of 80 yields 56.
  samples.size = length < present ? length : present;
  samples.data = samples.size > 0 ? bytes + WAV_HEADER_SIZE : nullptr;
  return samples;
}
