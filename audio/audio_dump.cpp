#include "audio/audio_dump.h"

#include "app/platform/json_writer.h"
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

void writeSounds(JsonWriter& w) {
  w.key("sounds");
  w.beginArray();
  for (int i = 0; i < soundPlayCount(); ++i) {
    const zoSoundPlay& play = soundPlayAt(i);
    w.beginObject();
    w.field("timeMs", play.timeMs);
    w.field("file", play.file);
    w.field("source", play.source);
    w.endObject();
  }
  w.endArray();
}

// Without a context the queries leave the defaults: an initial, empty music source.
void writeMusic(JsonWriter& w) {
  ALint state = AL_INITIAL, queued = 0, processed = 0;
  if (alcGetCurrentContext() != nullptr) {
    alGetSourcei(gMusicSource, AL_SOURCE_STATE, &state);
    alGetSourcei(gMusicSource, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(gMusicSource, AL_BUFFERS_PROCESSED, &processed);
  }
  w.key("music");
  w.beginObject();
  w.field("state", stateName(state));
  w.field("queued", static_cast<int>(queued));
  w.field("processed", static_cast<int>(processed));
  w.endObject();
}

}  // namespace

void writeAudioDump(JsonWriter& w) {
  writeSounds(w);
  writeMusic(w);
  w.field("audioSources", gSourceCount);
}
