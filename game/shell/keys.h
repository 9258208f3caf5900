// The game's keyboard commands.
#pragma once

void onGameKeyDown(int key, int firstPress);
void onGameKeyUp(int key);
