// The layering holds: every source file of the code includes only its own layer's headers and
// those of the layers below it. A climbing include fails here with its file and line (and, since
// each library exports only its own folder, it does not compile either).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Folders = std::set<std::string>;

Folders join(std::initializer_list<Folders> parts, Folders own = {}) {
  for (const Folders& part : parts) own.insert(part.begin(), part.end());
  return own;
}

// The folders each layer may include from, bottom first.
const Folders kBase = {"base"};
const Folders kPlatform = join({kBase}, {"app/platform"});
const Folders kSignals = {"signals"};
const Folders kGfx = join({kBase, kSignals}, {"gfx"});
const Folders kAudio = join({kBase, kSignals}, {"audio"});
const Folders kApp = join({kPlatform, kGfx, kAudio}, {"app"});
const Folders kReplay = join({kApp}, {"app/replay"});
const Folders kUi = join({kApp}, {"ui"});
const Folders kGallery = join({kUi}, {"ui/gallery"});
const Folders kWorld = join({kUi}, {"game/world"});
const Folders kShell = join({kWorld}, {"game/shell"});
const Folders kMains = join({kShell, kReplay, kGallery});

struct Layer {
  const char* folder;  // source files directly in this folder
  const Folders* allowed;
};
const Layer kLayers[] = {
    {"base", &kBase},
    {"app/platform", &kPlatform},
    {"app/sanitizer", &kBase},
    {"signals", &kSignals},
    {"gfx", &kGfx},
    {"audio", &kAudio},
    {"app", &kApp},
    {"app/replay", &kReplay},
    {"ui", &kUi},
    {"ui/gallery", &kGallery},
    {"game/world", &kWorld},
    {"game/shell", &kShell},
};

// Build-time tools may share one table of constants with the game, nothing else of it.
const char* const kToolExceptions[] = {"gfx/font_widths.h"};

bool isExecutableMain(const fs::path& file) {
  const std::string name = file.filename().string();
  return name.size() > 9 && name.compare(name.size() - 9, 9, "_main.cpp") == 0;
}

struct Include {
  int line;
  std::string path;
};

std::vector<Include> quotedIncludes(const fs::path& file) {
  std::vector<Include> found;
  std::ifstream in(file);
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    const size_t hash = text.find_first_not_of(" \t");
    if (hash == std::string::npos || text.compare(hash, 8, "#include") != 0) continue;
    const size_t open = text.find('"', hash);
    const size_t close = open == std::string::npos ? open : text.find('"', open + 1);
    if (close != std::string::npos)
      found.push_back({line, text.substr(open + 1, close - open - 1)});
  }
  return found;
}

std::string folderOf(const std::string& includePath) {
  const size_t slash = includePath.rfind('/');
  return slash == std::string::npos ? "" : includePath.substr(0, slash);
}

bool isSource(const fs::path& p) {
  return p.extension() == ".cpp" || p.extension() == ".h";
}

// "file:line: includes X, outside its layer (folder)" for each include a layer may not make.
std::vector<std::string> violations(const fs::path& root) {
  std::vector<std::string> found;
  for (const Layer& layer : kLayers) {
    const fs::path folder = root / layer.folder;
    if (!fs::is_directory(folder)) continue;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      if (!entry.is_regular_file() || !isSource(entry.path())) continue;
      const Folders& allowed = isExecutableMain(entry.path()) ? kMains : *layer.allowed;
      for (const Include& inc : quotedIncludes(entry.path())) {
        if (allowed.count(folderOf(inc.path))) continue;
        found.push_back(fs::relative(entry.path(), root).string() + ":" + std::to_string(inc.line) +
                        ": includes " + inc.path + ", outside its layer (" + layer.folder + ")");
      }
    }
  }
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / "tools")) {
    if (!entry.is_regular_file() || !isSource(entry.path())) continue;
    for (const Include& inc : quotedIncludes(entry.path())) {
      if (inc.path.rfind("tools/", 0) == 0) continue;
      bool excepted = false;
      for (const char* exception : kToolExceptions) excepted = excepted || inc.path == exception;
      if (excepted) continue;
      found.push_back(fs::relative(entry.path(), root).string() + ":" + std::to_string(inc.line) +
                      ": includes " + inc.path + ", which a build-time tool may not");
    }
  }
  return found;
}

TEST(Layers, EveryIncludeStaysWithinItsLayerOrBelow) {
  const std::vector<std::string> found = violations(IRONFLAG_SOURCE_DIR);
  std::string report;
  for (const std::string& v : found) report += v + "\n";
  EXPECT_TRUE(found.empty()) << report;
}

// Every folder with code is covered by a layer, so a new folder cannot slip past the check.
TEST(Layers, EveryCodeFolderHasALayer) {
  const fs::path root = IRONFLAG_SOURCE_DIR;
  for (const char* top : {"base", "app", "signals", "gfx", "audio", "ui", "game"}) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / top)) {
      if (!entry.is_regular_file() || !isSource(entry.path())) continue;
      const std::string folder = fs::relative(entry.path().parent_path(), root).string();
      bool covered = false;
      for (const Layer& layer : kLayers) covered = covered || folder == layer.folder;
      EXPECT_TRUE(covered) << folder << " holds code but no layer names it";
    }
  }
}

// The check itself: a climbing include in a scratch tree is reported with its file and line.
TEST(Layers, AClimbingIncludeIsReportedWithItsFileAndLine) {
  const fs::path root = fs::temp_directory_path() / "ironflag-layers-test";
  fs::remove_all(root);
  fs::create_directories(root / "ui");
  fs::create_directories(root / "tools");
  std::ofstream(root / "ui" / "widget.cpp") << "#include \"ui/ui.h\"\n"
                                               "#include <cstdio>\n"
                                               "  #include \"game/world/objects.h\"\n";
  const std::vector<std::string> found = violations(root);
  fs::remove_all(root);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], "ui/widget.cpp:3: includes game/world/objects.h, outside its layer (ui)");
}

}  // namespace
