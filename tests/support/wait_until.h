// Waiting in tests for an event another process or thread brings about (a window manager's
// window, a socket, samples arriving). The deadline is generous on purpose: a busy or small
// machine may take many times longer than a quiet one, and a wait that is met returns at once.
#pragma once

#include <algorithm>
#include <chrono>
#include <thread>

constexpr std::chrono::seconds GENEROUS_WAIT{60};

// Polls condition until it holds or timeout of real time has passed, sleeping 1 ms at first and
// up to 50 ms between polls; returns whether it held.
template <class Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds timeout = GENEROUS_WAIT) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + timeout;
  std::chrono::milliseconds pause{1};
  for (;;) {
    if (condition()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds{50});
  }
}
