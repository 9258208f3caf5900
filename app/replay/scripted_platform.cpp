// The scripted backend.
//
// Index
//   Clock and pass boundaries
//   Commands
//   Screenshots, dumps and recordings
//   Mouse capture and the virtual cursor
#include "app/replay/scripted_platform.h"

#include <GL/gl.h>
#include <SDL.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "app/main_loop.h"
#include "audio/loopback.h"
#include "base/player_file.h"

void (*gReplayDumpHook)(std::string& out) = nullptr;
uint64_t (*gReplayHashHook)() = nullptr;
bool (*gReplayLevelHook)(const std::string&, const std::string&, std::string&) = nullptr;
void (*gReplayLevelsMenuHook)(const zoLevelsMenu&) = nullptr;
ScriptedPlatform* gScriptedPlatform = nullptr;

// Real input and close requests never reach a scripted run, so an interrupt (Ctrl-C) must end the
// process the ordinary way rather than become a close request that would be ignored.
ScriptedPlatform::ScriptedPlatform(ReplayScriptFile& script) : script_(script) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  readAhead();
  findStartSize();
}

void ScriptedPlatform::readAhead() {
  if (next_ < commands_.size()) return;
  commandsBefore_ += commands_.size();
  commands_.clear();
  next_ = 0;
  script_.readUntilPass(commands_);
}

// ---------------------------------------------------------------------------------------------
// Clock and pass boundaries
// ---------------------------------------------------------------------------------------------
// The main loop reads this clock first at the top of its first pass: the script's leading
// commands run there, after start-up and before any pass.
uint32_t ScriptedPlatform::timeGetTime() {
  if (!started_) {
    started_ = true;
    continueScript(false);
  }
  return clock_;
}

// The pass's sound is mixed before the script goes on, so that a dump after the pass sees the
// sources as they stand at the new time.
void ScriptedPlatform::sleep(uint32_t) {
  clock_ += step_;
  elapsedMs_ += step_;
  ++passes_;
  renderLoopback(step_);
  continueScript(true);
}

// The main loop has ended: every pass has been mixed, so the recording is complete.
void ScriptedPlatform::destroyWindow(WindowHandle window) {
  SdlPlatform::destroyWindow(window);
  finishRecording();
}

// Runs commands until one of them asks for passes, or the script ends (then the close request
// is queued once and passes go on until the main loop ends).
void ScriptedPlatform::continueScript(bool passEnded) {
  if (passEnded && passesLeft_ > 0) --passesLeft_;
  runCommandsUntilPass(passEnded);
  reportDroppedInput();
}

void ScriptedPlatform::runCommandsUntilPass(bool passEnded) {
  for (;;) {
    if (ended_) return;
    if (passesLeft_ > 0) return;
    if (running_) {
      if (clock_ - runStart_ < runMs_) return;
      running_ = false;
    }
    if (next_ == commands_.size()) {
      // A queue the last commands filled takes the close request at the next boundary. A
      // program that keeps its window open (it asks about unsaved work) is ended a pass later:
      // the script is over, and no one is left to answer.
      if (!closeQueued_) {
        closeQueued_ = queueCloseRequest();
      } else if (passEnded && !quitQueued_) {
        postQuitMessage(0);
        quitQueued_ = true;
      }
      return;
    }
    const ReplayCommand& command = commands_[next_++];
    int droppedBefore = droppedInput_;
    execute(command);
    if (droppedInput_ > droppedBefore && firstDroppedLine_ == 0) firstDroppedLine_ = command.line;
    // The commands after a pass are read before it runs: a screenshot due after it looks ahead.
    readAhead();
  }
}

// ---------------------------------------------------------------------------------------------
// Commands
// ---------------------------------------------------------------------------------------------
// Scripted input counts as the world's: the size lines are placed among it.
void ScriptedPlatform::queueInput(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  PlatformMessage queued;
  queued.window = window();
  queued.message = message;
  queued.wParam = wParam;
  queued.lParam = lParam;
  if (queueMessage(queued, true)) {
    ++queuedInput_;
  } else {
    ++droppedInput_;
  }
}

bool ScriptedPlatform::queueCloseRequest() {
  PlatformMessage close;
  close.window = window();
  close.message = WM_CLOSE;
  if (!queueMessage(close, true)) return false;
  ++queuedInput_;
  return true;
}

// One line per pass, however much of its input the full queue turned away, naming the first
// line that lost some.
void ScriptedPlatform::reportDroppedInput() {
  if (droppedInput_ == 0) return;
  fail(firstDroppedLine_, "message queue full, " + std::to_string(droppedInput_) +
                              (droppedInput_ == 1 ? " input message" : " input messages") +
                              " dropped");
  droppedInput_ = 0;
  firstDroppedLine_ = 0;
}

void ScriptedPlatform::queueMouse(uint32_t message, int x, int y) {
  int originX, originY;
  clientOrigin(originX, originY);
  cursorX_ = originX + x;
  cursorY_ = originY + y;
  uintptr_t buttons = (leftDown_ ? MK_LBUTTON : 0) | (rightDown_ ? MK_RBUTTON : 0);
  queueInput(message, buttons, packWords(x, y));
}

bool ScriptedPlatform::execute(const ReplayCommand& command) {
  switch (command.op) {
    case ReplayOp::Step:
      step_ = static_cast<uint32_t>(command.a);
      return true;
    case ReplayOp::Pass:
      passesLeft_ = command.a;
      passLine_ = command.line;
      return false;
    case ReplayOp::Run:
      passLine_ = command.line;
      running_ = true;
      runStart_ = clock_;
      runMs_ = static_cast<uint32_t>(command.a);
      return false;
    case ReplayOp::KeyDown:
      queueInput(WM_KEYDOWN, command.a, packKeyState(0, false, false));
      return true;
    case ReplayOp::KeyRepeat:
      queueInput(WM_KEYDOWN, command.a, packKeyState(0, true, false));
      return true;
    case ReplayOp::KeyUp:
      queueInput(WM_KEYUP, command.a, packKeyState(0, true, true));
      return true;
    case ReplayOp::Char:
      queueInput(WM_CHAR, command.a, 1);
      return true;
    case ReplayOp::Type:
      for (unsigned char byte : command.text) queueInput(WM_CHAR, byte, 1);
      return true;
    case ReplayOp::MouseMove:
      queueMouse(WM_MOUSEMOVE, command.a, command.b);
      return true;
    case ReplayOp::MouseDown:
      (command.right ? rightDown_ : leftDown_) = true;
      queueMouse(command.right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, command.a, command.b);
      return true;
    case ReplayOp::MouseUp:
      (command.right ? rightDown_ : leftDown_) = false;
      queueMouse(command.right ? WM_RBUTTONUP : WM_LBUTTONUP, command.a, command.b);
      return true;
    case ReplayOp::Resize:
      resizeClient(command.a, command.b);
      return true;
    case ReplayOp::Size:
      if (commandsTaken() - 1 != startSizeCommand_) promiseSize(command.a, command.b);
      return true;
    case ReplayOp::Level:
      playLevel(command);
      return true;
    case ReplayOp::LevelData:  // joined to its level line by the reader
      return true;
    case ReplayOp::LevelsMenu:
      beginLevelsMenu(command);
      return true;
    case ReplayOp::LevelEntry:
      addLevelsMenuEntry(command);
      return true;
    case ReplayOp::Close:
      queueInput(WM_CLOSE, 0, 0);
      return true;
    case ReplayOp::Screenshot:
      writeScreenshot(command.text);
      return true;
    case ReplayOp::Dump:
      writeDump(command.text);
      return true;
    case ReplayOp::Record:
      startRecording(command.text);
      return true;
    case ReplayOp::CheckHash:
      checkHash(command.hash);
      return true;
  }
  return true;
}

void ScriptedPlatform::endRun() {
  if (ended_) return;
  ended_ = true;
  passesLeft_ = 0;
  running_ = false;
  postQuitMessage(0);
}

// The pass and the game time name the place in the demo where the states part; the rest of the
// demo would only show the consequences, so the run ends there.
void ScriptedPlatform::checkHash(uint64_t expected) {
  uint64_t actual = gReplayHashHook ? gReplayHashHook() : 0;
  if (actual == expected) return;
  std::fprintf(stderr, "%s%sdemo diverges at pass %u (%u s)\n", prefixDivergence_ ? program_ : "",
               prefixDivergence_ ? ": " : "", passes_, gTimeMs / 1000);
  runFailed_ = true;
  endRun();
}

void ScriptedPlatform::fail(int line, const std::string& what) {
  std::fprintf(stderr, "%s: line %d: %s\n", program_, line, what.c_str());
  runFailed_ = true;
}

// The level before the first pass was played before start-up, by the runner.
void ScriptedPlatform::playLevel(const ReplayCommand& command) {
  if (commandsTaken() - 1 == script_.startLevelCommand()) return;
  std::string why = "levels cannot be played here";
  if (gReplayLevelHook && gReplayLevelHook(command.text, command.data, why)) return;
  fail(command.line, "level " + command.text + ": " + why);
}

// A levels menu is given to the program once its last entry is in. The ones before the first pass
// were given before start-up, by the runner.
void ScriptedPlatform::beginLevelsMenu(const ReplayCommand& command) {
  levelsMenu_ = {command.a != 0, {}, {}};
  levelsMenuLeft_ = command.b;
  if (levelsMenuLeft_ == 0) giveLevelsMenu();
}

void ScriptedPlatform::addLevelsMenuEntry(const ReplayCommand& command) {
  if (levelsMenuLeft_ == 0) return;  // the checker lets none through
  levelsMenu_.names.push_back(command.text);
  levelsMenu_.problems.push_back(command.data);
  if (--levelsMenuLeft_ == 0) giveLevelsMenu();
}

void ScriptedPlatform::giveLevelsMenu() {
  if (passes_ > 0 && gReplayLevelsMenuHook) gReplayLevelsMenuHook(levelsMenu_);
}

// ---------------------------------------------------------------------------------------------
// Sizes from the script
// ---------------------------------------------------------------------------------------------
// The size line before the first pass is the size the program has when its main loop starts:
// every change it makes to its window during start-up reports it.
void ScriptedPlatform::findStartSize() {
  sizesFromScript_ = script_.hasSizes();
  startSizeCommand_ = script_.startSizeCommand();
  if (startSizeCommand_ < commands_.size()) {
    startWidth_ = commands_[startSizeCommand_].a;
    startHeight_ = commands_[startSizeCommand_].b;
  } else {
    startSizeCommand_ = SIZE_MAX;
  }
}

void ScriptedPlatform::promiseSize(int width, int height) {
  if (promisedCount_ == PROMISED_SIZE_CAPACITY) deliverPromisedSize();  // the oldest at once
  int at = (promisedHead_ + promisedCount_) % PROMISED_SIZE_CAPACITY;
  promised_[at] = {queuedInput_, width, height};
  ++promisedCount_;
}

bool ScriptedPlatform::promiseDue() const {
  return promisedCount_ > 0 && promised_[promisedHead_].afterInput <= takenInput_;
}

void ScriptedPlatform::deliverPromisedSize() {
  PromisedSize size = promised_[promisedHead_];
  promisedHead_ = (promisedHead_ + 1) % PROMISED_SIZE_CAPACITY;
  --promisedCount_;
  fitRealWindow(size.width, size.height);
  deliverSizeNow(size.width, size.height, size.height == 0 ? SIZE_MINIMIZED : SIZE_RESTORED);
}

// What this screen made of the change is not what the game is told: the promised size is. The
// real window follows it where it can (outside full screen), so that the picture fits.
void ScriptedPlatform::ownSizeChange(int width, int height, uintptr_t kind) {
  if (!sizesFromScript_) {
    SdlPlatform::ownSizeChange(width, height, kind);
    return;
  }
  if (!started_) {
    if (startSizeCommand_ == SIZE_MAX) {
      SdlPlatform::ownSizeChange(width, height, kind);
      return;
    }
    // Told every time (the window's opening resets the client size it assumes in between),
    // but not again from inside the handlers it reaches.
    if (tellingStartSize_) return;
    tellingStartSize_ = true;
    fitRealWindow(startWidth_, startHeight_);
    forgetDeliveredSize();
    deliverSizeNow(startWidth_, startHeight_, startHeight_ == 0 ? SIZE_MINIMIZED : SIZE_RESTORED);
    tellingStartSize_ = false;
    return;
  }
  if (promiseDue()) deliverPromisedSize();
}

// A promised size that no own change took before the next input is the window manager's, and
// arrives in its place among the input.
bool ScriptedPlatform::peekMessage(PlatformMessage& message) {
  while (promiseDue()) deliverPromisedSize();
  if (!SdlPlatform::peekMessage(message)) return false;
  if (lastMessageFromOutside()) ++takenInput_;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Screenshots, dumps and recordings
// ---------------------------------------------------------------------------------------------
// Reading the frame back costs a few milliseconds, so only the frame that a screenshot will
// show is read: the last pass before the boundary where the script next runs a screenshot.
bool ScriptedPlatform::screenshotDueAfterThisPass() const {
  bool boundaryRunsCommands =
      passesLeft_ == 1 || (passesLeft_ == 0 && !running_) ||
      (passesLeft_ == 0 && running_ && clock_ + step_ - runStart_ >= runMs_);
  if (!boundaryRunsCommands) return false;
  for (size_t i = next_; i < commands_.size(); ++i) {
    ReplayOp op = commands_[i].op;
    if (op == ReplayOp::Screenshot) return true;
    if (op == ReplayOp::Pass || op == ReplayOp::Run) return false;
  }
  // A piece of the script cut before its pass: what comes next is not known yet.
  return !commands_.empty() && commands_.back().op != ReplayOp::Pass &&
         commands_.back().op != ReplayOp::Run && commandsTaken() < script_.commandCount();
}

void ScriptedPlatform::captureBackBuffer() {
  drawableSize(frameWidth_, frameHeight_);
  frame_.resize(static_cast<size_t>(frameWidth_) * frameHeight_ * 3);
  if (frame_.empty()) return;
  // The front buffer reads black under Xvfb: the back buffer is read before it is swapped.
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, frameWidth_, frameHeight_, GL_RGB, GL_UNSIGNED_BYTE, frame_.data());
}

void ScriptedPlatform::swapBuffers(DeviceContext deviceContext) {
  if (screenshotDueAfterThisPass()) captureBackBuffer();
  SdlPlatform::swapBuffers(deviceContext);
}

void ScriptedPlatform::writeScreenshot(const std::string& path) {
  int line = commands_[next_ - 1].line;
  if (passes_ == 0) captureBackBuffer();  // nothing presented yet: what the back buffer holds
  std::string bytes =
      "P6\n" + std::to_string(frameWidth_) + " " + std::to_string(frameHeight_) + "\n255\n";
  size_t rowBytes = static_cast<size_t>(frameWidth_) * 3;
  bytes.reserve(bytes.size() + rowBytes * frameHeight_);
  for (int row = frameHeight_ - 1; row >= 0; --row) {
    const char* start = reinterpret_cast<const char*>(frame_.data()) + row * rowBytes;
    bytes.append(start, rowBytes);
  }
  writeOutputFile(line, path, bytes);
}

// A failed write (a full disk) leaves what the path held before, and no empty file.
void ScriptedPlatform::writeOutputFile(int line, const std::string& path, std::string_view bytes) {
  std::string why;
  if (!replacePlayerFile(path.c_str(), bytes, why)) fail(line, "cannot write " + path + ": " + why);
}

// The dump is made as text first, so that the file is replaced whole.
void ScriptedPlatform::writeDump(const std::string& path) {
  int line = commands_[next_ - 1].line;
  std::string text;
  if (gReplayDumpHook) {
    gReplayDumpHook(text);
  } else {
    text = "{}\n";
  }
  writeOutputFile(line, path, text);
}

// Starting a recording completes the one before it.
void ScriptedPlatform::startRecording(const std::string& path) {
  finishRecording();
  int line = commands_[next_ - 1].line;
  std::string error;
  if (!startLoopbackRecording(path, error)) {
    fail(line, "cannot write " + path + ": " + error);
    return;
  }
  recordLine_ = line;
  recordPath_ = path;
}

void ScriptedPlatform::finishRecording() {
  if (recordLine_ == 0) return;
  std::string error;
  if (!finishLoopbackRecording(error)) {
    fail(recordLine_, "cannot write " + recordPath_ + ": " + error);
  }
  recordLine_ = 0;
}

// ---------------------------------------------------------------------------------------------
// Mouse capture and the virtual cursor: no real pointer is grabbed or moved.
// ---------------------------------------------------------------------------------------------
// Scripted mouse messages carry their coordinates as given, inside the window or not, so the
// capture has nothing left to do.
void ScriptedPlatform::setCapture(WindowHandle) {}

void ScriptedPlatform::releaseCapture() {}

bool ScriptedPlatform::getCursorPos(int& x, int& y) {
  x = cursorX_;
  y = cursorY_;
  return true;
}

bool ScriptedPlatform::setCursorPos(int x, int y) {
  cursorX_ = x;
  cursorY_ = y;
  return true;
}
