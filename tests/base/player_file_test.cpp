// A player's files are replaced whole and nothing a path points at is harmed: the table of what
// a save meets (links, a device, a FIFO, a folder, an unwritable folder, a full disk, stale
// temporary files), for each kind of file the game saves, and reads that refuse what is not a
// regular file without waiting on it.
//
// Each save runs in a child process, so that a save that hangs (on a FIFO) fails the test
// instead of stopping it, and so that a save can run as an unprivileged user.
#include "base/player_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/replay/demo.h"
#include "app/settings.h"
#include "app/settings_file.h"
#include "base/whole_file.h"
#include "game/world/player_level.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t NOBODY = 65534;

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void put(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// What a call in a child process answered: whether it ran to the end within the time, and its
// result and line.
struct ChildResult {
  bool finished = false;
  bool ok = false;
  std::string why;
};

// Runs call in a child, as the user runAs when it is not 0, for at most five seconds.
ChildResult inChild(const std::function<bool(std::string&)>& call, uid_t runAs = 0) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    if (runAs != 0 && (setgid(runAs) != 0 || setuid(runAs) != 0)) _exit(3);
    std::string why;
    const bool ok = call(why);
    const std::string answer = (ok ? "1" : "0") + why;
    (void)!write(pipeEnds[1], answer.data(), answer.size());
    _exit(0);
  }
  close(pipeEnds[1]);
  ChildResult result;
  std::string answer;
  pollfd waitFor = {pipeEnds[0], POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  bool ended = false;  // the child closed its end: it is done
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    if (poll(&waitFor, 1, 100) <= 0) continue;
    char chunk[512];
    const ssize_t got = read(pipeEnds[0], chunk, sizeof chunk);
    if (got <= 0) ended = true;
    if (got > 0) answer.append(chunk, static_cast<size_t>(got));
  }
  close(pipeEnds[0]);
  if (!ended) kill(child, SIGKILL);  // hung
  int status = 0;
  waitpid(child, &status, 0);
  if (!ended) return result;
  result.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !answer.empty();
  result.ok = result.finished && answer[0] == '1';
  if (!answer.empty()) result.why = answer.substr(1);
  return result;
}

// A process number that was just in use and is no longer.
pid_t endedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// ---------------------------------------------------------------------------------------------
// The kinds of file the game saves, each through its own saving function
// ---------------------------------------------------------------------------------------------
struct Saver {
  const char* name;
  bool (*save)(const std::string& path, std::string& why);
  const char* marker;  // in every file it writes
};

bool saveSettings(const std::string& path, std::string& why) {
  Settings changed;
  changed.volume = 3;
  return saveSettingsFile(path, Settings(), changed, why);
}

bool saveLevel(const std::string& path, std::string& why) {
  kaLevelPicture picture;
  resetLevelPicture(picture);
  kaLevelError error{};
  const bool ok = saveLevelBmpFile(path.c_str(), picture, error);
  why = error.text;
  return ok;
}

bool saveDemo(const std::string& path, std::string& why) {
  DemoWriter writer;
  if (!writer.open(path, "1.0", "today", why)) return false;
  writer.endPass(16, 16, nullptr);
  return writer.finish(nullptr, why);
}

const Saver SAVERS[] = {
    {"settings", saveSettings, "volume = 3"},
    {"level", saveLevel, "BM6"},
    {"demo", saveDemo, "# ironflag demo"},
};

constexpr const char* OLD = "what the player had\n";

class PlayerFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/ironflag-player-file-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root = name;
    chmod(root.c_str(), 0755);  // the unprivileged user's row reaches its folder through it
    previousMask = umask(022);
  }
  void TearDown() override {
    umask(previousMask);
    for (const std::string& mount : mounts) umount(mount.c_str());
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  // A fresh folder for one row of one saver.
  std::string folderFor(const std::string& row, const Saver& saver) {
    const std::string folder = root + "/" + saver.name + "-" + row;
    fs::create_directory(folder);
    return folder;
  }
  std::string root;
  std::vector<std::string> mounts;
  mode_t previousMask = 0;
};

// A new file gets the mode the umask allows; an existing one keeps its own.
TEST_F(PlayerFileTest, ANewFileTakesTheUmaskAndAnOldOneKeepsItsMode) {
  for (const Saver& saver : SAVERS) {
    SCOPED_TRACE(saver.name);
    const std::string folder = folderFor("modes", saver);
    umask(027);
    const ChildResult fresh =
        inChild([&](std::string& why) { return saver.save(folder + "/new", why); });
    ASSERT_TRUE(fresh.ok) << fresh.why;
    EXPECT_EQ(fs::status(folder + "/new").permissions(), fs::perms(0640));
    EXPECT_NE(contents(folder + "/new").find(saver.marker), std::string::npos);

    put(folder + "/old", OLD);
    chmod((folder + "/old").c_str(), 0604);
    const ChildResult again =
        inChild([&](std::string& why) { return saver.save(folder + "/old", why); });
    ASSERT_TRUE(again.ok) << again.why;
    EXPECT_EQ(fs::status(folder + "/old").permissions(), fs::perms(0604));
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"new", "old"})) << "no temporary left";
  }
}

// Links stay links; what they finally name gets the new contents.
TEST_F(PlayerFileTest, ASaveThroughLinksChangesWhatTheyFinallyName) {
  for (const Saver& saver : SAVERS) {
    SCOPED_TRACE(saver.name);
    const std::string folder = folderFor("links", saver);
    fs::create_directory(folder + "/dotfiles");
    put(folder + "/dotfiles/real", OLD);
    fs::create_symlink("dotfiles/real", folder + "/link");           // relative
    fs::create_symlink(folder + "/link", folder + "/link-to-link");  // absolute, to a link
    fs::create_symlink("dotfiles/later", folder + "/dangling");      // to a file not yet there

    for (const char* name : {"link", "link-to-link", "dangling"}) {
      SCOPED_TRACE(name);
      const ChildResult saved =
          inChild([&](std::string& why) { return saver.save(folder + "/" + name, why); });
      ASSERT_TRUE(saved.ok) << saved.why;
      EXPECT_TRUE(fs::is_symlink(folder + "/" + name));
    }
    EXPECT_TRUE(fs::is_symlink(folder + "/link"));
    EXPECT_NE(contents(folder + "/dotfiles/real").find(saver.marker), std::string::npos);
    EXPECT_NE(contents(folder + "/dotfiles/later").find(saver.marker), std::string::npos);
    EXPECT_EQ(namesIn(folder + "/dotfiles"), (std::vector<std::string>{"later", "real"}));
  }
}

// A device, a FIFO or a folder in the file's place is refused at once, with one line, and
// stays what it was; nothing is left beside it.
TEST_F(PlayerFileTest, WhatIsNotARegularFileIsRefusedAndLeftAsItIs) {
  for (const Saver& saver : SAVERS) {
    SCOPED_TRACE(saver.name);
    const std::string folder = folderFor("kinds", saver);
    ASSERT_EQ(mkfifo((folder + "/fifo").c_str(), 0644), 0);
    fs::create_directory(folder + "/folder");
    const bool device = mknod((folder + "/device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (!device) std::printf("no device row for %s: mknod needs root here\n", saver.name);
    fs::create_symlink("fifo", folder + "/link-to-fifo");
    const auto before = namesIn(folder);

    const struct {
      const char* name;
      fs::file_type type;
    } rows[] = {{"fifo", fs::file_type::fifo},
                {"link-to-fifo", fs::file_type::fifo},
                {"folder", fs::file_type::directory},
                {"device", fs::file_type::character}};
    for (const auto& row : rows) {
      if (row.type == fs::file_type::character && !device) continue;
      SCOPED_TRACE(row.name);
      const auto start = std::chrono::steady_clock::now();
      const ChildResult saved =
          inChild([&](std::string& why) { return saver.save(folder + "/" + row.name, why); });
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
      ASSERT_TRUE(saved.finished) << "the save hung";
      EXPECT_FALSE(saved.ok);
      const bool named = saved.why.find("not a regular file") != std::string::npos ||
                         saved.why.find("Is a directory") != std::string::npos;
      EXPECT_TRUE(named) << saved.why;
      EXPECT_EQ(saved.why.find('\n'), std::string::npos) << "one line";
      EXPECT_EQ(fs::symlink_status(folder + "/fifo").type(), fs::file_type::fifo);
      EXPECT_EQ(fs::status(folder + "/" + row.name).type(), row.type);
      EXPECT_EQ(namesIn(folder), before);
    }
  }
}

// A folder the player cannot write, and a full disk: the save fails with the reason, the old
// file is as it was, and nothing is left beside it.
TEST_F(PlayerFileTest, AFolderThatTakesNoFileKeepsTheOldOneWhole) {
  for (const Saver& saver : SAVERS) {
    SCOPED_TRACE(saver.name);
    // Read-only to everyone; root writes there anyway, so the save runs as nobody.
    const std::string locked = folderFor("unwritable", saver);
    put(locked + "/file", OLD);
    chmod((locked + "/file").c_str(), 0644);
    chmod(locked.c_str(), 0555);
    const uid_t runAs = geteuid() == 0 ? NOBODY : 0;
    const ChildResult refused =
        inChild([&](std::string& why) { return saver.save(locked + "/file", why); }, runAs);
    ASSERT_TRUE(refused.finished);
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.why.find("Permission denied"), std::string::npos) << refused.why;
    EXPECT_EQ(contents(locked + "/file"), OLD);
    EXPECT_EQ(namesIn(locked), (std::vector<std::string>{"file"}));
    chmod(locked.c_str(), 0755);

    // A small real file system, filled up. Mounting it needs root.
    const std::string full = folderFor("full", saver);
    if (mount("tmpfs", full.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
      std::printf("no full-disk row for %s: cannot mount a tmpfs here (%s)\n", saver.name,
                  std::strerror(errno));
      continue;
    }
    mounts.push_back(full);
    put(full + "/file", OLD);
    {
      std::ofstream filler(full + "/filler", std::ios::binary);
      const std::string block(1024, 'f');
      while (filler.write(block.data(), block.size()) && filler.flush()) {
      }
    }
    const ChildResult failed =
        inChild([&](std::string& why) { return saver.save(full + "/file", why); });
    ASSERT_TRUE(failed.finished);
    EXPECT_FALSE(failed.ok);
    EXPECT_NE(failed.why.find("No space left on device"), std::string::npos) << failed.why;
    EXPECT_EQ(contents(full + "/file"), OLD);
    EXPECT_EQ(namesIn(full), (std::vector<std::string>{"file", "filler"}));
  }
}

// A temporary file of a game killed before its rename goes at the next save of the same file;
// one of a game still running, and a file of the player's that only looks alike, stay.
TEST_F(PlayerFileTest, AStaleTemporaryFileGoesAtTheNextSave) {
  for (const Saver& saver : SAVERS) {
    SCOPED_TRACE(saver.name);
    const std::string folder = folderFor("stale", saver);
    const std::string stale = "file." + std::to_string(endedProcess()) + "-abc123.part";
    const std::string running = "file." + std::to_string(getpid()) + "-def456.part";
    const std::string other = "other." + std::to_string(endedProcess()) + "-abc123.part";
    const std::string alike = "file.notes.part";
    for (const std::string& name : {stale, running, other, alike}) put(folder + "/" + name, OLD);
    const ChildResult saved =
        inChild([&](std::string& why) { return saver.save(folder + "/file", why); });
    ASSERT_TRUE(saved.ok) << saved.why;
    std::vector<std::string> left = {"file", running, alike, other};
    std::sort(left.begin(), left.end());
    EXPECT_EQ(namesIn(folder), left);
  }
}

// The streaming form: flushed bytes are in the temporary file, the target changes only at the
// commit, and one never committed is removed, or left on purpose.
TEST_F(PlayerFileTest, AReplacementWrittenAsItGoesChangesTheTargetOnlyWhenCommitted) {
  const std::string path = root + "/demo";
  put(path, OLD);
  std::string why;
  {
    kaFileReplacement replacement;
    ASSERT_TRUE(replacement.begin(path.c_str(), why)) << why;
    replacement.write("first ");
    ASSERT_TRUE(replacement.flush(why)) << why;
    EXPECT_EQ(contents(replacement.temporaryPath()), "first ");
    EXPECT_EQ(contents(path), OLD);
  }
  EXPECT_EQ(namesIn(root), (std::vector<std::string>{"demo"})) << "destroyed: removed";

  kaFileReplacement kept;
  ASSERT_TRUE(kept.begin(path.c_str(), why)) << why;
  const std::string part = kept.temporaryPath();
  kept.write("cut short");
  kept.leave();
  EXPECT_EQ(contents(part), "cut short");
  EXPECT_EQ(contents(path), OLD);

  kaFileReplacement whole;
  ASSERT_TRUE(whole.begin(path.c_str(), why)) << why;
  whole.write("whole");
  ASSERT_TRUE(whole.commit(why)) << why;
  EXPECT_EQ(contents(path), "whole");
  EXPECT_FALSE(whole.active());
}

// Reading: a FIFO or a device as settings or as a level is refused within a second, with the
// reason, and never waited on.
TEST_F(PlayerFileTest, ReadsRefuseFifosAndDevicesAtOnce) {
  ASSERT_EQ(mkfifo((root + "/fifo").c_str(), 0644), 0);
  std::vector<std::string> paths = {root + "/fifo"};
  if (mknod((root + "/zero").c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0)
    paths.push_back(root + "/zero");
  else
    std::printf("no device row: mknod needs root here\n");
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const auto start = std::chrono::steady_clock::now();
    const ChildResult settings = inChild([&](std::string& why) {
      std::string text;
      return readSettingsFile(path, SETTINGS_TEXT_LIMIT, text, why);
    });
    const ChildResult level = inChild([&](std::string& why) {
      kaLevelPicture picture;
      kaLevelError error{};
      const bool ok = readLevelBmpFile(path.c_str(), picture, error);
      why = error.text;
      return ok;
    });
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    ASSERT_TRUE(settings.finished && level.finished) << "a read hung";
    EXPECT_FALSE(settings.ok);
    EXPECT_EQ(settings.why, "cannot open: not a regular file");
    EXPECT_FALSE(level.ok);
    EXPECT_EQ(level.why, "cannot be opened: not a regular file");
  }
}

}  // namespace
