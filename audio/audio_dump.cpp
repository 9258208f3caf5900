/*
 * Writes the audio part of the state dump into an object the caller has already begun: the logged
 * plays from oldest to newest, then the music queue's figures, then pool size and gain.
 */
#include "audio/audio_dump.h"

#include "audio/audio.h"
#include "audio/music.h"
#include "base/json_writer.h"

namespace {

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

void writeMusic(JsonWriter& w) {
  // Taken once, so the three fields describe the same moment.
  const zoMusicQueue music = musicQueue();
  w.key("music");
  w.beginObject();
  w.field("state", music.state);
  w.field("queued", music.queued);
  w.field("processed", music.processed);
  w.endObject();
}

}  // namespace

void writeAudioDump(JsonWriter& w) {
  writeSounds(w);
  writeMusic(w);
  w.field("audioSources", gSourceCount);
  w.field("masterGain", masterGain());
}
