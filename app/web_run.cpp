// The browser's main loop: emscripten_set_main_loop calls one step per animation frame.
#include "app/web_run.h"

#include <emscripten.h>

#include "app/application.h"
#include "app/main_loop.h"
#include "app/platform/platform.h"
#include "app/platform/sdl_platform.h"

namespace {

// A scripted run keeps the page alive: it yields to the browser after this much real time.
constexpr double SCRIPTED_SLICE_MS = 30.0;

const zoApplication* gBrowserApplication = nullptr;
BrowserPacing gPacing = BrowserPacing::OnePassPerFrame;
void (*gFinished)(int status) = nullptr;
MainLoop gLoop;

void finishRun() {
  emscripten_cancel_main_loop();
  const int status = endMainLoop(gLoop);
  finishApplication(*gBrowserApplication);
  if (gFinished != nullptr) gFinished(status);
}

void browserFrame() {
  if (gPacing == BrowserPacing::OnePassPerFrame) {
    runMainLoopPass(gLoop);
  } else {
    const double sliceEnd = emscripten_get_now() + SCRIPTED_SLICE_MS;
    do {
      gPlatform->sleep(runMainLoopPass(gLoop));
    } while (!gLoop.quit && emscripten_get_now() < sliceEnd);
  }
  if (gLoop.quit) finishRun();
}

}  // namespace

void runInBrowser(const zoApplication& application, BrowserPacing pacing,
                  void (*finished)(int status)) {
  gBrowserApplication = &application;
  gPacing = pacing;
  gFinished = finished;
  startApplication(application);
  beginMainLoop(gLoop);
  // 0: the browser's own frame rate; false: main returns, and the runtime stays for the loop.
  emscripten_set_main_loop(browserFrame, 0, false);
}

void runOnBrowserPlatform(const zoApplication& application, void (*finished)(int status)) {
  // Lives until the page goes: the browser's frames use it after main returns.
  static SdlPlatform* platform = new SdlPlatform;
  platform->setDesktopId(application.desktopId);
  gPlatform = platform;
  runInBrowser(application, BrowserPacing::OnePassPerFrame, finished);
}
