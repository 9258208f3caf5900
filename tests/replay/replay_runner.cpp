/*
 * Runs the replay executable as a child process in a temporary folder and reads back what it
 * leaves there. The static functions all begin with inNewFolder; start then forks, sends the
 * child's standard streams to files in that folder, waits, and fills status, out and err. Anything
 * in options must be set before start, which builds the argument list from it. The folder goes
 * with the ReplayRun that owns it, so its files have to be read while that object lives.
 */
#include "tests/replay/replay_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// A file that cannot be opened gives "", the same as an empty one.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

ReplayRun ReplayRun::inNewFolder() {
  ReplayRun run;
  char pattern[] = "/tmp/ironflag-replay-XXXXXX";
  // mkdtemp writes the chosen name over the X's, hence the writable array; on failure folder stays
  // empty, which the callers test.
  if (mkdtemp(pattern)) run.folder = pattern;
  return run;
}

ReplayRun ReplayRun::script(const std::string& text, const std::vector<std::string>& env) {
  ReplayRun run = inNewFolder();
  if (run.folder.empty()) return run;
  // The unnamed stream is closed at the end of this statement, so the text is on disk before the
  // child opens it.
  std::ofstream(run.path("test.script"), std::ios::binary) << text;
  run.start(run.path("test.script"), env);
  return run;
}

ReplayRun ReplayRun::galleryFile(const std::string& path, const std::vector<std::string>& env) {
  ReplayRun run = inNewFolder();
  run.options = {"--gallery"};
  if (!run.folder.empty()) run.start(path, env);
  return run;
}

ReplayRun ReplayRun::scriptFile(const std::string& path, const std::vector<std::string>& env) {
  ReplayRun run = inNewFolder();
  if (!run.folder.empty()) run.start(path, env);
  return run;
}

void ReplayRun::start(const std::string& scriptPath, const std::vector<std::string>& env,
                      const std::string& workDir, const std::string& executable) {
  const std::string program = executable.empty() ? IRONFLAG_REPLAY_PATH : executable;
  std::string outPath = path("stdout.txt"), errPath = path("stderr.txt");
  const std::string& cwd = workDir.empty() ? folder : workDir;
  pid_t pid = fork();
  if (pid == 0) {
    // _exit skips the exit handlers and stdio buffers that the child copied from the test process.
    if (chdir(cwd.c_str()) != 0) _exit(126);
    int outFd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int inFd = open("/dev/null", O_RDONLY);
    dup2(outFd, 1);
    dup2(errFd, 2);
    dup2(inFd, 0);
    for (const std::string& entry : env) {
      if (entry.find('=') == std::string::npos) {
        unsetenv(entry.c_str());
      } else {
        // putenv keeps the pointer itself; env outlives it here, as execv replaces the process.
        // Only the child's environment changes.
        putenv(const_cast<char*>(entry.c_str()));
      }
    }
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& option : options) argv.push_back(const_cast<char*>(option.c_str()));
    argv.push_back(const_cast<char*>(scriptPath.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int wstatus = 0;
  // A child killed by a signal leaves status at -1.
  if (pid > 0 && waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) {
    status = WEXITSTATUS(wstatus);
  }
  out = readAll(outPath);
  err = readAll(errPath);
}

ReplayRun::ReplayRun(ReplayRun&& other) noexcept
    : status(other.status),
      out(std::move(other.out)),
      err(std::move(other.err)),
      folder(std::move(other.folder)),
      options(std::move(other.options)) {
  // A moved-from string may keep its text, and other's destructor would then delete the folder
  // this object now owns.
  other.folder.clear();
}

ReplayRun::~ReplayRun() {
  if (!folder.empty() && !std::getenv("IRONFLAG_KEEP_REPLAYS")) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
}

std::string ReplayRun::file(const std::string& name) const {
  return readAll(path(name));
}

bool ReplayRun::exists(const std::string& name) const {
  return std::filesystem::exists(path(name));
}

// Scans the object's top level only: strings are skipped as a whole, brackets are counted.
std::string jsonValue(const std::string& json, const std::string& key) {
  std::string quoted = "\"" + key + "\"";
  int depth = 0;
  for (size_t i = 0; i < json.size(); ++i) {
    char c = json[i];
    if (c == '"') {
      size_t end = i + 1;
      while (end < json.size() && json[end] != '"') end += json[end] == '\\' ? 2 : 1;
      // The colon must follow the closing quote directly, so a string value equal to the key is
      // passed over, as is the same key in a nested object.
      bool isKey = depth == 1 && json.compare(i, quoted.size(), quoted) == 0 &&
                   end + 1 < json.size() && json[end + 1] == ':';
      if (isKey) {
        size_t start = end + 2, j = start;
        int inner = 0;
        for (; j < json.size(); ++j) {
          char v = json[j];
          if (v == '"') {
            ++j;
            while (j < json.size() && json[j] != '"') j += json[j] == '\\' ? 2 : 1;
          } else if (v == '[' || v == '{') {
            ++inner;
          } else if (v == ']' || v == '}') {
            // With no inner bracket open, this one closes the whole object: the last value ends
            // here. In [640,480] the comma is met at inner 1 and kept.
            if (inner == 0) break;
            --inner;
          } else if (v == ',' && inner == 0) {
            break;
          }
        }
        return json.substr(start, j - start);
      }
      i = end;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return "";
}

bool readPpm(const std::string& path, Ppm& image) {
  std::string bytes = readAll(path);
  int maxval = 0, consumed = 0;
  // %n is not counted in sscanf's result, so three conversions mean a full header. For "P6\n640
  // 480\n255\n" consumed is 14 and the pixels start at 15.
  if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &image.width, &image.height, &maxval,
                  &consumed) != 3 ||
      maxval != 255) {
    return false;
  }
  size_t start = static_cast<size_t>(consumed) + 1;  // one whitespace byte ends the header
  size_t size = static_cast<size_t>(image.width) * image.height * 3;
  if (bytes.size() < start + size) return false;
  image.rgb.assign(bytes.begin() + start, bytes.begin() + start + size);
  return true;
}
