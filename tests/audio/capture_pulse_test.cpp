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
#include "tests/support/wait_until.h"

extern char** environ;

namespace {

// A PulseAudio server of this test alone, with its home and runtime folder in a temp folder.
class PrivatePulseServer {
 public:
  bool start(std::string& why) {
    char pattern[] = "/tmp/ironflag-pulse-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return fail(why, "no temp folder");
    folder_ = pattern;
    std::string runtime = folder_ + "/run";
    mkdir(runtime.c_str(), 0700);
    socket_ = folder_ + "/native";
    std::string home = "HOME=" + folder_, xdg = "XDG_RUNTIME_DIR=" + runtime;
    std::string native = "module-native-protocol-unix auth-anonymous=1 socket=" + socket_;
    const char* argv[] = {"pulseaudio",
                          "-n",
                          "--daemonize=no",
                          "--exit-idle-time=-1",
                          "-L",
                          native.c_str(),
                          "-L",
                          "module-null-sink sink_name=nullsink",
                          nullptr};
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
    env.push_back(home.data());
    env.push_back(xdg.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int error = posix_spawnp(&pid_, "pulseaudio", &actions, nullptr, const_cast<char* const*>(argv),
                             env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
      pid_ = 0;
      return fail(why, "pulseaudio is not installed (package pulseaudio)");
    }
    if (waitUntil([this] { return std::filesystem::exists(socket_); })) return true;
    return fail(why, "pulseaudio did not open its socket in time");
  }

  std::string address() const { return "unix:" + socket_; }

  ~PrivatePulseServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

 private:
  static bool fail(std::string& why, const char* text) {
    why = text;
    return false;
  }
  pid_t pid_ = 0;
  std::string folder_, socket_;
};

int gChunks = 0;
int gLoudChunks = 0;
void inspectChunk() {
  ++gChunks;
  const auto* samples = reinterpret_cast<const int16_t*>(gCaptureBuffer);
  int loudest = 0;
  for (int i = 0; i < gCaptureChunk; ++i) loudest = std::max(loudest, std::abs(int(samples[i])));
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
