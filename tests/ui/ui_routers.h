// Takes the toolkit's nine routers off the shell's signals again. The program connects them once
// and never takes them off; a test or fuzz target that starts the toolkit over and over has to,
// or the signals' lists would fill up.
#pragma once

#include "signals/signals.h"
#include "ui/ui.h"

inline void disconnectUIRouters() {
  gKeyDownSignal.disconnect(routeKeyDown);
  gKeyUpSignal.disconnect(routeKeyUp);
  gCharSignal.disconnect(routeChar);
  gLeftDownSignal.disconnect(routeLeftDown);
  gLeftUpSignal.disconnect(routeLeftUp);
  gRightDownSignal.disconnect(routeRightDown);
  gRightUpSignal.disconnect(routeRightUp);
  gMouseMoveSignal.disconnect(routeMouseMove);
  gResizeSignal.disconnect(routeResize);
}
