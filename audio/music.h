// The music the game drives on the dedicated music source: one intro and a loop repeated, queued
// once and played through.
#pragma once

class zoSound;

// The source's queue and state, as the state dump reports them.
struct zoMusicQueue {
  const char* state;  // "initial", "playing", "paused" or "stopped"
  int queued;
  int processed;
};

bool isMusicPlaying();
// Stops the source, clears whatever queue it kept, sets its gain and plays the intro followed by
// loopRepeats copies of the loop.
void playMusicQueue(const zoSound& intro, const zoSound& loop, int loopRepeats, float gain);
void stopMusic();
// Without an audio context: an initial, empty source.
zoMusicQueue musicQueue();

// For the audio device's recovery (audio.cpp): where the music queue stands, read while the
// device works, and the same queue started again at that place on a new device.
void noteMusicPosition();
void restoreMusic();
