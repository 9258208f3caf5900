// Audio output.
//
// Index
//   Module state
//   Device and sources   initAudio, initAudioOnDevice, shutdownAudio, master gain
//   A lost device        keepAudioDevice
//   Loading              whole-file read, frame alignment
//   zoSound              play, setLooping, queryState
//   Play log
#include "audio/audio.h"

#include <cassert>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "base/whole_file.h"

#include "audio/device_lost.h"
#include "audio/music.h"
#include "audio/wav.h"

// ---------------------------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------------------------
ALuint gMusicSource = 0;
ALuint gSources[MAX_SOURCES] = {};
int gSourceCount = 0;
int gNextSource = 0;
uint32_t (*gAudioLogClock)() = nullptr;
ALCdevice* (*gOutputDeviceOpener)(const ALCint*& contextAttributes) = nullptr;

namespace {

ALCdevice* gDevice = nullptr;
ALCcontext* gContext = nullptr;

// Every sound alive, so that a new device gets their buffers again; a sound beyond the capacity
// is still played, it only stays silent on a device opened after a lost one.
constexpr int LIVE_SOUND_CAPACITY = 256;
zoSound* gLiveSounds[LIVE_SOUND_CAPACITY];
int gLiveSoundCount = 0;

void addLiveSound(zoSound* sound) {
  if (gLiveSoundCount < LIVE_SOUND_CAPACITY) gLiveSounds[gLiveSoundCount++] = sound;
}

void removeLiveSound(zoSound* sound) {
  for (int i = 0; i < gLiveSoundCount; ++i) {
    if (gLiveSounds[i] != sound) continue;
    gLiveSounds[i] = gLiveSounds[--gLiveSoundCount];
    return;
  }
}

// A lost device and when the next attempt to open one again is due.
bool gDeviceLost = false;
std::chrono::steady_clock::time_point gNextReopen;

zoSoundPlay gPlayLog[SOUND_LOG_CAPACITY];
int gPlayLogNext = 0;   // slot the next play is written to
int gPlayLogCount = 0;  // entries held

void logPlay(const zoSound& sound, int source) {
  zoSoundPlay& entry = gPlayLog[gPlayLogNext];
  entry.timeMs = gAudioLogClock != nullptr ? gAudioLogClock() : 0;
  entry.source = source;
  std::memcpy(entry.file, sound.fileName, sizeof entry.file);
  gPlayLogNext = (gPlayLogNext + 1) % SOUND_LOG_CAPACITY;
  if (gPlayLogCount < SOUND_LOG_CAPACITY) ++gPlayLogCount;
}

// The retry loop reads the error state only after both requests, so an error of the music
// request also costs the pool one source.
void createSources() {
  alGenSources(1, &gMusicSource);
  gSourceCount = MAX_SOURCES;
  alGenSources(gSourceCount, gSources);
  while (alGetError() != AL_NO_ERROR) {
    --gSourceCount;
    alGenSources(gSourceCount, gSources);
    if (gSourceCount == 0) {
      std::printf("ERROR: Can't create audio sources. \n");
      std::fflush(stdout);
      return;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Device and sources
// ---------------------------------------------------------------------------------------------
void initAudio() {
  if (gOutputDeviceOpener == nullptr) {
    initAudioOnDevice(alcOpenDevice(nullptr));
    return;
  }
  const ALCint* attributes = nullptr;
  ALCdevice* device = gOutputDeviceOpener(attributes);
  initAudioOnDevice(device, attributes);
}

void initAudioOnDevice(ALCdevice* device, const ALCint* contextAttributes) {
  gDevice = device;
  gContext = nullptr;
  gDeviceLost = false;
  if (gDevice != nullptr) {
    gContext = alcCreateContext(gDevice, contextAttributes);
    alcMakeContextCurrent(gContext);
  }
  gNextSource = 0;
  gPlayLogNext = 0;
  gPlayLogCount = 0;
  createSources();
}

void shutdownAudio() {
  for (int i = 0; i < gSourceCount; ++i) alSourceStop(gSources[i]);
  alSourceStop(gMusicSource);
  alDeleteSources(gSourceCount, gSources);
  alDeleteSources(1, &gMusicSource);
  ALCcontext* context = alcGetCurrentContext();
  if (context != nullptr) {
    ALCdevice* device = alcGetContextsDevice(context);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
  } else if (gDevice != nullptr) {
    alcCloseDevice(gDevice);  // opened, but its context could not be made
  }
  gDevice = nullptr;
  gContext = nullptr;
  // Back to the closed state: a late play finds an empty pool instead of deleted sources.
  gSourceCount = 0;
  gNextSource = 0;
  gMusicSource = 0;
}

namespace {
// The gain last set: the current device's, and the one a device opened after a lost one gets,
// so that a volume set while no device is there applies when one is back.
float gMasterGain = 1.0f;
}  // namespace

void setMasterGain(float gain) {
  gMasterGain = gain < 0.0f ? 0.0f : gain;
  if (alcGetCurrentContext() == nullptr) return;
  alListenerf(AL_GAIN, gMasterGain);
}

float masterGain() {
  if (alcGetCurrentContext() == nullptr) return gMasterGain;
  ALfloat gain = 1.0f;
  alGetListenerf(AL_GAIN, &gain);
  return gain;
}

// ---------------------------------------------------------------------------------------------
// A lost device
void pauseAudioOutput(bool paused) {
  pauseOutputDevice(gDevice, paused);
}

// ---------------------------------------------------------------------------------------------
namespace {

bool deviceDisconnected() {
  return outputDeviceDisconnected(gDevice);
}

// The sounds' buffers belong to the lost device: they go with it and are made again on the next.
void closeLostDevice() {
  for (int i = 0; i < gLiveSoundCount; ++i) {
    alDeleteBuffers(1, &gLiveSounds[i]->buffer);
    gLiveSounds[i]->buffer = 0;
  }
  shutdownAudio();
}

bool reopenDevice() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (device == nullptr) return false;
  // The play log goes on across the new device.
  const int logNext = gPlayLogNext, logCount = gPlayLogCount;
  initAudioOnDevice(device);
  gPlayLogNext = logNext;
  gPlayLogCount = logCount;
  setMasterGain(gMasterGain);
  for (int i = 0; i < gLiveSoundCount; ++i) gLiveSounds[i]->uploadBuffer();
  restoreMusic();
  return true;
}

}  // namespace

void keepAudioDevice() {
  using Clock = std::chrono::steady_clock;
  if (!gDeviceLost) {
    if (!deviceDisconnected()) {
      noteMusicPosition();
      return;
    }
    std::fprintf(stderr, "ironflag: the sound output was lost; trying to open it again\n");
    closeLostDevice();
    gDeviceLost = true;
    gNextReopen = Clock::now();
  }
  if (Clock::now() < gNextReopen) return;
  gNextReopen = Clock::now() + std::chrono::milliseconds(AUDIO_REOPEN_INTERVAL_MS);
  if (reopenDevice()) gDeviceLost = false;
}

bool audioDeviceLost() {
  return gDeviceLost;
}

// ---------------------------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------------------------
namespace {

// Running out of memory while loading a sound ends the process with status 1, as start-up
// cannot go on, and one line says why.
[[noreturn]] void outOfMemoryFor(const char* path) {
  std::fprintf(stderr, "ironflag: out of memory loading the sound %s\n", path);
  std::exit(1);
}

// The whole file, or nothing when it cannot be read.
std::vector<uint8_t> readSoundFile(const char* path) {
  std::vector<uint8_t> bytes;
  try {
    readWholeFile(path, bytes);
  } catch (const std::bad_alloc&) {
    outOfMemoryFor(path);
  }
  return bytes;
}

// OpenAL refuses data that is not whole frames; a cut-short file loses its partial last frame.
size_t bytesPerFrame(ALenum format) {
  switch (format) {
    case AL_FORMAT_MONO16:
    case AL_FORMAT_STEREO8:
      return 2;
    case AL_FORMAT_STEREO16:
      return 4;
    default:
      return 1;
  }
}

const char* withoutFolder(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const char* backslash = std::strrchr(path, '\\');
  if (backslash != nullptr && (slash == nullptr || backslash > slash)) slash = backslash;
  return slash != nullptr ? slash + 1 : path;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// zoSound
// ---------------------------------------------------------------------------------------------
zoSound::zoSound(const char* path, int frequency, ALenum format)
    : frequency(frequency), format(format) {
  assert(path != nullptr && "zoSound needs a file name");
  loadSound(path);
  addLiveSound(this);
}

zoSound::~zoSound() {
  removeLiveSound(this);
  unloadSound();
}

void zoSound::loadSound(const char* path) {
  std::snprintf(fileName, sizeof fileName, "%s", withoutFolder(path));
  const std::vector<uint8_t> bytes = readSoundFile(path);
  zoWavSamples samples = parseWav(bytes.data(), bytes.size());
  size_t length = samples.size - samples.size % bytesPerFrame(format);
  try {
    samples_.assign(samples.data, samples.data + length);
  } catch (const std::bad_alloc&) {
    outOfMemoryFor(path);
  }
  uploadBuffer();
}

void zoSound::uploadBuffer() {
  alGenBuffers(1, &buffer);
  alBufferData(buffer, format, samples_.empty() ? nullptr : samples_.data(),
               static_cast<ALsizei>(samples_.size()), frequency);
}

void zoSound::unloadSound() {
  alDeleteBuffers(1, &buffer);
}

void zoSound::play() {
  if (gSourceCount <= 0) {
    logPlay(*this, -1);
    return;
  }
  sourceIndex = gNextSource;
  ALuint source = gSources[sourceIndex];
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  setLooping(false);
  alSourcePlay(source);
  gNextSource = (gNextSource + 1) % gSourceCount;
  logPlay(*this, sourceIndex);
}

void zoSound::setLooping(bool flag) {
  looping = flag;
  if (gSourceCount <= 0) return;
  alSourcei(gSources[sourceIndex], AL_LOOPING, flag ? 1 : 0);
}

ALint zoSound::queryState() {
  if (gSourceCount > 0) alGetSourcei(gSources[sourceIndex], AL_SOURCE_STATE, &state);
  return state;
}

// ---------------------------------------------------------------------------------------------
// Play log
// ---------------------------------------------------------------------------------------------
int soundPlayCount() {
  return gPlayLogCount;
}

const zoSoundPlay& soundPlayAt(int index) {
  assert(index >= 0 && index < gPlayLogCount && "play log index out of range");
  int oldest = (gPlayLogNext - gPlayLogCount + SOUND_LOG_CAPACITY) % SOUND_LOG_CAPACITY;
  return gPlayLog[(oldest + index) % SOUND_LOG_CAPACITY];
}
