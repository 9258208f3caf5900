// The sound server goes away under a running game and comes back (a restart, a crash): a
// private PulseAudio server, through OpenAL Soft's PulseAudio backend (ALSOFT_DRIVERS=pulse).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "audio/music.h"
#include "tests/audio/audio_fixtures.h"
#include "tests/audio/private_pulse_server.h"

namespace {

// Passes of the main loop, as far as audio sees them, until the condition holds.
template <class Condition>
bool passUntil(Condition condition) {
  return waitUntil([&] {
    keepAudioDevice();
    return condition();
  });
}

ALint musicOffset() {
  ALint offset = 0;
  alGetSourcei(gMusicSource, AL_SAMPLE_OFFSET, &offset);
  return offset;
}

TEST(AudioReconnect, AfterTheServerRestartsThePoolTheSoundsTheMusicAndTheVolumeAreBack) {
  PrivatePulseServer server;
  std::string why;
  if (!server.start(why)) GTEST_SKIP() << why;
  setenv("PULSE_SERVER", server.address().c_str(), 1);
  initAudio();
  ASSERT_EQ(gSourceCount, MAX_SOURCES) << "output through the private server";

  std::vector<uint8_t> tone(22050 * 4);  // 4 s
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = uint8_t(128 + 100 * std::sin(i * 0.2));
  const std::string path = writeTempFile("reconnect.wav", wavBytes(tone));
  zoSound intro(path.c_str(), 22050, AL_FORMAT_MONO8), loop(path.c_str(), 22050, AL_FORMAT_MONO8);
  zoSound shot(path.c_str(), 22050, AL_FORMAT_MONO8);
  playMusicQueue(intro, loop, 3, 0.5f);
  ASSERT_TRUE(passUntil([] { return musicOffset() > 2205; })) << "the music never started";
  keepAudioDevice();
  const ALint reached = musicOffset();

  testing::internal::CaptureStderr();
  server.stop(SIGKILL);
  const bool lost = passUntil([] { return audioDeviceLost(); });
  // The player turns the volume down while there is no device: it holds on the next one.
  setMasterGain(0.3f);
  ASSERT_TRUE(server.start(why)) << why;
  const bool back = lost && passUntil([] { return !audioDeviceLost(); });
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(lost) << "the lost server was not noticed";
  ASSERT_TRUE(back) << "no device again after the server came back";
  EXPECT_NE(said.find("ironflag: the sound output was lost; trying to open it again\n"),
            std::string::npos)
      << said;

  EXPECT_EQ(gSourceCount, MAX_SOURCES);
  ALfloat gain = 0.0f;
  alGetListenerf(AL_GAIN, &gain);
  EXPECT_FLOAT_EQ(gain, 0.3f) << "the volume set while the device was lost";
  const zoMusicQueue music = musicQueue();
  EXPECT_STREQ(music.state, "playing");
  EXPECT_EQ(music.queued, 4);
  EXPECT_GE(musicOffset(), reached) << "the music starts again where it was";
  EXPECT_LT(musicOffset(), reached + 22050 * 2) << "the music starts again where it was";
  shot.play();
  EXPECT_EQ(shot.queryState(), AL_PLAYING);
  ALint size = 0;
  alGetBufferi(shot.buffer, AL_SIZE, &size);
  EXPECT_EQ(size, static_cast<ALint>(tone.size())) << "the sound's samples on the new device";
  shutdownAudio();
  setMasterGain(1.0f);
}

}  // namespace
