// ironflag-editor [FILE]: the level editor on the desktop.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/command_line.h"
#include "app/desktop_run.h"
#include "app/settings.h"
#include "app/settings_session.h"
#include "base/system.h"
#include "game/editor/editor.h"
#include "game/editor/editor_state.h"

namespace {

// Turns the command line into at most one file name, then sets the folder and settings that the
// editor needs before the desktop run takes over. Help and version requests end with 0 and a bad
// argument with 2, before any of that set-up. The start file is only remembered here; the
// application's setUp opens it later.
constexpr const char* USAGE = "usage: ironflag-editor [FILE] [--help] [--version]\n";

}  // namespace

int main(int argc, char** argv) {
  startErrorLines("ironflag-editor");
  const char* file = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(USAGE, stdout);
      std::puts(
          "Paints a level for ironflag --level: the left button paints the selected tile, the "
          "right\nbutton open ground. A FILE without a '/' lives in "
          "$XDG_DATA_HOME/ironflag/levels/;\n\".bmp\" is added to a name without an extension. "
          "Keys: Ctrl+S save, Ctrl+Z undo,\nCtrl+N new, Ctrl+O open, 1-4 the tiles, Escape "
          "quit.");
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("ironflag-editor %s\n", ironflagVersion());
      return 0;
    }
    // A second file name is refused like an unknown option.
    if (argv[i][0] == '-' || file != nullptr) {
      std::fprintf(stderr, "ironflag-editor: unexpected argument '%s'\n%s", argv[i], USAGE);
      return 2;
    }
    file = argv[i];
  }
  const std::string here = workingFolder();
  // Must come before the run: setUp resolves the start file through levelPathOf, which puts this
  // folder before relative names with a '/'.
  if (!here.empty()) setPathsFolder(here.c_str());
  if (file) setEditorStartFile(file);
  // The window's size and place are kept as the game keeps its own, in a file of the editor's.
  SettingsRequest settings;
  settings.path = settingsPath("editor.ini");
  useSettings(settings);
  return endProgram(runOnDesktop(gEditorApplication));
}
