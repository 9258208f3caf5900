// Game controllers as keys. The stick's dead zone and the key holds are plain logic; the rest
// runs the real SDL backend under the test display with SDL's virtual joystick standing in for
// a controller (no physical device exists here), so the events take SDL's own game-controller
// path into the window procedure.
//
// Index
//   Dead zone
//   Key holds
//   Fixture: the window, a virtual controller
//   Buttons, d-pad and stick as keys
//   Two sources, one key
//   Plugging in and out
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/input.h"
#include "app/platform/keycodes.h"
#include "app/platform/sdl_controllers.h"
#include "app/platform/sdl_platform.h"
#include "app/window.h"
#include "signals/signals.h"
#include "tests/app/private_display.h"
#include "tests/app/virtual_pad.h"
#include "tests/support/wait_until.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Dead zone
// ---------------------------------------------------------------------------------------------
TEST(StickDirection, DeadZoneAndHoldBand) {
  const struct {
    int value, held, direction;
  } cases[] = {
      {0, 0, 0},
      {STICK_DEAD_ZONE - 1, 0, 0},  // resting drift
      {STICK_DEAD_ZONE - 1, 1, 0},  // back inside the dead zone lets go
      {STICK_DEAD_ZONE, 0, 0},      // the band between: nothing new is taken
      {STICK_DEAD_ZONE, 1, 1},      // ... and what is held stays held
      {STICK_PRESS_AT - 1, 1, 1},
      {STICK_PRESS_AT - 1, -1, 0},  // held the other way: let go, not reversed
      {STICK_PRESS_AT, 0, 1},       // pushed far enough
      {STICK_PRESS_AT, -1, 1},      // flicked across
      {32767, 0, 1},
      {-STICK_DEAD_ZONE, -1, -1},
      {-STICK_DEAD_ZONE + 1, -1, 0},
      {-STICK_PRESS_AT, 0, -1},
      {-32768, 1, -1},  // the one value without a positive twin
  };
  for (const auto& c : cases)
    EXPECT_EQ(stickDirection(c.value, c.held), c.direction)
        << "value " << c.value << ", held " << c.held;
}

// ---------------------------------------------------------------------------------------------
// Key holds
// ---------------------------------------------------------------------------------------------
std::string describe(const KeyChanges& changes) {
  std::string text;
  for (int i = 0; i < changes.count; ++i) {
    const KeyChange& c = changes.items[i];
    text += (c.down ? (c.repeat ? "repeat " : "down ") : "up ") + std::to_string(c.key) + ";";
  }
  return text;
}

TEST(KeyHolds, AKeyGoesUpOnlyWhenItsLastSourceLetsGo) {
  const uint32_t stick = controllerSource(0, HoldSource::Stick);
  const uint32_t dpad = controllerSource(0, HoldSource::DPad);
  const uint32_t otherPad = controllerSource(1, HoldSource::DPad);
  const struct {
    bool press;
    int key;
    uint32_t source;
    const char* gives;
  } steps[] = {
      {true, VK_LEFT, stick, "down 37;"},
      {true, VK_LEFT, dpad, "repeat 37;"},  // already down: no new first press
      {true, VK_LEFT, dpad, ""},            // the same source twice changes nothing
      {false, VK_LEFT, stick, ""},          // the d-pad still holds it
      {true, VK_LEFT, otherPad, "repeat 37;"},
      {false, VK_LEFT, dpad, ""},
      {false, VK_LEFT, otherPad, "up 37;"},
      {false, VK_LEFT, otherPad, ""},  // released twice
      {true, VK_SPACE, KEYBOARD_SOURCE, "down 32;"},
      {false, VK_SPACE, dpad, ""},  // a source that never held it
      {false, VK_SPACE, KEYBOARD_SOURCE, "up 32;"},
  };
  KeyHolds holds;
  for (const auto& step : steps) {
    KeyChanges out;
    if (step.press)
      holds.press(step.key, step.source, out);
    else
      holds.release(step.key, step.source, out);
    EXPECT_EQ(describe(out), step.gives)
        << (step.press ? "press " : "release ") << step.key << " by " << step.source;
  }
  EXPECT_FALSE(holds.held(VK_LEFT));
  EXPECT_FALSE(holds.held(VK_SPACE));
}

TEST(KeyHolds, ReleasingASourceLetsGoOfOnlyWhatNoOtherHolds) {
  const uint32_t stick = controllerSource(2, HoldSource::Stick);
  const uint32_t buttons = controllerSource(2, HoldSource::Buttons);
  KeyHolds holds;
  KeyChanges out;
  holds.press(VK_UP, stick, out);
  holds.press(VK_RIGHT, stick, out);
  holds.press(VK_RIGHT, KEYBOARD_SOURCE, out);
  holds.press(VK_ESCAPE, buttons, out);
  out.count = 0;
  holds.releaseAll(stick, out);
  EXPECT_EQ(describe(out), "up 38;");
  EXPECT_TRUE(holds.heldBy(VK_RIGHT, KEYBOARD_SOURCE));
  EXPECT_TRUE(holds.heldBy(VK_ESCAPE, buttons));
}

// ---------------------------------------------------------------------------------------------
// Fixture: the window, a virtual controller
// ---------------------------------------------------------------------------------------------
std::string gLog;

void logKeyDown(int key, int firstPress) {
  char text[32];
  std::snprintf(text, sizeof text, "%s %d;", firstPress ? "down" : "repeat", key);
  gLog += text;
}
void logKeyUp(int key) {
  gLog += "up " + std::to_string(key) + ";";
}

// Drains like the main loop's drain until the log holds `entries` entries, or a generous
// deadline has passed.
void drainUntil(size_t entries) {
  waitUntil([&] {
    PlatformMessage message;
    while (gPlatform->peekMessage(message)) {
      if (message.message == WM_QUIT) continue;
      gPlatform->translateMessage(message);
      gPlatform->dispatchMessage(message);
    }
    return static_cast<size_t>(std::count(gLog.begin(), gLog.end(), ';')) >= entries;
  });
}

class Controller : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static PrivateDisplay display;
    if (!display.start(640, 480, false) && !std::getenv("DISPLAY")) return;
    static SdlPlatform platform;
    gPlatform = &platform;
    openWindow();
    gKeyDownSignal.connect(logKeyDown);
    gKeyUpSignal.connect(logKeyUp);
  }
  void SetUp() override {
    if (!gWindow) GTEST_SKIP() << "no DISPLAY: the backend needs a window";
    pad_ = new VirtualPad;
    ASSERT_TRUE(pad_->ok()) << SDL_GetError();
    drainUntil(0);  // the controller is announced and opened
    gLog.clear();
  }
  void TearDown() override {
    delete pad_;
    drainUntil(0);
    clearKeys();
  }
  // Acts, then drains until the log holds `entries` more entries; returns what they were.
  template <typename Action>
  std::string after(size_t entries, Action action) {
    gLog.clear();
    action();
    drainUntil(entries);
    return gLog;
  }
  VirtualPad* pad_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Buttons, d-pad and stick as keys
// ---------------------------------------------------------------------------------------------
TEST_F(Controller, ButtonsBecomeTheGamesKeys) {
  const struct {
    SDL_GameControllerButton button;
    int key;
  } cases[] = {
      {SDL_CONTROLLER_BUTTON_A, VK_SPACE},
      {SDL_CONTROLLER_BUTTON_START, VK_ESCAPE},
      {SDL_CONTROLLER_BUTTON_BACK, VK_F5},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, VK_F11},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, VK_UP},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, VK_DOWN},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, VK_LEFT},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, VK_RIGHT},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, VK_OEM_MINUS},
  };
  for (const auto& c : cases) {
    const std::string key = std::to_string(c.key);
    EXPECT_EQ(after(1, [&] { pad_->button(c.button, true); }), "down " + key + ";");
    EXPECT_EQ(isKeyDown(c.key), 1) << key;
    EXPECT_EQ(after(1, [&] { pad_->button(c.button, false); }), "up " + key + ";");
    EXPECT_EQ(isKeyDown(c.key), 0) << key;
  }
  // Buttons with no key of their own are ignored: B, then A shows nothing came before it.
  EXPECT_EQ(after(1,
                  [&] {
                    pad_->button(SDL_CONTROLLER_BUTTON_B, true);
                    pad_->button(SDL_CONTROLLER_BUTTON_X, true);
                    pad_->axis(SDL_CONTROLLER_AXIS_RIGHTX, 30000);
                    pad_->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
                    pad_->button(SDL_CONTROLLER_BUTTON_A, true);
                  }),
            "down 32;");
}

TEST_F(Controller, LeftStickHoldsArrowsOutsideTheDeadZone) {
  EXPECT_EQ(after(1,
                  [&] {
                    pad_->axis(SDL_CONTROLLER_AXIS_LEFTX, STICK_DEAD_ZONE - 100);  // drift
                    pad_->axis(SDL_CONTROLLER_AXIS_LEFTY, -STICK_PRESS_AT - 100);  // up
                  }),
            "down 38;");
  EXPECT_EQ(after(1, [&] { pad_->axis(SDL_CONTROLLER_AXIS_LEFTX, -32768); }), "down 37;");
  EXPECT_EQ(isKeyDown(VK_UP) + isKeyDown(VK_LEFT), 2);  // a diagonal holds both
  EXPECT_EQ(after(2, [&] { pad_->axis(SDL_CONTROLLER_AXIS_LEFTX, 32767); }), "up 37;down 39;");
  EXPECT_EQ(after(2,
                  [&] {
                    pad_->axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
                    pad_->axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
                  }),
            "up 39;up 38;");
  EXPECT_EQ(isKeyDown(VK_UP) + isKeyDown(VK_RIGHT), 0);
}

// The left trigger is the volume-up key, with the stick's hold band. SDL reads a trigger's
// whole joystick axis (-32768 at rest) as 0 to 32767.
TEST_F(Controller, LeftTriggerHoldsTheVolumeUpKeyPastHalfWay) {
  const std::string up = std::to_string(VK_OEM_PLUS);
  auto trigger = [this](int value) {
    pad_->axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 2 * value - 32768);
  };
  EXPECT_EQ(after(1,
                  [&] {
                    trigger(STICK_PRESS_AT - 100);
                    trigger(STICK_PRESS_AT + 100);
                  }),
            "down " + up + ";");
  EXPECT_EQ(after(1,
                  [&] {
                    trigger(STICK_DEAD_ZONE + 100);  // still held
                    trigger(0);
                  }),
            "up " + up + ";");
  EXPECT_EQ(isKeyDown(VK_OEM_PLUS), 0);
}

// ---------------------------------------------------------------------------------------------
// Two sources, one key
// ---------------------------------------------------------------------------------------------
TEST_F(Controller, StickAndDPadHoldingOneKeyReleaseItWhenBothLetGo) {
  EXPECT_EQ(after(1, [&] { pad_->button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true); }), "down 40;");
  EXPECT_EQ(after(1, [&] { pad_->axis(SDL_CONTROLLER_AXIS_LEFTY, 30000); }), "repeat 40;");
  // The d-pad lets go: nothing, as the A press that follows shows; the key stays down.
  EXPECT_EQ(after(1,
                  [&] {
                    pad_->button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
                    pad_->button(SDL_CONTROLLER_BUTTON_A, true);
                  }),
            "down 32;");
  EXPECT_EQ(isKeyDown(VK_DOWN), 1);
  EXPECT_EQ(after(1, [&] { pad_->axis(SDL_CONTROLLER_AXIS_LEFTY, 0); }), "up 40;");
  EXPECT_EQ(isKeyDown(VK_DOWN), 0);
}

void pushKey(SDL_Scancode code, bool down) {
  SDL_Event event = {};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = code;
  event.key.keysym.sym = SDL_GetKeyFromScancode(code);
  event.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  SDL_PushEvent(&event);
}

TEST_F(Controller, KeyboardKeyAndButtonHoldingOneKeyReleaseItWhenBothLetGo) {
  EXPECT_EQ(after(1, [&] { pushKey(SDL_SCANCODE_SPACE, true); }), "down 32;");
  EXPECT_EQ(after(1, [&] { pad_->button(SDL_CONTROLLER_BUTTON_A, true); }), "repeat 32;");
  EXPECT_EQ(after(1,
                  [&] {
                    pushKey(SDL_SCANCODE_SPACE, false);  // the button still holds it
                    pushKey(SDL_SCANCODE_LEFT, true);
                  }),
            "down 37;");
  EXPECT_EQ(isKeyDown(VK_SPACE), 1);
  EXPECT_EQ(after(1, [&] { pad_->button(SDL_CONTROLLER_BUTTON_A, false); }), "up 32;");
  // The other way round: the button first, the key last.
  EXPECT_EQ(after(2,
                  [&] {
                    pad_->button(SDL_CONTROLLER_BUTTON_START, true);
                    pushKey(SDL_SCANCODE_ESCAPE, true);
                  }),
            "down 27;repeat 27;");
  EXPECT_EQ(after(1,
                  [&] {
                    pad_->button(SDL_CONTROLLER_BUTTON_START, false);
                    pushKey(SDL_SCANCODE_ESCAPE, false);
                  }),
            "up 27;");
  EXPECT_EQ(after(1, [&] { pushKey(SDL_SCANCODE_LEFT, false); }), "up 37;");
}

// ---------------------------------------------------------------------------------------------
// Plugging in and out
// ---------------------------------------------------------------------------------------------
TEST_F(Controller, UnpluggingReleasesWhatItHeld) {
  EXPECT_EQ(after(1, [&] { pad_->button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true); }), "down 37;");
  EXPECT_EQ(after(1, [&] { pad_->axis(SDL_CONTROLLER_AXIS_LEFTY, -30000); }), "down 38;");
  EXPECT_EQ(after(1, [&] { pushKey(SDL_SCANCODE_UP, true); }), "repeat 38;");
  // Up stays down: the keyboard holds it still.
  EXPECT_EQ(after(1, [&] { pad_->unplug(); }), "up 37;");
  EXPECT_EQ(isKeyDown(VK_LEFT), 0);
  EXPECT_EQ(isKeyDown(VK_UP), 1);
  EXPECT_EQ(after(1, [&] { pushKey(SDL_SCANCODE_UP, false); }), "up 38;");
}

TEST_F(Controller, ASecondControllerPluggedInWhileRunningWorksBesideTheFirst) {
  VirtualPad second;
  ASSERT_TRUE(second.ok());
  drainUntil(0);  // announced and opened
  EXPECT_EQ(after(1, [&] { second.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true); }), "down 39;");
  EXPECT_EQ(after(1, [&] { pad_->button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true); }), "repeat 39;");
  EXPECT_EQ(after(1,
                  [&] {
                    second.unplug();
                    pad_->button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
                  }),
            "up 39;");
}

// A controller plugged in before the game starts is opened at start.
TEST(ControllersAtStart, OneAlreadyPluggedInIsOpened) {
  if (!gWindow) GTEST_SKIP() << "no DISPLAY";
  VirtualPad pad;
  ASSERT_TRUE(pad.ok());
  SdlControllers controllers;
  ASSERT_TRUE(controllers.start()) << controllers.error();
  EXPECT_GE(controllers.openCount(), 1);
  controllers.stop();
  EXPECT_EQ(controllers.openCount(), 0);
}

}  // namespace
