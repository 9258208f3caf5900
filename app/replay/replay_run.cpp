// The ironflag-replay runner: an application on the virtual clock with input from a script.
#include "app/replay/replay_run.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/main_loop.h"
#include "app/platform/media_folder.h"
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

int runReplay(const char* scriptPath, const zoApplication& application) {
  std::string text;
  if (!readScript(scriptPath, text)) {
    std::fprintf(stderr, "ironflag-replay: cannot read %s: %s\n", scriptPath, std::strerror(errno));
    return 2;
  }
  std::vector<ReplayCommand> commands;
  std::string error;
  if (!parseReplayScript(text, scriptPath, commands, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  anchorOutputPaths(commands);
  if (!enterGameFolder(executablePath())) return 1;

  static ScriptedPlatform platform(std::move(commands));
  gPlatform = &platform;
  gScriptedPlatform = &platform;
  gReplayedApplication = &application;
  gReplayDumpHook = writeReplayDump;
  // Play log stamps: the virtual time at which the sound enters the mix. In a key handler that
  // is one step past gTimeMs, which the pass updates only after its messages.
  gAudioLogClock = [] { return gPlatform->tickCount() - gStartStampMs; };
  // Sound on the virtual clock: the loopback device, which the passes mix and record.
  gOutputDeviceOpener = openLoopbackDevice;
  runApplication(application);

  if (platform.commandsNotRun() > 0) {
    std::fprintf(stderr,
                 "ironflag-replay: the main loop ended before line %d; %zu commands not run\n",
                 platform.firstLineNotRun(), platform.commandsNotRun());
  }
  return platform.runFailed() ? 1 : 0;
}
