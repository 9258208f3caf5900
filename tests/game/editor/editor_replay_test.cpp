// The real level editor under ironflag-replay --editor: a script paints, mirrors, changes stage,
// undoes and saves; the saved file reads back as the editor showed it, and the game plays it
// with the same map and generators. Other sessions answer the question about unsaved changes,
// try to save over a file that is not a level, type a name in the window's 8-bit code, and
// press Play on a level the game would refuse.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/world/level_checks.h"
#include "tests/game/shell/replay_driver.h"

namespace {

constexpr int WINDOW_H = 480;  // the runner's window: 640 x 480

struct Point {
  int x, y;  // y from the bottom, as the toolkit counts
};

// Where the editor's widgets are, read from the dump of a run that only starts it: the centre of
// every element by "panel/text", and the map grid's cells.
struct Layout {
  std::map<std::string, Point> centres;
  int cellsX = 0, cellsY = 0, cellSize = 0;

  Point operator[](const std::string& name) const {
    auto found = centres.find(name);
    EXPECT_NE(found, centres.end()) << name;
    return found == centres.end() ? Point{0, 0} : found->second;
  }
  // The centre of map cell (x, y) with the stage's rows shown from bottomRow.
  Point cell(int x, int y, int bottomRow) const {
    return {cellsX + x * cellSize + cellSize / 2,
            cellsY + (y - bottomRow) * cellSize + cellSize / 2};
  }
};

void collect(const JsonValue& e, const std::string& panel, int ox, int oy, Layout& layout) {
  const int x = ox + e["x"].asInt(), y = oy + e["y"].asInt();
  if (e["class"].text == "kaMapGrid") {
    layout.cellsX = x + e["cellsX"].asInt();
    layout.cellsY = y + e["cellsY"].asInt();
    layout.cellSize = e["cellSize"].asInt();
  }
  if (!e["text"].text.empty() && !panel.empty())
    layout.centres[panel + "/" + e["text"].text] = {x + e["width"].asInt() / 2,
                                                    y + e["height"].asInt() / 2};
  if (!e.has("children")) return;
  for (const JsonValue& child : e["children"].items)
    collect(child, panel.empty() ? e["text"].text : panel, x, y, layout);
}

const Layout& layout() {
  static const Layout found = [] {
    ReplayScript s;
    s.passes(2).dump("start");
    GameRun run = runReplayWith(s, {"--editor"}, {"ALSOFT_DRIVERS=null", "XDG_DATA_HOME=$OUT/d"});
    Layout l;
    const JsonValue start = run.dump("start");
    for (const JsonValue& e : start["ui"]["elements"].items) collect(e, "", 0, 0, l);
    return l;
  }();
  return found;
}

std::string at(Point p) {
  return std::to_string(p.x) + " " + std::to_string(WINDOW_H - p.y);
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

ReplayScript& ctrl(ReplayScript& s, const std::string& key) {
  return s.line("keydown 0x11").tap(key).line("keyup 0x11").passes(1);
}

// Clicks the name field, empties it and types name (bytes in the window's 8-bit code).
ReplayScript& typeName(ReplayScript& s, const std::string& name) {
  click(s, layout()["Level/" + std::string("level.bmp")]).tap("END");
  for (int i = 0; i < 40; ++i) s.tap("BACK");
  for (unsigned char c : name) s.line("char " + std::to_string(c));
  return s.passes(1);
}

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// A folder of the test's own for $XDG_DATA_HOME, made before a run.
struct DataFolder {
  std::string path = ::testing::TempDir() + "ironflag-editor-data-" + std::to_string(getpid());
  std::string levels = path + "/ironflag/levels";
  DataFolder() {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(levels);
  }
  ~DataFolder() { std::filesystem::remove_all(path); }
};

TEST(EditorReplay, PaintMirrorUndoSaveAndTheGamePlaysWhatTheEditorShowed) {
  const Layout& l = layout();
  ASSERT_GT(l.cellSize, 0);
  ReplayScript s;
  s.passes(2).dump("start");
  click(s, l["Level/generator"]);
  click(s, l["Level/Mirror"]);
  for (int stage = 0; stage < 3; ++stage) {
    click(s, l["Level/Stage " + std::to_string(stage + 1)]);
    // Rows 8, 33 and 45: the stage before cannot reach them. Mirrored onto column 25.
    click(s, l.cell(6, stage == 0 ? 8 : 21 + 12 * stage, 12 * stage), "left");
  }
  click(s, l["Level/Stage 1"]);
  click(s, l["Level/Mirror"]);
  s.tap("3").dump("key3");
  s.tap("1");  // the brick, by its key
  drag(s, l.cell(3, 10, 0), l.cell(9, 13, 0)).dump("painted");
  drag(s, l.cell(20, 20, 0), l.cell(22, 20, 0)).dump("extra");
  ctrl(s, "Z").dump("undone");
  click(s, l.cell(3, 10, 0), "right");
  typeName(s, "mine");
  click(s, l["Level/Save"]).dump("saved");
  GameRun editor =
      runReplayWith(s, {"--editor"}, {"ALSOFT_DRIVERS=null", "XDG_DATA_HOME=$OUT/data"});
  ASSERT_EQ(editor.process->status, 0) << editor.process->err;

  EXPECT_EQ(editor.dump("key3")["editor"]["tile"].text, "generator");
  const JsonValue painted = editor.dump("painted")["editor"];
  EXPECT_EQ(painted["tile"].text, "brick");
  EXPECT_FALSE(painted["mirror"].boolean);
  EXPECT_TRUE(painted["unsaved"].boolean);
  EXPECT_EQ(painted["undoDepth"].asInt(), 4);  // three generators and the drag
  auto symbol = [](const JsonValue& e, int x, int y) { return e["map"][size_t(y)].text[x]; };
  // The drag from (3, 10) to (9, 13) paints a line of cells: one in each column, rising
  // steadily from end to end, and nothing else (the flag's bricks aside).
  int lastRow = 10, bricks = 0;
  for (int x = 2; x < 28; ++x) {
    for (int y = 5; y < 60; ++y) {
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

  const JsonValue savedDump = editor.dump("saved");
  const JsonValue saved = savedDump["editor"];
  EXPECT_EQ(saved["fileName"].text, "mine.bmp");  // ".bmp" added
  EXPECT_EQ(saved["path"].text, editor.folder + "/data/ironflag/levels/mine.bmp");
  EXPECT_EQ(saved["message"].text, "saved " + saved["path"].text);
  EXPECT_FALSE(saved["unsaved"].boolean);
  EXPECT_EQ(savedDump["title"].text, "mine.bmp - Ironflag Level Editor");
  EXPECT_EQ(editor.dump("painted")["title"].text, "*level.bmp - Ironflag Level Editor");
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

// New (Ctrl+N), Open (its button) and closing the window each ask first while strokes are
// unsaved; Cancel keeps everything, Discard goes on, Save saves and goes on.
TEST(EditorReplay, UnsavedStrokesAskBeforeNewOpenAndClose) {
  const Layout& l = layout();
  ReplayScript s;
  s.passes(2);
  click(s, l.cell(5, 8, 0));
  ctrl(s, "N").dump("askNew");
  click(s, l["Unsaved changes/Cancel"]).dump("cancelled");
  ctrl(s, "N");
  click(s, l["Unsaved changes/Discard"]).dump("discarded");
  click(s, l.cell(6, 8, 0));
  click(s, l["Level/Open"]).dump("askOpen");
  s.tap("ESCAPE").dump("escaped");
  s.line("close").passes(2).dump("askClose");
  click(s, l["Unsaved changes/Save"]);
  s.passes(2).dump("afterClose");  // not reached: the editor has closed
  GameRun run = runReplayWith(s, {"--editor"}, {"ALSOFT_DRIVERS=null", "XDG_DATA_HOME=$OUT/data"});
  ASSERT_EQ(run.process->status, 0) << run.process->err;
  auto symbol = [](const JsonValue& d, int x, int y) {
    return d["editor"]["map"][size_t(y)].text[x];
  };

  const JsonValue askNew = run.dump("askNew");
  EXPECT_EQ(askNew["editor"]["pending"].text, "new");
  const JsonValue& question = askNew["ui"]["elements"][size_t(askNew["ui"]["modal"].asInt())];
  EXPECT_EQ(question["text"].text, "Unsaved changes");
  EXPECT_TRUE(question["visible"].boolean);
  std::string asked;
  for (const JsonValue& child : question["children"].items)
    for (const JsonValue& line :
         child.has("lines") ? child["lines"].items : std::vector<JsonValue>{})
      asked += line.text + " ";
  EXPECT_NE(asked.find("Save them to level.bmp before starting a new level?"), std::string::npos)
      << asked;
  EXPECT_EQ(symbol(askNew, 5, 8), 'B');

  const JsonValue cancelled = run.dump("cancelled");
  EXPECT_EQ(cancelled["editor"]["pending"].text, "");
  EXPECT_EQ(cancelled["ui"]["modal"].asInt(), 0);
  EXPECT_EQ(symbol(cancelled, 5, 8), 'B');
  EXPECT_TRUE(cancelled["editor"]["unsaved"].boolean);

  const JsonValue discarded = run.dump("discarded");
  EXPECT_EQ(symbol(discarded, 5, 8), '.');
  EXPECT_FALSE(discarded["editor"]["unsaved"].boolean);

  EXPECT_EQ(run.dump("askOpen")["editor"]["pending"].text, "open");
  const JsonValue escaped = run.dump("escaped");
  EXPECT_EQ(escaped["editor"]["pending"].text, "");  // Escape is Cancel while asking
  EXPECT_EQ(symbol(escaped, 6, 8), 'B');

  const JsonValue askClose = run.dump("askClose");
  EXPECT_EQ(askClose["editor"]["pending"].text, "close");  // the window stayed open
  EXPECT_FALSE(std::filesystem::exists(run.folder + "/afterClose.json"));
  kaLevelPicture picture;
  kaLevelError error{};
  ASSERT_TRUE(
      readLevelBmpFile((run.folder + "/data/ironflag/levels/level.bmp").c_str(), picture, error))
      << error.text;
  EXPECT_EQ(picture.tiles[pictureIndex(6, 8)], TILE_BRICK);
}

// Save over a file that is not a level picture is refused and the file stays as it was; a name
// typed with a character beyond ASCII is saved in UTF-8; Play on a level that fails a check
// says so and neither saves nor starts anything.
TEST(EditorReplay, SaveKeepsOtherFilesNamesAreUtf8AndPlayRefusesAFailingLevel) {
  const Layout& l = layout();
  DataFolder data;
  const std::string notes = data.levels + "/notes.bmp";
  std::ofstream(notes) << "a shopping list, not a level\n";
  ReplayScript s;
  s.passes(2);
  click(s, l.cell(5, 8, 0));
  typeName(s, "notes.bmp");
  ctrl(s, "S").dump("refused");
  typeName(s, "caf\xE9");  // the window's code for "café"
  click(s, l["Level/Play"]).dump("play");
  click(s, l["Level/Save"]).dump("saved");
  // The script ends with a stroke unsaved: the runner's close request is turned down (the
  // editor asks), and the run still ends.
  click(s, l.cell(7, 9, 0));
  GameRun run =
      runReplayWith(s, {"--editor"}, {"ALSOFT_DRIVERS=null", "XDG_DATA_HOME=" + data.path});
  ASSERT_EQ(run.process->status, 0) << run.process->err;

  const JsonValue refused = run.dump("refused")["editor"];
  EXPECT_EQ(refused["message"].text,
            notes +
                " is not a level picture (not a BMP file); it is left as it was: save under "
                "another name");
  EXPECT_TRUE(refused["unsaved"].boolean);
  EXPECT_EQ(contents(notes), "a shopping list, not a level\n");
  // The whole message is in the notes, wrapped.
  std::string shown;
  std::function<void(const JsonValue&)> find = [&](const JsonValue& e) {
    if (e["class"].text == "kaTextLines" && e["text"].text == "notes")
      for (const JsonValue& line : e["lines"].items) shown += line.text + " ";
    if (e.has("children"))
      for (const JsonValue& c : e["children"].items) find(c);
  };
  const JsonValue refusedDump = run.dump("refused");
  for (const JsonValue& e : refusedDump["ui"]["elements"].items) find(e);
  EXPECT_NE(shown.find("save under another name"), std::string::npos) << shown;
  // A failed check and no room left for its line under the message: what does not fit is
  // counted.
  EXPECT_NE(shown.find("Checks: 1 problem and 1 more "), std::string::npos) << shown;

  const JsonValue play = run.dump("play")["editor"];
  EXPECT_NE(play["message"].text.find("Play: the level fails 1 check,"), std::string::npos)
      << play["message"].text;
  EXPECT_TRUE(play["unsaved"].boolean);  // Play saved nothing

  const JsonValue saved = run.dump("saved")["editor"];
  EXPECT_EQ(saved["fileName"].text, "caf\xC3\xA9.bmp");
  EXPECT_TRUE(std::filesystem::is_regular_file(data.levels + "/caf\xC3\xA9.bmp"))
      << saved["message"].text;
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
  const Layout& l = layout();
  ReplayScript s;
  s.passes(2);
  click(s, l["Level/generator"]);
  click(s, l["Level/Mirror"]);
  const int rows[3] = {8, 33, 45};  // each out of reach of the stage before
  for (int stage = 0; stage < 3; ++stage) {
    click(s, l["Level/Stage " + std::to_string(stage + 1)]);
    click(s, l.cell(6, rows[stage], 12 * stage));
  }
  click(s, l["Level/Save"]).dump("saved");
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
