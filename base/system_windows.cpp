// The operating-system functions on Windows. Paths cross in UTF-8 and go to the wide ("W")
// calls, so that any name works whatever the system's code page.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// windows.h first: the C runtime's headers below use its types.
#include <direct.h>
#include <fcntl.h>
#include <io.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "base/system.h"
#include "base/windows_text.h"

namespace {

std::wstring wide(const char* text) {
  return wideText(text);
}

// UTF-8 with '/' between folders.
std::string narrow(const wchar_t* text) {
  std::string out = utf8Text(text);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

// The command line Windows hands a program is one text, which the C runtime splits again: an
// argument with a space, tab or quote goes in quotes, a quote in it gets a backslash, and the
// backslashes before a quote (or before the closing one) are doubled.
void appendQuoted(std::wstring& line, const std::wstring& argument) {
  if (!line.empty()) line += L' ';
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += argument;
    return;
  }
  line += L'"';
  size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

std::string gErrorLog;  // the log file standard error was sent to, "" when none
long gErrorLogStart = 0;

// The last line the run wrote to the log, without its line end.
std::string lastErrorLine() {
  std::fflush(stderr);
  FILE* log = _wfopen(wide(gErrorLog.c_str()).c_str(), L"rb");
  if (log == nullptr) return {};
  std::string text;
  if (std::fseek(log, gErrorLogStart, SEEK_SET) == 0) {
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, log)) > 0) text.append(chunk, got);
  }
  std::fclose(log);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  const size_t end = text.find_last_of('\n');
  return end == std::string::npos ? text : text.substr(end + 1);
}

}  // namespace

std::string executablePath() {
  wchar_t buffer[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH * 4);
  if (length == 0 || length >= MAX_PATH * 4) return "";
  return narrow(buffer);
}

bool isAbsolutePath(const std::string& path) {
  const auto separator = [](char c) { return c == '/' || c == '\\'; };
  if (!path.empty() && separator(path[0])) return true;
  return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
         separator(path[2]);
}

std::string workingFolder() {
  wchar_t buffer[MAX_PATH * 4];
  return _wgetcwd(buffer, MAX_PATH * 4) ? narrow(buffer) : std::string();
}

bool enterFolder(const std::string& folder) {
  return _wchdir(wide(folder.c_str()).c_str()) == 0;
}

std::string playerSettingsFolder() {
  const wchar_t* appData = _wgetenv(L"APPDATA");
  if (appData == nullptr || appData[0] == L'\0') return {};
  return narrow(appData) + "/Ironflag";
}

std::string playerLevelsFolder() {
  const std::string folder = playerSettingsFolder();
  return folder.empty() ? folder : folder + "/levels";
}

int openForReading(const char* path) {
  return _wopen(wide(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

// A drive ("C:") or a folder that is there reads as EEXIST, whatever Windows' own answer.
bool makeFolder(const char* path) {
  if (_wmkdir(wide(path).c_str()) == 0) return true;
  const DWORD attributes = GetFileAttributesW(wide(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    errno = EEXIST;
  }
  return false;
}

bool startProgram(const char* program, const char* const* arguments) {
  std::wstring line;
  for (const char* const* argument = arguments; *argument != nullptr; ++argument) {
    appendQuoted(line, wide(*argument));
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(wide(program).c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &process)) {
    return false;
  }
  // Windows keeps nothing of an ended process that nobody holds a handle to.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

void collectEndedPrograms() {}

std::tm utcTime(std::time_t when) {
  std::tm parts{};
  gmtime_s(&parts, &when);
  return parts;
}

// A program without a console (-mwindows) started from a command prompt writes to the prompt's
// console; started from Explorer, its error lines go to the log.
void startErrorLines(const char* name) {
  const auto usable = [](DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
  };
  if (usable(STD_ERROR_HANDLE)) return;  // a console of its own or a redirection
  if (AttachConsole(ATTACH_PARENT_PROCESS)) {
    if (!usable(STD_OUTPUT_HANDLE)) _wfreopen(L"CONOUT$", L"w", stdout);
    _wfreopen(L"CONOUT$", L"w", stderr);
    return;
  }
  const std::string folder = playerSettingsFolder();
  if (folder.empty()) return;
  makeFolder(folder.c_str());
  const std::string log = folder + "/" + name + ".log";
  if (_wfreopen(wide(log.c_str()).c_str(), L"a", stderr) == nullptr) return;
  std::fseek(stderr, 0, SEEK_END);
  gErrorLog = log;
  gErrorLogStart = std::ftell(stderr);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
}

int endProgram(int status) {
  if (status == 0 || gErrorLog.empty()) return status;
  std::string line = lastErrorLine();
  if (line.empty()) line = "Ironflag stopped with an error.";
  line += "\n\n(" + gErrorLog + ")";
  MessageBoxW(nullptr, wide(line.c_str()).c_str(), L"Ironflag", MB_OK | MB_ICONERROR);
  return status;
}
