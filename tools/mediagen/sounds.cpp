// The game's sound effects and music, synthesised from assets/sounds and assets/music.
#include <cmath>
#include <cstdio>

#include "tools/mediagen/generators.h"
#include "tools/mediagen/synth.h"
#include "tools/mediagen/writers.h"

namespace media {

namespace {

enum class Kind { Effect, Intro, Loop };

struct SoundFile {
  const char* output;
  const char* source;
  Kind kind;
};

// The two music files keep the names the game opens, although they hold 8-bit samples like
// every other sound: the game plays every file as 8-bit mono at 22050 Hz.
constexpr SoundFile kSounds[] = {
    {"ka_shoot.wav", "sounds/shoot.sfx", Kind::Effect},
    {"ka_explosion.wav", "sounds/explosion.sfx", Kind::Effect},
    {"ka_crash.wav", "sounds/crash.sfx", Kind::Effect},
    {"ka_bonus.wav", "sounds/bonus.sfx", Kind::Effect},
    {"ka_stageup.wav", "sounds/stageup.sfx", Kind::Effect},
    {"ka_click.wav", "sounds/click.sfx", Kind::Effect},
    {"ka_tickhigh.wav", "sounds/tickhigh.sfx", Kind::Effect},
    {"ka_intro_16bit.wav", "music/intro.song", Kind::Intro},
    {"ka_loop_16bit.wav", "music/loop.song", Kind::Loop},
};

// The intro hands over to the loop: its last few milliseconds fade so it ends at rest.
void fadeOutTail(std::vector<float>& samples, float seconds) {
  size_t n = std::min(samples.size(), static_cast<size_t>(seconds * SAMPLE_RATE));
  for (size_t i = 0; i < n; ++i) samples[samples.size() - 1 - i] *= static_cast<float>(i) / n;
}

}  // namespace

bool writeSounds(const Context& ctx) {
  bool ok = true;
  for (const SoundFile& f : kSounds) {
    std::string text, error;
    if (!readText(ctx.assetsDir + "/" + f.source, text)) {
      ok = false;
      continue;
    }
    Sound sound;
    bool rendered = f.kind == Kind::Effect ? renderEffect(text, sound, error)
                                           : renderSong(text, f.kind == Kind::Loop, sound, error);
    if (!rendered) {
      std::fprintf(stderr, "mediagen: %s: %s\n", f.source, error.c_str());
      ok = false;
      continue;
    }
    if (f.kind == Kind::Intro) fadeOutTail(sound.samples, 0.01f);
    ok = writeFile(ctx.outDir + "/" + f.output, encodeWav8(sound.samples)) && ok;
  }
  return ok;
}

}  // namespace media
