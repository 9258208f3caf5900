// Private run folders for ironflag-replay: folder/bin is the working directory, folder/media
// links to every file of the build's media (or holds the replacement level), and every output
// path of the script points into the folder. The run itself is the replay runner's.
#include "tests/game/shell/replay_driver.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>

// ---------------------------------------------------------------------------------------------
// Level images
// ---------------------------------------------------------------------------------------------
namespace {
// Stores v least significant byte first, the byte order BMP headers use, over four bytes that must
// already exist in out. The 6198-byte file size, 0x1836, becomes 36 18 00 00.
void put32(std::vector<unsigned char>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<unsigned char>(v >> (8 * i));
}
}  // namespace

std::vector<unsigned char> levelImage(const LevelPicture& picture) {
  constexpr int W = 32, H = 64, HEADER = 54;
  // Starting all pixels at 0xFF makes them white, which stands for open, so cells and rows the
  // picture does not give need no further work. The header is then cleared so that fields not set
  // below read as zero. A row takes 32 * 3 = 96 bytes, already a multiple of four, so the BMP row
  // padding is not needed.
  std::vector<unsigned char> out(HEADER + W * H * 3, 0xFF);
  std::fill(out.begin(), out.begin() + HEADER, 0);
  out[0] = 'B';
  out[1] = 'M';
  put32(out, 2, static_cast<uint32_t>(out.size()));
  put32(out, 10, HEADER);
  put32(out, 14, 40);
  put32(out, 18, W);
  put32(out, 22, H);
  out[26] = 1;
  out[28] = 24;
  put32(out, 34, W * H * 3);
  const int rows = static_cast<int>(picture.size());
  for (int i = 0; i < rows; ++i) {
    // A BMP of positive height stores its bottom row first. With 30 strings, string 0 lands in row
    // 29 and string 29 in row 0, while rows 30 to 63 stay white. A picture may have at most 64
    // strings.
    const int y = rows - 1 - i;  // the picture's last string is row 0
    // Characters beyond column 31 are ignored, and a short string leaves the rest of its row open.
    for (int x = 0; x < W && x < static_cast<int>(picture[i].size()); ++x) {
      unsigned char* p = &out[HEADER + (y * W + x) * 3];  // blue, green, red
      switch (picture[i][x]) {
        case '#':
          p[0] = 0, p[1] = 0, p[2] = 255;
          break;
        case 'B':
          p[0] = 0, p[1] = 0, p[2] = 0;
          break;
        case 'G':
          p[0] = 255, p[1] = 0, p[2] = 0;
          break;
        default:
          break;
      }
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Scripts
// ---------------------------------------------------------------------------------------------
ReplayScript& ReplayScript::line(const std::string& text) {
  text_ += text + "\n";
  return *this;
}
ReplayScript& ReplayScript::tap(const std::string& key) {
  return line("keydown " + key).line("pass 1").line("keyup " + key);
}
ReplayScript& ReplayScript::hold(const std::string& key, int n) {
  return line("keydown " + key).passes(n).line("keyup " + key);
}
ReplayScript& ReplayScript::passes(int n) {
  return line("pass " + std::to_string(n));
}
ReplayScript& ReplayScript::dumpEachPass(int n) {
  // The counter lives in the script, not in the call, so numbering runs on: dumpEachPass(1)
  // followed by dumpEachPass(11) writes dump0, then dump1 to dump11. Dumps named through dump() do
  // not advance it.
  for (int i = 0; i < n; ++i)
    passes(1).line("dump $OUT/dump" + std::to_string(nextDump_++) + ".json");
  return *this;
}
ReplayScript& ReplayScript::dump(const std::string& name) {
  return line("dump $OUT/" + name + ".json");
}
ReplayScript& ReplayScript::screenshot(const std::string& name) {
  return line("screenshot $OUT/" + name + ".ppm");
}

// ---------------------------------------------------------------------------------------------
// Runs
// ---------------------------------------------------------------------------------------------
namespace {

void writeAll(const std::string& path, const std::string& bytes) {
  // The temporary stream is closed at the end of this statement, so the bytes have left its buffer
  // before a caller starts the game. An existing symbolic link at path is followed, and its target
  // is written.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement that itself contains from is not
  // expanded again. from must not be empty.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The build's media folder, as the game finds it from the tests' working directory.
std::string buildMedia() {
  char resolved[PATH_MAX];
  // The links need an absolute target, because a relative one would be resolved from the folder
  // that holds the link. An empty result means the folder was not found.
  return realpath("../media", resolved) ? std::string(resolved) : std::string();
}

void linkMedia(const std::string& from, const std::string& to, bool keepLevel0) {
  DIR* dir = opendir(from.c_str());
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    // When a picture replaces level 0, its link must not exist: writing the new image would go
    // through it into the build's own file.
    if (name == "." || name == ".." || (!keepLevel0 && name == "level0.bmp")) continue;
    if (symlink((from + "/" + name).c_str(), (to + "/" + name).c_str()) != 0) break;
  }
  closedir(dir);
}

// A run in a folder of its own, with bin/ and media/ below it; its folder is empty (and the
// test failed) when none could be made.
std::shared_ptr<ReplayRun> newRunFolder() {
  auto process = std::make_shared<ReplayRun>(ReplayRun::inNewFolder());
  if (process->folder.empty()) {
    ADD_FAILURE() << "cannot make a run folder";
    return process;
  }
  mkdir(process->path("bin").c_str(), 0755);
  mkdir(process->path("media").c_str(), 0755);
  return process;
}

}  // namespace

GameRun runReplay(const ReplayScript& script, const LevelPicture* level0,
                  const std::vector<std::string>& env, const MediaEdit& editMedia) {
  const std::shared_ptr<ReplayRun> process = newRunFolder();
  // The run shares ownership of the process object but sees it as const. The local pointer stays
  // writable, so what start records later shows up in the run as well.
  GameRun run{process, process->folder};
  if (run.folder.empty()) return run;
  const std::string media = buildMedia();
  EXPECT_FALSE(media.empty()) << "the build's media folder is missing";
  linkMedia(media, process->path("media"), level0 == nullptr);
  if (level0) {
    const std::vector<unsigned char> image = levelImage(*level0);
    writeAll(process->path("media/level0.bmp"), std::string(image.begin(), image.end()));
  }
  // The edit comes after the links and the drawn level, so it can replace either of them, and
  // before the start, so the game sees the result.
  if (editMedia) editMedia(process->path("media"));
  const std::string scriptPath = process->path("script.txt");
  // The folder's name is not known while a script is being built, so the placeholder is filled in
  // only here. One script can therefore serve several runs, each with its own outputs.
  writeAll(scriptPath, replaceAll(script.text(), "$OUT", run.folder));
  process->start(scriptPath, env, process->path("bin"));
  EXPECT_EQ(process->status, 0) << process->err;
  return run;
}

// Unlike runReplay, this expands $OUT in the options and environment entries too, and leaves the
// exit status for the caller to judge.
GameRun runReplayWith(const ReplayScript& script, const std::vector<std::string>& options,
                      const std::vector<std::string>& env) {
  const std::shared_ptr<ReplayRun> process = newRunFolder();
  GameRun run{process, process->folder};
  if (run.folder.empty()) return run;
  linkMedia(buildMedia(), process->path("media"), true);
  for (const std::string& option : options)
    process->options.push_back(replaceAll(option, "$OUT", run.folder));
  std::vector<std::string> entries;
  for (const std::string& entry : env) entries.push_back(replaceAll(entry, "$OUT", run.folder));
  const std::string scriptPath = process->path("script.txt");
  writeAll(scriptPath, replaceAll(script.text(), "$OUT", run.folder));
  process->start(scriptPath, entries, process->path("bin"));
  return run;
}

JsonValue GameRun::dump(const std::string& name) const {
  JsonValue value;
  std::string error;
  // The failure is not fatal: the test goes on with whatever value holds, so later expectations on
  // it may fail as well.
  if (!readJsonFile(folder + "/" + name + ".json", value, error)) ADD_FAILURE() << error;
  return value;
}

// ---------------------------------------------------------------------------------------------
// Reading what a run wrote
// ---------------------------------------------------------------------------------------------
Screenshot readScreenshot(const std::string& path) {
  Screenshot shot;
  Ppm image;
  // An unreadable or empty image returns the default shot with width 0, which ok() reports as
  // false.
  if (!readPpm(path, image) || image.width <= 0 || image.height <= 0) return shot;
  shot.width = image.width;
  shot.height = image.height;
  shot.rgb = std::move(image.rgb);
  return shot;
}

const JsonValue& dumpObject(const JsonValue& dump, const std::string& handle) {
  // The handle's field holds an index into the objects array. The result refers into dump, so dump
  // must outlive it.
  return dump["objects"][static_cast<size_t>(dump[handle].asInt())];
}

const JsonValue& dumpEnemy(const JsonValue& dump, int i) {
  return dump["objects"][static_cast<size_t>(dump["enemies"][i].asInt())];
}

// The count covers the whole list in the dump, so what was heard between two dumps is the
// difference of their counts.
int soundsPlayed(const JsonValue& dump, const std::string& file) {
  int n = 0;
  for (const JsonValue& play : dump["sounds"].items)
    if (play["file"].text == file) ++n;
  return n;
}

char dumpCell(const JsonValue& dump, int x, int y) {
  const std::string& row = dump["map"][static_cast<size_t>(y)].text;
  // A column past the row's end gives a null character, which matches no cell symbol; x must not
  // be negative.
  return x < static_cast<int>(row.size()) ? row[x] : '\0';
}
