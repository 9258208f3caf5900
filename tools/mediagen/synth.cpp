// A small synthesiser for the game's sounds.
//
// Index
//   Oscillators     band-limited square and saw (PolyBLEP), triangle, sine, noise
//   Voices          envelope, sweeps, filters, mixing
//   Text forms      voices, effects, songs (instruments, tracks, drums)
//   WAV             8-bit unsigned mono
#include "tools/mediagen/synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "tools/mediagen/writers.h"

namespace media {

namespace {

// Renders text descriptions of effects and songs into mono float samples and packs samples as WAV
// bytes. Text becomes a list of voices, each voice is generated sample by sample and added into a
// shared buffer, and the finished mix is scaled to a peak. The buffer must have its full size
// before the first voice, because voices never enlarge it, and scaling must follow the last one.
// Noise comes from seeded generators, so the same text gives the same samples.
constexpr float PI = 3.14159265358979f;
constexpr float END_RAMP_SECONDS = 0.004f;  // every voice ends on a ramp, never on a step

// ---------------------------------------------------------------------------------------------
// Oscillators
// ---------------------------------------------------------------------------------------------

float polyBlep(float phase, float step) {
  // Just after the wrap the correction climbs from -1 to 0 within one step: step 0.1 and phase
  // 0.05 give t = 0.5 and -0.25. With step 0 neither branch is taken, so nothing divides by zero.
  if (phase < step) {
    float t = phase / step;
    return t + t - t * t - 1.0f;
  }
  // Just before the wrap it climbs from 0 towards 1: step 0.1 and phase 0.95 give t = -0.5 and
  // 0.25.
  if (phase > 1.0f - step) {
    float t = (phase - 1.0f) / step;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

// One running waveform. Each call returns the value at the current phase and then advances it, so
// a changing frequency bends the pitch without a jump in the wave. The phase stays in [0, 1).
struct Oscillator {
  float phase = 0.0f;
  uint32_t noiseState;
  explicit Oscillator(uint32_t seed) : noiseState(seed * 2654435761u + 12345u) {}

  float next(Wave wave, float frequency, float duty) {
    // At most half a cycle per sample keeps the advanced phase below 1.5, so the single
    // subtraction at the end is enough to wrap it.
    float step = std::clamp(frequency / SAMPLE_RATE, 0.0f, 0.5f);
    float value = 0.0f;
    switch (wave) {
      case Wave::Sine:
        value = std::sin(2.0f * PI * phase);
        break;
      case Wave::Triangle:
        value = 1.0f - 4.0f * std::fabs(phase - 0.5f);
        break;
      case Wave::Saw:
        // The ramp falls from 1 to -1 at the wrap; the correction pulls both sides to 0 there and
        // so softens the step.
        value = 2.0f * phase - 1.0f - polyBlep(phase, step);
        break;
      case Wave::Square: {
        // The phase counted from the falling edge at duty, so the second correction sits on that
        // edge: duty 0.25 and phase 0.25 give 0.
        float shifted = std::fmod(phase + 1.0f - duty, 1.0f);
        // Less the pulse's mean, so narrow pulses carry no DC into the mix.
        value = (phase < duty ? 1.0f : -1.0f) + polyBlep(phase, step) - polyBlep(shifted, step) -
                (2.0f * duty - 1.0f);
        break;
      }
      case Wave::Noise:
        // The state moves once per sample whatever the frequency, so a pitch sweep does not change
        // noise; its colour comes from the filters.
        noiseState = noiseState * 1664525u + 1013904223u;
        // The top 24 bits, 0 to 16777215, map to -1 up to just below 1.
        value = static_cast<float>(noiseState >> 8) / 8388608.0f - 1.0f;
        break;
    }
    phase += step;
    if (phase >= 1.0f) phase -= 1.0f;
    return value;
  }
};

// The share of the gap to its input that the low-pass closes in one sample: 0 for a cutoff of 0,
// nearing 1 as the cutoff rises.
float onePoleCoefficient(float cutoff) {
  return 1.0f - std::exp(-2.0f * PI * cutoff / SAMPLE_RATE);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Voices
// ---------------------------------------------------------------------------------------------

float Sweep::at(float progress) const {
  // The ratio below needs both ends above zero; otherwise the sweep is a straight line.
  if (from <= 0.0f || to <= 0.0f) return from + (to - from) * progress;
  // Equal progress multiplies by equal factors, which sounds like an even glide: 160 to 40 passes
  // 80 at the halfway point.
  return from * std::pow(to / from, progress);
}

// Adds one voice to what the buffer already holds, so voices may overlap. Oscillator and filter
// state live for this call, and each sample builds on the one before, so the loop cannot be split
// or reordered.
void renderVoice(const Voice& v, std::vector<float>& out, bool wrap) {
  if (out.empty()) return;
  const float total = v.length + v.release;
  const int count = static_cast<int>(total * SAMPLE_RATE);
  const int first = static_cast<int>(std::lround(v.start * SAMPLE_RATE));
  Oscillator osc(v.seed);
  float low = 0.0f, highState = 0.0f, previous = 0.0f;
  for (int i = 0; i < count; ++i) {
    int index = first + i;
    if (index >= static_cast<int>(out.size())) {
      if (!wrap) break;
      // In a loop, the tail of a late note lands at the beginning, where it is heard when the
      // music repeats.
      index %= static_cast<int>(out.size());
    }
    float t = static_cast<float>(i) / SAMPLE_RATE, p = t / total;
    // Pitch reaches its end value after length and holds it through the release, while the
    // low-pass sweep below is spread over length plus release.
    float frequency = v.frequency.at(std::min(t / std::max(v.length, 1e-4f), 1.0f));
    if (!v.arpeggio.empty()) {
      // With an arpStep of 0.05 and three entries, t = 0.12 picks entry 2 and t = 0.16 returns to
      // entry 0.
      size_t step = static_cast<size_t>(t / v.arpStep) % v.arpeggio.size();
      frequency *= std::pow(2.0f, v.arpeggio[step] / 12.0f);
    }
    float s = osc.next(v.wave, frequency, v.duty);
    if (v.lowpass.from > 0.0f) {
      low += onePoleCoefficient(v.lowpass.at(p)) * (s - low);
      s = low;
    }
    if (v.highpass.from > 0.0f) {
      float a = 1.0f - onePoleCoefficient(v.highpass.from);
      // A steady input adds nothing through s - previous, so the state shrinks by the factor a
      // each sample and slow parts die away.
      highState = a * (highState + s - previous);
      previous = s;
      s = highState;
    }
    // Three factors multiply: a linear attack, a fall over length plus release whose curve decay
    // sets, and the closing ramp. With decay 0 the middle factor stays at 1 and the ramp alone
    // ends the voice; 2 ms before the end it stands at 0.5. The floor under attack avoids dividing
    // by zero.
    float envelope = std::min(t / std::max(v.attack, 1e-5f), 1.0f) *
                     std::pow(std::max(1.0f - p, 0.0f), v.decay) *
                     std::min((total - t) / END_RAMP_SECONDS, 1.0f);
    out[index] += s * envelope * v.volume;
  }
}

// Scales quiet mixes up as well as loud ones down, so voice volumes matter only relative to each
// other. A silent buffer stays as it is.
void normalise(std::vector<float>& samples, float peak) {
  float largest = 0.0f;
  for (float s : samples) largest = std::max(largest, std::fabs(s));
  if (largest <= 0.0f) return;
  for (float& s : samples) s *= peak / largest;
}

// ---------------------------------------------------------------------------------------------
// Text forms
// ---------------------------------------------------------------------------------------------

namespace {

bool parseSweep(const std::string& text, Sweep& out) {
  size_t arrow = text.find('>');
  try {
    out.from = std::stof(text.substr(0, arrow));
    // "800>200" sets both ends; a plain "440" makes a sweep that stays constant.
    out.to = arrow == std::string::npos ? out.from : std::stof(text.substr(arrow + 1));
  } catch (...) {
    return false;
  }
  return true;
}

bool parseFloat(const std::string& text, float& out) {
  try {
    size_t used = 0;
    out = std::stof(text, &used);
    // The whole text must be a number: "1.5x" fails, though out already holds 1.5 by then.
    return used == text.size();
  } catch (...) {
    return false;
  }
}

bool parseWave(const std::string& name, Wave& out) {
  static const std::map<std::string, Wave> names = {{"sine", Wave::Sine},
                                                    {"square", Wave::Square},
                                                    {"saw", Wave::Saw},
                                                    {"triangle", Wave::Triangle},
                                                    {"noise", Wave::Noise}};
  auto it = names.find(name);
  if (it == names.end()) return false;
  out = it->second;
  return true;
}

std::string trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// MIDI note number of a name like C4, F#3 or Bb2; -1 if it is not one.
int noteNumber(const std::string& token) {
  static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (token.size() < 2 || token[0] < 'A' || token[0] > 'G') return -1;
  int n = base[token[0] - 'A'];
  size_t i = 1;
  if (token[i] == '#')
    n += 1, ++i;
  else if (token[i] == 'b')
    n -= 1, ++i;
  // Exactly one octave digit may remain, so C10 is rejected. The length test comes first and also
  // catches a bare "C#".
  if (i + 1 != token.size() || token[i] < '0' || token[i] > '8') return -1;
  // C4 is 0 + 12 * 5 = 60 and A4 is 9 + 60 = 69, the note tuned to 440 Hz. A flat may cross the
  // octave: Cb4 is 59.
  return n + 12 * (token[i] - '0' + 1);
}

float noteFrequency(int midi) {
  return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f);
}

}  // namespace

// Changes just the fields named in the text, so out must arrive with its defaults in place. A
// repeated key replaces the earlier value, and after a failure the fields read so far stay
// changed.
bool parseVoice(const std::string& keyValues, Voice& out, std::string& error) {
  std::istringstream in(keyValues);
  std::string item;
  while (in >> item) {
    size_t eq = item.find('=');
    if (eq == std::string::npos) {
      error = "expected key=value, found '" + item + "'";
      return false;
    }
    std::string key = item.substr(0, eq), value = item.substr(eq + 1);
    bool ok = true;
    float seed = 0.0f;
    if (key == "wave")
      ok = parseWave(value, out.wave);
    else if (key == "f")
      ok = parseSweep(value, out.frequency);
    else if (key == "lowpass")
      ok = parseSweep(value, out.lowpass);
    else if (key == "highpass")
      ok = parseSweep(value, out.highpass);
    else if (key == "t")
      ok = parseFloat(value, out.start);
    else if (key == "len")
      ok = parseFloat(value, out.length) && out.length > 0.0f;
    else if (key == "attack")
      ok = parseFloat(value, out.attack);
    else if (key == "decay")
      ok = parseFloat(value, out.decay);
    else if (key == "vol")
      ok = parseFloat(value, out.volume);
    else if (key == "duty")
      ok = parseFloat(value, out.duty) && out.duty > 0 && out.duty < 1;
    else if (key == "release")
      ok = parseFloat(value, out.release);
    else if (key == "arpstep")
      ok = parseFloat(value, out.arpStep) && out.arpStep > 0.0f;
    else if (key == "seed") {
      ok = parseFloat(value, seed);
      out.seed = static_cast<uint32_t>(seed);
    } else if (key == "arp") {
      // A second arp key replaces the first list instead of extending it.
      out.arpeggio.clear();
      std::istringstream steps(value);
      std::string step;
      while (ok && std::getline(steps, step, ',')) {
        float semitones;
        ok = parseFloat(step, semitones);
        out.arpeggio.push_back(static_cast<int>(semitones));
      }
    } else {
      error = "unknown key '" + key + "'";
      return false;
    }
    if (!ok) {
      error = "bad value in '" + item + "'";
      return false;
    }
  }
  return true;
}

bool renderEffect(const std::string& text, Sound& out, std::string& error) {
  std::istringstream in(text);
  std::string line;
  float length = 0.0f, peak = 0.9f;
  std::vector<Voice> voices;
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    line = trimmed(line);
    if (line.empty() || line[0] == '#') continue;
    std::string word = line.substr(0, line.find(' '));
    std::string rest = trimmed(line.substr(word.size()));
    bool ok = true;
    if (word == "length")
      ok = parseFloat(rest, length) && length > 0.0f;
    else if (word == "peak")
      ok = parseFloat(rest, peak);
    else if (word == "voice") {
      Voice v;
      // Default seeds count up from 1 so that noise voices differ. This is set before parsing, so
      // a seed key in the text can override it.
      v.seed = static_cast<uint32_t>(voices.size() + 1);
      ok = parseVoice(rest, v, error);
      voices.push_back(v);
    } else {
      error = "unknown '" + word + "'";
      ok = false;
    }
    if (!ok) {
      // parseVoice leaves its own message, while a failed number leaves none and gets the general
      // one; this relies on error being empty on entry.
      error = "line " + std::to_string(lineNo) + ": " + (error.empty() ? "bad value" : error);
      return false;
    }
  }
  // Also catches a text without a length line, since length starts at 0.
  if (length <= 0.0f || voices.empty()) {
    error = "an effect needs a length and at least one voice";
    return false;
  }
  out.samples.assign(static_cast<size_t>(length * SAMPLE_RATE), 0.0f);
  // The stated length is final: a voice that runs past it is cut there.
  for (const Voice& v : voices) renderVoice(v, out.samples, false);
  normalise(out.samples, peak);
  return true;
}

namespace {

// With an empty drum the voice is played at the pitch of each note. Otherwise addDrum supplies the
// sound and just the voice's volume is used.
struct Instrument {
  Voice voice;
  std::string drum;  // "", "kick", "snare", "hat"
};

// Drum hits are fixed voice layers; the instrument's vol scales them.
void addDrum(const std::string& kind, float start, float gain, uint32_t seed,
             std::vector<Voice>& voices) {
  // Layers of one hit share start, gain and seed. The gain multiplies their volumes, so the
  // balance between them holds at any level.
  auto layer = [&](Voice v) {
    v.start = start;
    v.volume *= gain;
    v.seed = seed;
    voices.push_back(v);
  };
  auto voice = [](Wave wave, Sweep f, Sweep low, Sweep high, float len, float decay, float vol) {
    Voice v;
    v.wave = wave;
    v.frequency = f;
    v.lowpass = low;
    v.highpass = high;
    v.length = len;
    v.attack = 0.0008f;
    v.decay = decay;
    v.volume = vol;
    return v;
  };
  // The noise layers take the constant sweep of 1 as their frequency, which has no influence on
  // their output.
  const Sweep none{}, unit{1, 1};
  if (kind == "kick") {
    // The sine falling from 160 to 42 Hz is the body of the hit, and the 12 ms of noise is the
    // click at its front.
    layer(voice(Wave::Sine, {160, 42}, none, none, 0.28f, 2.2f, 1.0f));
    layer(voice(Wave::Noise, unit, {3000, 800}, none, 0.012f, 2.0f, 0.35f));
  } else if (kind == "snare") {
    layer(voice(Wave::Noise, unit, {7000, 3000}, {300, 300}, 0.17f, 3.0f, 0.8f));
    layer(voice(Wave::Triangle, {200, 150}, none, none, 0.08f, 2.0f, 0.5f));
  } else if (kind == "hat") {
    layer(voice(Wave::Noise, unit, none, {5000, 5000}, 0.045f, 4.0f, 0.7f));
  } else if (kind == "openhat") {
    layer(voice(Wave::Noise, unit, none, {4500, 4500}, 0.22f, 2.5f, 0.6f));
  }
}

}  // namespace

// Works in two passes: every line is read first, then tokens become voices. So a track may stand
// before its instrument, and tempo and steps apply to the whole song wherever they appear, the
// last value winning.
bool renderSong(const std::string& text, bool loop, Sound& out, std::string& error) {
  std::istringstream in(text);
  std::string line;
  float tempo = 120.0f, stepsPerBeat = 4.0f, peak = 0.9f;
  std::map<std::string, Instrument> instruments;
  std::vector<std::pair<std::string, std::vector<std::string>>> tracks;  // in file order
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    line = trimmed(line);
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string word;
    words >> word;
    std::string rest;
    std::getline(words, rest);
    rest = trimmed(rest);
    bool ok = true;
    if (word == "tempo")
      ok = parseFloat(rest, tempo) && tempo > 0;
    else if (word == "steps")
      ok = parseFloat(rest, stepsPerBeat) && stepsPerBeat > 0;
    else if (word == "peak")
      ok = parseFloat(rest, peak);
    else if (word == "instrument") {
      std::string name = rest.substr(0, rest.find(' '));
      std::string params = trimmed(rest.substr(name.size()));
      Instrument inst;
      // The drum key has to be cut out here, because parseVoice rejects keys it does not know.
      size_t drumAt = params.find("drum=");
      if (drumAt != std::string::npos) {
        size_t end = params.find(' ', drumAt);
        // For "vol=0.5 drum=kick decay=2", drumAt is 8 and end is 17, so 4 characters are taken;
        // the erase then removes 10, including the space.
        inst.drum = params.substr(drumAt + 5, end == std::string::npos ? end : end - drumAt - 5);
        params.erase(drumAt, end == std::string::npos ? std::string::npos : end - drumAt + 1);
      }
      ok = parseVoice(params, inst.voice, error);
      instruments[name] = inst;
    } else if (word == "track") {
      size_t colon = rest.find(':');
      if (colon == std::string::npos) {
        error = "expected 'track NAME: tokens'";
        ok = false;
      } else {
        std::string name = trimmed(rest.substr(0, colon));
        // Lines that repeat a track name extend the same track, so a long part can be split. The
        // list keeps file order, which decides the seed each note gets.
        auto it = std::find_if(tracks.begin(), tracks.end(),
                               [&](const auto& t) { return t.first == name; });
        if (it == tracks.end()) it = tracks.insert(tracks.end(), {name, {}});
        std::istringstream tokens(rest.substr(colon + 1));
        // Bar signs are there for the reader and take up no step.
        for (std::string tok; tokens >> tok;)
          if (tok != "|") it->second.push_back(tok);
      }
    } else {
      error = "unknown '" + word + "'";
      ok = false;
    }
    if (!ok) {
      error = "line " + std::to_string(lineNo) + ": " + (error.empty() ? "bad value" : error);
      return false;
    }
  }
  // A tempo of 120 with 4 steps per beat gives 0.125 seconds per step.
  const float stepSeconds = 60.0f / tempo / stepsPerBeat;
  size_t steps = 0;
  // The longest track sets the song's length.
  for (const auto& t : tracks) steps = std::max(steps, t.second.size());
  if (steps == 0) {
    error = "a song needs at least one track";
    return false;
  }
  std::vector<Voice> voices;
  uint32_t seed = 1;
  for (const auto& [name, tokens] : tracks) {
    auto inst = instruments.find(name);
    if (inst == instruments.end()) {
      error = "track '" + name + "' has no instrument";
      return false;
    }
    for (size_t i = 0; i < tokens.size(); ++i) {
      const std::string& tok = tokens[i];
      // A dash after a note was already counted into that note's length; any other dash is a rest,
      // as it is for drums.
      if (tok == "-" || tok == ".") continue;
      float start = i * stepSeconds;
      if (!inst->second.drum.empty()) {
        if (tok != "x" && tok != "X") {
          error = "track '" + name + "': drum steps are x, '.' or '-', found '" + tok + "'";
          return false;
        }
        addDrum(inst->second.drum, start, inst->second.voice.volume * (tok == "X" ? 1.0f : 0.8f),
                seed++, voices);
        continue;
      }
      int midi = noteNumber(tok);
      if (midi < 0) {
        error = "track '" + name + "': '" + tok + "' is not a note";
        return false;
      }
      // "C4 - - ." holds for 3 steps, or 0.375 seconds at 0.125 per step.
      size_t held = 1;
      while (i + held < tokens.size() && tokens[i + held] == "-") ++held;
      // Start, length and seed are set from the track, so t, len and seed on the instrument line
      // have no effect on notes.
      Voice v = inst->second.voice;
      v.start = start;
      v.length = held * stepSeconds;
      float f = noteFrequency(midi);
      // The instrument's sweep counts as a ratio: f=200>100 makes an A4 slide from 440 to 220 Hz.
      float bend = v.frequency.from > 0 ? v.frequency.to / v.frequency.from : 1.0f;
      v.frequency = {f, f * bend};
      v.seed = seed++;
      voices.push_back(v);
    }
  }
  // Rounded once from the whole length, so rounding errors do not add up over the steps.
  out.samples.assign(static_cast<size_t>(std::lround(steps * stepSeconds * SAMPLE_RATE)), 0.0f);
  for (const Voice& v : voices) renderVoice(v, out.samples, loop);
  normalise(out.samples, peak);
  return true;
}

// ---------------------------------------------------------------------------------------------
// WAV
// ---------------------------------------------------------------------------------------------

std::vector<uint8_t> encodeWav8(const std::vector<float>& samples) {
  // RIFF chunks are padded to even length, so 5 samples are written and counted as 6.
  const uint32_t count = static_cast<uint32_t>(samples.size() + samples.size() % 2);
  Bytes out;
  out.reserve(44 + count);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The 44 header bytes less the 8 that this size leaves out: the RIFF tag and the size itself.
  appendLe32(out, 36 + count);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  appendLe32(out, 16);           // format chunk size
  appendLe16(out, 1);            // PCM
  appendLe16(out, 1);            // mono
  appendLe32(out, SAMPLE_RATE);  // sample rate
  appendLe32(out, SAMPLE_RATE);  // bytes per second
  appendLe16(out, 1);            // bytes per frame
  appendLe16(out, 8);            // bits per sample
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  appendLe32(out, count);
  // Silence is 128; 1 becomes 255 and -1 becomes 1, and anything louder is clamped.
  for (float s : samples)
    out.push_back(static_cast<uint8_t>(std::clamp(std::lround(128.0f + s * 127.0f), 0L, 255L)));
  // The padding byte is a silent sample, so it adds no click.
  if (samples.size() % 2) out.push_back(128);
  return out;
}

}  // namespace media
