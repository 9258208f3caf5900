// A lost display on Windows: the desktop does not go away under a running program the way an X
// server can, so there is nothing to watch.
#include "app/platform/display_loss.h"

void watchForDisplayLoss() {}

void keepWatchingDisplay() {}
