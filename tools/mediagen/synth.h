// A small synthesiser for the game's sounds: voices (oscillator or noise, pitch and filter
// sweeps, envelope) mixed into float buffers, and the text forms of effects and songs.
//
// Effect (.sfx): "length S", "peak P", then one "voice key=value ..." line per layer.
// Song (.song): "tempo BPM", "steps N" (per beat), "peak P", "instrument NAME key=value ...",
// and "track NAME: tokens" lines; a token is a note (C4, F#3, Bb2) or a drum hit (x) that
// starts on that step, '-' holds the previous note one more step, '.' is a rest, '|' is
// ignored (bar lines for the reader).
//
// Voice keys: wave=sine|square|saw|triangle|noise  f=HZ or f=FROM>TO (exponential sweep)
// t=START len=SECONDS attack=SECONDS decay=EXPONENT vol=GAIN duty=0..1 lowpass=HZ[>HZ]
// highpass=HZ  arp=SEMITONES,... arpstep=SECONDS  seed=N  release=SECONDS (songs)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace media {

constexpr int SAMPLE_RATE = 22050;

enum class Wave { Sine, Square, Saw, Triangle, Noise };

struct Sweep {
  float from = 0.0f, to = 0.0f;    // 0 means off (for filters)
  float at(float progress) const;  // exponential between two positive values
};

struct Voice {
  Wave wave = Wave::Sine;
  Sweep frequency{440.0f, 440.0f};
  Sweep lowpass, highpass;
  float start = 0.0f, length = 0.1f;
  float attack = 0.002f, decay = 1.0f, volume = 0.5f, duty = 0.5f;
  float release = 0.0f;
  std::vector<int> arpeggio;  // semitone offsets cycled every arpStep seconds
  float arpStep = 0.05f;
  uint32_t seed = 1;
};

// Mixes the voice into out (mono, SAMPLE_RATE). With wrap, samples past the end continue at
// the start (a loop that joins itself); otherwise they are dropped.
void renderVoice(const Voice& voice, std::vector<float>& out, bool wrap);

// Scales the buffer so its largest magnitude is peak (a silent buffer stays silent).
void normalise(std::vector<float>& samples, float peak);

struct Sound {
  std::vector<float> samples;
};

bool parseVoice(const std::string& keyValues, Voice& out, std::string& error);
bool renderEffect(const std::string& text, Sound& out, std::string& error);
// Renders a song; with loop, the song's last notes ring on into its first samples.
bool renderSong(const std::string& text, bool loop, Sound& out, std::string& error);

// 8-bit unsigned mono WAV at SAMPLE_RATE with the canonical 44-byte header. An odd sample
// count gets one silent sample more, so the data chunk needs no pad byte.
std::vector<uint8_t> encodeWav8(const std::vector<float>& samples);

}  // namespace media
