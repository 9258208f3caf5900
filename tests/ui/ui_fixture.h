// Shared by the toolkit's tests: a started toolkit per test, and elements that record every
// virtual call as their letter and the call's letter, so that routing tests read as tables of
// input -> expected calls.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ui/ui.h"

// Calls in order, each "<element letter><call letter>" and a blank:
// G gainFocus, L loseFocus, C click, P pressLeft, R releaseLeft, p pressRight, r releaseRight,
// t typeChar, k pressKey, u releaseKey, m moveMouse, ~ destroyed.
extern std::string gUICalls;

void recordCall(char element, char call);

class RecordingElement : public zoUIBase {
 public:
  explicit RecordingElement(char letter, const char* name = "") : zoUIBase(name), letter(letter) {}
  ~RecordingElement() override { recordCall(letter, '~'); }
  void gainFocus() override { recordCall(letter, 'G'), zoUIBase::gainFocus(); }
  void loseFocus() override { recordCall(letter, 'L'), zoUIBase::loseFocus(); }
  void click() override { recordCall(letter, 'C'), zoUIBase::click(); }
  void pressLeft() override { recordCall(letter, 'P'), zoUIBase::pressLeft(); }
  void releaseLeft() override { recordCall(letter, 'R'), zoUIBase::releaseLeft(); }
  void pressRight() override { recordCall(letter, 'p'); }
  void releaseRight() override { recordCall(letter, 'r'); }
  void typeChar(int ch) override { recordCall(letter, 't'), lastChar = ch; }
  void pressKey(int key, bool firstPress) override {
    recordCall(letter, 'k'), lastKey = key, lastFirstPress = firstPress;
  }
  void releaseKey(int key) override { recordCall(letter, 'u'), lastKey = key; }
  void moveMouse(int px, int py) override { recordCall(letter, 'm'), zoUIBase::moveMouse(px, py); }

  char letter;
  int lastChar = -1, lastKey = -1;
  bool lastFirstPress = false;
};

class RecordingContainer : public zoUIContainer {
 public:
  explicit RecordingContainer(char letter) : zoUIContainer(""), letter(letter) {}
  ~RecordingContainer() override { recordCall(letter, '~'); }
  void gainFocus() override { recordCall(letter, 'G'), zoUIContainer::gainFocus(); }
  void loseFocus() override { recordCall(letter, 'L'), zoUIContainer::loseFocus(); }
  void click() override { recordCall(letter, 'C'), zoUIContainer::click(); }
  void pressLeft() override { recordCall(letter, 'P'), zoUIContainer::pressLeft(); }
  void releaseLeft() override { recordCall(letter, 'R'), zoUIContainer::releaseLeft(); }
  void pressRight() override { recordCall(letter, 'p'), zoUIContainer::pressRight(); }
  void releaseRight() override { recordCall(letter, 'r'), zoUIContainer::releaseRight(); }
  void typeChar(int ch) override { recordCall(letter, 't'), zoUIContainer::typeChar(ch); }
  void pressKey(int key, bool firstPress) override {
    recordCall(letter, 'k'), zoUIContainer::pressKey(key, firstPress);
  }
  void releaseKey(int key) override { recordCall(letter, 'u'), zoUIContainer::releaseKey(key); }
  void moveMouse(int px, int py) override {
    recordCall(letter, 'm'), zoUIContainer::moveMouse(px, py);
  }

  char letter;
};

// Sets an element's layout rule to fixed pixels: offsets only, every factor 0.
template <class E>
E* placed(E* e, int x, int y, int w, int h) {
  e->offsetX = x, e->offsetY = y, e->offsetWidth = w, e->offsetHeight = h;
  e->relativeX = e->relativeY = e->relativeWidth = e->relativeHeight = 0.0f;
  return e;
}

// initUI before each test and shutdownUI after it, with the routers disconnected again so that
// every test starts from the state of a program that has not started its toolkit.
class UITest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The window mouse in client pixels with y from the bottom, as the routers receive it.
  static void moveTo(int x, int y) { routeMouseMove(x, y); }
  static void leftClick() {
    routeLeftDown(gUIMouseX, gUIMouseY), routeLeftUp(gUIMouseX, gUIMouseY);
  }
  std::string takeCalls();
};
