// What a scripted run sounds like: the record command's WAV holds the mix of the virtual clock,
// so a sound starts in it exactly where the dump's play log says, and the music's queue plays
// its intro and then its loop, sample for sample.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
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

// ---------------------------------------------------------------------------------------------
// The master volume
// ---------------------------------------------------------------------------------------------
namespace {

int peak(const std::vector<int>& mix) {
  int most = 0;
  for (int sample : mix) most = std::max(most, std::abs(sample));
  return most;
}

}  // namespace

// The same sound at full volume, five tenths down, muted, and one step up from there: the mix
// follows the listener gain, the dump names the level, and a scripted run writes no settings.
TEST(GameSound, TheVolumeKeysScaleTheMixAndTheDumpSaysSo) {
  char config[] = "/tmp/ironflag-replay-config-XXXXXX";
  ASSERT_NE(mkdtemp(config), nullptr);
  ReplayScript s;
  auto stageUp = [&s](const std::string& file, const std::string& dumpName) {
    s.line("record $OUT/" + file).tap("F1").passes(100).dump(dumpName);
  };
  stageUp("full.wav", "full");
  for (int i = 0; i < 5; ++i) s.tap("0xBD");  // -
  stageUp("half.wav", "half");
  s.tap("M");
  stageUp("muted.wav", "muted");
  s.tap("0xBB");  // =: one step up, and sound again
  stageUp("up.wav", "up");
  GameRun run = runReplay(
      s, nullptr, {std::string("XDG_CONFIG_HOME=") + config, std::string("HOME=") + config});

  const int full = peak(leftChannel(run.fileBytes("full.wav")));
  ASSERT_GT(full, 1000);
  EXPECT_NEAR(peak(leftChannel(run.fileBytes("half.wav"))), full * 0.5, full * 0.02);
  EXPECT_EQ(peak(leftChannel(run.fileBytes("muted.wav"))), 0);
  EXPECT_NEAR(peak(leftChannel(run.fileBytes("up.wav"))), full * 0.6, full * 0.02)
      << "a step up unmutes, from the level before the mute";

  struct Expected {
    const char* dump;
    int level;
    bool muted;
    float gain;
    const char* line;
  };
  const Expected expected[] = {{"full", 10, false, 1.0f, "volume 10 / 10"},
                               {"half", 5, false, 0.5f, "volume 5 / 10"},
                               {"muted", 5, true, 0.0f, "volume muted"},
                               {"up", 6, false, 0.6f, "volume 6 / 10"}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.dump);
    const JsonValue dump = run.dump(e.dump);
    EXPECT_EQ(dump["volume"]["level"].asInt(), e.level);
    EXPECT_EQ(dump["volume"]["muted"].boolean, e.muted);
    EXPECT_EQ(dump["volume"]["line"].text, e.line);
    EXPECT_FALSE(dump["volume"]["lineShown"].boolean) << "a second has passed since the key";
    EXPECT_NEAR(dump["masterGain"].asFloat(), e.gain, 1e-6);
  }
  EXPECT_TRUE(std::filesystem::is_empty(config)) << "scripted runs keep no settings";
  std::filesystem::remove_all(config);
}

// The line in the bottom-left corner: a light band with the level in the game's 16-pixel font,
// from the key's pass for a second, then gone.
TEST(GameSound, TheVolumeLineShowsForASecondInTheCorner) {
  ReplayScript s;
  s.passes(1).screenshot("before").tap("0xBD").screenshot("shown").passes(90).screenshot("still");
  s.passes(15).dump("after").screenshot("gone");
  GameRun run = runReplay(s);
  auto bandPixels = [&run](const std::string& name, int& light, int& dark) {
    const Screenshot shot = readScreenshot(run.folder + "/" + name + ".ppm");
    ASSERT_TRUE(shot.ok()) << name;
    light = dark = 0;
    // Inside the band: 8 px from the corner, 16 px high, as wide as "volume 9 / 10".
    for (int y = 8; y < 24; ++y) {
      for (int x = 8; x < 8 + 80; ++x) {
        const unsigned char* p = shot.at(x, y);
        const int least = std::min({p[0], p[1], p[2]}), most = std::max({p[0], p[1], p[2]});
        light += least > 200;
        dark += most < 60;
      }
    }
  };
  int light = 0, dark = 0;
  bandPixels("before", light, dark);
  EXPECT_EQ(light + dark, 0) << "no band before a key";
  for (const char* name : {"shown", "still"}) {
    SCOPED_TRACE(name);
    bandPixels(name, light, dark);
    EXPECT_GT(light, 400) << "the band";
    EXPECT_GT(dark, 80) << "the glyphs";
  }
  bandPixels("gone", light, dark);
  EXPECT_EQ(light + dark, 0);
  EXPECT_EQ(run.dump("after")["volume"]["line"].text, "volume 9 / 10");
}
