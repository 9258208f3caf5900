// Start-up cost of the texture decoders and the WAV reader on inputs the size of the game's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "audio/wav.h"
#include "gfx/texture.h"

namespace {

// A 512 x 512 24-bit BMP, like the marble texture.
void BM_DecodeBmp512(benchmark::State& state) {
  std::vector<uint8_t> bytes(54 + 512 * 512 * 3);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 31);
  zoPixels pixels;
  for (auto _ : state) {
    decodeBmp(bytes.data(), bytes.size(), 512, uint8_t(state.range(0)), pixels);
    benchmark::DoNotOptimize(pixels.rgba.data());
  }
}
BENCHMARK(BM_DecodeBmp512)->Arg(0)->Arg(1)->Arg(255)->Unit(benchmark::kMillisecond);

// A 512 x 512 TX2 with runs of the given length.
void BM_DecodeTx2_512(benchmark::State& state) {
  const int total = 512 * 512, runLength = int(state.range(0));
  std::vector<uint8_t> bytes = {0, 2, 0, 0};
  for (int filled = 0; filled < total; filled += runLength) {
    bytes.insert(bytes.end(), {uint8_t(std::min(runLength, total - filled)), 1, 2, 3, 4});
  }
  zoPixels pixels;
  for (auto _ : state) {
    decodeTx2(bytes.data(), bytes.size(), pixels);
    benchmark::DoNotOptimize(pixels.rgba.data());
  }
}
BENCHMARK(BM_DecodeTx2_512)->Arg(1)->Arg(16)->Arg(255)->Unit(benchmark::kMillisecond);

}  // namespace
