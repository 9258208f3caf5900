// A device with room for eight sources in all (ALSOFT_CONF=eight_sources.conf): the music
// source takes one, the pool's request for eight fails and the retry loop settles on seven.
#include <gtest/gtest.h>

#include <string>

#include "audio/audio.h"
#include "tests/audio/audio_fixtures.h"

namespace {

TEST(SmallPool, RetryLoopSettlesOnWhatTheDeviceHas) {
  testing::internal::CaptureStdout();
  initAudio();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "some sources were had";
  ASSERT_EQ(gSourceCount, MAX_SOURCES - 1);
  EXPECT_TRUE(alIsSource(gMusicSource));
  for (int i = 0; i < gSourceCount; ++i) EXPECT_TRUE(alIsSource(gSources[i])) << i;

  std::string path = writeTempFile("s.wav", wavBytes(std::vector<uint8_t>(4000, 200)));
  zoSound sound(path.c_str(), 22050, AL_FORMAT_MONO8);
  for (int play = 0; play < 15; ++play) {
    sound.play();
    EXPECT_EQ(sound.sourceIndex, play % 7);
    EXPECT_EQ(gNextSource, (play + 1) % 7);
  }
  shutdownAudio();
}

}  // namespace
