// Sound on a virtual clock.
#include "audio/loopback.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "audio/audio.h"

namespace {

constexpr int SAMPLE_BYTES = 2;
constexpr int FRAME_BYTES = LOOPBACK_CHANNELS * SAMPLE_BYTES;
constexpr uint32_t WAV_HEADER_BYTES = 44;
// The RIFF length (data + 36) must fit 32 bits; whole frames only.
constexpr uint64_t WAV_MAX_DATA_BYTES = (0xFFFFFFFFull - 36) / FRAME_BYTES * FRAME_BYTES;

// Key and value pairs ended by 0. They are static because openLoopbackDevice hands out a pointer
// to them, and rate, channels and type must match what it checks and what gRenderBuffer holds.
const ALCint RENDER_ATTRIBUTES[] = {ALC_FREQUENCY,
                                    LOOPBACK_RATE,
                                    ALC_FORMAT_CHANNELS_SOFT,
                                    ALC_STEREO_SOFT,
                                    ALC_FORMAT_TYPE_SOFT,
                                    ALC_FLOAT_SOFT,
                                    ALC_HRTF_SOFT,
                                    ALC_FALSE,
                                    0};

ALCdevice* gLoopbackDevice = nullptr;
LPALCRENDERSAMPLESSOFT gRenderSamples = nullptr;
uint32_t gLeftoverThousandths = 0;  // of a frame, carried between calls
uint64_t gFramesRendered = 0;
// The mix is rendered as floats and rounded here: a 16-bit mix from the device would carry its
// dither noise into silence.
float gRenderBuffer[LOOPBACK_RENDER_FRAMES * LOOPBACK_CHANNELS];
int16_t gRecordBuffer[LOOPBACK_RENDER_FRAMES * LOOPBACK_CHANNELS];

FILE* gRecording = nullptr;
std::string gRecordingPath;
uint64_t gRecordedBytes = 0;
bool gRecordingCut = false;  // reached the WAV limit
int gRecordingErrno = 0;     // first failed write

// Stores the low byte first, as WAV requires, whatever the byte order of the machine.
void put16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}
void put32(uint8_t* at, uint32_t value) {
  put16(at, value & 0xFFFF);
  put16(at + 2, value >> 16);
}

void wavHeader(uint8_t (&header)[WAV_HEADER_BYTES], uint32_t dataBytes) {
  // The literal holds NUL bytes, so its length is given: 4 for RIFF, 4 for the length filled in
  // below, 8 for the two tags and 4 for the format chunk's size of 16.
  std::memcpy(header, "RIFF\0\0\0\0WAVEfmt \x10\0\0\0", 20);
  // The RIFF length leaves out its own tag and length field: 44 - 8 = 36 header bytes plus the
  // data.
  put32(header + 4, dataBytes + 36);
  put16(header + 20, 1);  // PCM
  put16(header + 22, LOOPBACK_CHANNELS);
  put32(header + 24, LOOPBACK_RATE);
  put32(header + 28, LOOPBACK_RATE * FRAME_BYTES);
  put16(header + 32, FRAME_BYTES);
  put16(header + 34, SAMPLE_BYTES * 8);
  std::memcpy(header + 36, "data", 4);
  put32(header + 40, dataBytes);
}

// Clamps before rounding, so the cast can't overflow: 0.5 gives 16384, while 1.0 scales to 32768
// and becomes 32767.
int16_t sample16(float value) {
  float scaled = value * 32768.0f;
  if (scaled >= 32767.0f) return 32767;
  if (scaled <= -32768.0f) return -32768;
  return static_cast<int16_t>(std::lrint(scaled));
}

// Keeps the first error, the one finishLoopbackRecording reports. EIO stands in when the library
// set no errno, since 0 here means no failure.
void noteWriteError() {
  if (gRecordingErrno == 0) gRecordingErrno = errno != 0 ? errno : EIO;
}

void appendToRecording(int frames) {
  if (gRecording == nullptr || gRecordingCut || gRecordingErrno != 0) return;
  uint64_t bytes = static_cast<uint64_t>(frames) * FRAME_BYTES;
  // The limit and the bytes so far are both multiples of FRAME_BYTES, so the part that still fits
  // ends on a whole frame. Later calls then return at the top.
  if (gRecordedBytes + bytes > WAV_MAX_DATA_BYTES) {
    bytes = WAV_MAX_DATA_BYTES - gRecordedBytes;
    gRecordingCut = true;
  }
  int samples = frames * LOOPBACK_CHANNELS;
  for (int i = 0; i < samples; ++i) gRecordBuffer[i] = sample16(gRenderBuffer[i]);
  if (std::fwrite(gRecordBuffer, 1, bytes, gRecording) != bytes) noteWriteError();
  gRecordedBytes += bytes;
}

// Nothing here clears gLoopbackDevice when its device is closed, so rendering first checks that
// the current context runs on it.
bool loopbackIsCurrent() {
  ALCcontext* context = alcGetCurrentContext();
  return gLoopbackDevice != nullptr && context != nullptr &&
         alcGetContextsDevice(context) == gLoopbackDevice;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Device
// ---------------------------------------------------------------------------------------------
ALCdevice* openLoopbackDevice(const ALCint*& contextAttributes) {
  // Reset before the first check, so each early return leaves no device, no attributes and fresh
  // frame counts.
  contextAttributes = nullptr;
  gLoopbackDevice = nullptr;
  gLeftoverThousandths = 0;
  gFramesRendered = 0;
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
      alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  gRenderSamples =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (open == nullptr || supported == nullptr || gRenderSamples == nullptr) return nullptr;
  ALCdevice* device = open(nullptr);
  if (device == nullptr) return nullptr;
  if (!supported(device, LOOPBACK_RATE, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
    alcCloseDevice(device);
    return nullptr;
  }
  // Set only once the format is accepted; a refused device has been closed above and must not be
  // kept.
  gLoopbackDevice = device;
  contextAttributes = RENDER_ATTRIBUTES;
  return device;
}

// ---------------------------------------------------------------------------------------------
// Rendering
// ---------------------------------------------------------------------------------------------
void renderLoopback(uint32_t ms) {
  if (!loopbackIsCurrent()) return;
  // Counts in thousandths of a frame, in 64 bits because the product can outgrow 32. One call of 1
  // ms gives 44100, so 44 frames with 100 carried; the tenth such call reaches 45000 and renders
  // 45, making 441 in 10 ms.
  uint64_t thousandths = static_cast<uint64_t>(ms) * LOOPBACK_RATE + gLeftoverThousandths;
  uint64_t frames = thousandths / 1000;
  gLeftoverThousandths = static_cast<uint32_t>(thousandths % 1000);
  // Splits the step to fit the buffers: 1000 ms is 44100 frames, ten rounds of 4096 and one of
  // 3140. Each round must be recorded before the next overwrites gRenderBuffer.
  while (frames > 0) {
    int now = frames < LOOPBACK_RENDER_FRAMES ? static_cast<int>(frames) : LOOPBACK_RENDER_FRAMES;
    gRenderSamples(gLoopbackDevice, gRenderBuffer, now);
    appendToRecording(now);
    gFramesRendered += static_cast<uint64_t>(now);
    frames -= static_cast<uint64_t>(now);
  }
}

uint64_t loopbackFramesRendered() {
  return gFramesRendered;
}

// ---------------------------------------------------------------------------------------------
// Recording: the header is written with zero lengths and completed when the recording ends.
// ---------------------------------------------------------------------------------------------
bool startLoopbackRecording(const std::string& path, std::string& error) {
  std::string ignored;
  finishLoopbackRecording(ignored);  // a failure there was the earlier file's
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  uint8_t header[WAV_HEADER_BYTES];
  wavHeader(header, 0);
  if (std::fwrite(header, 1, sizeof header, file) != sizeof header) {
    error = std::strerror(errno != 0 ? errno : EIO);
    std::fclose(file);
    return false;
  }
  // The recording state changes only after the header is written, so a failed start leaves no
  // recording open.
  gRecording = file;
  gRecordingPath = path;
  gRecordedBytes = 0;
  gRecordingCut = false;
  gRecordingErrno = 0;
  return true;
}

bool finishLoopbackRecording(std::string& error) {
  if (gRecording == nullptr) return true;
  uint8_t header[WAV_HEADER_BYTES];
  // The cast loses nothing, as appendToRecording keeps the count within WAV_MAX_DATA_BYTES.
  wavHeader(header, static_cast<uint32_t>(gRecordedBytes));
  if (std::fseek(gRecording, 0, SEEK_SET) != 0 ||
      std::fwrite(header, 1, sizeof header, gRecording) != sizeof header) {
    noteWriteError();
  }
  // Closing flushes buffered samples, so a full disk may show only here. The pointer is dropped
  // even on failure, because the stream can't be used or closed again.
  if (std::fclose(gRecording) != 0) noteWriteError();
  gRecording = nullptr;
  if (gRecordingErrno != 0) {
    error = std::strerror(gRecordingErrno);
    return false;
  }
  // A write error is reported ahead of the cut. A cut file still has a header that matches the
  // samples kept.
  if (gRecordingCut) {
    error = "cut short: longer than a WAV file can hold";
    return false;
  }
  return true;
}
