// The browser's OpenAL (on WebAudio) has no loopback device: a scripted run there mixes nothing,
// and a recording is refused with its reason.
#include "audio/loopback.h"

ALCdevice* openLoopbackDevice(const ALCint*& contextAttributes) {
  contextAttributes = nullptr;
  return nullptr;
}

void renderLoopback(uint32_t) {}

uint64_t loopbackFramesRendered() {
  return 0;
}

bool startLoopbackRecording(const std::string&, std::string& error) {
  error = "the browser has no loopback device to record from";
  return false;
}

bool finishLoopbackRecording(std::string&) {
  return true;
}
