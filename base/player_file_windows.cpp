// Replacing a player's file on Windows: handles, attributes and a rename that replaces. Paths
// are UTF-8 and go to the wide calls; errors are Windows' own numbers (GetLastError).
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>

#include "base/player_file_system.h"
#include "base/windows_text.h"

const char* const PATH_SEPARATORS = "/\\";

namespace {

HANDLE handleOf(kaSystemFile file) {
  return reinterpret_cast<HANDLE>(static_cast<intptr_t>(file));
}

int lastError() {
  return static_cast<int>(GetLastError());
}

}  // namespace

// Windows programs meet links seldom, and the calls below follow a file's symbolic link
// themselves where they read it: the path stands as given.
bool resolveLinks(const std::string& path, std::string& finalPath, int&) {
  finalPath = path;
  return true;
}

bool targetStatus(const std::string& finalPath, kaTargetStatus& status, int& error) {
  const DWORD attributes = GetFileAttributesW(wideText(finalPath).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD why = GetLastError();
    if (why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND) {
      status = {kaTargetKind::ABSENT, 0};
      return true;
    }
    error = static_cast<int>(why);
    return false;
  }
  const bool other = attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE);
  status.kind = other ? kaTargetKind::OTHER : kaTargetKind::REGULAR;
  status.mode = static_cast<unsigned>(attributes);
  return true;
}

kaSystemFile createNewFile(const std::string& path, int& error) {
  const HANDLE handle = CreateFileW(wideText(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = lastError();
    return NO_SYSTEM_FILE;
  }
  return static_cast<kaSystemFile>(reinterpret_cast<intptr_t>(handle));
}

bool writeSystemFile(kaSystemFile file, const char* data, size_t size, int& error) {
  while (size > 0) {
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD wrote = 0;
    if (!WriteFile(handleOf(file), data, chunk, &wrote, nullptr)) {
      error = lastError();
      return false;
    }
    if (wrote == 0) {
      error = ERROR_DISK_FULL;
      return false;
    }
    data += wrote;
    size -= wrote;
  }
  return true;
}

// The old file's hidden and archive marks go to the new one; a read-only file is not replaced
// (the rename refuses it), so that mark is not copied.
bool setFileMode(kaSystemFile file, unsigned mode, int& error) {
  FILE_BASIC_INFO info{};
  info.FileAttributes =
      mode & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
  if (info.FileAttributes == 0) return true;
  if (SetFileInformationByHandle(handleOf(file), FileBasicInfo, &info, sizeof info)) return true;
  error = lastError();
  return false;
}

bool syncSystemFile(kaSystemFile file, int& error) {
  if (FlushFileBuffers(handleOf(file))) return true;
  error = lastError();
  return false;
}

bool closeSystemFile(kaSystemFile file, int& error) {
  if (CloseHandle(handleOf(file))) return true;
  error = lastError();
  return false;
}

bool renameOver(const std::string& from, const std::string& to, int& error) {
  if (MoveFileExW(wideText(from).c_str(), wideText(to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  error = lastError();
  return false;
}

// MOVEFILE_WRITE_THROUGH returns once the rename is on the disk.
void syncFolder(const std::string&) {}

void removeFile(const std::string& path) {
  DeleteFileW(wideText(path).c_str());
}

std::vector<std::string> folderNames(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(wideText(folder + "/*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = utf8Text(found.cFileName);
    if (!name.empty() && name != "." && name != "..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

long long currentProcessId() {
  return static_cast<long long>(GetCurrentProcessId());
}

// A process that cannot be opened for lack of rights is there; one that is not there cannot
// be opened at all.
bool processIsRunning(long long processId) {
  if (processId <= 0 || processId > UINT32_MAX) return false;
  const HANDLE process =
      OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(processId));
  if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  DWORD status = 0;
  const bool running = GetExitCodeProcess(process, &status) && status == STILL_ACTIVE;
  CloseHandle(process);
  return running;
}

std::string systemErrorText(int error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out = length > 0 && text != nullptr ? utf8Text(text) : std::string();
  if (text != nullptr) LocalFree(text);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == '.')) {
    out.pop_back();
  }
  return out.empty() ? "error " + std::to_string(error) : out;
}
