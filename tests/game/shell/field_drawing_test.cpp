// The play field drawn from the kept copy of its still layers looks as it does when every layer
// is drawn in every frame (IRONFLAG_FIELD_DRAWING=direct): the same scripts, run both ways,
// give screenshots within 2 per channel of each other. The scripts cover the title squares, the
// intro, play with tracks, brick and generator hits with their explosions, and a stage scroll.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/game/shell/replay_driver.h"

namespace {

constexpr int TOLERANCE = 2;

// Two bricks and two generators straight above the player's start at (12, 3); the enemies
// roam the open field above.
const LevelPicture kTargets = {
    "#..............................#",  // 29
    "#..............................#",  // 28
    "#.......#..............#.......#",  // 27
    "#.......#..............#.......#",  // 26
    "#..............................#",  // 25
    "#######.............############",  // 24
    "#..............................#",  // 23
    "#..............................#",  // 22
    "#..............................#",  // 21
    "#.....BBBB.........BBBB........#",  // 20
    "#..............................#",  // 19
    "#..............................#",  // 18
    "#..............................#",  // 17
    "#..............................#",  // 16
    "#..............................#",  // 15
    "#..............................#",  // 14
    "#...........G..................#",  // 13
    "#..............................#",  // 12
    "#..............................#",  // 11
    "#..............................#",  // 10
    "#...........G..................#",  // 9
    "#..............................#",  // 8
    "#..............................#",  // 7
    "#..........BB..................#",  // 6
    "#..............................#",  // 5
    "#............####..............#",  // 4
    "#............#..#..............#",  // 3
    "#............#..#..............#",  // 2
    "#..............................#",  // 1
    "################################",  // 0
};

struct Shots {
  ReplayScript script;
  std::vector<std::string> names;
  void take(const std::string& name) {
    script.screenshot(name);
    names.push_back(name);
  }
};

// Title squares, the intro, two brick hits, two generators, the scroll they start and the
// stage after it, and tracks left while driving.
Shots wholeLevel() {
  Shots s;
  s.script.passes(40);
  s.take("menu");
  s.script.tap("F5");
  s.take("intro_start");
  s.script.passes(100);
  s.take("intro_half");
  s.script.passes(110);
  s.take("play");
  s.script.passes(3);
  s.take("play_still");
  const char* targets[] = {"brick_damaged", "brick_gone", "generator", "last_generator"};
  for (const char* target : targets) {
    s.script.tap("SPACE").passes(12);
    s.take(std::string(target) + "_flash");
    s.script.passes(40);
    s.take(target);
  }
  s.script.passes(100);
  s.take("scroll");
  s.script.passes(120);
  s.take("stage1");
  s.script.hold("LEFT", 30);
  s.take("tracks");
  s.script.hold("UP", 40).passes(3);
  s.take("tracks_still");
  s.script.dump("end");
  return s;
}

// A square-ish window, the size the frame cost is compared at.
Shots smallWindow() {
  Shots s;
  s.script.line("resize 464 416").passes(2).tap("F5").passes(215);
  s.take("small_play");
  s.script.tap("SPACE").passes(30);
  s.take("small_brick");
  s.script.passes(3);
  s.take("small_still");
  return s;
}

// The whole level again in a small window, with a screenshot after every pass: the frames that
// restore only what the last frame drew over are checked against the copy shown whole.
struct EveryPass {
  Shots shots;
  int next = 0;
  void passes(int n) {
    for (int i = 0; i < n; ++i) {
      shots.script.passes(1);
      shots.take("f" + std::to_string(next++));
    }
  }
  void tap(const std::string& key) {
    shots.script.line("keydown " + key);
    passes(1);
    shots.script.line("keyup " + key);
  }
  void hold(const std::string& key, int n) {
    shots.script.line("keydown " + key);
    passes(n);
    shots.script.line("keyup " + key);
  }
};

Shots everyPassOfTheLevel() {
  EveryPass s;
  s.shots.script.line("resize 96 96").passes(2);
  s.tap("F5");
  s.passes(215);
  for (int target = 0; target < 4; ++target) {
    s.tap("SPACE");
    s.passes(52);
  }
  s.passes(220);
  s.hold("LEFT", 30);
  s.hold("UP", 40);
  s.passes(3);
  s.shots.script.dump("end");
  return s.shots;
}

struct Difference {
  int pixels = 0;  // pixels with a channel off by more than the tolerance
  int largest = 0;
};

Difference compare(const Screenshot& a, const Screenshot& b) {
  Difference d;
  for (size_t i = 0; i < a.rgb.size(); i += 3) {
    int worst = 0;
    for (size_t c = 0; c < 3; ++c) worst = std::max(worst, std::abs(a.rgb[i + c] - b.rgb[i + c]));
    d.largest = std::max(d.largest, worst);
    if (worst > TOLERANCE) ++d.pixels;
  }
  return d;
}

void expectSamePictures(const Shots& shots, const std::string& reference = "direct") {
  GameRun kept = runReplay(shots.script, &kTargets);
  GameRun direct = runReplay(shots.script, &kTargets, {"IRONFLAG_FIELD_DRAWING=" + reference});
  for (const std::string& name : shots.names) {
    SCOPED_TRACE(name);
    Screenshot a = readScreenshot(kept.folder + "/" + name + ".ppm");
    Screenshot b = readScreenshot(direct.folder + "/" + name + ".ppm");
    ASSERT_TRUE(a.ok() && b.ok());
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    Difference d = compare(a, b);
    EXPECT_EQ(d.pixels, 0) << "largest difference " << d.largest;
  }
}

TEST(FieldDrawing, WholeLevelLooksTheSameFromTheKeptLayers) {
  Shots shots = wholeLevel();
  expectSamePictures(shots);
  // The script got where it meant to: past the scroll, with effects on the field.
  GameRun run = runReplay(shots.script, &kTargets);
  JsonValue end = run.dump("end");
  EXPECT_EQ(end["stage"].asInt(), 1);
  EXPECT_EQ(end["scrolling"].asInt(), 0);
  EXPECT_GT(end["effects"]["count"].asInt(), 0);
}

TEST(FieldDrawing, SmallWindowLooksTheSameFromTheKeptLayers) {
  expectSamePictures(smallWindow());
}

TEST(FieldDrawing, EveryFrameRestoredInPartLooksAsTheWholeCopyShows) {
  Shots shots = everyPassOfTheLevel();
  expectSamePictures(shots, "full");
  GameRun run = runReplay(shots.script, &kTargets);
  JsonValue end = run.dump("end");
  EXPECT_EQ(end["stage"].asInt(), 1);
}

}  // namespace
