// Private run folders for ironflag-replay: folder/bin is the working directory, folder/media
// links to every file of the build's media (or holds the replacement level), and every output
// path of the script points into the folder.
#include "tests/game/shell/replay_driver.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef IRONFLAG_REPLAY
#error "IRONFLAG_REPLAY names the ironflag-replay executable"
#endif

// ---------------------------------------------------------------------------------------------
// Level images
// ---------------------------------------------------------------------------------------------
namespace {
void put32(std::vector<unsigned char>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<unsigned char>(v >> (8 * i));
}
}  // namespace

std::vector<unsigned char> levelImage(const LevelPicture& picture) {
  constexpr int W = 32, H = 64, HEADER = 54;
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
    const int y = rows - 1 - i;  // the picture's last string is row 0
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

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The build's media folder, as the game finds it from the tests' working directory.
std::string buildMedia() {
  char resolved[PATH_MAX];
  return realpath("../media", resolved) ? std::string(resolved) : std::string();
}

void linkMedia(const std::string& from, const std::string& to, bool keepLevel0) {
  DIR* dir = opendir(from.c_str());
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == ".." || (!keepLevel0 && name == "level0.bmp")) continue;
    if (symlink((from + "/" + name).c_str(), (to + "/" + name).c_str()) != 0) break;
  }
  closedir(dir);
}

int runIn(const std::string& folder, const std::string& script, ReplayRun& run) {
  const std::string out = folder + "/stdout.txt", err = folder + "/stderr.txt";
  pid_t child = fork();
  if (child == 0) {
    if (chdir((folder + "/bin").c_str()) != 0) _exit(126);
    if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(126);
    execl(IRONFLAG_REPLAY, IRONFLAG_REPLAY, script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  run.output = readAll(out);
  run.errors = readAll(err);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

ReplayRun runReplay(const ReplayScript& script, const LevelPicture* level0) {
  ReplayRun run;
  char folder[] = "/tmp/ironflag-replay-XXXXXX";
  if (!mkdtemp(folder)) {
    ADD_FAILURE() << "cannot make a run folder";
    return run;
  }
  run.folder = folder;
  if (!getenv("IRONFLAG_KEEP_REPLAYS"))
    run.removal = std::shared_ptr<void>(nullptr, [path = run.folder](void*) {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    });
  mkdir((run.folder + "/bin").c_str(), 0755);
  mkdir((run.folder + "/media").c_str(), 0755);
  const std::string media = buildMedia();
  EXPECT_FALSE(media.empty()) << "the build's media folder is missing";
  linkMedia(media, run.folder + "/media", level0 == nullptr);
  if (level0) {
    const std::vector<unsigned char> image = levelImage(*level0);
    writeAll(run.folder + "/media/level0.bmp", std::string(image.begin(), image.end()));
  }
  const std::string scriptPath = run.folder + "/script.txt";
  writeAll(scriptPath, replaceAll(script.text(), "$OUT", run.folder));
  run.exitStatus = runIn(run.folder, scriptPath, run);
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  return run;
}

JsonValue ReplayRun::dump(const std::string& name) const {
  JsonValue value;
  std::string error;
  if (!readJsonFile(folder + "/" + name + ".json", value, error)) ADD_FAILURE() << error;
  return value;
}

std::string ReplayRun::fileBytes(const std::string& name) const {
  return readAll(folder + "/" + name);
}

// ---------------------------------------------------------------------------------------------
// Reading what a run wrote
// ---------------------------------------------------------------------------------------------
Screenshot readScreenshot(const std::string& path) {
  Screenshot shot;
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maxval = 0;
  in >> magic >> width >> height >> maxval;
  in.get();
  if (magic != "P6" || width <= 0 || height <= 0 || maxval != 255) return shot;
  shot.rgb.resize(static_cast<size_t>(width) * height * 3);
  in.read(reinterpret_cast<char*>(shot.rgb.data()), static_cast<std::streamsize>(shot.rgb.size()));
  if (!in) return shot;
  shot.width = width;
  shot.height = height;
  return shot;
}

const JsonValue& dumpObject(const JsonValue& dump, const std::string& handle) {
  return dump["objects"][static_cast<size_t>(dump[handle].asInt())];
}

const JsonValue& dumpEnemy(const JsonValue& dump, int i) {
  return dump["objects"][static_cast<size_t>(dump["enemies"][i].asInt())];
}

int soundsPlayed(const JsonValue& dump, const std::string& file) {
  int n = 0;
  for (const JsonValue& play : dump["sounds"].items)
    if (play["file"].text == file) ++n;
  return n;
}

char dumpCell(const JsonValue& dump, int x, int y) {
  const std::string& row = dump["map"][static_cast<size_t>(y)].text;
  return x < static_cast<int>(row.size()) ? row[x] : '\0';
}
