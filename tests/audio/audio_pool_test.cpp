// The source pool and zoSound on real OpenAL Soft with the null backend (ALSOFT_DRIVERS=null).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio.h"
#include "tests/audio/audio_fixtures.h"

namespace {

ALint sourceInt(ALuint source, ALenum what) {
  ALint value = -1;
  alGetSourcei(source, what, &value);
  return value;
}

ALint bufferSize(ALuint buffer) {
  ALint size = -1;
  alGetBufferi(buffer, AL_SIZE, &size);
  return size;
}

class AudioPool : public testing::Test {
 protected:
  void SetUp() override {
    initAudio();
    ASSERT_NE(alcGetCurrentContext(), nullptr) << "the null backend should open a device";
    // Two minutes of 22.05 kHz 8-bit mono: still playing however slowly a busy machine runs
    // the test (the null device mixes in real time).
    std::vector<uint8_t> samples(22050 * 120);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = uint8_t(128 + (i % 64) - 32);
    longPath = writeTempFile("long.wav", wavBytes(samples));
  }
  void TearDown() override { shutdownAudio(); }
  std::string longPath;
};

TEST_F(AudioPool, StartsWithEightSourcesAndAMusicSource) {
  EXPECT_EQ(gSourceCount, MAX_SOURCES);
  EXPECT_EQ(gNextSource, 0);
  EXPECT_TRUE(alIsSource(gMusicSource));
  for (int i = 0; i < MAX_SOURCES; ++i) {
    EXPECT_TRUE(alIsSource(gSources[i])) << i;
    EXPECT_NE(gSources[i], gMusicSource) << i;
  }
}

// Nine plays: the ninth stops the first source and starts on it with its own buffer.
TEST_F(AudioPool, RoundRobinReusesTheOldestSource) {
  zoSound first(longPath.c_str(), 22050, AL_FORMAT_MONO8);
  zoSound other(longPath.c_str(), 22050, AL_FORMAT_MONO8);
  first.play();
  alSourcef(gSources[0], AL_SEC_OFFSET, 60.0f);  // moved on, so a restart shows as offset 0
  for (int i = 1; i < MAX_SOURCES; ++i) {
    other.play();
    EXPECT_EQ(other.sourceIndex, i);
  }
  EXPECT_EQ(gNextSource, 0);
  for (int i = 0; i < MAX_SOURCES; ++i)
    EXPECT_EQ(sourceInt(gSources[i], AL_SOURCE_STATE), AL_PLAYING);
  other.play();
  EXPECT_EQ(other.sourceIndex, 0);
  EXPECT_EQ(gNextSource, 1);
  EXPECT_EQ(sourceInt(gSources[0], AL_BUFFER), ALint(other.buffer));
  EXPECT_EQ(sourceInt(gSources[0], AL_SOURCE_STATE), AL_PLAYING);
  EXPECT_LT(sourceInt(gSources[0], AL_SAMPLE_OFFSET), 22050 * 30);
  // first still names source 0, now playing the other sound.
  EXPECT_EQ(first.queryState(), AL_PLAYING);
  EXPECT_EQ(first.state, AL_PLAYING);
}

// Played twice, a sound sounds on two sources; looping and state follow the second only, and
// the next play on a source switches its looping off.
TEST_F(AudioPool, LoopingAndStateFollowTheLastStart) {
  zoSound sound(longPath.c_str(), 22050, AL_FORMAT_MONO8);
  sound.play();
  sound.setLooping(true);
  EXPECT_EQ(sourceInt(gSources[0], AL_LOOPING), AL_TRUE);
  sound.play();
  EXPECT_EQ(sound.sourceIndex, 1);
  EXPECT_FALSE(sound.looping);
  EXPECT_EQ(sourceInt(gSources[1], AL_LOOPING), AL_FALSE);
  sound.setLooping(true);
  EXPECT_TRUE(sound.looping);
  EXPECT_EQ(sourceInt(gSources[1], AL_LOOPING), AL_TRUE);
  EXPECT_EQ(sourceInt(gSources[0], AL_SOURCE_STATE), AL_PLAYING);
  EXPECT_EQ(sourceInt(gSources[1], AL_SOURCE_STATE), AL_PLAYING);

  alSourceStop(gSources[1]);
  EXPECT_EQ(sound.queryState(), AL_STOPPED);
  EXPECT_EQ(sourceInt(gSources[0], AL_SOURCE_STATE), AL_PLAYING);

  for (int i = 2; i < MAX_SOURCES; ++i) sound.play();
  sound.play();  // back on source 0, which was looping
  EXPECT_EQ(sound.sourceIndex, 0);
  EXPECT_EQ(sourceInt(gSources[0], AL_LOOPING), AL_FALSE);
}

// What reaches the buffer: the data length is trusted only as far as the file goes, and files
// without samples give an empty sound that still plays.
TEST_F(AudioPool, LoadedBufferSizes) {
  const std::vector<uint8_t> samples(56, 128);
  struct Case {
    const char* name;
    std::string path;
    ALenum format;
    ALint size;
  };
  const Case cases[] = {
      {"whole", writeTempFile("whole.wav", wavBytes(samples)), AL_FORMAT_MONO8, 56},
      {"length 4 GiB - 1 in a 100-byte file",
       writeTempFile("huge.wav", wavBytes(samples, 0xFFFFFFFFu)), AL_FORMAT_MONO8, 56},
      {"length shorter than the file", writeTempFile("short.wav", wavBytes(samples, 20)),
       AL_FORMAT_MONO8, 20},
      {"cut inside a 16-bit stereo frame", writeTempFile("odd.wav", wavBytes(samples, 1000)),
       AL_FORMAT_STEREO16, 56},
      {"odd length, 16-bit", writeTempFile("odd16.wav", wavBytes(samples, 55)), AL_FORMAT_MONO16,
       54},
      {"shorter than the header", writeTempFile("tiny.wav", std::vector<uint8_t>(43, 1)),
       AL_FORMAT_MONO8, 0},
      {"missing", testing::TempDir() + "no-such.wav", AL_FORMAT_MONO8, 0},
  };
  for (const Case& c : cases) {
    zoSound sound(c.path.c_str(), 22050, c.format);
    EXPECT_TRUE(alIsBuffer(sound.buffer)) << c.name;
    EXPECT_EQ(bufferSize(sound.buffer), c.size) << c.name;
    EXPECT_EQ(sound.frequency, 22050);
    EXPECT_EQ(sound.format, c.format);
    EXPECT_EQ(sound.sourceIndex, 0);
    sound.play();
    EXPECT_EQ(alGetError(), AL_NO_ERROR) << c.name;
    alSourceStop(gSources[sound.sourceIndex]);
    alSourcei(gSources[sound.sourceIndex], AL_BUFFER, 0);
  }
}

TEST_F(AudioPool, DestructorDeletesTheBufferAndKeepsTheFileName) {
  ALuint buffer;
  {
    zoSound sound(longPath.c_str(), 22050, AL_FORMAT_MONO8);
    EXPECT_STREQ(sound.fileName, "long.wav");
    buffer = sound.buffer;
    EXPECT_TRUE(alIsBuffer(buffer));
  }
  EXPECT_FALSE(alIsBuffer(buffer));
  std::string longName(100, 'n');
  zoSound cut((std::string("../media/") + longName).c_str(), 22050, AL_FORMAT_MONO8);
  EXPECT_EQ(std::string(cut.fileName), longName.substr(0, SOUND_FILE_NAME_CAPACITY - 1));
  zoSound bare("bare.wav", 22050, AL_FORMAT_MONO8);
  EXPECT_STREQ(bare.fileName, "bare.wav");
}

// After shut-down there is no context and an empty pool, so a late play does nothing.
TEST_F(AudioPool, ShutdownClosesTheDevice) {
  zoSound sound(longPath.c_str(), 22050, AL_FORMAT_MONO8);
  sound.play();
  shutdownAudio();
  EXPECT_EQ(alcGetCurrentContext(), nullptr);
  EXPECT_EQ(gSourceCount, 0);
  sound.play();
  initAudio();
  EXPECT_EQ(gSourceCount, MAX_SOURCES);
}

}  // namespace
