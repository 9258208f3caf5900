// ironflag-replay [--gallery | --editor [FILE] | --level FILE] SCRIPT: the game (on a player's
// level), the toolkit gallery or the level editor (started on FILE, as ironflag-editor FILE
// is), on a virtual clock with input from a script.
#include <cstdio>
#include <cstring>

#include "app/command_line.h"
#include "app/replay/replay_run.h"
#include "app/replay/replay_script.h"
#include "base/system.h"
#include "game/editor/editor.h"
#include "game/editor/editor_state.h"
#include "game/shell/game_application.h"
#include "game/world/level_files.h"
#include "ui/gallery/gallery.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(replayUsage().c_str(), stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("ironflag-replay %s\n", ironflagVersion());
    return 0;
  }
  const zoApplication* application = &gGameApplication;
  const char* script = nullptr;
  const char* levelPath = nullptr;
  const char* editorFile = nullptr;  // --editor FILE SCRIPT: the file the editor starts on
  int scripts = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--gallery") == 0) {
      application = &gGalleryApplication;
    } else if (std::strcmp(argv[i], "--editor") == 0) {
      application = &gEditorApplication;
      const std::string here = workingFolder();
      if (!here.empty()) setPathsFolder(here.c_str());
    } else if (std::strcmp(argv[i], "--level") == 0 && i + 1 < argc) {
      levelPath = argv[++i];
    } else {
      if (application == &gEditorApplication && scripts == 1 && editorFile == nullptr) {
        editorFile = script;  // two names after --editor: the file, then the script
        --scripts;
      }
      script = argv[i];
      ++scripts;
    }
  }
  if (scripts != 1 || script[0] == '-') {
    std::fprintf(stderr,
                 "usage: ironflag-replay [--gallery | --editor [FILE] | --level FILE] SCRIPT  "
                 "(--help lists the commands and keys)\n");
    return 2;
  }
  if (editorFile != nullptr) setEditorStartFile(editorFile);
  if (levelPath) {
    std::string message;
    if (!playPlayerLevel("ironflag-replay", levelPath, message)) {
      std::fputs(message.c_str(), stderr);
      return 2;
    }
  }
  return runReplay(script, *application);
}
