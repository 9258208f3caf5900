// A clean game world for each test: empty lists, the bare map, a fixed clock, the sounds.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/objects.h"

// The nine game sounds, created once per process on their real file names (no audio device is
// opened, so every play only lands in the play log).
void createTestSounds();

// Every play logged since `mark` (a value of soundPlayCount()), by file name.
std::vector<std::string> playsSince(int mark);

void clearWorldLists();

// A tank on the field at (x, y), appended to gObjects.
kaTank* addTank(float x, float y, int isEnemy);
// The five persistent objects as setup makes them, placed as a level start places them.
void addPersistentObjects();

class WorldTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { createTestSounds(); }
  void SetUp() override;
  void TearDown() override { clearWorldLists(); }

  int playMark = 0;  // play-log position at the start of the test
};
