// WAV reader: the input is the whole file, header and data. Every sample byte it hands out is
// read, so a span past the input shows up under AddressSanitizer.
#include "audio/wav.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zoWavSamples samples = parseWav(data, size);
  if (size < WAV_HEADER_SIZE) {
    FUZZ_CHECK(samples.size == 0 && samples.data == nullptr);
    return 0;
  }
  FUZZ_CHECK(samples.size <= size - WAV_HEADER_SIZE);
  FUZZ_CHECK(samples.size == 0 || samples.data == data + WAV_HEADER_SIZE);
  volatile unsigned sum = 0;
  for (size_t i = 0; i < samples.size; ++i) sum = sum + samples.data[i];
  return 0;
}
