// Recording and watching demos.
//
// Index
//   Recording: the desktop backend on a clock that only the passes move
//   Watching: demo_viewer.cpp
#include "app/replay/demo_run.h"

#include <GL/gl.h>
#include <SDL.h>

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
#include "app/replay/demo_viewer.h"
#include "app/replay/replay_run.h"
#include "app/replay/scripted_platform.h"
#include "app/window.h"
#include "base/system.h"

namespace {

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
  DemoRecorder(DemoWriter& writer, const zoApplication& application)
      : writer_(writer), hash_(application.stateHash), application_(application) {}

  uint32_t tickCount() override { return clock_; }
  // The main loop's first reading: start-up is over, and the client size it leaves is the one
  // the game starts with.
  uint32_t timeGetTime() override {
    if (!started_) {
      started_ = true;
      lastMicroseconds_ = realMicroseconds();
      writer_.size(static_cast<int>(gClientWidth), static_cast<int>(gClientHeight));
      noteLevelsMenu();
      noteLevel();
    }
    return clock_;
  }

  bool peekMessage(PlatformMessage& message) override {
    if (!SdlPlatform::peekMessage(message)) return false;
    if (lastMessageFromOutside()) writer_.message(message);
    return true;
  }

  // Every size the game is told passes here, the window manager's and those of the game's own
  // changes to its window alike; the ones of start-up are summed up by the first.
  intptr_t dispatchMessage(const PlatformMessage& message) override {
    if (started_ && message.message == WM_SIZE) {
      writer_.size(lowWord(message.lParam), highWord(message.lParam));
    }
    intptr_t result = SdlPlatform::dispatchMessage(message);
    if (started_) {
      noteLevelsMenu();
      noteLevel();
    }
    return result;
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
    uint64_t now = realMicroseconds();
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

  // The player's level the game starts with, and any it is given later (chosen in a menu),
  // after the message that chose it.
  void noteLevel() {
    if (!application_.levelGeneration || !application_.levelFile) return;
    uint32_t generation = application_.levelGeneration();
    if (generation == levelGeneration_) return;
    levelGeneration_ = generation;
    std::string name, file;
    application_.levelFile(name, file);
    writer_.level(name, file);
  }

  // What the menu of the player's levels showed, whenever it changed: the replay's menu shows
  // that, whatever the folder of the machine it runs on holds. Nothing while it shows none.
  void noteLevelsMenu() {
    if (!application_.levelsMenuGeneration || !application_.levelsMenu) return;
    uint32_t generation = application_.levelsMenuGeneration();
    if (generation == levelsMenuGeneration_) return;
    levelsMenuGeneration_ = generation;
    zoLevelsMenu menu;
    application_.levelsMenu(menu);
    if (menu == levelsMenu_) return;
    levelsMenu_ = std::move(menu);
    writer_.levelsMenu(levelsMenu_);
  }

  DemoWriter& writer_;
  uint64_t (*hash_)();
  const zoApplication& application_;
  uint32_t levelGeneration_ = 0;
  uint32_t levelsMenuGeneration_ = 0;
  zoLevelsMenu levelsMenu_;  // as the demo last wrote it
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
  if (application.levelGeneration && application.levelGeneration() != 0 && application.levelFile) {
    std::string name, file;
    application.levelFile(name, file);
    writer->nameLevel(name);
  }
  auto platform = std::make_unique<DemoRecorder>(*writer, application);
  platform->setDesktopId(application.desktopId);
  gPlatform = platform.get();
  int status = runApplication(application);
  gPlatform = nullptr;
  if (!platform->written(error)) {
    if (!error.empty()) std::fprintf(stderr, "ironflag: %s\n", error.c_str());
    return 1;
  }
  return status;
}

int runPlayingDemo(const char* path, const zoApplication& application) {
  auto script = std::make_unique<ReplayScriptFile>();
  int refused = openReplayScript(path, "ironflag", true, application, *script);
  if (refused != 0) return refused;
  if (!enterGameFolder(executablePath())) return 1;
  auto platform = makeDemoViewer(*script, path);
  return runScriptedApplication(*platform, application, false);
}
