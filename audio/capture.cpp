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

// The formats OpenAL Soft can capture in, with the bytes of one sample frame. A chunk is sized
// by its frames, so a format missing here could not be fitted to gCaptureBuffer.
struct CaptureFormat {
  int format;
  int frameBytes;
};
constexpr CaptureFormat CAPTURE_FORMATS[] = {
    {AL_FORMAT_MONO8, 1},   {AL_FORMAT_MONO16, 2},   {AL_FORMAT_MONO_FLOAT32, 4},
    {AL_FORMAT_STEREO8, 2}, {AL_FORMAT_STEREO16, 4}, {AL_FORMAT_STEREO_FLOAT32, 8},
    {AL_FORMAT_QUAD8, 4},   {AL_FORMAT_QUAD16, 8},   {AL_FORMAT_QUAD32, 16},
    {AL_FORMAT_51CHN8, 6},  {AL_FORMAT_51CHN16, 12}, {AL_FORMAT_51CHN32, 24},
    {AL_FORMAT_61CHN8, 7},  {AL_FORMAT_61CHN16, 14}, {AL_FORMAT_61CHN32, 28},
    {AL_FORMAT_71CHN8, 8},  {AL_FORMAT_71CHN16, 16}, {AL_FORMAT_71CHN32, 32},
};

// 0 for a format not in the table.
int bytesPerFrame(int format) {
  for (const CaptureFormat& known : CAPTURE_FORMATS) {
    if (known.format == format) return known.frameBytes;
  }
  return 0;
}

int chunkThatFits(int chunk, int frameBytes) {
  int most = CAPTURE_BUFFER_BYTES / frameBytes;
  if (chunk < 0) return 0;
  return chunk < most ? chunk : most;
}

}  // namespace

void startCapture(int frequency, int format, int chunk) {
  if (gCapturing != 0) return;
  int frameBytes = bytesPerFrame(format);
  gCaptureChunk = frameBytes > 0 ? chunkThatFits(chunk, frameBytes) : 0;
  gCaptureDevice = nullptr;
  // A format that cannot be sized is treated as a device that cannot be opened.
  if (frameBytes > 0) {
    const ALCchar* name = gCaptureCalls.getString(nullptr, ALC_CAPTURE_DEFAULT_DEVICE_SPECIFIER);
    gCaptureDevice = gCaptureCalls.open(name, static_cast<ALCuint>(frequency),
                                        static_cast<ALCenum>(format), CAPTURE_RING_SAMPLES);
  }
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
