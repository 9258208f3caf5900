// A real OpenGL compatibility context for tests: a small SDL window (the display is Xvfb under
// the test command). Tests draw into the back buffer and read it back before any swap; a read
// draws what the batch (gfx/batch.h) still holds first.
#pragma once

#include <cstdint>
#include <vector>

class TestGlWindow {
 public:
  TestGlWindow(int width = 64, int height = 64);
  ~TestGlWindow();
  TestGlWindow(const TestGlWindow&) = delete;
  TestGlWindow& operator=(const TestGlWindow&) = delete;

  bool ok() const { return context_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  // RGBA of the back buffer at (x, y), y counted from the bottom edge.
  uint32_t pixel(int x, int y) const;
  std::vector<uint8_t> readBack() const;  // width * height * 4, bottom row first

 private:
  void* window_ = nullptr;
  void* context_ = nullptr;
  int width_, height_;
};

inline int red(uint32_t rgba) {
  return rgba & 0xFF;
}
inline int green(uint32_t rgba) {
  return (rgba >> 8) & 0xFF;
}
inline int blue(uint32_t rgba) {
  return (rgba >> 16) & 0xFF;
}
inline int alpha(uint32_t rgba) {
  return rgba >> 24;
}
