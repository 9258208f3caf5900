// A PulseAudio server of one test alone, with its home, runtime folder and socket in a temp
// folder: a null sink to play into, whose monitor is the default capture device.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/wait_until.h"

extern char** environ;

class PrivatePulseServer {
 public:
  bool start(std::string& why) {
    char pattern[] = "/tmp/ironflag-pulse-XXXXXX";
    if (folder_.empty() && mkdtemp(pattern) == nullptr) return fail(why, "no temp folder");
    if (folder_.empty()) folder_ = pattern;
    std::string runtime = folder_ + "/run";
    mkdir(runtime.c_str(), 0700);
    socket_ = folder_ + "/native";
    std::string home = "HOME=" + folder_, xdg = "XDG_RUNTIME_DIR=" + runtime;
    std::string native = "module-native-protocol-unix auth-anonymous=1 socket=" + socket_;
    const char* argv[] = {"pulseaudio",
                          "-n",
                          "--daemonize=no",
                          "--exit-idle-time=-1",
                          "-L",
                          native.c_str(),
                          "-L",
                          "module-null-sink sink_name=nullsink",
                          nullptr};
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
    env.push_back(home.data());
    env.push_back(xdg.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int error = posix_spawnp(&pid_, "pulseaudio", &actions, nullptr, const_cast<char* const*>(argv),
                             env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
      pid_ = 0;
      return fail(why, "pulseaudio is not installed (package pulseaudio)");
    }
    if (waitUntil([this] { return std::filesystem::exists(socket_); })) return true;
    return fail(why, "pulseaudio did not open its socket in time");
  }

  std::string address() const { return "unix:" + socket_; }

  // Ends the server with the signal, as a crash or a restart of the sound server would; start()
  // then brings one up again at the same address.
  void stop(int signal) {
    if (pid_ <= 0) return;
    kill(pid_, signal);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
    std::filesystem::remove(socket_);
  }

  ~PrivatePulseServer() {
    stop(SIGTERM);
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

 private:
  static bool fail(std::string& why, const char* text) {
    why = text;
    return false;
  }
  pid_t pid_ = 0;
  std::string folder_, socket_;
};
