// The music queue on the dedicated music source.
#include "audio/music.h"

#include <AL/al.h>
#include <AL/alc.h>

#include "audio/audio.h"

namespace {

const char* stateName(ALint state) {
  switch (state) {
    case AL_PLAYING:
      return "playing";
    case AL_PAUSED:
      return "paused";
    case AL_STOPPED:
      return "stopped";
    default:
      return "initial";
  }
}

// The queue last started, kept so that it can be started again on a new device.
struct MusicQueue {
  const zoSound* intro = nullptr;
  const zoSound* loop = nullptr;
  int loopRepeats = 0;
  float gain = 1.0f;
  bool playing = false;    // as last seen while the device worked
  ALint sampleOffset = 0;  // from the start of the queue
};
MusicQueue gQueue;

void queueMusic() {
  alSourceStop(gMusicSource);
  // A stopped source keeps its spent queue; without clearing it every start after the music
  // ran out or was stopped would add another queue behind the old one.
  alSourcei(gMusicSource, AL_BUFFER, 0);
  alSourcef(gMusicSource, AL_GAIN, gQueue.gain);
  alSourceQueueBuffers(gMusicSource, 1, &gQueue.intro->buffer);
  for (int i = 0; i < gQueue.loopRepeats; ++i) {
    alSourceQueueBuffers(gMusicSource, 1, &gQueue.loop->buffer);
  }
}

}  // namespace

bool isMusicPlaying() {
  ALint state = 0;
  alGetSourcei(gMusicSource, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

void playMusicQueue(const zoSound& intro, const zoSound& loop, int loopRepeats, float gain) {
  gQueue = {&intro, &loop, loopRepeats, gain, true, 0};
  queueMusic();
  alSourcePlay(gMusicSource);
}

void stopMusic() {
  gQueue.playing = false;
  alSourceStop(gMusicSource);
}

zoMusicQueue musicQueue() {
  ALint state = AL_INITIAL, queued = 0, processed = 0;
  if (alcGetCurrentContext() != nullptr) {
    alGetSourcei(gMusicSource, AL_SOURCE_STATE, &state);
    alGetSourcei(gMusicSource, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(gMusicSource, AL_BUFFERS_PROCESSED, &processed);
  }
  return {stateName(state), static_cast<int>(queued), static_cast<int>(processed)};
}

// On a queue the sample offset counts from the queue's first buffer, across buffers.
void noteMusicPosition() {
  if (gQueue.intro == nullptr) return;
  ALint state = AL_INITIAL;
  alGetSourcei(gMusicSource, AL_SOURCE_STATE, &state);
  gQueue.playing = state == AL_PLAYING;
  if (gQueue.playing) alGetSourcei(gMusicSource, AL_SAMPLE_OFFSET, &gQueue.sampleOffset);
}

void restoreMusic() {
  if (gQueue.intro == nullptr || !gQueue.playing) return;
  queueMusic();
  alSourcei(gMusicSource, AL_SAMPLE_OFFSET, gQueue.sampleOffset);
  alSourcePlay(gMusicSource);
}
