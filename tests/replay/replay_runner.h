// Runs the real ironflag-replay executable for whole-process tests, and reads what it writes.
//
//   ReplayRun run = ReplayRun::script("pass 1\ndump state.json\n");
//   EXPECT_EQ(run.status, 0);
//   EXPECT_EQ(jsonValue(run.file("state.json"), "passes"), "1");
//
// Each run gets a fresh folder, its working directory unless the caller lays out its own
// (removed afterwards unless IRONFLAG_KEEP_REPLAYS is set): the files a script names land
// there. Extra environment entries ("NAME=value") may be given, e.g. ALSOFT_DRIVERS=null; an
// entry without "=" removes that variable (e.g. "DISPLAY").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ReplayRun {
 public:
  static ReplayRun script(const std::string& text, const std::vector<std::string>& env = {});
  static ReplayRun scriptFile(const std::string& path, const std::vector<std::string>& env = {});
  // scriptFile on the toolkit gallery: ironflag-replay --gallery.
  static ReplayRun galleryFile(const std::string& path, const std::vector<std::string>& env = {});
  // Only the fresh folder (empty when it cannot be made): the caller fills it, then starts.
  static ReplayRun inNewFolder();
  ReplayRun(ReplayRun&& other) noexcept;
  ~ReplayRun();

  std::string file(const std::string& name) const;  // contents, "" when missing
  bool exists(const std::string& name) const;
  std::string path(const std::string& name) const { return folder + "/" + name; }

  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error
  std::string folder;
  std::vector<std::string> options;  // before the script, e.g. --gallery or --level FILE

  // Runs ironflag-replay (or a copy of it at executable) on the script with workDir (the folder
  // when empty) as its working directory, and waits for it.
  void start(const std::string& scriptPath, const std::vector<std::string>& env = {},
             const std::string& workDir = "", const std::string& executable = "");

 private:
  ReplayRun() = default;
};

// The raw JSON text of a top-level key's value in a one-object document ("" when absent), e.g.
// "1", "\"0 fps\"", "[640,480]".
std::string jsonValue(const std::string& json, const std::string& key);

// A binary PPM (P6, maxval 255), rows top first.
struct Ppm {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* at(int x, int yFromTop) const { return &rgb[3 * (size_t(yFromTop) * width + x)]; }
};
bool readPpm(const std::string& path, Ppm& image);
