// UTF-8 and Windows' UTF-16 text, for the Windows files of the bottom room (*_windows.cpp):
// paths cross the room's functions in UTF-8 and go to the wide ("W") calls.
#pragma once

#include <windows.h>

#include <string>

inline std::wstring wideText(const char* text) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (length <= 0) return {};
  std::wstring out(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), length);
  out.resize(static_cast<size_t>(length - 1));
  return out;
}

inline std::wstring wideText(const std::string& text) {
  return wideText(text.c_str());
}

inline std::string utf8Text(const wchar_t* text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string out(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), length, nullptr, nullptr);
  out.resize(static_cast<size_t>(length - 1));
  return out;
}
