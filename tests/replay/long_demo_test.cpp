// Demos of any length: a synthetic demo of three hours of play, and a script larger than any
// file bound, both read as they run. They run on the virtual clock in a small window of the
// offscreen driver, so that three hours take seconds.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/replay/replay_runner.h"

namespace {

// Mesa's EGL path, which only the offscreen driver takes, keeps a few allocations until exit in
// a module it has unloaded by then: the leak check is off (as for the driver's own test).
const std::vector<std::string> OFFSCREEN = {"DISPLAY", "SDL_VIDEODRIVER=offscreen",
                                            "ASAN_OPTIONS=detect_leaks=0"};

constexpr int HOURS = 3;
constexpr int SECONDS = HOURS * 3600;

// Three hours at a pass a second: each minute the level starts again and the player drives,
// fires and moves the mouse; a mark (dump, or checkhash later) at the end of every hour.
std::string threeHours(const std::vector<std::string>& marks) {
  std::string text = "# ironflag demo, made by the test\nsize 96 64\nstep 1000\n";
  for (int second = 0; second < SECONDS; ++second) {
    switch (second % 60) {
      case 0:
        text += "keydown F5\nkeyup F5\n";
        break;
      case 4:
        text += "keydown UP\nmousemove 20 30\n";
        break;
      case 6:
        text += "keyup UP\nkeydown SPACE\nkeyup SPACE\nkeydown LEFT\n";
        break;
      case 8:
        text += "keyup LEFT\nkeydown SPACE\nkeyup SPACE\nmousemove 70 10\n";
        break;
      default:
        break;
    }
    text += "pass 1\n";
    if ((second + 1) % 3600 == 0) text += marks[second / 3600] + "\n";
  }
  return text;
}

std::string hashOf(const std::string& dump) {
  std::string hash = jsonValue(dump, "hash");
  return hash.size() == 18 ? hash.substr(1, 16) : "";
}

TEST(LongDemo, ThreeHoursReplayOnTheVirtualClock) {
  ReplayRun dumped =
      ReplayRun::script(threeHours({"dump 1.json", "dump 2.json", "dump 3.json"}), OFFSCREEN);
  ASSERT_EQ(dumped.status, 0) << dumped.err;
  const std::string end = dumped.file("3.json");
  EXPECT_EQ(jsonValue(end, "passes"), std::to_string(SECONDS));
  EXPECT_EQ(jsonValue(end, "timeMs"), std::to_string((SECONDS - 1) * 1000));
  std::vector<std::string> checks;
  for (const char* file : {"1.json", "2.json", "3.json"}) {
    checks.push_back("checkhash " + hashOf(dumped.file(file)));
    ASSERT_NE(checks.back(), "checkhash ") << file;
  }
  EXPECT_NE(checks[0], checks[1]);
  // Every hour's check passes; one more at the very end, made wrong, is met three hours in.
  checks[2] += "\ncheckhash 0";
  ReplayRun checked = ReplayRun::script(threeHours(checks), OFFSCREEN);
  EXPECT_EQ(checked.status, 1);
  EXPECT_EQ(checked.err, "demo diverges at pass " + std::to_string(SECONDS) + " (" +
                             std::to_string(SECONDS - 1) + " s)\n");
}

// Larger than the bound of any file the game reads whole (64 MiB): read as it runs, it runs.
// The bulk is long comment lines, so that the test is of the bound and not of the checker's
// speed over millions of short lines (the three hours above are that).
TEST(LongDemo, AScriptLargerThanAnyFileBoundRuns) {
  ReplayRun run = ReplayRun::inNewFolder();
  {
    std::ofstream out(run.path("big.script"), std::ios::binary);
    out << "pass 1\n";
    const std::string comment = "# " + std::string(8190, 'x') + "\n";
    for (size_t written = 0; written < (66u << 20); written += comment.size() + 8) {
      out << comment << "step 20\n";
    }
    out << "pass 2\ndump end.json\n";
  }
  run.start(run.path("big.script"), OFFSCREEN);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(jsonValue(run.file("end.json"), "timeMs"), "30");  // 0, 10, then 20 ms on
  EXPECT_EQ(jsonValue(run.file("end.json"), "passes"), "3");
}

// No line is read without end: one longer than any script needs (4 MiB) is refused, naming it.
TEST(LongDemo, ALineBeyondAnyScriptsNeedIsRefused) {
  ReplayRun run = ReplayRun::inNewFolder();
  std::ofstream(run.path("long.script"), std::ios::binary)
      << "pass 1\ntype " << std::string(5u << 20, 'x') << "\npass 1\n";
  run.start(run.path("long.script"), OFFSCREEN);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, run.path("long.script") + ":2: line too long (over 4 MiB)\n");
}

}  // namespace
