// The ironflag-replay runner: an application on the virtual clock with input from a script.
#include "app/replay/replay_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/main_loop.h"
#include "app/platform/media_folder.h"
#include "app/replay/demo.h"
#include "app/replay/replay_script.h"
#include "app/replay/scripted_platform.h"
#include "app/replay/shell_dump.h"
#include "audio/audio.h"
#include "audio/audio_dump.h"
#include "audio/loopback.h"
#include "base/json_writer.h"
#include "base/system.h"
#include "base/whole_file.h"

namespace {

const zoApplication* gReplayedApplication = nullptr;

// The state dump: one object, each layer adding its own keys.
void writeReplayDump(std::string& out) {
  JsonWriter writer(out);
  writer.beginObject();
  writeShellDump(writer);
  writeAudioDump(writer);
  if (gReplayedApplication->writeDump) gReplayedApplication->writeDump(writer);
  if (gReplayedApplication->stateHash) {
    writer.field("hash", formatStateHash(gReplayedApplication->stateHash()).c_str());
  }
  writer.endObject();
}

const zoApplication* gLevelApplication = nullptr;

bool useReplayLevel(const std::string& name, const std::string& file, std::string& why) {
  if (!gLevelApplication || !gLevelApplication->useLevel) {
    why = "this program plays no levels of a player's";
    return false;
  }
  return gLevelApplication->useLevel(name, file, why);
}

void useReplayLevelsMenu(const zoLevelsMenu& menu) {
  if (gLevelApplication && gLevelApplication->useLevelsMenu) gLevelApplication->useLevelsMenu(menu);
}

}  // namespace

int openReplayScript(const char* path, const char* program, bool prefixChecks,
                     const zoApplication& application, ReplayScriptFile& script) {
  std::string error;
  const int refused = script.open(path, error);
  if (refused != 0) {
    const bool checker = error.rfind("cannot read ", 0) != 0;
    if (checker && !prefixChecks) {
      std::fprintf(stderr, "%s\n", error.c_str());
    } else {
      std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    }
    return refused;
  }
  gLevelApplication = &application;
  // The menu of the player's levels is the script's, never the folder of the machine it runs on.
  if (script.levelsMenuFromScript()) useReplayLevelsMenu(script.startLevelsMenu());
  if (!script.hasStartLevel()) return 0;
  const ReplayCommand& level = script.startLevel();
  std::string why;
  if (useReplayLevel(level.text, level.data, why)) return 0;
  std::fprintf(stderr, "%s: %s:%d: level %s: %s\n", program, path, level.line, level.text.c_str(),
               why.c_str());
  return 2;
}

void prepareScriptedRun(ScriptedPlatform& platform, const zoApplication& application,
                        bool loopbackSound) {
  platform.setDesktopId(application.desktopId);
  gPlatform = &platform;
  gScriptedPlatform = &platform;
  gReplayedApplication = &application;
  gReplayDumpHook = writeReplayDump;
  gReplayHashHook = application.stateHash;
  gLevelApplication = &application;
  gReplayLevelHook = useReplayLevel;
  gReplayLevelsMenuHook = useReplayLevelsMenu;
  // Play log stamps: the virtual time at which the sound enters the mix. In a key handler that
  // is one step past gTimeMs, which the pass updates only after its messages.
  gAudioLogClock = [] { return gPlatform->tickCount() - gStartStampMs; };
  // Sound on the virtual clock: the loopback device, which the passes mix and record.
  if (loopbackSound) gOutputDeviceOpener = openLoopbackDevice;
}

int finishScriptedRun(ScriptedPlatform& platform) {
  if (platform.commandsNotRun() > 0) {
    std::fprintf(stderr, "%s: the main loop ended before line %d; %zu commands not run\n",
                 platform.program(), platform.firstLineNotRun(), platform.commandsNotRun());
  }
  const int status = platform.runFailed() ? 1 : 0;
  gScriptedPlatform = nullptr;
  gPlatform = nullptr;
  return status;
}

int runScriptedApplication(ScriptedPlatform& platform, const zoApplication& application,
                           bool loopbackSound) {
  prepareScriptedRun(platform, application, loopbackSound);
  runApplication(application);
  return finishScriptedRun(platform);
}

int runReplay(const char* scriptPath, const zoApplication& application) {
  // Owned for the run, not statics, whose destructors would run inside exit().
  auto script = std::make_unique<ReplayScriptFile>();
  int refused = openReplayScript(scriptPath, "ironflag-replay", false, application, *script);
  if (refused != 0) return refused;
  if (!enterGameFolder(executablePath())) return 1;
  auto platform = std::make_unique<ScriptedPlatform>(*script);
  return runScriptedApplication(*platform, application, true);
}
