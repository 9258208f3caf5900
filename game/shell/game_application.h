// The game as an application of the shell: the toolkit, then the game; torn down the other way.
#pragma once

#include "app/application.h"

extern const zoApplication gGameApplication;
