// Audio capture.
#include "audio/capture.h"

#include <AL/al.h>
#include <AL/alext.h>

ALCdevice* gCaptureDevice = nullptr;
int gCapturing = 0;
int gCaptureChunk = 0;
int gCaptureAvailable = 0;
uint8_t gCaptureBuffer[CAPTURE_BUFFER_BYTES];

zoCaptureCalls gCaptureCalls = {alcGetString,     alcCaptureOpenDevice,  alcCaptureStart,
                                alcCaptureStop,   alcCaptureCloseDevice, alcGetIntegerv,
                                alcCaptureSamples};

namespace {

// Unknown formats count as the widest known frame, so a chunk never overruns the buffer.
int bytesPerFrame(int format) {
  switch (format) {
    case AL_FORMAT_MONO8:
      return 1;
    case AL_FORMAT_MONO16:
    case AL_FORMAT_STEREO8:
      return 2;
    case AL_FORMAT_STEREO16:
    case AL_FORMAT_MONO_FLOAT32:
      return 4;
    default:
      return 8;
  }
}

int chunkThatFits(int chunk, int format) {
  int most = CAPTURE_BUFFER_BYTES / bytesPerFrame(format);
  if (chunk < 0) return 0;
  return chunk < most ? chunk : most;
}

}  // namespace

void startCapture(int frequency, int format, int chunk) {
  if (gCapturing != 0) return;
  gCaptureChunk = chunkThatFits(chunk, format);
  const ALCchar* name = gCaptureCalls.getString(nullptr, ALC_CAPTURE_DEFAULT_DEVICE_SPECIFIER);
  gCaptureDevice = gCaptureCalls.open(name, static_cast<ALCuint>(frequency),
                                      static_cast<ALCenum>(format), CAPTURE_RING_SAMPLES);
  if (gCaptureDevice != nullptr) gCaptureCalls.start(gCaptureDevice);
  gCapturing = 1;
  gFrameSignal.connect(pollCapture);
}

void stopCapture() {
  if (gCapturing == 0) return;
  if (gCaptureDevice != nullptr) {
    gCaptureCalls.stop(gCaptureDevice);
    gCaptureCalls.close(gCaptureDevice);
    gCaptureDevice = nullptr;
  }
  gCapturing = 0;
  gFrameSignal.disconnect(pollCapture);
}

void pollCapture() {
  if (gCapturing == 0) return;
  if (readCaptureSamples()) gCaptureSignal.emit();
}

bool readCaptureSamples() {
  if (gCaptureDevice == nullptr) {
    gCaptureAvailable = 0;
    return false;
  }
  ALCint available = 0;
  gCaptureCalls.getIntegerv(gCaptureDevice, ALC_CAPTURE_SAMPLES, 1, &available);
  gCaptureAvailable = available;
  if (gCaptureAvailable <= gCaptureChunk) return false;
  gCaptureCalls.samples(gCaptureDevice, gCaptureBuffer, gCaptureChunk);
  return true;
}
