// ironflag-replay SCRIPT: the game on a virtual clock with input from a script.
#include <cstdio>

#include "app/replay_run.h"
#include "game/shell/game_application.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ironflag-replay SCRIPT\n");
    return 2;
  }
  return runReplay(argv[1], gGameApplication);
}
