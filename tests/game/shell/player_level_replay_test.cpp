// A player's level in the real game: ironflag-replay --level plays it through its three stages
// to the victory panel, the same level from ImageMagick's BMP flavours plays exactly like it in
// the game's own format, and a file that cannot be played is refused before a window opens. The
// Levels menu lists the levels folder, and a demo carries that menu to any other machine.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/base64.h"
#include "game/world/level_files.h"
#include "tests/game/shell/replay_driver.h"

namespace {

constexpr int WIN = 7;  // the final panel's registry index
constexpr int kMapRows = 64;

// A whole map, top row first: steel under the side strips and along the top and bottom rows, a
// few bricks and blocks near the start, two generators for each stage in rows the stage before
// does not reach.
LevelPicture playableLevel() {
  LevelPicture rows(kMapRows, std::string(32, '.'));
  for (std::string& row : rows) row = "##" + std::string(26, '.') + "####";
  rows.front() = rows.back() = std::string(32, '#');
  auto at = [&](int x, int y) -> char& { return rows[kMapRows - 1 - y][x]; };
  for (int y : {8, 33, 45}) at(6, y) = at(24, y) = 'G';
  for (int x = 9; x < 14; ++x) at(x, 7) = 'B';
  at(20, 10) = at(21, 10) = '#';
  at(12, 12) = 'B';
  return rows;
}

void writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// The same picture as a plain-text PPM, open ground in many colours (so that a palette needs 8
// bits), for ImageMagick to turn into BMPs.
void writePpm(const std::string& path, const LevelPicture& rows) {
  std::ofstream out(path);
  out << "P3\n32 " << rows.size() << "\n255\n";
  for (size_t i = 0; i < rows.size(); ++i) {
    for (int x = 0; x < 32; ++x) {
      switch (rows[i][x]) {
        case '#':
          out << "255 0 0\n";
          break;
        case 'B':
          out << "0 0 0\n";
          break;
        case 'G':
          out << "0 0 255\n";
          break;
        default:
          out << 40 + x * 6 << " " << 100 + i << " " << 200 << "\n";
      }
    }
  }
}

uint32_t little(const std::string& bytes, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

bool run(const std::string& command) {
  const int status = std::system(command.c_str());
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

ReplayScript playAWhile() {
  ReplayScript s;
  s.line("step 25").passes(1).tap("F5").line("run 2050");
  s.hold("UP", 16).tap("SPACE").passes(24).hold("RIGHT", 12).tap("SPACE").passes(32);
  s.dump("play");
  return s;
}

class PlayerLevelReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = ::testing::TempDir() + "ironflag-player-level-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    own = folder + "/own.bmp";
    writeFile(own, levelImage(playableLevel()));
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::string folder, own;
};

TEST_F(PlayerLevelReplay, ImageMagickFlavoursPlayLikeTheGamesOwnFormat) {
  const std::string ppm = folder + "/level.ppm";
  writePpm(ppm, playableLevel());
  const struct {
    const char* name;
    std::string source;
    const char* options;  // ImageMagick's, before the output
    uint32_t header;
    uint32_t bits;
  } flavours[] = {
      {"BMP2", ppm, "BMP2:", 12, 24},
      {"BMP3", ppm, "BMP3:", 40, 24},
      {"BMP", ppm, "BMP:", 124, 24},
      {"BMP with alpha", ppm, "-alpha on BMP:", 124, 32},
      {"BMP3 palette", ppm, "-type palette -compress none BMP3:", 40, 8},
      {"BMP palette of four", own, "-type palette BMP:", 124, 4},
      {"BMP2 palette of four", own, "-type palette BMP2:", 12, 4},
  };
  GameRun reference = runReplayWith(playAWhile(), {"--level", own}, {"ALSOFT_DRIVERS=null"});
  ASSERT_EQ(reference.process->status, 0) << reference.process->err;
  const JsonValue want = reference.dump("play");
  EXPECT_EQ(dumpCell(want, 20, 10), '#');
  ASSERT_EQ(want["map"].size(), size_t(kMapRows));

  for (const auto& f : flavours) {
    SCOPED_TRACE(f.name);
    const std::string bmp = folder + "/" + f.name + ".bmp";
    ASSERT_TRUE(run("convert " + f.source + " " + f.options + "'" + bmp + "'"));
    std::ifstream in(bmp, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(bytes.size(), 30u);
    EXPECT_EQ(little(bytes, 14, 4), f.header);
    EXPECT_EQ(little(bytes, f.header == 12 ? 24 : 28, 2), f.bits);

    GameRun flavour = runReplayWith(playAWhile(), {"--level", bmp}, {"ALSOFT_DRIVERS=null"});
    ASSERT_EQ(flavour.process->status, 0) << flavour.process->err;
    const JsonValue got = flavour.dump("play");
    for (size_t y = 0; y < 64; ++y) EXPECT_EQ(got["map"][y].text, want["map"][y].text) << y;
    ASSERT_EQ(got["objects"].size(), want["objects"].size());
    for (size_t i = 0; i < got["objects"].size(); ++i) {
      EXPECT_EQ(got["objects"][i]["kind"].asInt(), want["objects"][i]["kind"].asInt());
      EXPECT_EQ(got["objects"][i]["x"].asFloat(), want["objects"][i]["x"].asFloat());
      EXPECT_EQ(got["objects"][i]["y"].asFloat(), want["objects"][i]["y"].asFloat());
    }
  }
}

// The player's level is the whole game: its third stage cleared, the final panel follows; F5
// starts it again with four reserve tanks.
TEST_F(PlayerLevelReplay, ClearingTheThirdStageIsTheVictoryAndF5StartsItAgain) {
  ReplayScript s;
  s.line("step 25").passes(1).tap("F5").line("run 2050").dump("start");
  s.tap("F6").line("run 2050").tap("F6").line("run 2050").tap("F6").line("run 2100");
  s.dump("done").tap("F5").passes(1).dump("again");
  GameRun game = runReplayWith(s, {"--level", own}, {"ALSOFT_DRIVERS=null"});
  ASSERT_EQ(game.process->status, 0) << game.process->err;

  const JsonValue start = game.dump("start"), done = game.dump("done"), again = game.dump("again");
  EXPECT_EQ(dumpCell(start, 9, 7), 'B');
  EXPECT_EQ(dumpCell(start, 20, 10), '#');
  EXPECT_EQ(done["screen"].asInt(), 0);
  EXPECT_EQ(done["level"].asInt(), 0);
  EXPECT_TRUE(done["ui"]["elements"][WIN]["visible"].boolean);
  EXPECT_EQ(again["screen"].asInt(), 255);
  EXPECT_EQ(again["stage"].asInt(), 0);
  EXPECT_EQ(again["lives"].asInt(), 4);
  EXPECT_EQ(dumpCell(again, 9, 7), 'B');
}

// Refused before a window opens: without a display, a window would end the run with status 1.
TEST_F(PlayerLevelReplay, AFileThatCannotBePlayedIsRefusedWithStatusTwoBeforeAWindow) {
  LevelPicture open = playableLevel();
  open[60][31] = '.';  // map row 3 of the right column: the picture's row 60
  const std::string openColumn = folder + "/open.bmp";
  writeFile(openColumn, levelImage(open));
  const std::string rle = folder + "/rle.bmp";
  ASSERT_TRUE(run("convert " + own + " -type palette -compress RLE BMP3:" + rle));
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {folder + "/none.bmp", "cannot be opened: No such file or directory"},
      {rle, "RLE-compressed BMP; save it uncompressed"},
      {openColumn,
       "cell (31, 60) is open: the side strips (columns 0, 1 and 28 to 31) are not drawn in play "
       "and must block for good: steel, or bricks out of every shot's reach"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    GameRun refused = runReplayWith(ReplayScript().passes(1), {"--level", c.path}, {"DISPLAY"});
    EXPECT_EQ(refused.process->status, 2);
    EXPECT_EQ(refused.process->err, "ironflag-replay: " + c.path + ": " + c.reason + "\n");

    const std::string err = folder + "/err.txt";
    const int status = std::system(
        ("env -u DISPLAY " IRONFLAG_GAME_PATH " --level '" + c.path + "' 2>" + err).c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
    std::ifstream in(err);
    const std::string line((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(line, "ironflag: " + c.path + ": " + c.reason + "\n");
  }
}

// A FIFO or a device given as the level is refused at once by both programs, with one line,
// instead of waiting for a writer that never comes. The display is taken away, so that a
// program that got past the level would end on the missing window instead.
TEST_F(PlayerLevelReplay, AFifoOrADeviceAsTheLevelIsRefusedAtOnce) {
  std::vector<std::string> paths = {folder + "/fifo.bmp"};
  ASSERT_EQ(mkfifo(paths[0].c_str(), 0644), 0);
  if (mknod((folder + "/zero.bmp").c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0)
    paths.push_back(folder + "/zero.bmp");
  std::ofstream(folder + "/one.script") << "pass 1\n";
  const struct {
    const char* name;
    std::string command;
  } programs[] = {
      {"ironflag-replay", IRONFLAG_REPLAY_PATH " --level '%s' " + folder + "/one.script"},
      {"ironflag", IRONFLAG_GAME_PATH " --level '%s'"}};
  for (const std::string& path : paths) {
    for (const auto& program : programs) {
      SCOPED_TRACE(std::string(program.name) + " " + path);
      std::string command = program.command;
      command.replace(command.find("%s"), 2, path);
      const std::string err = folder + "/err.txt";
      const int status =
          std::system(("env -u DISPLAY timeout 10 " + command + " 2>" + err).c_str());
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 2) << "124: it waited on the file";
      std::ifstream in(err);
      const std::string line((std::istreambuf_iterator<char>(in)), {});
      EXPECT_EQ(line, std::string(program.name) + ": " + path +
                          ": cannot be opened: not a regular file\n");
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The levels folder in the game's menus.
// ---------------------------------------------------------------------------------------------
constexpr int MAIN = 3, LEVELS = 4;  // registry indices of the main menu and the levels panel

// The main panel's children after its placeholder: class, text, x, y, visible.
std::vector<std::string> mainMenuButtons(const JsonValue& dump) {
  std::vector<std::string> buttons;
  const JsonValue& children = dump["ui"]["elements"][MAIN]["children"];
  for (size_t i = 1; i < children.size(); ++i) {
    const JsonValue& e = children[i];
    buttons.push_back(e["class"].text + " " + e["text"].text + " " +
                      std::to_string(e["x"].asInt()) + "," + std::to_string(e["y"].asInt()) +
                      (e["visible"].boolean ? "" : " hidden"));
  }
  return buttons;
}

class LevelsMenuReplay : public PlayerLevelReplay {
 protected:
  // A run on the main menu at 800 x 600 with XDG_DATA_HOME at data (its levels folder is
  // data/ironflag/levels).
  GameRun runWithData(const ReplayScript& script, const std::string& data) {
    return runReplayWith(script, {}, {"ALSOFT_DRIVERS=null", "XDG_DATA_HOME=" + data});
  }
  std::string levelsIn(const std::string& data) {
    const std::string levels = data + "/ironflag/levels";
    std::filesystem::create_directories(levels);
    return levels;
  }
};

// Without a level of the player's, the main menu is what it always was: the same four children
// in the same places, and the same picture, whether the folder is missing, empty or holds no
// .bmp.
TEST_F(LevelsMenuReplay, WithoutALevelTheMainMenuIsTheUsualOne) {
  ReplayScript s;
  s.line("resize 800 600").passes(2).dump("menu").screenshot("menu");
  const std::vector<std::string> usual = {
      "zoImageButton Start 231,205", "zoImageButton About 231,141", "zoImageButton Quit 231,77",
      "zoImageButton LOGO 167,269"};
  const std::string empty = folder + "/empty", notes = folder + "/notes";
  levelsIn(empty);
  writeFile(levelsIn(notes) + "/readme.txt", {'h', 'i'});
  std::filesystem::create_directories(levelsIn(notes) + "/folder.bmp");  // a folder, not a level
  std::string picture;
  for (const std::string& data : {folder + "/none", empty, notes}) {
    SCOPED_TRACE(data);
    GameRun run = runWithData(s, data);
    ASSERT_EQ(run.process->status, 0) << run.process->err;
    EXPECT_EQ(mainMenuButtons(run.dump("menu")), usual);
    const std::string shot = run.fileBytes("menu.ppm");
    if (picture.empty()) picture = shot;
    EXPECT_TRUE(!shot.empty() && shot == picture);
  }
}

// And it is the README's picture of it, which scripts/screenshots takes with the mouse on Start
// and the folder empty: the same pixels, PNG byte for PNG byte.
TEST_F(LevelsMenuReplay, WithoutALevelTheMainMenuIsTheReadmesPicture) {
  ReplayScript s;
  s.line("resize 800 600").line("run 1500").line("mousemove 399 333").passes(2);
  s.screenshot("main-menu");
  const std::string empty = folder + "/empty";
  levelsIn(empty);
  for (const std::string& data : {folder + "/none", empty}) {
    SCOPED_TRACE(data);
    GameRun menu = runWithData(s, data);
    ASSERT_EQ(menu.process->status, 0) << menu.process->err;
    const std::string png = folder + "/main-menu.png";
    ASSERT_TRUE(run("python3 " IRONFLAG_SOURCE_DIR "/scripts/lib/ppm_to_png.py " + menu.folder +
                    "/main-menu.ppm " + png));
    std::ifstream ours(png, std::ios::binary),
        readme(IRONFLAG_SOURCE_DIR "/docs/main-menu.png", std::ios::binary);
    const std::string a((std::istreambuf_iterator<char>(ours)), {});
    const std::string b((std::istreambuf_iterator<char>(readme)), {});
    EXPECT_TRUE(!a.empty() && a == b) << "run scripts/screenshots when the look changes";
  }
}

// With levels in the folder: Levels under Start (the column 32 pixels higher), reached by the
// arrow keys like the others; its panel lists the levels by name with the first failed check
// beside one the game will not play; choosing one plays it to the victory panel.
TEST_F(LevelsMenuReplay, LevelsFromTheFolderAreListedAndChosenOnePlaysToVictory) {
  const std::string data = folder + "/data", levels = levelsIn(data);
  writeFile(levels + "/b-mine.bmp", levelImage(playableLevel()));
  LevelPicture broken = playableLevel();
  broken[10][1] = '.';
  writeFile(levels + "/a-broken.bmp", levelImage(broken));
  writeFile(levels + "/c-notes.txt", {'x'});

  ReplayScript s;
  s.line("resize 800 600").passes(2).dump("menu");
  s.tap("DOWN").tap("DOWN").dump("highlight").tap("RETURN").passes(1).dump("list");
  s.tap("DOWN").dump("chosen").tap("RETURN").line("run 2050").dump("playing");
  s.tap("F6").line("run 2050").tap("F6").line("run 2050").tap("F6").line("run 2100");
  s.dump("done");
  GameRun run = runWithData(s, data);
  ASSERT_EQ(run.process->status, 0) << run.process->err;

  EXPECT_EQ(mainMenuButtons(run.dump("menu")),
            (std::vector<std::string>{"zoImageButton Start 231,237", "zoImageButton About 231,109",
                                      "zoImageButton Quit 231,45", "zoImageButton LOGO 167,301",
                                      "zoImageButton Levels 231,173"}));
  const JsonValue highlight = run.dump("highlight");
  const JsonValue& levelsButton = highlight["ui"]["elements"][MAIN]["children"][5];
  EXPECT_TRUE(levelsButton["hovered"].boolean);  // Start, then Levels

  const JsonValue list = run.dump("list");
  EXPECT_TRUE(list["ui"]["elements"][LEVELS]["visible"].boolean);
  std::vector<std::string> shown;
  for (const JsonValue& e : list["ui"]["elements"][LEVELS]["children"].items)
    if (e["visible"].boolean && !e["text"].text.empty())
      shown.push_back(e["class"].text + " " + e["text"].text);
  ASSERT_GE(shown.size(), 5u);
  EXPECT_EQ(shown[0], "zoLabel Your levels");
  EXPECT_EQ(shown[1], "zoLabel a-broken.bmp");
  EXPECT_EQ(shown[2].rfind("zoLabel cell (1, 10) is open", 0), 0u) << shown[2];
  EXPECT_EQ(shown[3], "zoButton b-mine.bmp");
  EXPECT_EQ(shown.back(), "zoImageButton Back");

  const JsonValue playing = run.dump("playing");
  EXPECT_EQ(playing["screen"].asInt(), 255);
  EXPECT_EQ(dumpCell(playing, 20, 10), '#');  // the player's level, not the shipped one
  const JsonValue done = run.dump("done");
  EXPECT_EQ(done["screen"].asInt(), 0);
  EXPECT_TRUE(done["ui"]["elements"][WIN]["visible"].boolean);
}

// ---------------------------------------------------------------------------------------------
// A demo of a level chosen from the Levels menu plays on any machine.
// ---------------------------------------------------------------------------------------------
// The lines a recording writes for the menu that lists folder: whether the main menu offers it,
// then each listed level with its reason, as base64.
std::string levelsMenuLines(bool button, const std::string& folder) {
  static kaLevelList list;
  list.count = 0;
  if (!folder.empty()) listLevels(folder.c_str(), list);
  auto token = [](const char* text) { return text[0] ? encodeBase64(text) : std::string("-"); };
  std::string lines =
      "levelsmenu " + std::string(button ? "1 " : "0 ") + std::to_string(list.count) + "\n";
  for (int i = 0; i < list.count; ++i)
    lines +=
        "levelentry " + token(list.entries[i].name) + " " + token(list.entries[i].problem) + "\n";
  return lines;
}

// Main menu, Levels (down twice, Return), the first playable level (down, Return), a while of
// play. The game says what it saw at four points: where the script has CHECKn.
const char* const kMenuGame[] = {
    "resize 800 600", "START",         "pass 2",       "CHECK0",       "keydown DOWN",   "pass 1",
    "keyup DOWN",     "pass 1",        "keydown DOWN", "pass 1",       "keyup DOWN",     "pass 1",
    "keydown RETURN", "LIST",          "pass 1",       "keyup RETURN", "pass 2",         "CHECK1",
    "keydown DOWN",   "pass 1",        "keyup DOWN",   "pass 1",       "keydown RETURN", "LEVEL",
    "pass 1",         "keyup RETURN",  "run 2050",     "CHECK2",       "keydown UP",     "pass 16",
    "keyup UP",       "keydown SPACE", "pass 1",       "keyup SPACE",  "pass 24",        "CHECK3"};

// The game as a script (markers replaced by fill) or as a demo.
ReplayScript menuGame(const std::function<std::string(const std::string&)>& fill) {
  ReplayScript s;
  for (const char* line : kMenuGame) {
    const std::string text = fill(line);
    if (!text.empty()) s.line(text.back() == '\n' ? text.substr(0, text.size() - 1) : text);
  }
  return s;
}

// Recorded where the folder holds a refused and a playable level, replayed where it is empty
// or holds other levels: every check passes, since the menu and the chosen level's bytes come
// from the demo. Without its menu lines the demo shows no Levels button and parts at once.
TEST_F(LevelsMenuReplay, ADemoOfALevelChosenFromTheMenuPlaysWhateverTheFolderHolds) {
  const std::string data = folder + "/data", levels = levelsIn(data);
  const std::vector<unsigned char> mine = levelImage(playableLevel());
  writeFile(levels + "/b-mine.bmp", mine);
  LevelPicture broken = playableLevel();
  broken[10][1] = '.';
  writeFile(levels + "/a-broken.bmp", levelImage(broken));

  // The game on this folder's own menu: what it saw.
  GameRun live = runWithData(
      menuGame([](const std::string& line) {
        if (line.rfind("CHECK", 0) == 0) return "dump $OUT/" + line + ".json";
        return line == "START" || line == "LIST" || line == "LEVEL" ? std::string() : line;
      }),
      data);
  ASSERT_EQ(live.process->status, 0) << live.process->err;
  EXPECT_EQ(live.dump("CHECK2")["screen"].asInt(), 255);
  EXPECT_EQ(dumpCell(live.dump("CHECK2"), 20, 10), '#');  // the player's level in play

  std::string level = "level b-mine.bmp\n";
  const std::string bytes(mine.begin(), mine.end());
  level += "leveldata " + encodeBase64(bytes) + "\n";
  auto demo = [&](bool withMenu) {
    return menuGame([&](const std::string& line) -> std::string {
      if (line.rfind("CHECK", 0) == 0) return "checkhash " + live.dump(line)["hash"].text;
      if (line == "START")
        return withMenu ? levelsMenuLines(true, "") : std::string("# no levels menu");
      if (line == "LIST") return withMenu ? levelsMenuLines(true, levels) : std::string();
      if (line == "LEVEL") return level;
      return line;
    });
  };
  auto asDemo = [](const ReplayScript& s) {
    ReplayScript d;
    d.line("# ironflag demo, recorded by ironflag test on a folder of two levels");
    d.line(s.text().substr(0, s.text().size() - 1));
    return d;
  };
  const ReplayScript carried = asDemo(demo(true));
  ASSERT_NE(carried.text().find("\nlevelentry "), std::string::npos);

  const std::string empty = folder + "/empty", other = folder + "/other";
  levelsIn(empty);
  writeFile(levelsIn(other) + "/0-other.bmp", levelImage(broken));
  LevelPicture second = playableLevel();
  second[20][12] = 'B';
  writeFile(levelsIn(other) + "/1-second.bmp", levelImage(second));
  for (const std::string& where : {folder + "/none", empty, other, data}) {
    SCOPED_TRACE(where);
    GameRun run = runWithData(carried, where);
    EXPECT_EQ(run.process->status, 0) << run.process->err;
    EXPECT_EQ(run.process->err, "");
  }
  GameRun bare = runWithData(asDemo(demo(false)), data);
  EXPECT_EQ(bare.process->status, 1);
  EXPECT_NE(bare.process->err.find("demo diverges at pass 2 "), std::string::npos)
      << bare.process->err;
}

}  // namespace
