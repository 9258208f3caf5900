// Runs the real game under ironflag-replay in a private folder and reads back what it wrote:
// state dumps (parsed JSON) and screenshots (PPM). A run may replace level 0 with a small level
// drawn as text, so that a script meets exactly the walls, bricks and generators it needs.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/game/shell/json_reader.h"
#include "tests/replay/replay_runner.h"

// A level drawn as text, top row first; each string is one row of 32 cells: '#' solid block,
// 'B' brick, 'G' generator (centred on the corner at the cell's lower left), anything else
// open. The rows given are the lowest rows of the map; the rows above them stay open.
using LevelPicture = std::vector<std::string>;

// The 54-byte header and 32 x 64 pixels of a level image for the picture.
std::vector<unsigned char> levelImage(const LevelPicture& picture);

// Script text with helpers for the usual patterns. "$OUT" in a line stands for the run's folder.
class ReplayScript {
 public:
  ReplayScript& line(const std::string& text);
  ReplayScript& tap(const std::string& key);  // key down, one pass, key up
  ReplayScript& hold(const std::string& key, int passes);
  ReplayScript& passes(int n);
  // Runs n passes and dumps after each one as dump<first + i>.json.
  ReplayScript& dumpEachPass(int n);
  ReplayScript& dump(const std::string& name);
  ReplayScript& screenshot(const std::string& name);
  const std::string& text() const { return text_; }
  int dumpsTaken() const { return nextDump_; }

 private:
  std::string text_;
  int nextDump_ = 0;
};

// A finished run. Its folder goes with the last copy, unless the environment sets
// IRONFLAG_KEEP_REPLAYS (then it stays in /tmp for a look at the dumps and screenshots).
struct GameRun {
  std::shared_ptr<const ReplayRun> process;
  std::string folder;  // where the dumps and screenshots are

  // Parses folder/name.json; fails the current test if it is not there or malformed.
  JsonValue dump(const std::string& name) const;
  JsonValue dumpAt(int index) const { return dump("dump" + std::to_string(index)); }
  std::string fileBytes(const std::string& name) const { return process->file(name); }
};

// Runs the script with the build's media (level 0 replaced when a picture is given), with extra
// environment entries ("NAME=value") when given.
// editMedia, when given, changes the run's media folder (its path is the argument) before the
// run starts: files there are links to the build's, which it may replace.
using MediaEdit = std::function<void(const std::string& mediaFolder)>;
GameRun runReplay(const ReplayScript& script, const LevelPicture* level0 = nullptr,
                  const std::vector<std::string>& env = {}, const MediaEdit& editMedia = nullptr);

// A screenshot: RGB, top row first.
struct Screenshot {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  bool ok() const { return width > 0; }
  // Pixel at (x, y) with y counted from the bottom, as the field's rows are.
  const unsigned char* at(int x, int y) const { return &rgb[((height - 1 - y) * width + x) * 3]; }
};
Screenshot readScreenshot(const std::string& path);

// Index of the object of dump["objects"] that the handle names ("player", "flag") or of
// enemy i.
const JsonValue& dumpObject(const JsonValue& dump, const std::string& handle);
const JsonValue& dumpEnemy(const JsonValue& dump, int i);
// Sounds played so far whose file is name.
int soundsPlayed(const JsonValue& dump, const std::string& file);
// The map cell symbol at (x, y).
char dumpCell(const JsonValue& dump, int x, int y);
