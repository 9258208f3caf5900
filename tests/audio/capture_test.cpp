// The capture poll's rules, over a stand-in capture device: no microphone exists here, so the
// ALC capture calls are replaced by a scripted device that reports chosen sample counts.
#include "audio/capture.h"

#include <AL/al.h>
#include <AL/alext.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Stand-in capture device
// ---------------------------------------------------------------------------------------------
struct StandInMicrophone {
  bool present = true;
  int waiting = 0;  // frames it reports as captured
  int opens = 0, starts = 0, stops = 0, closes = 0, queries = 0;
  std::vector<int> fetches;  // frames asked for per fetch
  ALCenum openedFormat = 0;
  ALCsizei openedRing = 0;
};
StandInMicrophone gMic;
ALCdevice* const STAND_IN_DEVICE = reinterpret_cast<ALCdevice*>(0x5EED);

const ALCchar* standInGetString(ALCdevice*, ALCenum) {
  return "Stand-in microphone";
}
ALCdevice* standInOpen(const ALCchar*, ALCuint, ALCenum format, ALCsizei ring) {
  ++gMic.opens;
  gMic.openedFormat = format;
  gMic.openedRing = ring;
  return gMic.present ? STAND_IN_DEVICE : nullptr;
}
void standInStart(ALCdevice*) {
  ++gMic.starts;
}
void standInStop(ALCdevice*) {
  ++gMic.stops;
}
ALCboolean standInClose(ALCdevice*) {
  ++gMic.closes;
  return ALC_TRUE;
}
void standInGetIntegerv(ALCdevice* device, ALCenum what, ALCsizei, ALCint* value) {
  EXPECT_EQ(device, STAND_IN_DEVICE);
  EXPECT_EQ(what, ALC_CAPTURE_SAMPLES);
  ++gMic.queries;
  *value = gMic.waiting;
}
void standInSamples(ALCdevice*, ALCvoid* buffer, ALCsizei frames) {
  gMic.fetches.push_back(frames);
  gMic.waiting -= frames;
  std::memset(buffer, 0xAB, size_t(frames));
}

int gChunksSeen = 0;
void countChunk() {
  ++gChunksSeen;
}
void otherFrameHandlerA() {}
void otherFrameHandlerB() {}

class Capture : public testing::Test {
 protected:
  void SetUp() override {
    saved = gCaptureCalls;
    gCaptureCalls = {standInGetString, standInOpen,        standInStart,  standInStop,
                     standInClose,     standInGetIntegerv, standInSamples};
    gMic = StandInMicrophone();
    gChunksSeen = 0;
    gCaptureSignal.connect(countChunk);
  }
  void TearDown() override {
    stopCapture();
    gCaptureSignal.disconnect(countChunk);
    gCaptureCalls = saved;
  }
  zoCaptureCalls saved;
};

// ---------------------------------------------------------------------------------------------
// Tests
// ---------------------------------------------------------------------------------------------

// Only strictly more than a chunk is fetched, one chunk per frame however much is waiting.
TEST_F(Capture, FetchesOneChunkPerFrameWhenMoreThanAChunkWaits) {
  startCapture(22050, AL_FORMAT_MONO16, 256);
  EXPECT_EQ(gMic.openedRing, CAPTURE_RING_SAMPLES);
  EXPECT_EQ(gMic.starts, 1);
  struct Frame {
    int waiting;  // frames the device reports from this frame on; -1 keeps what is left
    int fetchedAfter, chunksAfter;
  };
  const Frame frames[] = {{0, 0, 0}, {256, 0, 0}, {257, 1, 1}, {10000, 2, 2}, {-1, 3, 3}};
  for (const Frame& f : frames) {
    if (f.waiting >= 0) gMic.waiting = f.waiting;
    gFrameSignal.emit();
    EXPECT_EQ(int(gMic.fetches.size()), f.fetchedAfter) << "waiting " << f.waiting;
    EXPECT_EQ(gChunksSeen, f.chunksAfter) << "waiting " << f.waiting;
  }
  EXPECT_EQ(gCaptureAvailable, 10000 - 256);
  for (int frames : gMic.fetches) EXPECT_EQ(frames, 256);
  EXPECT_EQ(gCaptureBuffer[255], 0xAB);
}

TEST_F(Capture, StopRestoresTheFrameSignal) {
  gFrameSignal.connect(otherFrameHandlerA);
  gFrameSignal.connect(otherFrameHandlerB);
  int count = gFrameSignal.functionCount;
  std::vector<zoGenericFunction> before(gFrameSignal.functions, gFrameSignal.functions + count);
  startCapture(22050, AL_FORMAT_MONO8, 100);
  startCapture(22050, AL_FORMAT_MONO8, 100);  // ignored while capturing
  EXPECT_EQ(gMic.opens, 1);
  EXPECT_EQ(gFrameSignal.functionCount, count + 1);
  stopCapture();
  EXPECT_EQ(gMic.stops, 1);
  EXPECT_EQ(gMic.closes, 1);
  EXPECT_EQ(gCapturing, 0);
  EXPECT_EQ(gCaptureDevice, nullptr);
  ASSERT_EQ(gFrameSignal.functionCount, count);
  EXPECT_EQ(std::vector<zoGenericFunction>(gFrameSignal.functions, gFrameSignal.functions + count),
            before);
  stopCapture();  // idle: nothing to stop
  EXPECT_EQ(gMic.closes, 1);
  gMic.waiting = 1000;
  gFrameSignal.emit();
  EXPECT_TRUE(gMic.fetches.empty());
  gFrameSignal.disconnect(otherFrameHandlerA);
  gFrameSignal.disconnect(otherFrameHandlerB);
}

TEST_F(Capture, WithoutADeviceThePollDoesNothing) {
  gMic.present = false;
  gMic.waiting = 5000;
  startCapture(22050, AL_FORMAT_MONO8, 100);
  EXPECT_EQ(gCapturing, 1);
  EXPECT_EQ(gMic.starts, 0);
  gFrameSignal.emit();
  gFrameSignal.emit();
  EXPECT_EQ(gMic.queries, 0);
  EXPECT_TRUE(gMic.fetches.empty());
  EXPECT_EQ(gChunksSeen, 0);
  stopCapture();
  EXPECT_EQ(gMic.closes, 0);
  EXPECT_EQ(gCapturing, 0);
}

// A chunk larger than the 8192-byte buffer holds in its format is cut to what fits; a format the
// unit cannot size opens nothing, so nothing can be written past the buffer.
TEST_F(Capture, ChunkIsClampedToTheBufferAndUnsizedFormatsAreRefused) {
  struct Case {
    int format, chunk, expected;
    bool opens;
  };
  const Case cases[] = {
      {AL_FORMAT_MONO8, 8192, 8192, true},          {AL_FORMAT_MONO8, 9000, 8192, true},
      {AL_FORMAT_MONO16, 4096, 4096, true},         {AL_FORMAT_MONO16, 4097, 4096, true},
      {AL_FORMAT_STEREO8, 5000, 4096, true},        {AL_FORMAT_STEREO16, 2048, 2048, true},
      {AL_FORMAT_STEREO16, 3000, 2048, true},       {AL_FORMAT_STEREO_FLOAT32, 5000, 1024, true},
      {AL_FORMAT_51CHN16, 5000, 682, true},  // 12 bytes a frame
      {AL_FORMAT_61CHN8, 5000, 1170, true},  // 7 bytes a frame
      {AL_FORMAT_71CHN32, 1024, 256, true},  // 7.1 float: 32 bytes a frame
      {AL_FORMAT_71CHN32, 256, 256, true},          {AL_FORMAT_MONO8, -5, 0, true},
      {AL_FORMAT_MONO_DOUBLE_EXT, 100, 0, false},   {AL_FORMAT_MONO_MULAW_EXT, 100, 0, false},
      {AL_FORMAT_BFORMAT3D_FLOAT32, 100, 0, false}, {0x1234, 5000, 0, false},
  };
  for (const Case& c : cases) {
    gMic = StandInMicrophone();
    gMic.waiting = 100000;
    startCapture(22050, c.format, c.chunk);
    EXPECT_EQ(gCaptureChunk, c.expected) << "format " << c.format << " chunk " << c.chunk;
    EXPECT_EQ(gMic.opens, c.opens ? 1 : 0) << "format " << c.format;
    EXPECT_EQ(gCapturing, 1) << "format " << c.format;
    gFrameSignal.emit();
    EXPECT_EQ(gMic.fetches.size(), size_t(c.opens ? 1 : 0)) << "format " << c.format;
    if (!c.opens) {
      EXPECT_EQ(gMic.queries, 0) << "format " << c.format;
    }
    stopCapture();
    EXPECT_EQ(gMic.closes, c.opens ? 1 : 0) << "format " << c.format;
  }
}

}  // namespace
