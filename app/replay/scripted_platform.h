// The scripted backend of ironflag-replay: the SDL window and OpenGL context of SdlPlatform, a
// virtual clock, and input messages from a checked script instead of the keyboard and mouse.
//
// Both clocks read 100000 at start and move only when the main loop sleeps, by the current step;
// the sound on the loopback device (audio/loopback.h) is mixed by the same step there.
// The script runs at pass boundaries: its leading commands when the main loop first reads the
// clock, the rest from inside each pass's sleep, after the frame has been presented.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/platform/sdl_platform.h"
#include "app/replay/replay_script.h"
#include "app/replay/replay_stream.h"

constexpr uint32_t REPLAY_CLOCK_START_MS = 100000;

// Writes the state dump as one JSON object; set by the runner's main.
extern void (*gReplayDumpHook)(std::string& out);
// The hash of the whole state that checkhash compares; null compares 0. Set by the runner.
extern uint64_t (*gReplayHashHook)();
// Plays a level a script carries from now on; false with the reason when it cannot be played.
// Null: a script's level lines are refused as they run. Set by the runner.
extern bool (*gReplayLevelHook)(const std::string& name, const std::string& file, std::string& why);
// The program's menu of the player's levels shows this from now on. Null: a script's levelsmenu
// lines change nothing. Set by the runner.
extern void (*gReplayLevelsMenuHook)(const zoLevelsMenu& menu);

class ScriptedPlatform : public SdlPlatform {
 public:
  // Runs the checked script, read as it runs.
  explicit ScriptedPlatform(ReplayScriptFile& script);

  uint32_t tickCount() override { return clock_; }
  uint32_t timeGetTime() override;
  void sleep(uint32_t ms) override;
  void swapBuffers(DeviceContext deviceContext) override;
  void destroyWindow(WindowHandle window) override;
  // The virtual clock paces a scripted run; waiting for the display would only slow it.
  bool setSwapInterval(int) override { return true; }

  bool peekMessage(PlatformMessage& message) override;

  void setCapture(WindowHandle window) override;
  void releaseCapture() override;
  bool getCursorPos(int& x, int& y) override;
  bool setCursorPos(int x, int y) override;

  uint32_t passesRun() const { return passes_; }
  // Commands left when the main loop ended before the script did; 0 when it ran to its end.
  // A pass or run command cut short by the end of the loop counts as not run.
  // A run that ended itself (a divergence, or a viewer who stopped watching) leaves none.
  size_t commandsNotRun() const {
    if (ended_) return 0;
    return script_.commandCount() - commandsTaken() + (cutShort() ? 1 : 0);
  }
  int firstLineNotRun() const {
    if (cutShort()) return passLine_;
    return next_ < commands_.size() ? commands_[next_].line : 0;
  }
  // The lines the runner prints are "PROGRAM: ..."; a divergence is told with that prefix only
  // when asked (ironflag-replay tells it bare).
  void reportAs(const char* program, bool prefixDivergence) {
    program_ = program;
    prefixDivergence_ = prefixDivergence;
  }
  const char* program() const { return program_; }
  // The virtual time the whole script runs for, and how far it has run.
  uint64_t scriptMs() const { return script_.totalMs(); }
  uint64_t elapsedMs() const { return elapsedMs_; }
  // A screenshot or dump file could not be written, scripted input did not fit the queue, or a
  // checkhash found another state.
  bool runFailed() const { return runFailed_; }

 protected:
  bool takesRealInput() const override { return false; }
  // A script with size lines (a demo) gives the program every size it sees: the window
  // manager's are not taken, and the program's own changes report the sizes the lines promise.
  bool takesRealSizes() const override { return !sizesFromScript_; }
  void ownSizeChange(int width, int height, uintptr_t kind) override;
  // One script means one game everywhere: the sizes the program gives are its client area's,
  // whatever frame Windows or a window manager adds.
  bool countsWindowFrame() const override { return false; }
  // Runs no more of the script and asks the main loop to end after its next pass.
  void endRun();
  bool runEnded() const { return ended_; }

 private:
  bool cutShort() const { return passesLeft_ > 0 || running_; }

 private:
  void continueScript(bool passEnded);
  void runCommandsUntilPass(bool passEnded);
  // The commands up to the next pass are at hand from next_ on, unless the script has ended.
  void readAhead();
  size_t commandsTaken() const { return commandsBefore_ + next_; }
  void playLevel(const ReplayCommand& command);
  void beginLevelsMenu(const ReplayCommand& command);
  void addLevelsMenuEntry(const ReplayCommand& command);
  void giveLevelsMenu();
  bool execute(const ReplayCommand& command);  // false when the command runs passes
  void queueInput(uint32_t message, uintptr_t wParam, intptr_t lParam);
  bool queueCloseRequest();
  void reportDroppedInput();
  void queueMouse(uint32_t message, int x, int y);
  bool screenshotDueAfterThisPass() const;
  void captureBackBuffer();
  void fail(int line, const std::string& what);
  void writeScreenshot(const std::string& path);
  void writeDump(const std::string& path);
  // Closes an output file and reports a write that failed, in it or at the close.
  void writeOutputFile(int line, const std::string& path, std::string_view bytes);
  void startRecording(const std::string& path);
  void finishRecording();
  void checkHash(uint64_t expected);
  void findStartSize();
  void promiseSize(int width, int height);
  bool promiseDue() const;
  void deliverPromisedSize();

  // A size line's promise: delivered at the first own change of the window after the input
  // queued before it has been taken, or before the next input is taken when none comes.
  struct PromisedSize {
    uint32_t afterInput;
    int width, height;
  };
  static constexpr int PROMISED_SIZE_CAPACITY = 256;

  bool sizesFromScript_ = false;
  size_t startSizeCommand_ = 0;  // the size line before the first pass, if any
  int startWidth_ = 0, startHeight_ = 0;
  bool tellingStartSize_ = false;
  PromisedSize promised_[PROMISED_SIZE_CAPACITY];
  int promisedHead_ = 0, promisedCount_ = 0;
  uint32_t queuedInput_ = 0;  // scripted input messages queued so far
  uint32_t takenInput_ = 0;   // and taken by the main loop
  zoLevelsMenu levelsMenu_;   // of the levelsmenu line under way
  int levelsMenuLeft_ = 0;    // its levelentry lines still to come
  ReplayScriptFile& script_;
  std::vector<ReplayCommand> commands_;  // the piece of the script at hand
  size_t next_ = 0;
  size_t commandsBefore_ = 0;  // commands of the pieces before it
  int passLine_ = 0;           // of the pass or run command under way
  uint64_t elapsedMs_ = 0;
  const char* program_ = "ironflag-replay";
  bool prefixDivergence_ = false;
  uint32_t clock_ = REPLAY_CLOCK_START_MS;
  uint32_t step_ = REPLAY_DEFAULT_STEP_MS;
  uint32_t passes_ = 0;
  bool started_ = false;
  int passesLeft_ = 0;    // of the current pass command
  bool running_ = false;  // a run command is under way
  uint32_t runStart_ = 0;
  uint32_t runMs_ = 0;
  bool closeQueued_ = false;
  bool quitQueued_ = false;  // the close request was turned down: the run is ended
  int droppedInput_ = 0;     // input messages of this pass's commands the full queue turned away
  int firstDroppedLine_ = 0;
  bool ended_ = false;
  bool runFailed_ = false;
  int recordLine_ = 0;  // of the record command whose file is open; 0 when none is
  std::string recordPath_;
  bool leftDown_ = false, rightDown_ = false;
  int cursorX_ = 0, cursorY_ = 0;     // the virtual cursor, screen coordinates
  std::vector<unsigned char> frame_;  // the last presented frame, RGB, bottom row first
  int frameWidth_ = 0, frameHeight_ = 0;
};

extern ScriptedPlatform* gScriptedPlatform;  // set while a scripted run is under way
