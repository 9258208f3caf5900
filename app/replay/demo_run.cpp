// Recording and watching demos.
//
// Index
//   Recording: the desktop backend on a clock that only the passes move
//   Watching: the scripted backend paced by the real clock
#include "app/replay/demo_run.h"

#include <GL/gl.h>
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <utility>

#include "app/application.h"
#include "app/command_line.h"
#include "app/main_loop.h"
#include "app/platform/media_folder.h"
#include "app/platform/sdl_platform.h"
#include "app/replay/demo.h"
#include "app/replay/replay_run.h"
#include "app/replay/scripted_platform.h"
#include "app/window.h"
#include "base/system.h"

namespace {

uint64_t steadyMicroseconds() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

std::string absolutePath(const char* path) {
  if (isAbsolutePath(path)) return path;
  const std::string cwd = workingFolder();
  if (cwd.empty()) return path;
  return cwd + "/" + path;
}

// ---------------------------------------------------------------------------------------------
// Recording: the desktop backend on a clock that only the passes move
// ---------------------------------------------------------------------------------------------
// A scripted run's clock stands still during start-up and moves only by each pass's step, so
// the recorded game runs on the same kind of clock: it reads the virtual start value until the
// main loop's first pass, and each pass's sleep then moves it by the real time the pass took.
// The game never reads the real clock itself, so what it does depends only on the recorded
// steps and messages.
class DemoRecorder : public SdlPlatform {
 public:
  explicit DemoRecorder(DemoWriter& writer, uint64_t (*hash)()) : writer_(writer), hash_(hash) {}

  uint32_t tickCount() override { return clock_; }
  uint32_t timeGetTime() override {
    if (!started_) {
      started_ = true;
      lastMicroseconds_ = steadyMicroseconds();
    }
    return clock_;
  }

  bool peekMessage(PlatformMessage& message) override {
    if (!SdlPlatform::peekMessage(message)) return false;
    if (lastMessageFromOutside()) writer_.message(message);
    return true;
  }

  void sleep(uint32_t ms) override {
    SdlPlatform::sleep(ms);
    uint32_t step = takeStep();
    clock_ += step;
    writer_.endPass(step, gTimeMs, hash_);
  }

  // The main loop has ended and the game's objects still stand: the last check is taken here.
  void destroyWindow(WindowHandle window) override {
    SdlPlatform::destroyWindow(window);
    if (finished_) return;
    finished_ = true;
    written_ = writer_.finish(hash_, error_);
  }

  // After the run: whether the demo is complete under its name, and why not.
  bool written(std::string& error) const {
    error = finished_ ? error_ : "the game ended before its main loop did";
    return finished_ && written_;
  }

 private:
  // The real time since the last pass ended, in whole milliseconds with the rest carried over,
  // within what a script's step can say (1 to 1000 ms): a longer stall (the window dragged, the
  // machine suspended) counts as one second.
  uint32_t takeStep() {
    uint64_t now = steadyMicroseconds();
    owedMicroseconds_ += static_cast<int64_t>(now - lastMicroseconds_);
    lastMicroseconds_ = now;
    int64_t ms = owedMicroseconds_ / 1000;
    if (ms > REPLAY_MAX_STEP_MS) {
      owedMicroseconds_ = 0;
      return REPLAY_MAX_STEP_MS;
    }
    if (ms < 1) ms = 1;
    owedMicroseconds_ -= ms * 1000;
    return static_cast<uint32_t>(ms);
  }

  DemoWriter& writer_;
  uint64_t (*hash_)();
  uint32_t clock_ = REPLAY_CLOCK_START_MS;
  bool started_ = false;
  uint64_t lastMicroseconds_ = 0;
  int64_t owedMicroseconds_ = 0;
  bool finished_ = false;
  bool written_ = false;
  std::string error_;
};

std::string utcNow() {
  std::time_t now = std::time(nullptr);
  const std::tm parts = utcTime(now);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
  return text;
}

// ---------------------------------------------------------------------------------------------
// Watching: the scripted backend paced by the real clock
// ---------------------------------------------------------------------------------------------
class DemoPlayer : public ScriptedPlatform {
 public:
  explicit DemoPlayer(std::vector<ReplayCommand> commands)
      : ScriptedPlatform(std::move(commands)) {}

  // The second read of each pass comes right before the frame: the viewport is set there, so
  // that a window the viewer put in full screen shows the whole picture, stretched.
  uint32_t timeGetTime() override {
    uint32_t now = ScriptedPlatform::timeGetTime();
    if (!paced_) {
      paced_ = true;
      startMicroseconds_ = steadyMicroseconds();
      startClock_ = now;
    }
    fitViewport();
    return now;
  }

  // What the game asks of its window finds the window as the game left it: the viewer's full
  // screen gives way first.
  void showWindow(WindowHandle window, int showCommand) override {
    leaveViewerFullscreen();
    ScriptedPlatform::showWindow(window, showCommand);
  }
  bool setWindowPos(WindowHandle window, int insertAfter, int x, int y, int width, int height,
                    uint32_t flags) override {
    leaveViewerFullscreen();
    return ScriptedPlatform::setWindowPos(window, insertAfter, x, y, width, height, flags);
  }
  bool getWindowPlacement(WindowHandle window, WindowPlacement& placement) override {
    leaveViewerFullscreen();
    return ScriptedPlatform::getWindowPlacement(window, placement);
  }
  bool setWindowPlacement(WindowHandle window, const WindowPlacement& placement) override {
    leaveViewerFullscreen();
    return ScriptedPlatform::setWindowPlacement(window, placement);
  }
  void setWindowLong(WindowHandle window, int index, uint32_t value) override {
    leaveViewerFullscreen();
    ScriptedPlatform::setWindowLong(window, index, value);
  }

  // Waits until the real clock has caught up with the demo's; a pass that took longer than its
  // step is not waited for, so a slow machine plays as fast as it can.
  void sleep(uint32_t ms) override {
    ScriptedPlatform::sleep(ms);
    uint64_t due = startMicroseconds_ + static_cast<uint64_t>(tickCount() - startClock_) * 1000u;
    uint64_t now = steadyMicroseconds();
    if (due > now) SDL_Delay(static_cast<uint32_t>((due - now) / 1000u));
  }

 protected:
  // The demo's own sizes are the ones the game sees; the viewer's full screen is not one.
  bool takesRealSizes() const override { return false; }

  void watchRealEvent(const SDL_Event& event) override {
    if (event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
      endRun();
    } else if (event.type == SDL_KEYDOWN && !event.key.repeat) {
      if (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE) endRun();
      // A game in full screen fills the screen already.
      if (event.key.keysym.scancode == SDL_SCANCODE_F11 && !gFullscreen) {
        viewerFullscreen_ = !viewerFullscreen_;
        setRealFullscreen(viewerFullscreen_);
        viewportFitted_ = true;  // set once more below, even when leaving
      }
    }
  }

 private:
  void leaveViewerFullscreen() {
    if (!viewerFullscreen_) return;
    viewerFullscreen_ = false;
    setRealFullscreen(false);
    viewportFitted_ = true;
  }

  void fitViewport() {
    if (!viewerFullscreen_ && !viewportFitted_) return;
    int width = static_cast<int>(gClientWidth), height = static_cast<int>(gClientHeight);
    if (viewerFullscreen_) drawableSize(width, height);
    glViewport(0, 0, width, height);
    viewportFitted_ = viewerFullscreen_;
  }

  bool paced_ = false;
  uint64_t startMicroseconds_ = 0;
  uint32_t startClock_ = 0;
  bool viewerFullscreen_ = false;
  bool viewportFitted_ = false;
};

}  // namespace

int runRecordingDemo(const char* path, const zoApplication& application) {
  // Owned for the run, not statics: a platform's destructor must never run inside exit().
  auto writer = std::make_unique<DemoWriter>();
  std::string error;
  if (!writer->open(absolutePath(path), ironflagVersion(), utcNow().c_str(), error)) {
    std::fprintf(stderr, "ironflag: %s\n", error.c_str());
    return 1;
  }
  if (!enterGameFolder(executablePath())) return 1;
  auto platform = std::make_unique<DemoRecorder>(*writer, application.stateHash);
  platform->setDesktopId(application.desktopId);
  gPlatform = platform.get();
  int status = runApplication(application);
  gPlatform = nullptr;
  if (!platform->written(error)) {
    std::fprintf(stderr, "ironflag: %s\n", error.c_str());
    return 1;
  }
  return status;
}

int runPlayingDemo(const char* path, const zoApplication& application) {
  std::vector<ReplayCommand> commands;
  int refused = loadReplayScript(path, "ironflag", commands);
  if (refused != 0) return refused;
  if (!enterGameFolder(executablePath())) return 1;
  auto platform = std::make_unique<DemoPlayer>(std::move(commands));
  return runScriptedApplication(*platform, application, false);
}
