// A small JSON reader for the state dumps of scripted runs: enough of JSON for what the runner
// writes (objects, arrays, numbers, strings with simple escapes, true, false, null).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class JsonValue {
 public:
  enum Type { NUL, BOOL, NUMBER, STRING, ARRAY, OBJECT };

  Type type = NUL;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<JsonValue> items;
  std::map<std::string, JsonValue> members;

  bool has(const std::string& name) const { return members.count(name) != 0; }
  // Member or item access; a missing one is a test failure reported by the caller's checks.
  const JsonValue& operator[](const std::string& name) const;
  const JsonValue& operator[](size_t index) const;
  size_t size() const { return type == ARRAY ? items.size() : members.size(); }
  int asInt() const { return static_cast<int>(number); }
  float asFloat() const { return static_cast<float>(number); }
};

// Parses a whole document; on malformed input returns false and says where in error.
bool parseJson(const std::string& text, JsonValue& out, std::string& error);
// Reads and parses a file; false when it cannot be read or parsed.
bool readJsonFile(const std::string& path, JsonValue& out, std::string& error);
