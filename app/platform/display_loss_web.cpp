// The browser: the page owns the canvas, so there is no display connection to lose.
#include "app/platform/display_loss.h"

void watchForDisplayLoss() {}
void keepWatchingDisplay() {}
