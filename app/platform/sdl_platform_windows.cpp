// The SDL backend's Windows part. Windows' desktop does not go away under a running program the
// way an X server can, so there is nothing to watch.
#include "app/platform/sdl_display_watch.h"

void watchDisplayConnection(const char*) {}
