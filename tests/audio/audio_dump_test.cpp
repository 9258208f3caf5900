// The audio keys of the state dump, written through JsonWriter from a real null-backend pool.
#include "audio/audio_dump.h"

#include <gtest/gtest.h>

#include <string>

#include "audio/audio.h"
#include "base/json_writer.h"
#include "tests/audio/audio_fixtures.h"

namespace {

// Checks the dump's JSON against a hand-set clock, so the expected times are exact. The fixture
// installs fakeClock once the audio is open and removes it before shut-down. The tests set
// gFakeNow before playing, and the log stores it with the play.
uint32_t gFakeNow = 0;
uint32_t fakeClock() {
  return gFakeNow;
}

class AudioDump : public testing::Test {
 protected:
  void SetUp() override {
    initAudio();
    gAudioLogClock = fakeClock;
  }
  void TearDown() override {
    gAudioLogClock = nullptr;
    shutdownAudio();
  }
};

TEST_F(AudioDump, PlaysMusicAndSourceCount) {
  std::string path = writeTempFile("ka_shoot.wav", wavBytes(std::vector<uint8_t>(2000, 128)));
  zoSound shot(path.c_str(), 22050, AL_FORMAT_MONO8);
  gFakeNow = 1500;
  shot.play();
  gFakeNow = 1516;
  shot.play();
  // Queued but not started, so the music source still reports initial with nothing processed.
  for (int i = 0; i < 3; ++i) alSourceQueueBuffers(gMusicSource, 1, &shot.buffer);
  EXPECT_EQ(audioDumpText(),
            "{\"sounds\":[{\"timeMs\":1500,\"file\":\"ka_shoot.wav\",\"source\":0},"
            "{\"timeMs\":1516,\"file\":\"ka_shoot.wav\",\"source\":1}],"
            "\"music\":{\"state\":\"initial\",\"queued\":3,\"processed\":0},"
            "\"audioSources\":8,\"masterGain\":1}\n");
  alSourcePlay(gMusicSource);
  std::string text = audioDumpText();
  // The match stops before the processed count, which depends on how far playback has got.
  EXPECT_NE(text.find("\"music\":{\"state\":\"playing\",\"queued\":3,"), std::string::npos) << text;
}

// The log keeps the newest 1000 plays, oldest first, and the clock may be absent.
TEST_F(AudioDump, LogKeepsTheNewestPlays) {
  zoSound sound("../media/missing.wav", 22050, AL_FORMAT_MONO8);
  for (gFakeNow = 1; gFakeNow <= SOUND_LOG_CAPACITY + 5; ++gFakeNow) sound.play();
  ASSERT_EQ(soundPlayCount(), SOUND_LOG_CAPACITY);
  // Plays 1 to 1005 overflow the log by five, leaving play 6 as the oldest, on source 5.
  EXPECT_EQ(soundPlayAt(0).timeMs, 6u);
  EXPECT_EQ(soundPlayAt(0).source, 5 % MAX_SOURCES);
  EXPECT_EQ(soundPlayAt(SOUND_LOG_CAPACITY - 1).timeMs, uint32_t(SOUND_LOG_CAPACITY + 5));
  std::string text = audioDumpText();
  // The opening {"sounds":[ takes 11 characters, so offset 11 is the first entry.
  EXPECT_EQ(text.find("{\"timeMs\":6,\"file\":\"missing.wav\""), 11u) << text.substr(0, 80);
  gAudioLogClock = nullptr;
  sound.play();
  // Without a clock the play is stamped 0.
  EXPECT_EQ(soundPlayAt(SOUND_LOG_CAPACITY - 1).timeMs, 0u);
}

}  // namespace
