// A small streaming JSON writer for the state dumps of scripted runs. Commas are placed by the
// writer; floats use %.9g so that they read back as the same single-precision value.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class JsonWriter {
 public:
  explicit JsonWriter(FILE* out) : out_(out) {}
  // Appends to text instead of writing to a stream.
  explicit JsonWriter(std::string& text) : text_(&text) {}

  void beginObject() { open('{'); }
  void endObject() { close('}'); }
  void beginArray() { open('['); }
  void endArray() { close(']'); }

  // Inside an object: the name of the next value.
  void key(const char* name);

  void value(int64_t number);
  void value(int number) { value(static_cast<int64_t>(number)); }
  void value(uint32_t number) { value(static_cast<int64_t>(number)); }
  void value(float number);
  void value(bool flag);
  void value(const char* text);

  // A name and its value in one call.
  template <class T>
  void field(const char* name, T v) {
    key(name);
    value(v);
  }

 private:
  static constexpr int MAX_DEPTH = 32;
  void separate();
  void open(char bracket);
  void close(char bracket);
  void put(char c);
  void put(const char* text);
  // A number's text; formats whose output fits 63 characters only.
  __attribute__((format(printf, 2, 3))) void putFormatted(const char* format, ...);

  FILE* out_ = nullptr;
  std::string* text_ = nullptr;
  int depth_ = 0;
  bool first_[MAX_DEPTH] = {true};
  bool afterKey_ = false;
};
