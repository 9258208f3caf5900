// Game controllers as keys: the SDL game-controller layer's events become key changes, which
// the SDL backend delivers as key messages through the window procedure.
#include "app/platform/sdl_controllers.h"

#include <SDL.h>

#include <cassert>
#include <cstdio>
#include <initializer_list>

#include "app/platform/keycodes.h"

// ---------------------------------------------------------------------------------------------
// Stick directions and key holds
// ---------------------------------------------------------------------------------------------
int stickDirection(int value, int held) {
  // With +1 held, 14000 keeps +1 and 11000 gives 0; with nothing held, 14000 stays 0 until the
  // stick reaches 16000.
  const int direction = value < 0 ? -1 : 1;
  const int magnitude = value < 0 ? -value : value;
  if (magnitude >= STICK_PRESS_AT) return direction;
  if (magnitude < STICK_DEAD_ZONE) return 0;
  // Between the thresholds a direction survives only on its own side: a jump from -1 held to
  // +14000 gives 0, not +1.
  return held == direction ? held : 0;
}

void KeyChanges::add(int key, bool down, bool repeat) {
  assert(count < CAPACITY && "more key changes from one event than any event can make");
  // With assertions compiled out, a change beyond the capacity is dropped instead of being written
  // past the array.
  if (count < CAPACITY) items[count++] = {key, down, repeat};
}

// Say the keyboard holds Left (holders 1) and slot 0's stick, source 2, presses it: an auto-repeat
// goes out and holders become 3. The keyboard's release then leaves 2 and sends nothing; the
// stick's release leaves 0 and sends the key-up.
void KeyHolds::press(int key, uint32_t source, KeyChanges& out) {
  uint32_t& holders = holders_[key & 0xFF];
  if (holders & source) return;
  // This must read holders before the source is added, or a first press would look like an
  // auto-repeat.
  out.add(key, true, holders != 0);
  holders |= source;
}

void KeyHolds::release(int key, uint32_t source, KeyChanges& out) {
  uint32_t& holders = holders_[key & 0xFF];
  // A source that does not hold the key cannot release it, so no key-up goes out without an
  // earlier press.
  if (!(holders & source)) return;
  holders &= ~source;
  if (holders == 0) out.add(key, false, false);
}

void KeyHolds::releaseAll(uint32_t source, KeyChanges& out) {
  for (int key = 0; key < 256; ++key) release(key, source, out);
}

// ---------------------------------------------------------------------------------------------
// Opening and closing
// ---------------------------------------------------------------------------------------------
bool SdlControllers::start() {
  if (started_) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::snprintf(error_, sizeof error_, "%s", SDL_GetError());
    return false;
  }
  started_ = true;
  // The layer also announces these as added; open() skips those already open.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) open(i);
  return true;
}

void SdlControllers::stop() {
  // The releases made while closing are discarded, so no key-up messages come from here; the count
  // is reset per slot to keep the list from filling up.
  KeyChanges ignored;
  for (int slot = 0; slot < CONTROLLER_CAPACITY; ++slot) {
    ignored.count = 0;
    if (slots_[slot].controller) close(slot, ignored);
  }
}

int SdlControllers::openCount() const {
  int count = 0;
  for (const Slot& slot : slots_) count += slot.controller != nullptr;
  return count;
}

// Looks up by instance id, which stays with a controller while it is connected; device indices can
// shift as others come and go.
int SdlControllers::slotOf(int32_t instance) const {
  for (int slot = 0; slot < CONTROLLER_CAPACITY; ++slot)
    if (slots_[slot].controller && slots_[slot].instance == instance) return slot;
  return -1;
}

void SdlControllers::open(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  if (slotOf(SDL_JoystickGetDeviceInstanceID(deviceIndex)) >= 0) return;
  // Takes the first free slot; with all of them in use the loop ends and the controller stays
  // unopened.
  for (Slot& slot : slots_) {
    if (slot.controller) continue;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    slot.controller = controller;
    slot.instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    slot.stickX = slot.stickY = 0;
    slot.trigger = false;
    return;
  }
}

// Whatever the controller held is let go, as if every button and the stick were released.
void SdlControllers::close(int slot, KeyChanges& out) {
  // The holds must go before the slot is freed. Their bits belong to the slot number (slot 1 has
  // bits 4 to 6), so a leftover bit would make the next controller's press in that slot be
  // ignored.
  for (HoldSource source : {HoldSource::Stick, HoldSource::DPad, HoldSource::Buttons})
    holds_.releaseAll(controllerSource(slot, source), out);
  SDL_GameControllerClose(slots_[slot].controller);
  slots_[slot] = Slot{};
}

// ---------------------------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------------------------
namespace {

int dpadKeyOf(int sdlButton) {
  switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return VK_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return VK_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return VK_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return VK_RIGHT;
    default:
      return 0;
  }
}

// Each button here has a key of its own, and none uses the trigger's. They share one source bit
// per controller, so if two shared a key, releasing one would drop it while the other was still
// down.
int buttonKeyOf(int sdlButton) {
  switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A:
      return VK_SPACE;
    case SDL_CONTROLLER_BUTTON_START:
      return VK_ESCAPE;
    case SDL_CONTROLLER_BUTTON_BACK:
      return VK_F5;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return VK_F11;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return VK_OEM_MINUS;
    default:
      return 0;
  }
}

}  // namespace

// True means the event was a controller's, even when it changed no key or came from a controller
// that is not open.
bool SdlControllers::handleEvent(const SDL_Event& event, KeyChanges& out) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // For an added device, which is a device index; in the other controller events it is an
      // instance id.
      open(event.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED: {
      int slot = slotOf(event.cdevice.which);
      if (slot >= 0) close(slot, out);
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      int slot = slotOf(event.cbutton.which);
      if (slot >= 0)
        button(slot, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN, out);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      int slot = slotOf(event.caxis.which);
      if (slot >= 0) axis(slot, event.caxis.axis, event.caxis.value, out);
      return true;
    }
    default:
      return false;
  }
}

void SdlControllers::button(int slot, int sdlButton, bool down, KeyChanges& out) {
  // The d-pad has its own source because it shares the arrow keys with the stick: letting go of
  // one must not release what the other holds.
  int key = dpadKeyOf(sdlButton);
  HoldSource source = HoldSource::DPad;
  if (key == 0) {
    key = buttonKeyOf(sdlButton);
    source = HoldSource::Buttons;
  }
  if (key == 0) return;
  if (down)
    holds_.press(key, controllerSource(slot, source), out);
  else
    holds_.release(key, controllerSource(slot, source), out);
}

// SDL's y axis grows downwards: a stick pushed up reads negative.
void SdlControllers::axis(int slot, int sdlAxis, int value, KeyChanges& out) {
  Slot& s = slots_[slot];
  if (sdlAxis == SDL_CONTROLLER_AXIS_LEFTX)
    moveStick(slot, s.stickX, stickDirection(value, s.stickX), VK_LEFT, VK_RIGHT, out);
  else if (sdlAxis == SDL_CONTROLLER_AXIS_LEFTY)
    moveStick(slot, s.stickY, stickDirection(value, s.stickY), VK_UP, VK_DOWN, out);
  else if (sdlAxis == SDL_CONTROLLER_AXIS_TRIGGERLEFT)
    pullTrigger(slot, stickDirection(value, s.trigger ? 1 : 0) > 0, out);
}

// The left trigger (0 at rest to 32767 pulled) is a key with the stick's dead zone: pulled half
// way it is held, back within a third it is let go.
void SdlControllers::pullTrigger(int slot, bool pulled, KeyChanges& out) {
  Slot& s = slots_[slot];
  // Motion events keep arriving while the trigger moves; only a crossing of a threshold goes
  // further.
  if (pulled == s.trigger) return;
  s.trigger = pulled;
  const uint32_t source = controllerSource(slot, HoldSource::Buttons);
  if (pulled)
    holds_.press(VK_OEM_PLUS, source, out);
  else
    holds_.release(VK_OEM_PLUS, source, out);
}

void SdlControllers::moveStick(int slot, int& held, int direction, int negativeKey, int positiveKey,
                               KeyChanges& out) {
  if (direction == held) return;
  const uint32_t source = controllerSource(slot, HoldSource::Stick);
  // The old direction is released before the new one is pressed, so a stick thrown from left to
  // right gives Left up, then Right down.
  if (held != 0) holds_.release(held < 0 ? negativeKey : positiveKey, source, out);
  if (direction != 0) holds_.press(direction < 0 ? negativeKey : positiveKey, source, out);
  // held refers to the slot's stickX or stickY, and is updated last because the release above
  // needs the old direction.
  held = direction;
}

bool SdlControllers::keyboardKey(int key, bool down, bool& repeat) {
  KeyChanges changes;
  if (down) {
    if (repeat) return true;  // the keyboard's own auto-repeat
    holds_.press(key, KEYBOARD_SOURCE, changes);
    // Another source already holding the key turns the keyboard's first press into an auto-repeat
    // for the caller.
    repeat = changes.count > 0 && changes.items[0].repeat;
    return true;
  }
  holds_.release(key, KEYBOARD_SOURCE, changes);
  // A release passes if it was the last hold, or if nobody held the key at all, as when its press
  // was never recorded; it is dropped only while a controller still holds the key.
  return changes.count > 0 || !holds_.held(key);
}
