// The demo viewer.
#include "app/replay/demo_viewer.h"

#include <GL/gl.h>
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "app/main_loop.h"
#include "app/overlay_line.h"
#include "app/window.h"
#include "audio/audio.h"
#include "signals/signals.h"

namespace {

constexpr uint64_t BEHIND_LIMIT_US = 20000;  // later than this, frames go undrawn
constexpr uint64_t SHOWN_AT_LEAST_US = 100000;
constexpr uint32_t PAUSE_POLL_MS = 10;

std::string clockText(uint64_t ms) {
  const uint64_t seconds = ms / 1000;
  char text[32];
  if (seconds >= 3600) {
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu",
                  static_cast<unsigned long long>(seconds / 3600),
                  static_cast<unsigned long long>(seconds / 60 % 60),
                  static_cast<unsigned long long>(seconds % 60));
  } else {
    std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(seconds / 60),
                  static_cast<unsigned long long>(seconds % 60));
  }
  return text;
}

class DemoViewer;
DemoViewer* gViewer = nullptr;  // the one whose corner is drawn
void drawViewerCorner();

class DemoViewer : public ScriptedPlatform {
 public:
  DemoViewer(ReplayScriptFile& script, const char* path) : ScriptedPlatform(script) {
    reportAs("ironflag", true);
    const char* slash = std::strrchr(path, '/');
    name_ = slash ? slash + 1 : path;
  }
  ~DemoViewer() override {
    if (gViewer == this) {
      gAfterUISignal.disconnect(drawViewerCorner);
      gViewer = nullptr;
    }
  }

  // The second read of each pass comes right before the frame: the viewport is set there, so
  // that a window the viewer put in full screen shows the whole picture, stretched.
  uint32_t timeGetTime() override {
    uint32_t now = ScriptedPlatform::timeGetTime();
    if (!paced_) {
      paced_ = true;
      anchor();
      lastShownUs_ = realMicroseconds();
      gViewer = this;
      gAfterUISignal.connect(drawViewerCorner);
    }
    fitViewport();
    return now;
  }

  // The title names the demo.
  void setWindowText(WindowHandle window, const char* text) override {
    std::string title = "ironflag demo " + name_ + " - " + text;
    ScriptedPlatform::setWindowText(window, title.c_str());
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

  // A frame drawn is shown; one the viewer drops (drawn under an empty scissor, which costs
  // the renderer next to nothing) is not. Whether the next frame is drawn is decided here.
  void swapBuffers(DeviceContext deviceContext) override {
    if (dropping_) {
      glDisable(GL_SCISSOR_TEST);
    } else {
      ScriptedPlatform::swapBuffers(deviceContext);
      lastShownUs_ = realMicroseconds();
    }
    dropping_ = fallenBehind() && !paused_;
    if (dropping_) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(0, 0, 0, 0);
    }
  }

  // Waits until the real clock has caught up with the demo's at the chosen speed, or while the
  // viewer pauses; a pass that took longer than its step is not waited for.
  void sleep(uint32_t ms) override {
    ScriptedPlatform::sleep(ms);
    if (paused_) {
      pauseAudioOutput(true);
      while (paused_ && !runEnded()) {
        pumpRealEvents();
        SDL_Delay(PAUSE_POLL_MS);
      }
      pauseAudioOutput(false);
      anchor();
    }
    const uint64_t due = dueMicroseconds();
    const uint64_t now = realMicroseconds();
    if (due > now) SDL_Delay(static_cast<uint32_t>((due - now) / 1000u));
  }

  void drawCorner() {
    int width = 0, height = 0;
    drawableSize(width, height);
    if (width <= 0 || height <= 0) return;
    const std::string text = demoCornerText(elapsedMs(), scriptMs(), speed_, paused_);
    glPushAttrib(GL_VIEWPORT_BIT);
    glViewport(0, 0, width, height);
    drawOverlayLine(text.c_str(), OverlayCorner::TopRight, width, height);
    glPopAttrib();
  }

 protected:
  // The demo's own sizes are the ones the game sees; the viewer's full screen is not one.
  bool takesRealSizes() const override { return false; }

  void watchRealEvent(const SDL_Event& event) override {
    if (event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
      endRun();
      paused_ = false;
    } else if (event.type == SDL_KEYDOWN && !event.key.repeat) {
      switch (event.key.keysym.scancode) {
        case SDL_SCANCODE_ESCAPE:
          endRun();
          paused_ = false;
          break;
        case SDL_SCANCODE_F11:
          // A game in full screen fills the screen already.
          if (gFullscreen) break;
          viewerFullscreen_ = !viewerFullscreen_;
          setRealFullscreen(viewerFullscreen_);
          viewportFitted_ = true;  // set once more below, even when leaving
          break;
        case SDL_SCANCODE_SPACE:
          paused_ = !paused_;
          showNextFrame();  // the corner says so at once
          break;
        case SDL_SCANCODE_RIGHT:
          changeSpeed(speed_ < DEMO_VIEWER_TOP_SPEED ? speed_ * 2 : speed_);
          break;
        case SDL_SCANCODE_LEFT:
          changeSpeed(speed_ > 1 ? speed_ / 2 : speed_);
          break;
        default:
          break;
      }
    }
  }

 private:
  // From here on the demo's clock and the real one run together at the speed.
  void anchor() {
    startUs_ = realMicroseconds();
    startElapsedMs_ = elapsedMs();
  }
  uint64_t dueMicroseconds() const {
    return startUs_ + (elapsedMs() - startElapsedMs_) * 1000u / static_cast<uint64_t>(speed_);
  }
  // Later than the limit, with a frame shown not long ago.
  bool fallenBehind() const {
    const uint64_t now = realMicroseconds();
    return now > dueMicroseconds() + BEHIND_LIMIT_US && now - lastShownUs_ < SHOWN_AT_LEAST_US;
  }
  void changeSpeed(int speed) {
    speed_ = speed;
    anchor();
    showNextFrame();
  }
  void showNextFrame() {
    if (!dropping_) return;
    dropping_ = false;
    glDisable(GL_SCISSOR_TEST);
  }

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

  std::string name_;
  bool paced_ = false;
  uint64_t startUs_ = 0;
  uint64_t startElapsedMs_ = 0;
  uint64_t lastShownUs_ = 0;
  int speed_ = 1;
  bool paused_ = false;
  bool dropping_ = false;
  bool viewerFullscreen_ = false;
  bool viewportFitted_ = false;
};

void drawViewerCorner() {
  if (gViewer) gViewer->drawCorner();
}

}  // namespace

uint64_t realMicroseconds() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

std::string demoCornerText(uint64_t elapsedMs, uint64_t totalMs, int speed, bool paused) {
  std::string text = clockText(elapsedMs) + " / " + clockText(totalMs);
  if (speed > 1) text += "  x" + std::to_string(speed);
  if (paused) text += "  paused";
  return text;
}

std::unique_ptr<ScriptedPlatform> makeDemoViewer(ReplayScriptFile& script, const char* path) {
  return std::make_unique<DemoViewer>(script, path);
}
