// Environment variables set for one test's span: each set (or unset, with nullptr) through it
// gets its value from before back when the object goes.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      put(it->name.c_str(), it->had ? it->value.c_str() : nullptr);
    }
  }

  void set(const char* name, const char* value) {
    const char* before = std::getenv(name);
    saved_.push_back({name, before ? before : "", before != nullptr});
    put(name, value);
  }

 private:
  struct Saved {
    std::string name, value;
    bool had;
  };
  static void put(const char* name, const char* value) {
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  std::vector<Saved> saved_;
};
