// Audio output: the OpenAL device and context, the music source, the round-robin pool of effect
// sources, and zoSound (one WAV file in one OpenAL buffer).
//
// Index
//   Capacities
//   Device and sources   initAudio, shutdownAudio, the pool
//   zoSound              load, play, looping, state
//   Play log             every play since start, for the state dump
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <vector>

#include "signals/signals.h"

// ---------------------------------------------------------------------------------------------
// Capacities
// ---------------------------------------------------------------------------------------------
constexpr int MAX_SOURCES = 8;                // effect sources in the pool
constexpr int SOUND_FILE_NAME_CAPACITY = 64;  // file name without folder, with its NUL
constexpr int SOUND_LOG_CAPACITY = 1000;      // plays the log keeps (the newest)

// ---------------------------------------------------------------------------------------------
// Device and sources
// ---------------------------------------------------------------------------------------------
extern ALuint gMusicSource;           // the dedicated music source
extern ALuint gSources[MAX_SOURCES];  // the effect pool
extern int gSourceCount;              // valid entries of gSources (0 when no device opened)
extern int gNextSource;               // pool index the next play uses

// Opens the output device, makes a context current and creates the sources. Without a device
// the pool shrinks to zero and "ERROR: Can't create audio sources. " is printed.
void initAudio();
// How initAudio opens its device, and the context attributes that device needs (null for
// none). Null, as in the game: the system's default output device. Scripted runs put the
// loopback device here, which mixes on their virtual clock.
extern ALCdevice* (*gOutputDeviceOpener)(const ALCint*& contextAttributes);
// The same on a device the caller opened, with context attributes (a loopback device in tests
// needs its render format there); a null device means no device.
void initAudioOnDevice(ALCdevice* device, const ALCint* contextAttributes = nullptr);
// Stops and deletes every source, then destroys the current context and closes its device.
void shutdownAudio();

// The master volume: OpenAL's listener gain on the current context, 0 (silent) to 1 (full),
// which scales every source, music and effects alike. Without a context (no device, or a lost
// one) the gain is kept, masterGain answers it, and a device opened again after a loss gets it.
void setMasterGain(float gain);
float masterGain();

// Run once per pass of the main loop. OpenAL Soft marks a device disconnected (ALC_EXT_disconnect)
// when its backend loses the output, as when the sound server ends or restarts; from then on
// nothing is heard. The loss is told on one line of standard error and the device closed; then,
// at most once every AUDIO_REOPEN_INTERVAL_MS, the default output device is opened again and
// the sources, every live sound's buffer and the music, from where it was, are restored.
void keepAudioDevice();
constexpr uint32_t AUDIO_REOPEN_INTERVAL_MS = 1000;
bool audioDeviceLost();  // lost and not opened again yet

// ---------------------------------------------------------------------------------------------
// zoSound
// ---------------------------------------------------------------------------------------------
class zoSound : public zoSlotOwner {
 public:
  // Loads a WAV with the canonical 44-byte header; rate and format come from the arguments. A
  // file that cannot be opened or is shorter than its header gives a silent, empty sound.
  zoSound(const char* path, int frequency, ALenum format);
  ~zoSound();
  zoSound(const zoSound&) = delete;
  zoSound& operator=(const zoSound&) = delete;

  // Starts the sound from its beginning on the next pool source (stopping whatever played
  // there) with looping off. Does nothing while the pool is empty.
  void play();
  // Looping of the source this sound was last started on.
  void setLooping(bool flag);
  // State of the source this sound was last started on (AL_PLAYING, AL_STOPPED...).
  ALint queryState();

  int frequency;
  ALenum format;
  int sourceIndex = 0;
  ALuint buffer = 0;
  ALint state = 0;
  bool looping = false;
  char fileName[SOUND_FILE_NAME_CAPACITY] = {};  // without folder; cut to fit

  // Fills a new buffer with the samples again, on the device opened after a lost one.
  void uploadBuffer();

 private:
  void loadSound(const char* path);
  void unloadSound();

  std::vector<uint8_t> samples_;  // kept for uploadBuffer
};

// ---------------------------------------------------------------------------------------------
// Play log: a ring of the newest SOUND_LOG_CAPACITY plays, cleared by initAudio.
// ---------------------------------------------------------------------------------------------
struct zoSoundPlay {
  uint32_t timeMs;
  int source;  // pool index the play started on; -1 when the pool was empty
  char file[SOUND_FILE_NAME_CAPACITY];
};

// Time stamps of the log; audio sits below the shell, so the shell installs its clock here.
// Null gives 0.
extern uint32_t (*gAudioLogClock)();

int soundPlayCount();                       // entries held, at most SOUND_LOG_CAPACITY
const zoSoundPlay& soundPlayAt(int index);  // 0 is the oldest entry held
