/*
 * Holds the process-wide backend pointer, null until one is selected.
 */
#include "app/platform/platform.h"

Platform* gPlatform = nullptr;
