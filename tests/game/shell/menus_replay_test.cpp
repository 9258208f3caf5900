// The game played from its menus: the real ironflag-replay binary, driven with the mouse as a
// player uses it, in an 800 x 600 client area. The tests read the toolkit's `ui` dump key and
// compare screenshots with the pictures of the build's button sheet.
//
// Index
//   Where things are
//   Built in order and laid out
//   Hover pictures
//   Start, pause, resume, full screen
//   About, a slipped click, Quit
//   Levels completed up to the final panel
//   Game over and again
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "gfx/texture.h"
#include "tests/game/shell/replay_driver.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Where things are: centres in client pixels with y from the bottom, as the toolkit counts.
// ---------------------------------------------------------------------------------------------
constexpr int CLIENT_W = 800, CLIENT_H = 600;

struct Point {
  int x, y;
};
constexpr Point START = {399, 267};
constexpr Point ABOUT = {399, 203};
constexpr Point QUIT = {399, 139};
constexpr Point LOGO = {399, 395};
constexpr Point PANEL_BUTTON = {400, 236};  // back, again, credits and next share the place
constexpr Point RESUME = {400, 300};
constexpr Point FULLSCREEN = {128, 584};

// Registry indices, in the order the menus are created.
enum Top {
  PLACEHOLDER,
  DEBUG,
  FULLSCREEN_BUTTON,
  MAIN,
  LEVELS,
  ABOUT_PANEL,
  GAME_OVER,
  WIN,
  LEVEL_DONE,
  PAUSE,
  TOP_COUNT
};

constexpr int INTRO_PASSES = 205;   // 2000 ms at 10 ms a pass, and a little more
constexpr int ENDING_PASSES = 205;  // game over until the panel shows

ReplayScript& mouseTo(ReplayScript& s, Point p) {
  return s.line("mousemove " + std::to_string(p.x) + " " + std::to_string(CLIENT_H - p.y));
}

std::string at(Point p) {
  return std::to_string(p.x) + " " + std::to_string(CLIENT_H - p.y);
}

// Move there, press, release: one pass after each.
ReplayScript& click(ReplayScript& s, Point p) {
  mouseTo(s, p).passes(1);
  return s.line("mousedown left " + at(p)).passes(1).line("mouseup left " + at(p)).passes(1);
}

ReplayScript menuAt800x600() {
  ReplayScript s;
  s.line("resize " + std::to_string(CLIENT_W) + " " + std::to_string(CLIENT_H)).passes(2);
  return s;
}

const JsonValue& top(const JsonValue& dump, int index) {
  return dump["ui"]["elements"][index];
}

// The one visible panel among the seven menu panels, or -1.
int shownPanel(const JsonValue& dump) {
  int shown = -1;
  for (int i : {MAIN, LEVELS, ABOUT_PANEL, GAME_OVER, WIN, LEVEL_DONE, PAUSE}) {
    if (!top(dump, i)["visible"].boolean) continue;
    EXPECT_EQ(shown, -1) << "panels " << shown << " and " << i << " both visible";
    shown = i;
  }
  return shown;
}

// Level 0 for the flow: open ground, the flag unwalled beside the player's start, every enemy
// penned in the top strip so that nothing but the player touches the flag.
const LevelPicture kOpenGround = {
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
    "#..............................#",  // 13
    "#..............................#",  // 12
    "#..............................#",  // 11
    "#..............................#",  // 10
    "#..............................#",  // 9
    "#..............................#",  // 8
    "#..............................#",  // 7
    "#..............................#",  // 6
    "#..............................#",  // 5
    "#..............................#",  // 4
    "#..............................#",  // 3
    "#..............................#",  // 2
    "#..............................#",  // 1
    "################################",  // 0
};

// ---------------------------------------------------------------------------------------------
// Pictures of the build's sheets: rows from the bottom (v = 0), as the image buttons draw them.
// ---------------------------------------------------------------------------------------------
zoPixels readSheet(const std::string& name) {
  zoPixels pixels;
  std::ifstream in("../media/" + name, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(decodeTx2(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pixels))
      << name;
  return pixels;
}

// Mean difference between the screenshot's w x h pixels at (x0, y0) and the sheet's texels at
// (tx, ty), over the texels that are fully opaque (where nothing behind can show through).
double pictureDifference(const Screenshot& shot, int x0, int y0, const zoPixels& sheet, int tx,
                         int ty, int w, int h) {
  double sum = 0;
  int count = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* texel = &sheet.rgba[4 * ((ty + y) * sheet.side + tx + x)];
      if (texel[3] != 255) continue;
      const unsigned char* p = shot.at(x0 + x, y0 + y);
      for (int c = 0; c < 3; ++c) sum += std::abs(int(p[c]) - int(texel[c]));
      ++count;
    }
  EXPECT_GT(count, w * h / 2) << "the picture is mostly transparent";
  return count ? sum / (3.0 * count) : 1e9;
}

double regionDifference(const Screenshot& a, const Screenshot& b, int x0, int y0, int w, int h) {
  double sum = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x)
      for (int c = 0; c < 3; ++c) sum += std::abs(a.at(x, y)[c] - b.at(x, y)[c]);
  return sum / (3.0 * w * h);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Built in order and laid out: every element with its class, text, place and look at 800 x 600.
// ---------------------------------------------------------------------------------------------
TEST(MenusReplay, EveryElementInCreationOrderWithItsLayoutAt800x600) {
  ReplayScript s = menuAt800x600();
  s.dump("menu");
  s.line("resize 1000 500").passes(1).dump("wide");
  GameRun run = runReplay(s);
  JsonValue menu = run.dump("menu");
  ASSERT_EQ(menu["ui"]["elements"].size(), size_t(TOP_COUNT));

  struct Expected {
    const char* cls;
    const char* text;
    int x, y, width, height;
    bool visible;
    int tag;
  };
  // Top-level elements, and each panel's children after its placeholder (positions relative to
  // the panel).
  const Expected tops[TOP_COUNT] = {
      {"zoUIBase", "", 10, 10, 10, 10, true, 0},
      {"zoUIContainer", "", 590, 10, 200, 580, false, 0},
      {"zoImageButton", "[F11] Toggle Fullscreen", 0, 568, 256, 32, true, 0},
      {"zoUIContainer", "", 40, 30, 719, 539, true, 0},
      {"zoUIContainer", "", 200, 200, 400, 200, false, 0},
      {"zoUIContainer", "", 144, 180, 512, 240, false, 0},
      {"zoUIContainer", "", 144, 180, 512, 240, false, 0},
      {"zoUIContainer", "", 144, 180, 512, 240, false, 0},
      {"zoUIContainer", "", 144, 180, 512, 240, false, 0},
      {"zoUIContainer", "", 144, 180, 512, 240, false, 0},
  };
  const std::vector<Expected> children[TOP_COUNT] = {
      {},
      {{"zoProgressBar", "Button", 4, 4, 80, 20, true, 0},
       {"zoButton", "Button", 4, 40, 80, 20, true, 0}},
      {},
      {{"zoImageButton", "Start", 231, 205, 256, 64, true, 0},
       {"zoImageButton", "About", 231, 141, 256, 64, true, 0},
       {"zoImageButton", "Quit", 231, 77, 256, 64, true, 0},
       {"zoImageButton", "LOGO", 167, 269, 384, 192, true, 0}},
      {{"zoButton", "Level 0", 4, 4, 90, 40, true, 0},
       {"zoButton", "Level 1", 104, 4, 90, 40, true, 1},
       {"zoButton", "Level 2", 204, 4, 90, 40, true, 2}},
      {{"zoImageButton", "Back", 128, 24, 256, 64, true, 0},
       {"zoImageButton", "About", 0, 120, 512, 128, true, 0}},
      {{"zoImageButton", "Back", 128, 24, 256, 64, true, 0},
       {"zoImageButton", "im", 128, 120, 256, 64, true, 0}},
      {{"zoImageButton", "Back", 128, 24, 256, 64, true, 0},
       {"zoImageButton", "im", 0, 120, 512, 64, true, 0}},
      {{"zoImageButton", "Back", 128, 24, 256, 64, true, 0},
       {"zoImageButton", "im", 128, 120, 256, 64, true, 0}},
      {{"zoImageButton", "Back", 128, 88, 256, 64, true, 0}},
  };
  auto check = [](const JsonValue& e, const Expected& want) {
    EXPECT_EQ(e["class"].text, want.cls);
    EXPECT_EQ(e["text"].text, want.text);
    EXPECT_EQ(e["x"].asInt(), want.x);
    EXPECT_EQ(e["y"].asInt(), want.y);
    EXPECT_EQ(e["width"].asInt(), want.width);
    EXPECT_EQ(e["height"].asInt(), want.height);
    EXPECT_EQ(e["visible"].boolean, want.visible);
    EXPECT_EQ(e["tag"].asInt(), want.tag);
    EXPECT_EQ(e["font"].asInt(), 0);
    // Panels draw nothing themselves and image buttons only their picture.
    if (want.cls != std::string("zoButton")) {
      EXPECT_EQ(e["frameless"].asInt(), 1);
    }
  };
  for (int i = 0; i < TOP_COUNT; ++i) {
    SCOPED_TRACE("element " + std::to_string(i));
    const JsonValue& e = top(menu, i);
    EXPECT_EQ(e["id"].asInt(), i);
    check(e, tops[i]);
    if (tops[i].cls != std::string("zoUIContainer")) continue;
    const JsonValue& kids = e["children"];
    const size_t skip = 1;  // the placeholder
    ASSERT_EQ(kids.size(), skip + children[i].size());
    for (size_t k = 0; k < children[i].size(); ++k) {
      SCOPED_TRACE("child " + std::to_string(skip + k));
      check(kids[skip + k], children[i][k]);
    }
  }
  // The hidden slider: range 0 to 4 at 0, five snap positions.
  const JsonValue& slider = top(menu, DEBUG)["children"][1];
  EXPECT_EQ(slider["value"].asFloat(), 0.0f);
  EXPECT_EQ(slider["fraction"].asFloat(), 0.0f);
  EXPECT_EQ(slider["steps"].asInt(), 5);

  // Start's lower-left corner in the client area.
  EXPECT_EQ(top(menu, MAIN)["x"].asInt() + top(menu, MAIN)["children"][1]["x"].asInt(), 271);
  EXPECT_EQ(top(menu, MAIN)["y"].asInt() + top(menu, MAIN)["children"][1]["y"].asInt(), 235);

  // The full-screen button keeps to the top-left corner at another size.
  JsonValue wide = run.dump("wide");
  const JsonValue& button = top(wide, FULLSCREEN_BUTTON);
  EXPECT_EQ(button["x"].asInt(), 0);
  EXPECT_EQ(button["y"].asInt(), 500 - 32);

  // The root and the eight panels each announce themselves.
  size_t announced = 0;
  for (size_t at = run.process->out.find("UISet: Creating\n"); at != std::string::npos;
       at = run.process->out.find("UISet: Creating\n", at + 1))
    ++announced;
  EXPECT_EQ(announced, 9u);
}

// ---------------------------------------------------------------------------------------------
// Hover pictures: a button on the sheet shows the right half of the sheet while hovered; the
// logo looks the same hovered or not, and clicking it does nothing.
// ---------------------------------------------------------------------------------------------
TEST(MenusReplay, HoveredButtonShowsTheSheetsRightHalfAndTheLogoStaysTheSame) {
  ReplayScript s = menuAt800x600();
  s.screenshot("rest");
  mouseTo(s, START).passes(1).screenshot("start").dump("start");
  mouseTo(s, LOGO).passes(1).screenshot("logo").dump("logo");
  click(s, LOGO).dump("logoClicked");
  GameRun run = runReplay(s);

  const zoPixels buttons = readSheet("buttons.tx2");
  ASSERT_EQ(buttons.side, 512);
  Screenshot rest = readScreenshot(run.folder + "/rest.ppm");
  Screenshot hovered = readScreenshot(run.folder + "/start.ppm");
  Screenshot logo = readScreenshot(run.folder + "/logo.ppm");
  ASSERT_TRUE(rest.ok() && hovered.ok() && logo.ok());
  ASSERT_EQ(rest.width, CLIENT_W);

  // Start's picture: the sheet's rows 448..511, left half at rest, right half hovered.
  const double restNormal = pictureDifference(rest, 271, 235, buttons, 0, 448, 256, 64);
  const double restHover = pictureDifference(rest, 271, 235, buttons, 256, 448, 256, 64);
  const double hoverNormal = pictureDifference(hovered, 271, 235, buttons, 0, 448, 256, 64);
  const double hoverHover = pictureDifference(hovered, 271, 235, buttons, 256, 448, 256, 64);
  EXPECT_LT(restNormal, 2.0);
  EXPECT_LT(hoverHover, 2.0);
  EXPECT_GT(restHover, 10.0);
  EXPECT_GT(hoverNormal, 10.0);

  // The About button below stays at rest meanwhile: rows 256..319 of the sheet.
  EXPECT_LT(pictureDifference(hovered, 271, 171, buttons, 0, 256, 256, 64), 2.0);

  JsonValue start = run.dump("start"), hoveredLogo = run.dump("logo");
  EXPECT_TRUE(top(start, MAIN)["children"][1]["hovered"].boolean);
  EXPECT_TRUE(top(hoveredLogo, MAIN)["children"][4]["hovered"].boolean);
  EXPECT_FALSE(top(hoveredLogo, MAIN)["children"][1]["hovered"].boolean);
  // The logo's plate (its inner part, which no title square shows through) is unchanged.
  EXPECT_LT(regionDifference(rest, logo, 207 + 24, 299 + 24, 384 - 48, 192 - 48), 0.5);

  JsonValue clicked = run.dump("logoClicked");
  EXPECT_EQ(clicked["screen"].asInt(), 0);
  EXPECT_EQ(shownPanel(clicked), MAIN);
  EXPECT_EQ(clicked["music"]["state"].text, "initial");
}

// ---------------------------------------------------------------------------------------------
// Start, pause, resume, full screen: Start plays level 0; Escape brings the pause panel, whose
// button goes back to play; the full-screen button works on the field too.
// ---------------------------------------------------------------------------------------------
TEST(MenusReplay, StartPauseResumeAndTheFullScreenButtonWhilePlaying) {
  ReplayScript s = menuAt800x600();
  click(s, START).dump("started");
  s.passes(INTRO_PASSES).dump("playing").screenshot("playing");
  s.tap("ESCAPE").passes(1).dump("paused");
  click(s, RESUME).dump("resumed");
  click(s, FULLSCREEN).dump("full");
  click(s, FULLSCREEN).dump("windowed");
  GameRun run = runReplay(s);

  JsonValue started = run.dump("started"), playing = run.dump("playing");
  EXPECT_EQ(started["screen"].asInt(), 255);
  EXPECT_EQ(started["playState"].asInt(), 0);
  EXPECT_EQ(started["level"].asInt(), 0);
  EXPECT_EQ(started["lives"].asInt(), 4);
  EXPECT_EQ(shownPanel(started), -1);
  EXPECT_EQ(playing["playState"].asInt(), 1);
  EXPECT_TRUE(top(playing, FULLSCREEN_BUTTON)["visible"].boolean);

  // On the field the full-screen button still shows its picture at the top-left corner.
  const zoPixels buttons = readSheet("buttons.tx2");
  Screenshot field = readScreenshot(run.folder + "/playing.ppm");
  ASSERT_TRUE(field.ok());
  EXPECT_LT(pictureDifference(field, 0, 568, buttons, 0, 0, 256, 32), 2.0);

  JsonValue paused = run.dump("paused"), resumed = run.dump("resumed");
  EXPECT_EQ(paused["playState"].asInt(), 2);
  EXPECT_EQ(paused["screen"].asInt(), 0);
  EXPECT_EQ(shownPanel(paused), PAUSE);
  EXPECT_EQ(resumed["playState"].asInt(), 1);
  EXPECT_EQ(resumed["screen"].asInt(), 255);
  EXPECT_EQ(shownPanel(resumed), -1);

  EXPECT_EQ(run.dump("full")["fullscreen"].asInt(), 1);
  EXPECT_EQ(run.dump("windowed")["fullscreen"].asInt(), 0);
  EXPECT_EQ(run.dump("windowed")["playState"].asInt(), 1);  // the button did not pause the game
}

// ---------------------------------------------------------------------------------------------
// About, a slipped click, Quit: a press released over another button clicks nothing; About and
// Back switch panels; Quit ends the program with status 0 before the rest of the script.
// ---------------------------------------------------------------------------------------------
TEST(MenusReplay, PressReleasedElsewhereClicksNothingAboutGoesBackAndQuitEnds) {
  ReplayScript s = menuAt800x600();
  mouseTo(s, ABOUT).passes(1).line("mousedown left " + at(ABOUT)).passes(1);
  mouseTo(s, START).passes(1).line("mouseup left " + at(START)).passes(1).dump("slipped");
  click(s, ABOUT).dump("about").screenshot("about");
  click(s, PANEL_BUTTON).dump("back");
  click(s, QUIT);
  s.passes(5).dump("afterQuit");
  GameRun run = runReplay(s);

  JsonValue slipped = run.dump("slipped");
  EXPECT_EQ(slipped["screen"].asInt(), 0);
  EXPECT_EQ(shownPanel(slipped), MAIN);
  EXPECT_EQ(slipped["music"]["state"].text, "initial");  // no level started
  EXPECT_FALSE(top(slipped, MAIN)["children"][2]["pressed"].boolean);

  JsonValue about = run.dump("about"), back = run.dump("back");
  EXPECT_EQ(about["screen"].asInt(), 0);
  EXPECT_EQ(shownPanel(about), ABOUT_PANEL);
  EXPECT_EQ(shownPanel(back), MAIN);

  EXPECT_EQ(run.process->status, 0);
  EXPECT_FALSE(run.process->exists("afterQuit.json")) << "the script ran on after Quit";
}

// ---------------------------------------------------------------------------------------------
// Clicks reach only what the player sees and points at: a hidden panel's button under a still
// mouse, a button the arrow keys highlighted, a press dragged off its panel. Each dump shows the
// screen, the play state, the panel shown and the hover.
// ---------------------------------------------------------------------------------------------
// Press and release at p without moving the mouse there first.
ReplayScript& clickInPlace(ReplayScript& s, Point p) {
  return s.line("mousedown left " + at(p)).passes(1).line("mouseup left " + at(p)).passes(1);
}

bool hovered(const JsonValue& dump, int panel, int child = -1) {
  const JsonValue& e = child < 0 ? top(dump, panel) : top(dump, panel)["children"][child];
  return e["hovered"].boolean;
}

TEST(MenusReplay, AHiddenPanelsButtonUnderAStillMouseIsNeverClicked) {
  // Start, then the same place again in play.
  ReplayScript restart = menuAt800x600();
  click(restart, START).passes(INTRO_PASSES).dump("playing");
  clickInPlace(restart, START).dump("clickedAgain");
  GameRun first = runReplay(restart);
  JsonValue playing = first.dump("playing"), again = first.dump("clickedAgain");
  EXPECT_EQ(playing["playState"].asInt(), 1);
  EXPECT_EQ(again["screen"].asInt(), 255);
  EXPECT_EQ(again["playState"].asInt(), 1) << "the hidden Start restarted the level";
  EXPECT_EQ(shownPanel(again), -1);
  EXPECT_FALSE(hovered(again, MAIN) || hovered(again, MAIN, 1));
  EXPECT_EQ(again["ui"]["hover"].asInt(), 0);

  // Continue with the mouse, then the level completed: a click during the delay in the place of
  // the hidden Continue, and F6 on the pause panel, both lead on to the level-complete panel.
  ReplayScript delay = menuAt800x600();
  delay.line("step 25");
  click(delay, START).line("run 2050");
  delay.tap("ESCAPE").passes(1);
  click(delay, RESUME).dump("resumed");
  delay.tap("F6").line("run 2050").tap("F6").line("run 2050").tap("F6").passes(1);
  clickInPlace(delay, RESUME).dump("clickedInDelay");
  delay.line("run 2100").dump("levelDone");
  click(delay, PANEL_BUTTON).line("run 2050");  // level 1
  delay.tap("F6").line("run 2050").tap("F6").line("run 2050");
  delay.tap("ESCAPE").passes(1).tap("F6").passes(1).dump("completedPaused");
  click(delay, RESUME).dump("resumedCompleted").line("run 2100").dump("levelDoneAgain");
  GameRun second = runReplay(delay, &kOpenGround);
  EXPECT_EQ(second.dump("resumed")["playState"].asInt(), 1);
  JsonValue clicked = second.dump("clickedInDelay"), done = second.dump("levelDone");
  EXPECT_EQ(clicked["playState"].asInt(), 3) << "the hidden Continue resumed a finished level";
  EXPECT_EQ(clicked["screen"].asInt(), 255);
  EXPECT_EQ(shownPanel(clicked), -1);
  EXPECT_FALSE(hovered(clicked, PAUSE) || hovered(clicked, PAUSE, 1));
  EXPECT_EQ(done["screen"].asInt(), 0);
  EXPECT_EQ(shownPanel(done), LEVEL_DONE);
  EXPECT_EQ(done["level"].asInt(), 1);

  JsonValue completedPaused = second.dump("completedPaused");
  EXPECT_EQ(completedPaused["playState"].asInt(), 3);
  EXPECT_EQ(shownPanel(completedPaused), PAUSE);
  JsonValue resumed = second.dump("resumedCompleted"), doneAgain = second.dump("levelDoneAgain");
  EXPECT_EQ(resumed["playState"].asInt(), 3) << "Continue played on a completed level";
  EXPECT_EQ(resumed["screen"].asInt(), 255);
  EXPECT_EQ(shownPanel(doneAgain), LEVEL_DONE);
  EXPECT_EQ(doneAgain["level"].asInt(), 2);
}

TEST(MenusReplay, AClickOutsideEveryButtonIgnoresTheArrowKeysHighlight) {
  const Point outside = {790, 5};  // right of the main panel, below the full-screen button
  ReplayScript s = menuAt800x600();
  s.tap("DOWN").tap("DOWN").passes(1).dump("aboutLit");
  clickInPlace(s, outside).dump("clickedOutside");
  s.tap("DOWN").passes(1).dump("quitLit");
  clickInPlace(s, outside).passes(2).dump("stillRunning");
  s.tap("UP").tap("RETURN").passes(1).dump("returnOnAbout");
  GameRun run = runReplay(s);

  JsonValue lit = run.dump("aboutLit"), clicked = run.dump("clickedOutside");
  EXPECT_TRUE(hovered(lit, MAIN, 2));
  EXPECT_EQ(clicked["screen"].asInt(), 0);
  EXPECT_EQ(shownPanel(clicked), MAIN) << "the highlighted About opened";
  EXPECT_FALSE(hovered(clicked, MAIN));
  EXPECT_EQ(clicked["ui"]["hover"].asInt(), 0);
  EXPECT_TRUE(hovered(run.dump("quitLit"), MAIN, 3));
  ASSERT_TRUE(run.process->exists("stillRunning.json")) << "the highlighted Quit ended the game";
  EXPECT_EQ(shownPanel(run.dump("stillRunning")), MAIN);
  EXPECT_EQ(shownPanel(run.dump("returnOnAbout")), ABOUT_PANEL) << "the keys still press it";
  EXPECT_EQ(run.process->status, 0);
}

TEST(MenusReplay, APressDraggedOffThePanelIsReleasedWithoutAClick) {
  const Point away = {5, 130};  // left of the main panel, over nothing
  ReplayScript s = menuAt800x600();
  mouseTo(s, START).passes(1).line("mousedown left " + at(START)).passes(1);
  mouseTo(s, away).passes(1).dump("held");
  s.line("mouseup left " + at(away)).passes(1).dump("released");
  // Off and back again before the release: that is a click.
  mouseTo(s, START).passes(1).line("mousedown left " + at(START)).passes(1);
  mouseTo(s, away).passes(1);
  mouseTo(s, START).passes(1).line("mouseup left " + at(START)).passes(1).dump("backAgain");
  GameRun run = runReplay(s);

  JsonValue held = run.dump("held"), released = run.dump("released");
  EXPECT_TRUE(top(held, MAIN)["children"][1]["pressed"].boolean);
  EXPECT_EQ(released["screen"].asInt(), 0) << "the release away from Start started the game";
  EXPECT_EQ(released["playState"].asInt(), 0);
  EXPECT_EQ(shownPanel(released), MAIN);
  EXPECT_EQ(released["music"]["state"].text, "initial");
  EXPECT_FALSE(top(released, MAIN)["children"][1]["pressed"].boolean);
  EXPECT_FALSE(hovered(released, MAIN));
  JsonValue back = run.dump("backAgain");
  EXPECT_EQ(back["screen"].asInt(), 255);
  EXPECT_EQ(shownPanel(back), -1);
}

// ---------------------------------------------------------------------------------------------
// Levels completed up to the final panel: each level-complete panel's button starts the next
// level; the final panel's button leads to About, and About's back to the main menu.
// ---------------------------------------------------------------------------------------------
TEST(MenusReplay, CompletedLevelsLeadThroughTheirPanelsToTheFinalPanelAndAbout) {
  ReplayScript s = menuAt800x600();
  s.line("step 25");  // three whole levels: fewer passes, the same flow
  click(s, START);
  for (int level = 0; level < 3; ++level) {
    s.line("run 2050");  // the intro
    s.tap("F6").line("run 2050").tap("F6").line("run 2050").tap("F6");
    s.line("run 1900").dump("ending" + std::to_string(level));
    s.line("run 200").dump("done" + std::to_string(level));
    if (level < 2) click(s, PANEL_BUTTON).dump("next" + std::to_string(level + 1));
  }
  click(s, PANEL_BUTTON).dump("credits");
  click(s, PANEL_BUTTON).dump("main");
  GameRun run = runReplay(s, &kOpenGround);

  for (int level = 0; level < 3; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    JsonValue ending = run.dump("ending" + std::to_string(level));
    JsonValue done = run.dump("done" + std::to_string(level));
    EXPECT_EQ(ending["playState"].asInt(), 3);
    EXPECT_EQ(ending["screen"].asInt(), 255);  // the panel waits 2000 ms
    EXPECT_EQ(done["screen"].asInt(), 0);
    EXPECT_EQ(shownPanel(done), level < 2 ? LEVEL_DONE : WIN);
    EXPECT_EQ(done["level"].asInt(), level < 2 ? level + 1 : 2);
    if (level == 2) continue;
    JsonValue next = run.dump("next" + std::to_string(level + 1));
    EXPECT_EQ(next["screen"].asInt(), 255);
    EXPECT_EQ(next["playState"].asInt(), 0);
    EXPECT_EQ(next["level"].asInt(), level + 1);
    EXPECT_EQ(next["lives"].asInt(), done["lives"].asInt() + 2);
    EXPECT_EQ(shownPanel(next), -1);
  }
  EXPECT_EQ(shownPanel(run.dump("credits")), ABOUT_PANEL);
  EXPECT_EQ(run.dump("credits")["screen"].asInt(), 0);
  EXPECT_EQ(shownPanel(run.dump("main")), MAIN);
}

// ---------------------------------------------------------------------------------------------
// Game over and again: the player shoots its own flag; 2000 ms later the game-over panel, whose
// button starts level 0 with 4 reserve tanks.
// ---------------------------------------------------------------------------------------------
TEST(MenusReplay, GameOverPanelStartsLevelZeroAgainWithFourReserveTanks) {
  ReplayScript s = menuAt800x600();
  click(s, START).passes(INTRO_PASSES);
  s.tap("RIGHT").tap("SPACE").passes(50).dump("over");
  s.passes(ENDING_PASSES).dump("panel").screenshot("gameOver");
  click(s, PANEL_BUTTON).dump("again");
  GameRun run = runReplay(s, &kOpenGround);

  JsonValue over = run.dump("over"), panel = run.dump("panel"), again = run.dump("again");
  EXPECT_EQ(over["playState"].asInt(), 4);
  EXPECT_EQ(panel["screen"].asInt(), 0);
  EXPECT_EQ(shownPanel(panel), GAME_OVER);
  EXPECT_EQ(again["screen"].asInt(), 255);
  EXPECT_EQ(again["playState"].asInt(), 0);
  EXPECT_EQ(again["level"].asInt(), 0);
  EXPECT_EQ(again["lives"].asInt(), 4);
  EXPECT_EQ(dumpObject(again, "flag")["alive"].asInt(), 1);
  EXPECT_EQ(shownPanel(again), -1);
}
