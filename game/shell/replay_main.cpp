// ironflag-replay [--gallery] SCRIPT: the game, or the toolkit gallery, on a virtual clock with
// input from a script.
#include <cstdio>
#include <cstring>

#include "app/replay_run.h"
#include "game/shell/game_application.h"
#include "ui/gallery/gallery.h"

int main(int argc, char** argv) {
  const zoApplication* application = &gGameApplication;
  const char* script = nullptr;
  int scripts = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--gallery") == 0) {
      application = &gGalleryApplication;
    } else {
      script = argv[i];
      ++scripts;
    }
  }
  if (scripts != 1) {
    std::fprintf(stderr, "usage: ironflag-replay [--gallery] SCRIPT\n");
    return 2;
  }
  return runReplay(script, *application);
}
