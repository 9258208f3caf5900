// Whole-game behaviour: the real ironflag-replay binary runs scripts against the build's media,
// or against small levels drawn here, and the tests read its state dumps and screenshots.
//
// Index
//   Levels drawn for the scripts
//   Start, intro and play
//   Driving, firing and bricks
//   A slow enemy and its return
//   Lives and game over
//   Generators, the stage scroll and the level's end
//   Special media files
//   A stall
//   Pause and restart
//   Determinism
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "tests/game/shell/replay_driver.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Levels drawn for the scripts: rows 29 down to 0 (the rows above are open); the player starts
// at (12, 3) and the flag stands at (15, 3) in a box of blocks.
// ---------------------------------------------------------------------------------------------

// Enemies 1 and 2 are penned in the top strip; the slow enemy 0 comes down a corridor of
// columns 14-15 that opens to the left at rows 9-10. The player starts below two bricks at
// row 6; a block at row 11 stops it at y = 10, level with the opening.
const LevelPicture kDuel = {
    "#...........#....#.............#",  // 29
    "#...........#....#.............#",  // 28
    "#...........#....#.............#",  // 27
    "#...........#....#.............#",  // 26
    "#...........#....#.............#",  // 25
    "#############....###############",  // 24
    "#............#..#..............#",  // 23
    "#............#..#..............#",  // 22
    "#............#..#..............#",  // 21
    "#............#..#..............#",  // 20
    "#............#..#..............#",  // 19
    "#............#..#..............#",  // 18
    "#............#..#..............#",  // 17
    "#............#..#..............#",  // 16
    "#............#..#..............#",  // 15
    "#............#..#..............#",  // 14
    "#............#..#..............#",  // 13
    "#............#..#..............#",  // 12
    "#..........###..#..............#",  // 11
    "#...............#..............#",  // 10
    "#...............#..............#",  // 9
    "#............#..#..............#",  // 8
    "#............#..#..............#",  // 7
    "#..........BB#..#..............#",  // 6
    "#............#..#..............#",  // 5
    "#............####..............#",  // 4
    "#............#..#..............#",  // 3
    "#............#..#..............#",  // 2
    "#..............................#",  // 1
    "################################",  // 0
};

// Enemy 1 comes down a corridor of columns 2-3 into a lane along rows 2-3 that ends at the
// player's start; enemies 0 and 2 are penned in the top strip. The player never moves.
const LevelPicture kAmbush = {
    "##..#..........................#",  // 29
    "##..#..........................#",  // 28
    "##..#..........................#",  // 27
    "##..#..........................#",  // 26
    "##..#..........................#",  // 25
    "##..############################",  // 24
    "##..#..........................#",  // 23
    "##..#..........................#",  // 22
    "##..#..........................#",  // 21
    "##..#..........................#",  // 20
    "##..#..........................#",  // 19
    "##..#..........................#",  // 18
    "##..#..........................#",  // 17
    "##..#..........................#",  // 16
    "##..#..........................#",  // 15
    "##..#..........................#",  // 14
    "##..#..........................#",  // 13
    "##..#..........................#",  // 12
    "##..#..........................#",  // 11
    "##..#..........................#",  // 10
    "##..#..........................#",  // 9
    "##..#..........................#",  // 8
    "##..#..........................#",  // 7
    "##..#..........................#",  // 6
    "##..#..........................#",  // 5
    "##..#############..............#",  // 4
    "##..........#..#...............#",  // 3
    "##..........#..#...............#",  // 2
    "################################",  // 1
    "################################",  // 0
};

// Two generators straight above the player; every enemy penned in the top strip, below a row
// of blocks that the camera can be seen to move.
const LevelPicture kGenerators = {
    "#..............................#",  // 29
    "#..............................#",  // 28
    "#..............................#",  // 27
    "#..............................#",  // 26
    "#..............................#",  // 25
    "################################",  // 24
    "#..............................#",  // 23
    "#..............................#",  // 22
    "#..............................#",  // 21
    "#..............................#",  // 20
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
    "#..............................#",  // 6
    "#..............................#",  // 5
    "#............####..............#",  // 4
    "#............#..#..............#",  // 3
    "#............#..#..............#",  // 2
    "#..............................#",  // 1
    "################################",  // 0
};

constexpr int INTRO_PASSES = 205;  // the intro lasts 2000 ms at 10 ms a pass

ReplayScript startAndPlay() {
  ReplayScript s;
  s.passes(1).tap("F5").passes(INTRO_PASSES);
  return s;
}

std::vector<JsonValue> readDumps(const GameRun& run, int count) {
  std::vector<JsonValue> dumps;
  for (int i = 0; i < count; ++i) dumps.push_back(run.dumpAt(i));
  return dumps;
}

float fieldX(const JsonValue& d, int px, int width) {
  const float left = d["view"][0].asFloat(), right = d["view"][1].asFloat();
  return left + (px + 0.5f) * (right - left) / width;
}

// Pixel column and row (from the bottom) of the field point (x, y) with the camera at rest.
int pixelColumn(const JsonValue& d, float x, int width) {
  const float left = d["view"][0].asFloat(), right = d["view"][1].asFloat();
  return static_cast<int>((x - left) / (right - left) * width);
}
int pixelRow(float viewY, int height) {
  return static_cast<int>((viewY - 2.0f) / 26.0f * height);
}

bool isCurtain(const unsigned char* p) {
  return std::abs(p[0] - 102) <= 2 && std::abs(p[1] - 64) <= 2 && std::abs(p[2] - 26) <= 2;
}

// Mean absolute difference of two pixel rows over a range of columns.
double rowDifference(const Screenshot& a, int rowA, const Screenshot& b, int rowB, int x0, int x1) {
  double sum = 0;
  for (int x = x0; x < x1; ++x)
    for (int c = 0; c < 3; ++c) sum += std::abs(a.at(x, rowA)[c] - b.at(x, rowB)[c]);
  return sum / ((x1 - x0) * 3);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Start, intro and play
// ---------------------------------------------------------------------------------------------
TEST(GameReplay, F5StartsTheIntroWhichRisesBehindOpeningCurtainsIntoPlay) {
  ReplayScript s;
  s.passes(3).dump("menu");
  s.tap("F5").dump("intro").screenshot("intro");
  s.passes(100).dump("half").screenshot("half");
  s.passes(INTRO_PASSES - 100).dump("play").screenshot("play");
  GameRun run = runReplay(s);

  JsonValue menu = run.dump("menu");
  EXPECT_EQ(menu["screen"].asInt(), 0);
  EXPECT_GE(menu["titleSprites"].asInt(), 1);
  EXPECT_EQ(menu["objects"].size(), 5u);  // the five of setup, untouched until a level starts

  JsonValue intro = run.dump("intro"), half = run.dump("half"), play = run.dump("play");
  EXPECT_EQ(intro["screen"].asInt(), 255);
  EXPECT_EQ(intro["playState"].asInt(), 0);
  EXPECT_EQ(intro["lives"].asInt(), 4);
  EXPECT_EQ(intro["level"].asInt(), 0);
  EXPECT_EQ(intro["music"]["state"].text, "playing");
  EXPECT_EQ(intro["music"]["queued"].asInt(), 129);
  EXPECT_EQ(half["playState"].asInt(), 0);
  EXPECT_NEAR(half["stateProgress"].asFloat(), 0.5f, 0.01f);
  EXPECT_EQ(play["playState"].asInt(), 1);
  EXPECT_EQ(dumpObject(play, "player")["y"].asFloat(), 3.0f);

  // At the start both curtains close the whole view.
  Screenshot closed = readScreenshot(run.folder + "/intro.ppm");
  ASSERT_TRUE(closed.ok());
  for (int x = 0; x < closed.width; x += 16)
    EXPECT_TRUE(isCurtain(closed.at(x, closed.height / 2))) << "column " << x;

  // Halfway they have opened half of the way from the middle (13..15) to the view's edges.
  Screenshot opening = readScreenshot(run.folder + "/half.ppm");
  ASSERT_TRUE(opening.ok());
  const float t = half["stateProgress"].asFloat();
  const float left = t * half["view"][0].asFloat() + (1 - t) * 15;
  const float right = t * half["view"][1].asFloat() + (1 - t) * 13;
  for (int x = 0; x < opening.width; x += 8) {
    const float fx = fieldX(half, x, opening.width);
    if (std::fabs(fx - left) < 0.3f || std::fabs(fx - right) < 0.3f) continue;
    EXPECT_EQ(isCurtain(opening.at(x, opening.height / 2)), fx < left || fx > right)
        << "field x " << fx;
  }

  // The field stands 12 rows low: what play shows at row y, the intro showed 12 rows lower.
  Screenshot done = readScreenshot(run.folder + "/play.ppm");
  ASSERT_TRUE(done.ok());
  const int x0 = pixelColumn(play, left + 1, done.width),
            x1 = pixelColumn(play, right - 1, done.width);
  const int rowInPlay = pixelRow(14.5f, done.height);  // field row 14.5 in play
  const int rowInIntro = pixelRow(2.5f, done.height);  // the same field row, 12 lower
  const double shifted = rowDifference(done, rowInPlay, opening, rowInIntro, x0, x1);
  const double unshifted = rowDifference(done, rowInPlay, opening, rowInPlay, x0, x1);
  EXPECT_LT(shifted * 2, unshifted) << shifted << " vs " << unshifted;
}

// ---------------------------------------------------------------------------------------------
// Driving, firing and bricks; a slow enemy and its return
// ---------------------------------------------------------------------------------------------
namespace {

// Start, shoot the two bricks above, drive up to the opening, face it, then shoot into the
// corridor every 12 passes while the slow enemy comes down it; one dump per pass from then on.
struct DuelRun {
  GameRun run;
  std::vector<JsonValue> dumps;
};

DuelRun makeDuelRun() {
  ReplayScript s = startAndPlay();
  s.dump("play");
  s.tap("SPACE").dump("shot").passes(60).dump("brick1");
  s.tap("SPACE").passes(60).dump("brick2");
  s.hold("UP", 100).dump("up");
  s.tap("RIGHT").dump("right");
  for (int i = 0; i < 60; ++i)
    s.line("keydown SPACE").dumpEachPass(1).line("keyup SPACE").dumpEachPass(11);
  s.dumpEachPass(300);
  DuelRun duel{runReplay(s, &kDuel), {}};
  duel.dumps = readDumps(duel.run, s.dumpsTaken());
  return duel;
}

// One run serves the tests of this section.
const DuelRun& duelRun() {
  static const DuelRun duel = makeDuelRun();
  return duel;
}

}  // namespace

TEST(GameReplay, PlayerDrivesLeavingTracksAndFiresOneShotAtATime) {
  const DuelRun& duel = duelRun();
  JsonValue play = duel.run.dump("play"), shot = duel.run.dump("shot");
  JsonValue up = duel.run.dump("up"), right = duel.run.dump("right");

  int bullets = 0;
  for (const JsonValue& o : shot["objects"].items) {
    if (o["kind"].asInt() != 3 || o["owner"].asInt() != shot["player"].asInt()) continue;
    ++bullets;
    EXPECT_EQ(o["moveX"].asInt(), 0);
    EXPECT_EQ(o["moveY"].asInt(), 1);
  }
  EXPECT_EQ(bullets, 1);
  EXPECT_EQ(soundsPlayed(shot, "ka_shoot.wav"), 1);

  // Up from (12, 3) until the block at row 11 stops it exactly on the grid line.
  const JsonValue& driven = dumpObject(up, "player");
  EXPECT_EQ(driven["x"].asFloat(), 12.0f);
  EXPECT_EQ(driven["y"].asFloat(), 10.0f);
  EXPECT_EQ(driven["faceY"].asInt(), 1);
  EXPECT_GT(up["effects"]["below"].asInt(), play["effects"]["below"].asInt());  // track marks
  const JsonValue& turned = dumpObject(right, "player");
  EXPECT_EQ(turned["faceX"].asInt(), 1);
  EXPECT_EQ(turned["faceY"].asInt(), 0);
  EXPECT_NEAR(turned["x"].asFloat(), 12.08f, 1e-4);
}

TEST(GameReplay, BrickTakesTwoHits) {
  const DuelRun& duel = duelRun();
  JsonValue play = duel.run.dump("play"), brick1 = duel.run.dump("brick1"),
            brick2 = duel.run.dump("brick2");
  for (int x : {11, 12}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(dumpCell(play, x, 6), 'B');
    EXPECT_EQ(dumpCell(brick1, x, 6), 'b');
    EXPECT_EQ(dumpCell(brick2, x, 6), '.');
  }
}

TEST(GameReplay, SlowEnemyTakesThreeHitsAndReturnsAfter2500ms) {
  const DuelRun& duel = duelRun();
  const std::vector<JsonValue>& dumps = duel.dumps;
  // The passes at which enemy 0 lost health, and what was heard then.
  std::vector<size_t> hits;
  for (size_t i = 1; i < dumps.size(); ++i)
    if (dumpEnemy(dumps[i], 0)["health"].asInt() < dumpEnemy(dumps[i - 1], 0)["health"].asInt())
      hits.push_back(i);
  ASSERT_EQ(hits.size(), 3u) << "the slow enemy was not hit three times";
  for (int k = 0; k < 3; ++k) {
    const JsonValue& after = dumps[hits[k]];
    const JsonValue& before = dumps[hits[k] - 1];
    SCOPED_TRACE(k);
    EXPECT_EQ(dumpEnemy(after, 0)["health"].asInt(), 2 - k);
    EXPECT_EQ(soundsPlayed(after, "ka_tickhigh.wav") - soundsPlayed(before, "ka_tickhigh.wav"),
              k < 2 ? 1 : 0);
    EXPECT_EQ(soundsPlayed(after, "ka_explosion.wav") - soundsPlayed(before, "ka_explosion.wav"),
              k < 2 ? 0 : 1);
  }

  const JsonValue& death = dumps[hits[2]];
  const JsonValue& parked = dumpEnemy(death, 0);
  EXPECT_EQ(parked["active"].asInt(), 0);
  EXPECT_EQ(parked["x"].asFloat(), 30.0f);
  EXPECT_EQ(parked["y"].asFloat(), 50.0f);
  const int killedAt = death["timeMs"].asInt();
  const int respawnMs = parked["respawnMs"].asInt();
  EXPECT_EQ(respawnMs, killedAt + 2500);

  // The mark shows in the first update after respawnMs - 200, the tank in the first after it.
  int markAt = -1, returnAt = -1;
  for (size_t i = hits[2]; i < dumps.size(); ++i) {
    const JsonValue& e = dumpEnemy(dumps[i], 0);
    if (markAt < 0 && e["spawnMarkShown"].asInt() == 1) markAt = dumps[i]["timeMs"].asInt();
    if (returnAt < 0 && e["active"].asInt() == 1) {
      returnAt = dumps[i]["timeMs"].asInt();
      EXPECT_EQ(e["x"].asFloat(), 15.0f);
      EXPECT_EQ(e["y"].asFloat(), 27.0f);  // the top of the band in stage 0
      EXPECT_EQ(e["faceY"].asInt(), -1);
      const int type = e["enemyType"].asInt();
      EXPECT_TRUE(type == 0 || type == 1);
      EXPECT_EQ(e["health"].asInt(), type == 0 ? 1 : 3);
    }
  }
  EXPECT_EQ(markAt, respawnMs - 190);
  EXPECT_EQ(returnAt, respawnMs + 10);
}

// ---------------------------------------------------------------------------------------------
// Lives and game over: enemy 1 comes down its corridor and along the lane to the player's start,
// where it destroys the player each time it returns, until no reserve is left.
// ---------------------------------------------------------------------------------------------
TEST(GameReplay, PlayerLosesEveryReserveTankThenTheGameIsOver) {
  constexpr int DUMP_EVERY = 5;
  constexpr int DUMPS = 800;  // 40 s of play
  ReplayScript s = startAndPlay();
  for (int i = 0; i < DUMPS; ++i) s.passes(DUMP_EVERY).dump("dump" + std::to_string(i));
  GameRun run = runReplay(s, &kAmbush);
  std::vector<JsonValue> dumps = readDumps(run, DUMPS);

  // Lives only ever go down by one, each time with the crash and the player parked.
  std::vector<int> lives = {dumps[0]["lives"].asInt()};
  size_t over = 0;
  for (size_t i = 1; i < dumps.size() && over == 0; ++i) {
    const int now = dumps[i]["lives"].asInt();
    if (now == lives.back()) continue;
    lives.push_back(now);
    EXPECT_EQ(now, lives[lives.size() - 2] - 1);
    EXPECT_EQ(dumpObject(dumps[i], "player")["active"].asInt(), 0);
    EXPECT_GT(soundsPlayed(dumps[i], "ka_crash.wav"), soundsPlayed(dumps[i - 1], "ka_crash.wav"));
    if (now < 0) over = i;
  }
  EXPECT_EQ(lives, (std::vector<int>{4, 3, 2, 1, 0, -1}));
  ASSERT_GT(over, 0u) << "the game never ended";

  // The last loss ends the game; 2000 ms later the menu screen takes over, once.
  EXPECT_EQ(dumps[over]["playState"].asInt(), 4);
  EXPECT_EQ(dumps[over - 1]["playState"].asInt(), 1);
  const int overAt = dumps[over]["timeMs"].asInt();
  ASSERT_GT(dumps.back()["timeMs"].asInt() - overAt, 2100) << "run too short to see the menu";
  for (size_t i = over; i < dumps.size(); ++i) {
    const int t = dumps[i]["timeMs"].asInt() - overAt;
    EXPECT_EQ(dumps[i]["playState"].asInt(), 4);
    if (t < 1990 || t > 2010) {
      EXPECT_EQ(dumps[i]["screen"].asInt(), t < 2000 ? 255 : 0) << t;
    }
  }
  EXPECT_EQ(dumps.back()["lives"].asInt(), -1);
}

// ---------------------------------------------------------------------------------------------
// Generators, the stage scroll and the level's end
// ---------------------------------------------------------------------------------------------
TEST(GameReplay, TwoGeneratorsAdvanceTheStageAndTheScrollMovesBandCameraAndFlag) {
  constexpr int SCROLL_DUMPS = 260;
  ReplayScript s = startAndPlay();
  s.dump("play").screenshot("stage0");
  s.tap("SPACE").passes(40).dump("gen1");
  s.tap("SPACE").dumpEachPass(SCROLL_DUMPS);
  s.screenshot("stage1");
  s.tap("F6").passes(50).tap("F6").dump("scroll2").passes(170).dump("stage2");
  s.tap("F6").dump("done").passes(199).dump("doneBefore").passes(10).dump("doneAfter");
  GameRun run = runReplay(s, &kGenerators);

  JsonValue play = run.dump("play"), gen1 = run.dump("gen1");
  auto generators = [](const JsonValue& d) {
    int n = 0;
    for (const JsonValue& o : d["objects"].items) n += o["kind"].asInt() == 7;
    return n;
  };
  EXPECT_EQ(generators(play), 2);
  EXPECT_EQ(generators(gen1), 1);
  EXPECT_EQ(gen1["genCountdown"].asInt(), 0);
  EXPECT_EQ(gen1["stage"].asInt(), 0);
  EXPECT_EQ(soundsPlayed(gen1, "ka_bonus.wav"), 1);

  // The second generator starts the scroll: band bottom and flag rise steadily to their places.
  std::vector<JsonValue> scroll = readDumps(run, SCROLL_DUMPS);
  size_t started = 0;
  while (started < scroll.size() && scroll[started]["scrolling"].asInt() == 0) ++started;
  ASSERT_LT(started, scroll.size()) << "no scroll";
  EXPECT_EQ(scroll[started]["stage"].asInt(), 1);
  EXPECT_EQ(soundsPlayed(scroll[started], "ka_stageup.wav"), 1);
  float lastBand = 2.0f, lastFlag = 3.0f;
  for (size_t i = started; i < scroll.size(); ++i) {
    const float band = scroll[i]["band"][0].asFloat();
    const float flag = dumpObject(scroll[i], "flag")["y"].asFloat();
    EXPECT_GE(band, lastBand);
    EXPECT_GE(flag, lastFlag);
    EXPECT_LE(flag, 15.0f);
    lastBand = band;
    lastFlag = flag;
  }
  const JsonValue& after = scroll.back();
  EXPECT_EQ(after["scrolling"].asInt(), 0);
  EXPECT_NEAR(after["band"][0].asFloat(), 14.0f, 0.01f);  // the last update saw p just under 1
  EXPECT_EQ(after["band"][1].asFloat(), 38.0f);
  EXPECT_EQ(dumpObject(after, "flag")["y"].asFloat(), 15.0f);
  // The flag's way is open and it stands in a U of intact bricks, open at the bottom.
  for (int y = 4; y <= 13; ++y) EXPECT_EQ(dumpCell(after, 14, y), '.') << y;
  for (auto cell :
       {std::pair{14, 16}, {15, 16}, {16, 14}, {16, 15}, {16, 16}, {13, 14}, {13, 15}, {13, 16}})
    EXPECT_EQ(dumpCell(after, cell.first, cell.second), 'B') << cell.first << "," << cell.second;

  // The camera moved 12 rows: the row of blocks at 24 now shows where row 12 showed before.
  Screenshot before = readScreenshot(run.folder + "/stage0.ppm");
  Screenshot moved = readScreenshot(run.folder + "/stage1.ppm");
  ASSERT_TRUE(before.ok() && moved.ok());
  const int x0 = pixelColumn(play, 18.0f, before.width),
            x1 = pixelColumn(play, 27.0f, before.width);
  const int blocksThen = pixelRow(24.5f, before.height), blocksNow = pixelRow(12.5f, moved.height);
  EXPECT_LT(rowDifference(before, blocksThen, moved, blocksNow, x0, x1) * 2,
            rowDifference(before, blocksThen, moved, blocksThen, x0, x1));

  // F6 during the next scroll only plays the sound; the stage after it is 2.
  JsonValue scroll2 = run.dump("scroll2"), stage2 = run.dump("stage2");
  EXPECT_EQ(scroll2["stage"].asInt(), 2);
  EXPECT_EQ(scroll2["scrolling"].asInt(), 1);
  EXPECT_EQ(soundsPlayed(scroll2, "ka_stageup.wav"), 3);
  EXPECT_EQ(stage2["stage"].asInt(), 2);
  EXPECT_EQ(stage2["scrolling"].asInt(), 0);
  EXPECT_NEAR(stage2["band"][0].asFloat(), 26.0f, 0.01f);
  EXPECT_EQ(dumpObject(stage2, "flag")["y"].asFloat(), 27.0f);

  // In stage 2 the advance completes the level: music off, and 2000 ms later the menu screen
  // with the next level's number.
  JsonValue done = run.dump("done"), doneBefore = run.dump("doneBefore"),
            doneAfter = run.dump("doneAfter");
  EXPECT_EQ(done["playState"].asInt(), 3);
  EXPECT_EQ(done["music"]["state"].text, "stopped");
  EXPECT_EQ(doneBefore["screen"].asInt(), 255);
  EXPECT_EQ(doneBefore["level"].asInt(), 0);
  EXPECT_EQ(doneAfter["screen"].asInt(), 0);
  EXPECT_EQ(doneAfter["level"].asInt(), 1);
}

// ---------------------------------------------------------------------------------------------
// Media files that are no regular files: a FIFO would block the reader that opens it, a link to
// /dev/zero would never end. Each is read as a file that is not there, and the game plays.
// ---------------------------------------------------------------------------------------------
TEST(GameReplay, FifosAndDevicesInTheMediaFolderReadAsMissingFiles) {
  const char* replaced[] = {"tanks.tx2", "marble.bmp", "font24dejavusans.bmp", "ka_shoot.wav",
                            "level0.bmp"};
  for (bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "FIFOs" : "links to /dev/zero");
    const MediaEdit edit = [&](const std::string& media) {
      for (const char* name : replaced) {
        const std::string path = media + "/" + name;
        unlink(path.c_str());
        ASSERT_EQ(fifo ? mkfifo(path.c_str(), 0600) : symlink("/dev/zero", path.c_str()), 0);
      }
    };
    ReplayScript s;
    s.passes(2).tap("F5").line("run 2500").tap("SPACE").dump("field");
    GameRun run = runReplay(s, nullptr, {}, edit);
    const JsonValue field = run.dump("field");
    EXPECT_EQ(field["screen"].asInt(), 255);
    EXPECT_EQ(field["playState"].asInt(), 1);
    EXPECT_EQ(soundsPlayed(field, "ka_shoot.wav"), 1);  // silent, but played
    // Without its level file, level 0 is the bare border map: open inside, no generators.
    EXPECT_EQ(dumpCell(field, 8, 8), '.');
    EXPECT_EQ(dumpCell(field, 0, 8), '#');
  }
}

// ---------------------------------------------------------------------------------------------
// A stall: a pass of a whole second (the process stopped, the machine asleep) is played as one
// step of MAX_PLAY_STEP_MS, so that nothing is carried through a wall or off the map.
// ---------------------------------------------------------------------------------------------
TEST(GameReplay, AStalledPassMovesTheTanksOneBoundedStepAndNoneLeavesTheMap) {
  constexpr int LATER_DUMPS = 6;  // every 5 s after the stall
  ReplayScript s;
  // The clock moves by the step at the end of a pass: the pass after the long step plays it.
  s.tap("F5").line("run 3500").line("step 1000").passes(1).dump("before");
  s.line("step 10").passes(1).dump("stalled");
  for (int i = 0; i < LATER_DUMPS; ++i) s.line("run 5000").dump("later" + std::to_string(i));
  GameRun run = runReplay(s);

  JsonValue before = run.dump("before"), stalled = run.dump("stalled");
  ASSERT_EQ(stalled["frameMs"].asInt(), 1000);
  ASSERT_EQ(stalled["playState"].asInt(), 1);
  // The fast enemies move 0.01 units per ms: one unit in the bounded step, not ten.
  for (int i = 0; i < 3; ++i) {
    const JsonValue &was = dumpEnemy(before, i), &is = dumpEnemy(stalled, i);
    if (was["active"].asInt() != 1 || is["active"].asInt() != 1) continue;
    const float moved = std::fabs(is["x"].asFloat() - was["x"].asFloat()) +
                        std::fabs(is["y"].asFloat() - was["y"].asFloat());
    EXPECT_LE(moved, 1.0f + 1e-4f) << "enemy " << i;
  }
  std::vector<JsonValue> dumps = {before, stalled};
  for (int i = 0; i < LATER_DUMPS; ++i) dumps.push_back(run.dump("later" + std::to_string(i)));
  for (size_t d = 0; d < dumps.size(); ++d) {
    for (int i = 0; i < 3; ++i) {
      const JsonValue& enemy = dumpEnemy(dumps[d], i);
      if (enemy["active"].asInt() != 1) continue;
      EXPECT_GE(enemy["x"].asFloat(), 1.0f) << "dump " << d << ", enemy " << i;
      EXPECT_LE(enemy["x"].asFloat(), 30.0f) << "dump " << d << ", enemy " << i;
      EXPECT_GE(enemy["y"].asFloat(), 1.0f) << "dump " << d << ", enemy " << i;
      EXPECT_LE(enemy["y"].asFloat(), 63.0f) << "dump " << d << ", enemy " << i;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Pause and restart
// ---------------------------------------------------------------------------------------------
TEST(GameReplay, EscapePausesOnlyWhilePlayingAndF5RestartsWithTheMusicRunning) {
  ReplayScript s;
  s.passes(1).tap("ESCAPE").dump("menuEscape");
  s.tap("F5").passes(50).tap("ESCAPE").dump("introEscape");
  s.passes(INTRO_PASSES - 50).hold("LEFT", 30).dump("play");
  s.line("keydown ESCAPE").passes(1).dump("escapeDown");
  s.line("keyup ESCAPE").passes(1).dump("paused");
  s.passes(50).tap("UP").tap("LEFT").dump("pausedLater");
  s.tap("F5").dump("restart").passes(INTRO_PASSES).dump("replay");
  GameRun run = runReplay(s);

  EXPECT_EQ(run.dump("menuEscape")["screen"].asInt(), 0);
  JsonValue introEscape = run.dump("introEscape");
  EXPECT_EQ(introEscape["screen"].asInt(), 255);
  EXPECT_EQ(introEscape["playState"].asInt(), 0);

  JsonValue play = run.dump("play"), down = run.dump("escapeDown");
  EXPECT_EQ(play["playState"].asInt(), 1);
  EXPECT_EQ(down["playState"].asInt(), 1);  // Escape acts on release
  EXPECT_EQ(down["screen"].asInt(), 255);

  JsonValue paused = run.dump("paused"), later = run.dump("pausedLater");
  EXPECT_EQ(paused["playState"].asInt(), 2);
  EXPECT_EQ(paused["screen"].asInt(), 0);
  // Paused, nothing on the field moves and the arrows steer nothing (they step through the
  // pause panel's buttons).
  EXPECT_EQ(later["playState"].asInt(), 2);
  EXPECT_EQ(later["screen"].asInt(), 0);
  ASSERT_EQ(later["objects"].size(), paused["objects"].size());
  for (size_t i = 0; i < paused["objects"].size(); ++i) {
    EXPECT_EQ(later["objects"][i]["x"].number, paused["objects"][i]["x"].number) << i;
    EXPECT_EQ(later["objects"][i]["y"].number, paused["objects"][i]["y"].number) << i;
  }
  EXPECT_EQ(later["effects"]["count"].asInt(), paused["effects"]["count"].asInt());

  // F5 starts level 0 again on the field; the music keeps playing its queue.
  JsonValue restart = run.dump("restart"), replay = run.dump("replay");
  EXPECT_EQ(restart["screen"].asInt(), 255);
  EXPECT_EQ(restart["playState"].asInt(), 0);
  EXPECT_EQ(restart["lives"].asInt(), 4);
  EXPECT_EQ(dumpObject(restart, "player")["x"].asFloat(), 12.0f);
  for (const JsonValue* d : {&play, &paused, &restart, &replay}) {
    EXPECT_EQ((*d)["music"]["state"].text, "playing");
    EXPECT_EQ((*d)["music"]["queued"].asInt(), 129);
  }
  EXPECT_GE(restart["music"]["processed"].asInt(), paused["music"]["processed"].asInt());
  EXPECT_EQ(replay["playState"].asInt(), 1);
}

// ---------------------------------------------------------------------------------------------
// Menus from the keyboard. In the default 640 x 480 client area the main panel lies at (32, 24);
// its Start, About and Quit buttons are 256 x 64 at panel x 159 and y 151, 87 and 23.
// ---------------------------------------------------------------------------------------------
namespace {
constexpr int UI_MAIN = 3, UI_ABOUT = 5, UI_PAUSE = 9;           // registry indices of the panels
constexpr int CHILD_START = 1, CHILD_ABOUT = 2, CHILD_QUIT = 3;  // of the main panel
const char* const MOUSE_ON_ABOUT = "mousemove 319 337";          // client y from the top
const char* const MOUSE_ON_QUIT = "mousemove 319 401";

const JsonValue& panel(const JsonValue& d, int index) {
  return d["ui"]["elements"][index];
}
// The main panel's hovered child, checked to be the only one that looks hovered.
int mainHover(const JsonValue& d) {
  const JsonValue& main = panel(d, UI_MAIN);
  for (int i = CHILD_START; i <= CHILD_QUIT; ++i)
    EXPECT_EQ(main["children"][i]["hovered"].boolean, i == main["hoverChild"].asInt()) << i;
  return main["hoverChild"].asInt();
}
}  // namespace

TEST(GameReplay, ArrowsStepThroughTheMenuButtonsAndReturnClicksTheHoveredOne) {
  ReplayScript s;
  s.passes(2).tap("DOWN").dump("down1").tap("DOWN").dump("down2");
  s.tap("RETURN").passes(1).dump("about");
  s.tap("RETURN").passes(1).dump("main");  // the About panel's one button: back
  s.tap("UP").dump("up1").tap("UP").dump("up2").tap("DOWN").dump("wrapped");
  s.tap("RIGHT").dump("right").tap("LEFT").dump("left");
  s.line(MOUSE_ON_QUIT).passes(1).dump("mouse").tap("DOWN").dump("afterMouse");
  GameRun run = runReplay(s);

  JsonValue down1 = run.dump("down1"), down2 = run.dump("down2");
  EXPECT_EQ(mainHover(down1), CHILD_START);  // from none, the topmost
  EXPECT_EQ(down1["ui"]["hover"].asInt(), UI_MAIN);
  EXPECT_TRUE(panel(down1, UI_MAIN)["hovered"].boolean);
  EXPECT_EQ(mainHover(down2), CHILD_ABOUT);

  JsonValue about = run.dump("about"), main = run.dump("main");
  EXPECT_EQ(about["screen"].asInt(), 0);
  EXPECT_TRUE(panel(about, UI_ABOUT)["visible"].boolean);
  EXPECT_FALSE(panel(about, UI_MAIN)["visible"].boolean);
  EXPECT_TRUE(panel(main, UI_MAIN)["visible"].boolean);
  EXPECT_FALSE(panel(main, UI_ABOUT)["visible"].boolean);

  // Back on the main panel the hover is where it was; the cycle wraps both ways; Left and
  // Right step like Up and Down.
  EXPECT_EQ(mainHover(run.dump("up1")), CHILD_START);
  EXPECT_EQ(mainHover(run.dump("up2")), CHILD_QUIT);
  EXPECT_EQ(mainHover(run.dump("wrapped")), CHILD_START);
  EXPECT_EQ(mainHover(run.dump("right")), CHILD_ABOUT);
  EXPECT_EQ(mainHover(run.dump("left")), CHILD_START);
  // The mouse takes the hover back, and the keys go on from where it left it.
  EXPECT_EQ(mainHover(run.dump("mouse")), CHILD_QUIT);
  EXPECT_EQ(mainHover(run.dump("afterMouse")), CHILD_START);
}

TEST(GameReplay, AButtonHoveredByKeyLooksExactlyAsUnderTheMouse) {
  ReplayScript byKeys, byMouse, untouched;
  byKeys.passes(2).tap("DOWN").tap("DOWN").passes(1).screenshot("shot");
  byMouse.passes(2).line(MOUSE_ON_ABOUT).passes(3).screenshot("shot");
  untouched.passes(5).screenshot("shot");
  const std::string keys = runReplay(byKeys).fileBytes("shot.ppm");
  const std::string mouse = runReplay(byMouse).fileBytes("shot.ppm");
  const std::string none = runReplay(untouched).fileBytes("shot.ppm");
  ASSERT_FALSE(keys.empty());
  EXPECT_TRUE(keys == mouse) << "the key's hover differs from the mouse's";
  EXPECT_FALSE(keys == none) << "the hover shows nothing";
}

TEST(GameReplay, ReturnOrSpaceWithNothingHoveredClicksStart) {
  for (const char* key : {"RETURN", "SPACE"}) {
    ReplayScript s;
    s.passes(2).tap(key).dump("started");
    JsonValue started = runReplay(s).dump("started");
    EXPECT_EQ(started["screen"].asInt(), 255) << key;
    EXPECT_EQ(started["playState"].asInt(), 0) << key;
    EXPECT_EQ(started["level"].asInt(), 0) << key;
    EXPECT_FALSE(panel(started, UI_MAIN)["visible"].boolean) << key;
  }
}

TEST(GameReplay, ReturnOrASecondEscapeOnThePausePanelResumes) {
  ReplayScript s = startAndPlay();
  s.tap("ESCAPE").passes(1).dump("paused1").tap("RETURN").passes(1).dump("resumed1");
  s.tap("ESCAPE").passes(1).dump("paused2").tap("ESCAPE").passes(1).dump("resumed2");
  s.passes(5).dump("later");
  GameRun run = runReplay(s);
  for (const char* name : {"paused1", "paused2"}) {
    JsonValue d = run.dump(name);
    EXPECT_EQ(d["playState"].asInt(), 2) << name;
    EXPECT_EQ(d["screen"].asInt(), 0) << name;
    EXPECT_TRUE(panel(d, UI_PAUSE)["visible"].boolean) << name;
  }
  for (const char* name : {"resumed1", "resumed2", "later"}) {
    JsonValue d = run.dump(name);
    EXPECT_EQ(d["playState"].asInt(), 1) << name;
    EXPECT_EQ(d["screen"].asInt(), 255) << name;
    EXPECT_FALSE(panel(d, UI_PAUSE)["visible"].boolean) << name;
    EXPECT_EQ(d["lives"].asInt(), 4) << name;  // resumed, not restarted
  }
}

// ---------------------------------------------------------------------------------------------
// The window: a portrait client area is made square, F11 switches full screen both ways.
// ---------------------------------------------------------------------------------------------
TEST(GameReplay, PortraitWindowIsMadeSquareAndF11TogglesFullScreen) {
  ReplayScript s;
  s.passes(2).dump("start");
  s.line("resize 600 800").passes(2).dump("portrait");
  s.line("resize 1000 500").passes(1).dump("wide");
  s.tap("F11").passes(1).dump("full").tap("F11").passes(1).dump("windowed");
  GameRun run = runReplay(s);

  JsonValue portrait = run.dump("portrait"), wide = run.dump("wide");
  EXPECT_EQ(portrait["client"][0].asInt(), 800);
  EXPECT_EQ(portrait["client"][1].asInt(), 800);
  EXPECT_EQ(portrait["view"][0].asFloat(), 2.0f);
  EXPECT_EQ(portrait["view"][1].asFloat(), 28.0f);
  EXPECT_NEAR(wide["view"][0].asFloat(), -11.0f, 1e-4);
  EXPECT_NEAR(wide["view"][1].asFloat(), 41.0f, 1e-4);
  EXPECT_EQ(run.dump("start")["fullscreen"].asInt(), 0);
  EXPECT_EQ(run.dump("full")["fullscreen"].asInt(), 1);
  EXPECT_EQ(run.dump("windowed")["fullscreen"].asInt(), 0);
}

// ---------------------------------------------------------------------------------------------
// Determinism: the same script gives the same game, frame for frame, and the same sound, however
// busy the machine is: sound is mixed on the virtual clock, not on the wall clock.
// ---------------------------------------------------------------------------------------------
namespace {
// One spinning process per core, ended by its PID.
class CpuHog {
 public:
  CpuHog() {
    long cores = sysconf(_SC_NPROCESSORS_ONLN);
    for (long i = 0; i < (cores > 0 ? cores : 2); ++i) {
      pid_t pid = fork();
      if (pid == 0) {
        for (;;) asm volatile("");
      }
      if (pid > 0) pids_.push_back(pid);
    }
  }
  ~CpuHog() {
    for (pid_t pid : pids_) kill(pid, SIGKILL);
    for (pid_t pid : pids_) waitpid(pid, nullptr, 0);
  }
  CpuHog(const CpuHog&) = delete;
  CpuHog& operator=(const CpuHog&) = delete;

 private:
  std::vector<pid_t> pids_;
};
}  // namespace

TEST(GameReplay, SameScriptGivesIdenticalDumpsScreenshotsAndSoundUnderLoad) {
  constexpr int DUMPS = 12;  // 2.5 s apart: 30 s of play, the music's intro and a loop processed
  ReplayScript s;
  s.line("record $OUT/sound.wav");
  s.passes(1).tap("F5").passes(INTRO_PASSES).dump("intro");
  for (int i = 0; i < DUMPS; ++i) {
    s.hold(i % 3 == 0 ? "LEFT" : (i % 3 == 1 ? "UP" : "RIGHT"), 20).tap("SPACE").passes(229);
    s.dump("dump" + std::to_string(i));
    if (i % 4 == 3) s.screenshot("shot" + std::to_string(i / 4));
  }
  GameRun quiet = runReplay(s);
  GameRun loaded = [&] {
    CpuHog hog;
    return runReplay(s);
  }();
  for (int i = -1; i < DUMPS; ++i) {
    const std::string name = (i < 0 ? "intro" : "dump" + std::to_string(i)) + ".json";
    const std::string a = quiet.fileBytes(name);
    EXPECT_FALSE(a.empty()) << name;
    EXPECT_TRUE(a == loaded.fileBytes(name)) << name << " differs";
  }
  for (int i = 0; i < DUMPS / 4; ++i) {
    const std::string name = "shot" + std::to_string(i) + ".ppm";
    const std::string a = quiet.fileBytes(name);
    EXPECT_FALSE(a.empty()) << name;
    EXPECT_TRUE(a == loaded.fileBytes(name)) << name << " differs";
  }
  const std::string sound = quiet.fileBytes("sound.wav");
  EXPECT_GT(sound.size(), 44u);
  EXPECT_TRUE(sound == loaded.fileBytes("sound.wav")) << "the recordings differ";

  // The run did something worth comparing: shots, explosions, the music moving through its
  // queue: the intro is processed 3.64 s after F5 (dump 0 is at 4.6 s), the first loop 14.5 s
  // later (dump 5 is at 17.1 s, dump 6 at 19.6 s).
  JsonValue last = quiet.dumpAt(DUMPS - 1);
  EXPECT_GE(soundsPlayed(last, "ka_shoot.wav"), 1);
  EXPECT_GT(last["effects"]["count"].asInt(), 0);
  const int processed[][2] = {{0, 1}, {5, 1}, {6, 2}, {DUMPS - 1, 2}};
  EXPECT_EQ(quiet.dump("intro")["music"]["processed"].asInt(), 0);
  for (const auto& [dump, expected] : processed)
    EXPECT_EQ(quiet.dumpAt(dump)["music"]["processed"].asInt(), expected) << "dump " << dump;
}
