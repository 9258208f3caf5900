// The ironflag-replay runner: an application on the virtual clock with input from a script.
#include "app/replay/replay_run.h"

#include <unistd.h>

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
#include "base/whole_file.h"

namespace {

const zoApplication* gReplayedApplication = nullptr;

// The state dump: one object, each layer adding its own keys.
void writeReplayDump(FILE* out) {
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

bool readScript(const char* path, std::string& text) {
  std::vector<uint8_t> bytes;
  if (!readWholeFile(path, bytes)) return false;
  text.assign(bytes.begin(), bytes.end());
  return true;
}

// Output files are named relative to the folder the runner was started in, which the media
// fallback may leave before the script runs.
void anchorOutputPaths(std::vector<ReplayCommand>& commands) {
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) return;
  for (ReplayCommand& command : commands) {
    if (replayOpWritesFile(command.op) && !command.text.empty() && command.text[0] != '/') {
      command.text = std::string(cwd) + "/" + command.text;
    }
  }
}

}  // namespace

int loadReplayScript(const char* path, const char* program, std::vector<ReplayCommand>& commands) {
  std::string text;
  if (!readScript(path, text)) {
    std::fprintf(stderr, "%s: cannot read %s: %s\n", program, path, fileErrorText(errno));
    return 2;
  }
  dropUnfinishedDemoLine(text);
  std::string error;
  if (!parseReplayScript(text, path, commands, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  anchorOutputPaths(commands);
  return 0;
}

void prepareScriptedRun(ScriptedPlatform& platform, const zoApplication& application,
                        bool loopbackSound) {
  platform.setDesktopId(application.desktopId);
  gPlatform = &platform;
  gScriptedPlatform = &platform;
  gReplayedApplication = &application;
  gReplayDumpHook = writeReplayDump;
  gReplayHashHook = application.stateHash;
  // Play log stamps: the virtual time at which the sound enters the mix. In a key handler that
  // is one step past gTimeMs, which the pass updates only after its messages.
  gAudioLogClock = [] { return gPlatform->tickCount() - gStartStampMs; };
  // Sound on the virtual clock: the loopback device, which the passes mix and record.
  if (loopbackSound) gOutputDeviceOpener = openLoopbackDevice;
}

int finishScriptedRun(ScriptedPlatform& platform) {
  if (platform.commandsNotRun() > 0) {
    std::fprintf(stderr,
                 "ironflag-replay: the main loop ended before line %d; %zu commands not run\n",
                 platform.firstLineNotRun(), platform.commandsNotRun());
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
  std::vector<ReplayCommand> commands;
  int refused = loadReplayScript(scriptPath, "ironflag-replay", commands);
  if (refused != 0) return refused;
  if (!enterGameFolder(executablePath())) return 1;
  // Owned for the run, not a static, whose destructor would run inside exit().
  auto platform = std::make_unique<ScriptedPlatform>(std::move(commands));
  return runScriptedApplication(*platform, application, true);
}
