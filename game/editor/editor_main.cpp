// ironflag-editor [FILE]: the level editor on the desktop.
#include <cstdio>
#include <cstring>

#include "app/command_line.h"
#include "app/desktop_run.h"
#include "base/system.h"
#include "game/editor/editor.h"
#include "game/editor/editor_state.h"

namespace {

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
          "$XDG_DATA_HOME/ironflag/levels/.");
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("ironflag-editor %s\n", ironflagVersion());
      return 0;
    }
    if (argv[i][0] == '-' || file != nullptr) {
      std::fprintf(stderr, "ironflag-editor: unexpected argument '%s'\n%s", argv[i], USAGE);
      return 2;
    }
    file = argv[i];
  }
  const std::string here = workingFolder();
  if (!here.empty()) setPathsFolder(here.c_str());
  if (file) setEditorStartFile(file);
  return endProgram(runOnDesktop(gEditorApplication));
}
