// Start-up with no output device at all (ALSOFT_DRIVERS=no-such-backend): one error line, an
// empty pool, and sounds that load and play without effect.
#include <gtest/gtest.h>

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

}  // namespace
