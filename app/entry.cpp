// The process entry: start-up and shut-down in their fixed order.
#include "app/entry.h"

#include <cstdlib>

#include "app/main_loop.h"
#include "app/window.h"
#include "audio/audio.h"
#include "game/shell/setup.h"
#include "game/world/objects.h"

int ironflagEntry() {
  // Every run draws the same random sequence; the game's choices rely on it.
  std::srand(400);
  initAudio();
  openWindow();
  // The UI toolkit (initUI) starts here, so its handlers are the first on every signal.
  // The game's handlers follow the toolkit's.
  setupGame();
  runMainLoop();
  destroyAllObjects();
  // UI toolkit shutdown (shutdownUI) comes here.
  releaseRenderContext();
  shutdownAudio();
  return 0;
}
