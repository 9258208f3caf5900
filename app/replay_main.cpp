// ironflag-replay SCRIPT: the game on a virtual clock with input from a script.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/entry.h"
#include "app/main_loop.h"
#include "app/platform/json_writer.h"
#include "app/platform/media_folder.h"
#include "app/platform/replay_script.h"
#include "app/platform/scripted_platform.h"
#include "app/shell_dump.h"
#include "audio/audio.h"
#include "audio/audio_dump.h"
#include "game/shell/game_dump.h"

namespace {

// The state dump: one object, each layer adding its own keys.
void writeReplayDump(FILE* out) {
  JsonWriter writer(out);
  writer.beginObject();
  writeShellDump(writer);
  writeAudioDump(writer);
  writeGameDump(writer);
  writer.endObject();
}

bool readWholeFile(const char* path, std::string& text) {
  FILE* in = std::fopen(path, "rb");
  if (!in) return false;
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, got);
  bool ok = !std::ferror(in);
  std::fclose(in);
  return ok;
}

// Output files are named relative to the folder the runner was started in, which the media
// fallback may leave before the script runs.
void anchorOutputPaths(std::vector<ReplayCommand>& commands) {
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) return;
  for (ReplayCommand& command : commands) {
    bool output = command.op == ReplayOp::Screenshot || command.op == ReplayOp::Dump;
    if (output && !command.text.empty() && command.text[0] != '/') {
      command.text = std::string(cwd) + "/" + command.text;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(replayUsage().c_str(), stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("ironflag-replay %s\n", ironflagVersion());
    return 0;
  }
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: ironflag-replay SCRIPT  (--help lists the commands and keys)\n");
    return 2;
  }
  std::string text;
  if (!readWholeFile(argv[1], text)) {
    std::fprintf(stderr, "ironflag-replay: cannot read %s: %s\n", argv[1], std::strerror(errno));
    return 2;
  }
  std::vector<ReplayCommand> commands;
  std::string error;
  if (!parseReplayScript(text, argv[1], commands, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  anchorOutputPaths(commands);
  enterExecutableFolderIfMediaMissing(executablePath());

  static ScriptedPlatform platform(std::move(commands));
  gPlatform = &platform;
  gScriptedPlatform = &platform;
  gReplayDumpHook = writeReplayDump;
  gAudioLogClock = [] { return gTimeMs; };  // play log stamps on the virtual clock
  ironflagEntry();

  if (platform.commandsNotRun() > 0) {
    std::fprintf(stderr,
                 "ironflag-replay: the main loop ended before line %d; %zu commands not run\n",
                 platform.firstLineNotRun(), platform.commandsNotRun());
  }
  return platform.runFailed() ? 1 : 0;
}
