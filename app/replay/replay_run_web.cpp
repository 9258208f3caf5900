// The replay runner in the browser.
#include "app/replay/replay_run_web.h"

#include <cstdio>

#include "app/replay/replay_run.h"
#include "app/replay/replay_stream.h"
#include "app/replay/scripted_platform.h"
#include "app/web_run.h"

namespace {

// Live until the page goes: the browser's frames use them after runReplayInBrowser returns.
ReplayScriptFile* gBrowserScript = nullptr;
ScriptedPlatform* gBrowserScriptedPlatform = nullptr;

void reportExit(int status) {
  std::fflush(stderr);
  std::printf("exit %d\n", status);
  std::fflush(stdout);
}

void finishedInBrowser(int) {
  reportExit(finishScriptedRun(*gBrowserScriptedPlatform));
}

}  // namespace

void runReplayInBrowser(const char* scriptPath, const zoApplication& application) {
  gBrowserScript = new ReplayScriptFile();
  const int refused =
      openReplayScript(scriptPath, "ironflag-replay", false, application, *gBrowserScript);
  if (refused != 0) {
    reportExit(refused);
    return;
  }
  gBrowserScriptedPlatform = new ScriptedPlatform(*gBrowserScript);
  // No sound output: the browser has no loopback device, and the pass's mix is not rendered.
  prepareScriptedRun(*gBrowserScriptedPlatform, application, false);
  runInBrowser(application, BrowserPacing::ScriptedPasses, finishedInBrowser);
}
