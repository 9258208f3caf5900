// Starting (or restarting) a level.
#pragma once

void startLevel(int n);
