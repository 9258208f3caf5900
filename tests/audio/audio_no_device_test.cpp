// Start-up with no output device at all (ALSOFT_DRIVERS=no-such-backend): one error line, an
// empty pool, and sounds that load and play without effect.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "audio/audio.h"
#include "tests/audio/audio_fixtures.h"

namespace {

TEST(AudioWithoutDevice, ReportsOnceAndGoesOn) {
  testing::internal::CaptureStdout();
  initAudio();
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed, "ERROR: Can't create audio sources. \n");
  EXPECT_EQ(gSourceCount, 0);
  EXPECT_EQ(alcGetCurrentContext(), nullptr);

  std::string path = writeTempFile("a.wav", wavBytes(std::vector<uint8_t>(100, 128)));
  zoSound sound(path.c_str(), 22050, AL_FORMAT_MONO8);
  sound.play();
  sound.play();
  sound.setLooping(true);
  EXPECT_EQ(sound.sourceIndex, 0);
  EXPECT_EQ(gNextSource, 0);
  EXPECT_EQ(sound.queryState(), 0);
  ASSERT_EQ(soundPlayCount(), 2);
  EXPECT_EQ(soundPlayAt(1).source, -1);

  EXPECT_EQ(audioDumpText(),
            "{\"sounds\":[{\"timeMs\":0,\"file\":\"a.wav\",\"source\":-1},"
            "{\"timeMs\":0,\"file\":\"a.wav\",\"source\":-1}],"
            "\"music\":{\"state\":\"initial\",\"queued\":0,\"processed\":0},"
            "\"audioSources\":0,\"masterGain\":1}\n");
  shutdownAudio();
}

// Loads the sound with the address space limited to what the process uses now and 24 MiB more.
void loadWithLittleMemory(const std::string& path) {
  long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  const rlim_t now = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
  rlimit limit;
  limit.rlim_cur = limit.rlim_max = now + (24u << 20);
  setrlimit(RLIMIT_AS, &limit);
  zoSound sound(path.c_str(), 22050, AL_FORMAT_MONO8);
}

// A sound too large for the memory left ends start-up with status 1 and one line naming it.
// The address-space limit stands in for a machine out of memory; the sanitizer build reserves
// its shadow memory up front, which no such limit lets through.
TEST(AudioWithoutDevice, RunningOutOfMemoryForASoundIsOneLineAndStatus1) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "an address-space limit and the sanitizer's shadow memory do not mix";
#else
  const std::string path = writeTempFile("big.wav", wavBytes(std::vector<uint8_t>(48 << 20, 128)));
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(loadWithLittleMemory(path), testing::ExitedWithCode(1),
              "ironflag: out of memory loading the sound .*big.wav\n");
  std::remove(path.c_str());
#endif
}

}  // namespace
