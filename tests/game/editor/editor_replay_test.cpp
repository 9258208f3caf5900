// The real level editor under ironflag-replay --editor: a script paints, mirrors, changes stage,
// undoes and saves; the saved file reads back as the editor showed it, and the game plays it
// with the same map and generators.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/world/level_checks.h"
#include "tests/game/shell/replay_driver.h"

namespace {

// The editor's layout in its 640 x 480 window (y from the bottom): the grid's lower-left corner
// and cell size, and the centres of the side panel's widgets. The test checks the grid against
// the dump, so that a change of layout fails here first.
constexpr int WINDOW_H = 480;
constexpr int GRID_X = 14, GRID_Y = 14, CELL = 9;
struct Point {
  int x, y;
};
constexpr Point BRICK_TILE = {374, 420}, GENERATOR_TILE = {470, 420};
constexpr Point STAGE_BUTTON[3] = {{397, 352}, {489, 352}, {581, 352}};
constexpr Point MIRROR = {363, 301}, UNDO = {516, 300};
constexpr Point FILE_FIELD = {500, 274}, SAVE = {526, 248};

std::string at(Point p) {
  return std::to_string(p.x) + " " + std::to_string(WINDOW_H - p.y);
}

// The centre of map cell (x, y) with the stage's rows shown from bottomRow.
Point cell(int x, int y, int bottomRow) {
  return {GRID_X + x * CELL + CELL / 2, GRID_Y + (y - bottomRow) * CELL + CELL / 2};
}

ReplayScript& click(ReplayScript& s, Point p, const char* button = "left") {
  s.line("mousemove " + at(p)).passes(1);
  s.line(std::string("mousedown ") + button + " " + at(p)).passes(1);
  return s.line(std::string("mouseup ") + button + " " + at(p)).passes(1);
}

ReplayScript& drag(ReplayScript& s, Point from, Point to) {
  s.line("mousemove " + at(from)).passes(1).line("mousedown left " + at(from)).passes(1);
  s.line("mousemove " + at(to)).passes(1);
  return s.line("mouseup left " + at(to)).passes(1);
}

const JsonValue* findElement(const JsonValue& e, const std::string& cls) {
  if (e["class"].text == cls) return &e;
  for (const JsonValue& child : e["children"].items)
    if (const JsonValue* found = findElement(child, cls)) return found;
  return nullptr;
}

TEST(EditorReplay, PaintMirrorUndoSaveAndTheGamePlaysWhatTheEditorShowed) {
  ReplayScript s;
  s.passes(2).dump("start");
  click(s, GENERATOR_TILE);
  click(s, MIRROR);
  for (int stage = 0; stage < 3; ++stage) {
    click(s, STAGE_BUTTON[stage]);
    // Rows 8, 33 and 45: the stage before cannot reach them. Mirrored onto column 25.
    click(s, cell(6, stage == 0 ? 8 : 21 + 12 * stage, 12 * stage), "left");
  }
  click(s, STAGE_BUTTON[0]);
  click(s, MIRROR);
  click(s, BRICK_TILE);
  drag(s, cell(3, 10, 0), cell(9, 13, 0)).dump("painted");
  drag(s, cell(20, 20, 0), cell(22, 20, 0)).dump("extra");
  click(s, UNDO).dump("undone");
  click(s, cell(3, 10, 0), "right");
  click(s, FILE_FIELD).tap("END");
  for (int i = 0; i < 12; ++i) s.tap("BACK");
  s.line("type mine.bmp");
  click(s, SAVE).dump("saved");
  GameRun editor =
      runReplayWith(s, {"--editor"}, {"ALSOFT_DRIVERS=null", "XDG_DATA_HOME=$OUT/data"});
  ASSERT_EQ(editor.process->status, 0) << editor.process->err;

  const JsonValue start = editor.dump("start");
  const JsonValue* grid = findElement(start["ui"]["elements"][1], "kaMapGrid");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ((*grid)["width"].asInt() / 32, CELL);

  const JsonValue painted = editor.dump("painted")["editor"];
  EXPECT_EQ(painted["tile"].text, "brick");
  EXPECT_FALSE(painted["mirror"].boolean);
  EXPECT_EQ(painted["undoDepth"].asInt(), 4);  // three generators and the drag
  auto symbol = [](const JsonValue& e, int x, int y) { return e["map"][size_t(y)].text[x]; };
  // The drag from (3, 10) to (9, 13) paints a line of cells: one in each column, rising
  // steadily from end to end, and nothing else.
  int lastRow = 10, bricks = 0;
  for (int x = 0; x < 32; ++x) {
    if (x >= 13 && x <= 16) continue;  // the bricks round the flag come with the new frame
    for (int y = 1; y < 63; ++y) {
      if (symbol(painted, x, y) != 'B') continue;
      ++bricks;
      EXPECT_TRUE(x >= 3 && x <= 9 && y >= lastRow && y <= lastRow + 1) << x << ", " << y;
      lastRow = y;
    }
  }
  EXPECT_EQ(bricks, 7);
  EXPECT_EQ(symbol(painted, 3, 10), 'B');
  EXPECT_EQ(symbol(painted, 9, 13), 'B');
  ASSERT_EQ(painted["generators"].size(), 6u);
  EXPECT_EQ(editor.dump("extra")["editor"]["undoDepth"].asInt(), 5);
  EXPECT_EQ(symbol(editor.dump("extra")["editor"], 21, 20), 'B');

  const JsonValue undone = editor.dump("undone")["editor"];
  EXPECT_EQ(undone["undoDepth"].asInt(), 4);
  for (size_t y = 0; y < 64; ++y) EXPECT_EQ(undone["map"][y].text, painted["map"][y].text);

  const JsonValue saved = editor.dump("saved")["editor"];
  EXPECT_EQ(saved["fileName"].text, "mine.bmp");
  EXPECT_EQ(saved["path"].text, editor.folder + "/data/ironflag/levels/mine.bmp");
  EXPECT_EQ(saved["message"].text, "saved " + saved["path"].text);
  EXPECT_EQ(symbol(saved, 3, 10), '.');  // the right button cleared it
  EXPECT_EQ(saved["checks"].size(), 0u) << saved["checks"][0].text;
  const int want[6][2] = {{6, 8}, {25, 8}, {6, 33}, {25, 33}, {6, 45}, {25, 45}};
  for (int i = 0; i < 6; ++i) {
    bool found = false;
    for (const JsonValue& g : saved["generators"].items)
      found = found || (g[0].asInt() == want[i][0] && g[1].asInt() == want[i][1]);
    EXPECT_TRUE(found) << want[i][0] << ", " << want[i][1];
  }

  // The saved file, read back, and played.
  kaLevelPicture picture;
  kaLevelError error{};
  ASSERT_TRUE(readLevelBmpFile(saved["path"].text.c_str(), picture, error)) << error.text;
  EXPECT_EQ(picture.tiles[pictureIndex(25, 33)], TILE_GENERATOR);
  EXPECT_EQ(picture.tiles[pictureIndex(9, 13)], TILE_BRICK);

  // Played by its bare name from another folder (the game's run has one of its own), as the
  // README has it: the levels folder holds it.
  ReplayScript play;
  play.passes(1).tap("F5").passes(2).dump("level");
  GameRun game = runReplayWith(play, {"--level", "mine"},
                               {"ALSOFT_DRIVERS=null", "XDG_DATA_HOME=" + editor.folder + "/data"});
  ASSERT_EQ(game.process->status, 0) << game.process->err;
  const JsonValue level = game.dump("level");
  for (size_t y = 0; y < 64; ++y) EXPECT_EQ(level["map"][y].text, saved["map"][y].text) << y;
  int generators = 0;
  for (const JsonValue& o : level["objects"].items) {
    if (o["kind"].asInt() != 7) continue;
    ++generators;
    bool shown = false;
    for (const JsonValue& g : saved["generators"].items)
      shown = shown || (g[0].asFloat() == o["x"].asFloat() && g[1].asFloat() == o["y"].asFloat());
    EXPECT_TRUE(shown) << o["x"].asFloat() << ", " << o["y"].asFloat();
  }
  EXPECT_EQ(generators, 6);
}

// ---------------------------------------------------------------------------------------------
// The README's make, play, keep: its lines, run as a player runs them, each program by its
// scripted twin (the same application under ironflag-replay, with the same arguments), from a
// folder that is not the levels folder. The game's own line also runs as written, without a
// display: a level it finds and accepts gets as far as the window.
// ---------------------------------------------------------------------------------------------
std::vector<std::vector<std::string>> readmeWorkflow() {
  std::ifstream in(IRONFLAG_SOURCE_DIR "/README.md");
  std::string line;
  while (std::getline(in, line) && line != "Paint a level, play it, keep it:") {
  }
  std::vector<std::vector<std::string>> commands;
  while (std::getline(in, line)) {
    if (line.empty() && commands.empty()) continue;
    if (line.rfind("    ", 0) != 0) break;
    std::istringstream words(line.substr(0, line.find('#')));
    std::vector<std::string> command;
    for (std::string word; words >> word;) command.push_back(word);
    if (!command.empty()) commands.push_back(command);
  }
  return commands;
}

ReplayScript paintAPlayableLevelAndSave() {
  ReplayScript s;
  s.passes(2);
  click(s, GENERATOR_TILE);
  click(s, MIRROR);
  const int rows[3] = {8, 33, 45};  // each out of reach of the stage before
  for (int stage = 0; stage < 3; ++stage) {
    click(s, STAGE_BUTTON[stage]);
    click(s, cell(6, rows[stage], 12 * stage));
  }
  click(s, SAVE).dump("saved");
  return s;
}

ReplayScript playToVictory() {
  ReplayScript s;
  s.passes(1).tap("F5").line("run 2050").dump("playing");
  for (int stage = 0; stage < 3; ++stage) s.tap("F6").line("run 2100");
  return s.dump("done");
}

// From the main menu: Levels (under Start), the first level listed, played.
ReplayScript chooseFromTheLevelsMenu() {
  ReplayScript s;
  s.line("resize 800 600").passes(2).tap("DOWN").tap("DOWN").tap("RETURN").passes(1);
  return s.tap("DOWN").tap("RETURN").line("run 2050").dump("playing");
}

TEST(ReadmeWorkflow, PaintPlayAndKeepAsTheReadmeHasIt) {
  const auto commands = readmeWorkflow();
  ASSERT_EQ(commands.size(), 3u) << "the README's block of three lines";
  const std::string data = ::testing::TempDir() + "ironflag-readme-" + std::to_string(getpid());
  const std::vector<std::string> env = {"ALSOFT_DRIVERS=null", "XDG_DATA_HOME=" + data};
  std::vector<std::string> savedMap;
  for (const auto& command : commands) {
    const std::string program = command[0];
    const std::vector<std::string> args(command.begin() + 1, command.end());
    SCOPED_TRACE(program);
    if (program == "build/bin/ironflag-editor") {
      std::vector<std::string> options = {"--editor"};
      options.insert(options.end(), args.begin(), args.end());
      GameRun editor = runReplayWith(paintAPlayableLevelAndSave(), options, env);
      ASSERT_EQ(editor.process->status, 0) << editor.process->err;
      const JsonValue saved = editor.dump("saved")["editor"];
      EXPECT_EQ(saved["message"].text, "saved " + data + "/ironflag/levels/" + args.at(0));
      EXPECT_EQ(saved["checks"].size(), 0u) << saved["checks"][0].text;
      for (const JsonValue& row : saved["map"].items) savedMap.push_back(row.text);
    } else if (program == "build/bin/ironflag" && !args.empty()) {
      GameRun game = runReplayWith(playToVictory(), args, env);
      ASSERT_EQ(game.process->status, 0) << game.process->err;
      const JsonValue playing = game.dump("playing");
      ASSERT_EQ(playing["map"].size(), savedMap.size());
      for (size_t y = 0; y < savedMap.size(); ++y) EXPECT_EQ(playing["map"][y].text, savedMap[y]);
      EXPECT_TRUE(game.dump("done")["ui"]["elements"][7]["visible"].boolean);  // victory

      std::string line = "cd '" + ::testing::TempDir() + "' && env -u DISPLAY XDG_DATA_HOME='" +
                         data + "' " IRONFLAG_GAME_PATH;
      for (const std::string& arg : args) line += " '" + arg + "'";
      const int status = std::system((line + " >/dev/null 2>&1").c_str());
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1)
          << "found and accepted, then no display to open a window on";
    } else if (program == "build/bin/ironflag") {
      GameRun game = runReplayWith(chooseFromTheLevelsMenu(), {}, env);
      ASSERT_EQ(game.process->status, 0) << game.process->err;
      const JsonValue playing = game.dump("playing");
      EXPECT_EQ(playing["screen"].asInt(), 255);
      for (size_t y = 0; y < savedMap.size(); ++y) EXPECT_EQ(playing["map"][y].text, savedMap[y]);
    } else {
      ADD_FAILURE() << "a README line this test does not know how to run";
    }
  }
  std::filesystem::remove_all(data);
}

}  // namespace
