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

}  // namespace

bool isMusicPlaying() {
  ALint state = 0;
  alGetSourcei(gMusicSource, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

void playMusicQueue(const zoSound& intro, const zoSound& loop, int loopRepeats, float gain) {
  alSourceStop(gMusicSource);
  // A stopped source keeps its spent queue; without clearing it every start after the music
  // ran out or was stopped would add another queue behind the old one.
  alSourcei(gMusicSource, AL_BUFFER, 0);
  alSourcef(gMusicSource, AL_GAIN, gain);
  alSourceQueueBuffers(gMusicSource, 1, &intro.buffer);
  for (int i = 0; i < loopRepeats; ++i) alSourceQueueBuffers(gMusicSource, 1, &loop.buffer);
  alSourcePlay(gMusicSource);
}

void stopMusic() {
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
