// What a scripted run sounds like: the record command's WAV holds the mix of the virtual clock,
// so a sound starts in it exactly where the dump's play log says, and the music's queue plays
// its intro and then its loop, sample for sample.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "tests/game/shell/replay_driver.h"

namespace {

constexpr int MIX_RATE = 44100;    // the loopback's rate: two frames per sample of the media
constexpr int MEDIA_RATE = 22050;  // every game sound: 8-bit mono
constexpr int WAV_HEADER = 44;

uint32_t le32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

// The left channel of a 16-bit stereo WAV as the runner writes it; empty when the header is not
// that form at MIX_RATE.
std::vector<int> leftChannel(const std::string& wav) {
  std::vector<int> left;
  if (wav.size() < WAV_HEADER || wav.compare(0, 4, "RIFF") != 0 ||
      wav.compare(8, 8, "WAVEfmt ") != 0 || le32(wav, 24) != MIX_RATE ||
      le32(wav, 22) % 65536 != 2 || le32(wav, 40) != wav.size() - WAV_HEADER) {
    return left;
  }
  for (size_t at = WAV_HEADER; at + 4 <= wav.size(); at += 4) {
    left.push_back(static_cast<int16_t>(static_cast<unsigned char>(wav[at]) |
                                        (static_cast<unsigned char>(wav[at + 1]) << 8)));
  }
  return left;
}

// A media sound's samples around 0.
std::vector<int> mediaSound(const std::string& name) {
  std::ifstream in("../media/" + name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string wav = bytes.str();
  std::vector<int> samples;
  if (wav.size() < WAV_HEADER) return samples;
  const size_t length = std::min<size_t>(le32(wav, 40), wav.size() - WAV_HEADER);
  for (size_t i = 0; i < length; ++i)
    samples.push_back(static_cast<unsigned char>(wav[WAV_HEADER + i]) - 128);
  return samples;
}

// Normalised correlation of mix frames start, start + 2, ... with the first count samples.
double correlation(const std::vector<int>& mix, size_t start, const std::vector<int>& sound,
                   size_t count) {
  if (start + 2 * count > mix.size() || count > sound.size()) return 0;
  double meanA = 0, meanB = 0;
  for (size_t k = 0; k < count; ++k) meanA += mix[start + 2 * k], meanB += sound[k];
  meanA /= count, meanB /= count;
  double ab = 0, aa = 0, bb = 0;
  for (size_t k = 0; k < count; ++k) {
    const double a = mix[start + 2 * k] - meanA, b = sound[k] - meanB;
    ab += a * b, aa += a * a, bb += b * b;
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

size_t frameAt(uint32_t timeMs) {
  return static_cast<size_t>(timeMs) * MIX_RATE / 1000;
}

}  // namespace

// Two runs that differ only in one press of Space: what the second mix holds beyond the first is
// the shot, and it begins at the pass the play log names. The first holds only the music.
TEST(GameSound, RecordingHoldsTheShotWhereThePlayLogSaysAndTheMusicIntroThenItsLoop) {
  constexpr int INTRO_PASSES = 205;
  constexpr int F5_TIME_MS = 10;  // the second pass delivers the key and starts the music
  auto script = [](bool shoot) {
    ReplayScript s;
    s.line("record $OUT/sound.wav");
    s.passes(1).tap("F5").passes(INTRO_PASSES);
    if (shoot) s.tap("SPACE");
    s.passes(650).dump("end");
    return s;
  };
  GameRun music = runReplay(script(false)), shot = runReplay(script(true));
  const std::vector<int> quiet = leftChannel(music.fileBytes("sound.wav"));
  const std::vector<int> loud = leftChannel(shot.fileBytes("sound.wav"));
  const size_t passes = 1 + 1 + INTRO_PASSES + 650 + 1;  // and the closing pass
  ASSERT_EQ(quiet.size(), passes * MIX_RATE / 100) << "10 ms a pass, 441 frames each";
  ASSERT_EQ(loud.size(), quiet.size() + MIX_RATE / 100);  // the tap's pass

  JsonValue end = shot.dump("end");
  ASSERT_EQ(soundsPlayed(end, "ka_shoot.wav"), 1);
  EXPECT_EQ(music.dump("end")["sounds"].size(), 0u) << "nothing but the music in the first run";
  uint32_t shotMs = 0;
  for (const JsonValue& play : end["sounds"].items)
    if (play["file"].text == "ka_shoot.wav") shotMs = static_cast<uint32_t>(play["timeMs"].number);
  size_t onset = 0;
  while (onset < quiet.size() && loud[onset] == quiet[onset]) ++onset;
  const size_t expected = frameAt(shotMs);
  EXPECT_GE(onset, expected) << "the shot sounds before its pass";
  EXPECT_LE(onset, expected + 4) << "the shot's first samples are near silence, not 4 frames";
  const std::vector<int> shoot = mediaSound("ka_shoot.wav");
  EXPECT_GT(correlation(loud, expected, shoot, 2000) - correlation(quiet, expected, shoot, 2000),
            0.5)
      << "the shot's own samples start there";

  // The music: silence, the intro from the F5 pass, the loop straight after the intro.
  const std::vector<int> intro = mediaSound("ka_intro_16bit.wav");
  const std::vector<int> loop = mediaSound("ka_loop_16bit.wav");
  ASSERT_GT(intro.size(), size_t(MEDIA_RATE));
  ASSERT_GT(loop.size(), size_t(MEDIA_RATE));
  const size_t musicStart = frameAt(F5_TIME_MS);
  for (size_t i = 0; i < musicStart; ++i) ASSERT_EQ(quiet[i], 0) << "frame " << i;
  const size_t loopStart = musicStart + 2 * intro.size();
  ASSERT_LT(loopStart + 2 * MEDIA_RATE, quiet.size());
  EXPECT_GT(correlation(quiet, musicStart, intro, intro.size()), 0.999);
  EXPECT_GT(correlation(quiet, loopStart, loop, MEDIA_RATE), 0.999);
  EXPECT_LT(correlation(quiet, loopStart, intro, MEDIA_RATE), 0.9) << "the intro does not repeat";
  EXPECT_LT(correlation(quiet, musicStart, loop, MEDIA_RATE), 0.9) << "the loop does not lead";
}
