// The game's one-time start-up.
#pragma once

void setupGame();
