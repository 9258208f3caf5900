// Game controllers as keys. Every controller that SDL's game-controller layer recognises is
// opened, at start and when plugged in, and its d-pad, left stick and a few buttons become the
// virtual keys the game already knows, so no game rule needs to know about controllers:
//
//   d-pad, left stick   arrow keys        A (south button)   Space
//   Start               Escape            Back / Select      F5
//   right shoulder      F11               left shoulder      - (volume down)
//   left trigger        = (volume up)
//
// A key may be held by several sources at once (the keyboard, and per controller its stick, its
// d-pad and its buttons). It goes down when the first source takes it and up when the last one
// lets go; a source that takes a key already down gives an auto-repeat, which no command acts on.
#pragma once

#include <cstdint>

union SDL_Event;
struct _SDL_GameController;

constexpr int CONTROLLER_CAPACITY = 8;  // controllers open at once; more are left alone

// The left stick's dead zone, in SDL's axis units (-32768 to 32767). Inside STICK_DEAD_ZONE a
// direction is let go; from STICK_PRESS_AT outwards it is held; in between it stays as it was,
// so a stick resting near the edge does not flicker a key on and off.
constexpr int STICK_DEAD_ZONE = 12000;
constexpr int STICK_PRESS_AT = 16000;

// The direction of one stick axis (-1, 0 or +1) at value, given the direction held so far.
int stickDirection(int value, int held);

// Sources of key holds: bit 0 is the keyboard, then three bits per controller slot.
enum class HoldSource { Stick = 0, DPad = 1, Buttons = 2 };
constexpr uint32_t KEYBOARD_SOURCE = 1u;
constexpr uint32_t controllerSource(int slot, HoldSource source) {
  return 1u << (1 + 3 * slot + static_cast<int>(source));
}

// One key message to deliver: a first press, an auto-repeat, or a release.
struct KeyChange {
  int key = 0;
  bool down = false;
  bool repeat = false;  // only for down
};

// What one event turned into; at most every key a controller can hold, twice over.
struct KeyChanges {
  static constexpr int CAPACITY = 32;
  KeyChange items[CAPACITY];
  int count = 0;
  void add(int key, bool down, bool repeat);
};

// Which sources hold each of the 256 virtual keys.
class KeyHolds {
 public:
  // Records the hold; a first press when no other source held the key, else an auto-repeat.
  void press(int key, uint32_t source, KeyChanges& out);
  // Drops the hold; a release when it was the last one, else nothing.
  void release(int key, uint32_t source, KeyChanges& out);
  // Releases every key the source holds, in key order.
  void releaseAll(uint32_t source, KeyChanges& out);
  bool held(int key) const { return holders_[key & 0xFF] != 0; }
  bool heldBy(int key, uint32_t source) const { return (holders_[key & 0xFF] & source) != 0; }

 private:
  uint32_t holders_[256] = {};
};

class SdlControllers {
 public:
  SdlControllers() = default;
  SdlControllers(const SdlControllers&) = delete;
  SdlControllers& operator=(const SdlControllers&) = delete;

  // Starts SDL's game-controller layer and opens every controller already plugged in. False,
  // with SDL's reason in error(), when the layer cannot start; the game then runs without.
  bool start();
  // Closes every open controller.
  void stop();
  // Turns a controller event into key changes; false for every other event.
  bool handleEvent(const SDL_Event& event, KeyChanges& out);
  // The keyboard's own keys, so that a key held by a controller too is let go only once both
  // have let go. Returns false when the message is to be dropped (a release while a controller
  // still holds the key); repeat comes back set when the key was already down.
  bool keyboardKey(int key, bool down, bool& repeat);

  int openCount() const;
  const char* error() const { return error_; }
  const KeyHolds& holds() const { return holds_; }

 private:
  struct Slot {
    _SDL_GameController* controller = nullptr;
    int32_t instance = -1;
    int stickX = 0, stickY = 0;  // directions held by the left stick
    bool trigger = false;        // the left trigger holds its key
  };

  void open(int deviceIndex);
  void close(int slot, KeyChanges& out);
  int slotOf(int32_t instance) const;
  void button(int slot, int sdlButton, bool down, KeyChanges& out);
  void axis(int slot, int sdlAxis, int value, KeyChanges& out);
  void moveStick(int slot, int& held, int direction, int negativeKey, int positiveKey,
                 KeyChanges& out);
  void pullTrigger(int slot, bool pulled, KeyChanges& out);

  bool started_ = false;
  Slot slots_[CONTROLLER_CAPACITY];
  KeyHolds holds_;
  char error_[256] = {};
};
