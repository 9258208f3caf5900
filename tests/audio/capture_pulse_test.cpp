// Capture through the real ALC calls, from a private PulseAudio server: its null sink's monitor
// is the default capture device and records what this process plays (ALSOFT_DRIVERS=pulse).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "audio/capture.h"
#include "tests/audio/audio_fixtures.h"
#include "tests/audio/private_pulse_server.h"
#include "tests/support/wait_until.h"

// Plays a looping tone and records it back in the same process, counting the chunks loud enough to
// be that tone. No main loop runs here, so the test emits gFrameSignal itself; capture polls on
// that signal, and gCaptureSignal hands fetched chunks to inspectChunk. PULSE_SERVER has to be set
// before initAudio, which opens the output.
extern char** environ;

namespace {

int gChunks = 0;
int gLoudChunks = 0;
void inspectChunk() {
  ++gChunks;
  const auto* samples = reinterpret_cast<const int16_t*>(gCaptureBuffer);
  int loudest = 0;
  for (int i = 0; i < gCaptureChunk; ++i) loudest = std::max(loudest, std::abs(int(samples[i])));
  // A swing of 120 in 8 bits is about 30720 in 16 bits at full volume, so 1000 leaves a wide
  // margin above silence.
  if (loudest > 1000) ++gLoudChunks;
}

TEST(CapturePulse, RecordsWhatTheProcessPlays) {
  PrivatePulseServer server;
  std::string why;
  if (!server.start(why)) GTEST_SKIP() << why;
  setenv("PULSE_SERVER", server.address().c_str(), 1);

  initAudio();
  ASSERT_EQ(gSourceCount, MAX_SOURCES) << "output through the private server";
  std::vector<uint8_t> tone(22050);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = uint8_t(128 + 120 * std::sin(i * 0.2));
  zoSound sound(writeTempFile("tone.wav", wavBytes(tone)).c_str(), 22050, AL_FORMAT_MONO8);
  sound.play();
  // The tone lasts one second and capture may need longer to deliver, so it has to repeat.
  sound.setLooping(true);

  gCaptureSignal.connect(inspectChunk);
  int connectionsBefore = gFrameSignal.functionCount;
  startCapture(22050, AL_FORMAT_MONO16, 1024);
  ASSERT_NE(gCaptureDevice, nullptr) << "the null sink's monitor as the default capture device";
  // Samples may take seconds to start flowing.
  waitUntil([] {
    gFrameSignal.emit();
    return gLoudChunks >= 3;
  });
  EXPECT_GE(gLoudChunks, 3) << gChunks << " chunks arrived, " << gLoudChunks << " loud";
  EXPECT_GT(gCaptureAvailable, 0);
  stopCapture();
  EXPECT_EQ(gFrameSignal.functionCount, connectionsBefore);
  gCaptureSignal.disconnect(inspectChunk);
  shutdownAudio();
}

}  // namespace
