// Audio capture from the default capture device. startCapture connects a per-frame poll to
// gFrameSignal; each frame with more than a chunk waiting fetches one chunk into gCaptureBuffer
// and emits gCaptureSignal (declared with the global signals). Idle unless someone starts it.
#pragma once

#include <AL/alc.h>

#include <cstdint>

#include "signals/signals.h"

constexpr int CAPTURE_RING_SAMPLES = 4096;  // frames of the device's own ring buffer
constexpr int CAPTURE_BUFFER_BYTES = 8192;  // bytes of one fetched chunk, at most

extern ALCdevice* gCaptureDevice;  // null when opening failed or while idle
extern int gCapturing;             // 1 between startCapture and stopCapture
extern int gCaptureChunk;          // frames fetched per poll
extern int gCaptureAvailable;      // frames the device reported at the last poll
extern uint8_t gCaptureBuffer[CAPTURE_BUFFER_BYTES];

// A chunk that would not fit gCaptureBuffer in the given format is cut to what fits. A format
// whose frame size the unit does not know (compressed, double or B-format ones) opens nothing:
// capture is on, as with a device that cannot be opened, and the poll fetches nothing. A second
// start while capturing is ignored.
void startCapture(int frequency, int format, int chunk);
// Stops and closes the device and disconnects the poll; does nothing while idle.
void stopCapture();
// Connected to gFrameSignal while capturing.
void pollCapture();
// Fetches one chunk when strictly more than a chunk is waiting. Without a device: false.
bool readCaptureSamples();

// The ALC capture calls the unit makes. They are the real OpenAL functions; a test that needs
// exact sample counts (no microphone here) puts a stand-in device behind them.
struct zoCaptureCalls {
  const ALCchar* (*getString)(ALCdevice*, ALCenum);
  ALCdevice* (*open)(const ALCchar*, ALCuint, ALCenum, ALCsizei);
  void (*start)(ALCdevice*);
  void (*stop)(ALCdevice*);
  ALCboolean (*close)(ALCdevice*);
  void (*getIntegerv)(ALCdevice*, ALCenum, ALCsizei, ALCint*);
  void (*samples)(ALCdevice*, ALCvoid*, ALCsizei);
};
extern zoCaptureCalls gCaptureCalls;
