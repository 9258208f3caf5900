// The real game on the SDL backend keeping its settings across runs: its own Xvfb with openbox
// (full screen needs a window manager), xdotool as the player's hands, SIGTERM as the close
// request (SDL turns it into a quit, the game's normal way out). Skips when a program is
// missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/private_display.h"
#include "tests/support/wait_until.h"

namespace {

namespace fs = std::filesystem;

constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 768;

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Standard output of a shell command.
std::string output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
    pclose(pipe);
  }
  return text;
}

struct Geometry {
  int x = -1, y = -1, width = -1, height = -1;
};

// One run of the game, its settings under config, its standard error kept in a file.
class Game {
 public:
  // runAs: the user the game runs as (0: this test's own).
  Game(const std::string& config, const std::vector<std::string>& arguments, uid_t runAs = 0,
       const std::string& errors = "")
      : errors_(errors.empty() ? config + ".stderr" : errors) {
    pid_ = fork();
    if (pid_ == 0) {
      if (runAs != 0 && (setgid(runAs) != 0 || setuid(runAs) != 0)) _exit(125);
      setenv("XDG_CONFIG_HOME", config.c_str(), 1);
      setenv("ALSOFT_DRIVERS", "null", 1);
      if (!std::freopen(errors_.c_str(), "w", stderr)) _exit(126);
      if (!std::freopen("/dev/null", "w", stdout)) _exit(126);
      std::vector<char*> argv = {const_cast<char*>(IRONFLAG_GAME_PATH)};
      for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(IRONFLAG_GAME_PATH, argv.data());
      _exit(127);
    }
  }
  ~Game() {
    if (pid_ > 0) quit();
  }

  // The game's window, once it is mapped; "" when it never shows.
  std::string window() {
    if (window_.empty()) {
      std::string found;
      waitUntil([&] {
        found =
            output("xdotool search --onlyvisible --pid " + std::to_string(pid_) + " 2>/dev/null");
        return !found.empty();
      });
      window_ = found.substr(0, found.find('\n'));
    }
    return window_;
  }
  // Client area on the screen.
  Geometry geometry() {
    Geometry g;
    std::istringstream lines(output("xdotool getwindowgeometry --shell " + window()));
    std::string line;
    while (std::getline(lines, line)) {
      const size_t equals = line.find('=');
      if (equals == std::string::npos) continue;
      const std::string name = line.substr(0, equals);
      const int value = std::atoi(line.c_str() + equals + 1);
      if (name == "X") g.x = value;
      if (name == "Y") g.y = value;
      if (name == "WIDTH") g.width = value;
      if (name == "HEIGHT") g.height = value;
    }
    return g;
  }
  bool waitForSize(int width, int height) {
    return waitUntil([&] {
      const Geometry g = geometry();
      return g.width == width && g.height == height;
    });
  }
  // Start-up is over once the main loop has written the frame rate into the title.
  bool waitUntilRunning() {
    return waitUntil([&] {
      return output("xdotool getwindowname " + window() + " 2>/dev/null").find(" fps") !=
             std::string::npos;
    });
  }
  // xdotool's status is the caller's to look at: the tests read the outcome from the window.
  int run(const std::string& xdotoolArguments) {
    return std::system(("xdotool " + xdotoolArguments + " >/dev/null 2>&1").c_str());
  }
  void key(const std::string& name) {
    run("windowactivate --sync " + window());
    run("key --clearmodifiers " + name);
  }
  // The close request; the exit status (-1 when it did not exit by itself).
  int quit() {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string errors() const { return readText(errors_); }

 private:
  pid_t pid_ = -1;
  std::string window_;
  std::string errors_;
};

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"xdotool", "openbox"})
      if (!PrivateDisplay::installed(program)) GTEST_SKIP() << program << " is not installed";
    if (!display_.start(SCREEN_WIDTH, SCREEN_HEIGHT, true)) FAIL() << display_.why();
    char name[] = "/tmp/ironflag-settings-game-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder_ = name;
    config = folder_ + "/config";
    file = config + "/ironflag/settings.ini";
  }
  void TearDown() override {
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }
  std::string settings() const { return readText(file); }
  static bool holds(const std::string& text, const std::string& line) {
    return text.find("\n" + line + "\n") != std::string::npos;
  }

  std::string config, file;

 private:
  PrivateDisplay display_;
  std::string folder_;
};

TEST_F(Settings, FullScreenAndTheWindowSizeAreThereAtTheNextStart) {
  {
    Game game(config, {});
    // Start-up places the window itself: the player's hands wait for the main loop.
    ASSERT_TRUE(game.waitUntilRunning()) << game.errors();
    game.run("windowsize " + game.window() + " 700 500");
    ASSERT_TRUE(game.waitForSize(700, 500));
    game.key("F11");
    ASSERT_TRUE(game.waitForSize(SCREEN_WIDTH, SCREEN_HEIGHT));
    EXPECT_TRUE(waitUntil([&] { return holds(settings(), "fullscreen = on"); }))
        << "written when the setting changes:\n"
        << settings();
    EXPECT_EQ(game.quit(), 0);
    EXPECT_EQ(game.errors(), "");
  }
  const std::string first = settings();
  EXPECT_TRUE(holds(first, "fullscreen = on")) << first;
  EXPECT_TRUE(holds(first, "window_width = 700")) << first;
  EXPECT_TRUE(holds(first, "window_height = 500")) << first;
  EXPECT_EQ(first.rfind("# ", 0), 0u) << "a comment header";
  {
    Game game(config, {});
    ASSERT_NE(game.window(), "") << game.errors();
    EXPECT_TRUE(game.waitForSize(SCREEN_WIDTH, SCREEN_HEIGHT)) << "full screen from the start";
    EXPECT_EQ(game.quit(), 0);
  }
  EXPECT_EQ(settings(), first) << "nothing changed, nothing moved";
  {
    Game game(config, {"--windowed"});
    ASSERT_NE(game.window(), "") << game.errors();
    EXPECT_TRUE(game.waitForSize(700, 500)) << "the kept size, in a window";
    EXPECT_EQ(game.quit(), 0);
  }
  EXPECT_TRUE(holds(settings(), "fullscreen = on")) << "--windowed counts for one run only";
  {
    Game game(config, {"--no-settings"});
    ASSERT_NE(game.window(), "") << game.errors();
    ASSERT_TRUE(game.waitUntilRunning());
    const Geometry g = game.geometry();
    EXPECT_LT(g.width, 640) << "the defaults: the game's own 640 x 480 window, frame included";
    EXPECT_LT(g.height, 480);
    game.key("minus");
    EXPECT_EQ(game.quit(), 0);
  }
  EXPECT_EQ(settings(), first) << "--no-settings writes nothing";
}

// A hand-edited file: its bad lines named, its good ones applied, a window left off every
// display brought back; and a settings folder that cannot be made costs one line, not the game.
TEST_F(Settings, BadLinesAreNamedTheRestAppliesAndAnUnwritableFolderCostsOneLine) {
  fs::create_directories(config + "/ironflag");
  std::ofstream(file, std::ios::binary) << "window_x = 5000\nwindow_y = 40\nwindow_width = 500\n"
                                           "window_height = 400\n\x01\x02\xff\n"
                                           "volume = 99\n";
  {
    Game game(config, {});
    ASSERT_NE(game.window(), "") << game.errors();
    EXPECT_TRUE(game.waitForSize(500, 400));
    const Geometry g = game.geometry();
    EXPECT_GE(g.x, 0);
    EXPECT_LE(g.x + g.width, SCREEN_WIDTH) << "pulled back onto the display";
    EXPECT_EQ(game.quit(), 0);
    EXPECT_EQ(game.errors(), "ironflag: " + file + ":5: not text; ignored\n" + "ironflag: " + file +
                                 ":6: volume: expected a whole number from 0 to 10; ignored\n");
  }
  EXPECT_TRUE(holds(settings(), "volume = 99")) << "a line the game skipped stays, to be mended";
  EXPECT_TRUE(holds(settings(), "window_width = 500"));

  const std::string blocked = config + "/blocked";
  std::ofstream(blocked) << "a file where the settings folder should go\n";
  Game game(blocked, {});
  ASSERT_TRUE(game.waitUntilRunning()) << game.errors();
  game.key("F11");  // a change, saved at once: the first failure
  game.waitForSize(SCREEN_WIDTH, SCREEN_HEIGHT);
  EXPECT_EQ(game.quit(), 0) << "the game played on";
  const std::string errors = game.errors();
  EXPECT_EQ(errors, "ironflag: cannot save the settings to " + blocked +
                        "/ironflag/settings.ini: cannot create " + blocked +
                        "/ironflag: Not a directory\n")
      << "one line, for two saves";
}

// A settings file the player's game cannot read (a root-owned file of mode 600 after a careless
// sudo) is left exactly as it was: the run starts from the defaults, says once that its changes
// are not kept, and writes nothing. The game runs as nobody, since root reads any file.
TEST_F(Settings, AFileThatCannotBeReadIsLeftAsItWas) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to run the game as another user";
  const std::string old = "volume = 4\n# the player's own\n";
  fs::create_directories(config + "/ironflag");
  std::ofstream(file, std::ios::binary) << old;
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  // nobody reaches the file through the test's folders, and cannot read it
  for (const fs::path& folder :
       {fs::path(config).parent_path(), fs::path(config), fs::path(config) / "ironflag"})
    chmod(folder.c_str(), 0755);
  const std::string errorsPath = "/tmp/ironflag-unreadable-" + std::to_string(getpid());
  {
    Game game(config, {}, 65534, errorsPath);
    ASSERT_TRUE(game.waitUntilRunning()) << game.errors();
    game.key("minus");
    game.key("m");
    EXPECT_EQ(game.quit(), 0);
    EXPECT_EQ(game.errors(), "ironflag: " + file +
                                 ": cannot open: Permission denied; the defaults apply, and this "
                                 "run's changes are not kept\n");
  }
  std::remove(errorsPath.c_str());
  EXPECT_EQ(settings(), old);
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// Two games open on one file, each changing a different setting, closed in either order: both
// changes are in the file, with the player's own lines.
TEST_F(Settings, TwoGamesClosedInEitherOrderKeepBothChanges) {
  for (bool quieterClosesFirst : {true, false}) {
    SCOPED_TRACE(quieterClosesFirst ? "the quieter game closes first" : "the muted game first");
    fs::create_directories(config + "/ironflag");
    std::ofstream(file, std::ios::binary) << "# the player's note\nvolume = 10\nmuted = off\n";
    Game quieter(config, {}, 0, config + ".quieter");
    Game muted(config, {}, 0, config + ".muted");
    ASSERT_TRUE(quieter.waitUntilRunning()) << quieter.errors();
    ASSERT_TRUE(muted.waitUntilRunning()) << muted.errors();
    quieter.key("minus");
    EXPECT_TRUE(waitUntil([&] { return holds(settings(), "volume = 9"); })) << settings();
    muted.key("m");
    EXPECT_TRUE(waitUntil([&] { return holds(settings(), "muted = on"); })) << settings();
    EXPECT_EQ(quieterClosesFirst ? quieter.quit() : muted.quit(), 0);
    EXPECT_EQ(quieterClosesFirst ? muted.quit() : quieter.quit(), 0);
    const std::string text = settings();
    EXPECT_TRUE(holds(text, "volume = 9")) << text;
    EXPECT_TRUE(holds(text, "muted = on")) << text;
    EXPECT_EQ(text.rfind("# the player's note\n", 0), 0u) << text;
  }
}

}  // namespace
