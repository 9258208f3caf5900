// In the browser the audio output is the page's own and never goes away.
#include "audio/device_lost.h"

bool outputDeviceDisconnected(ALCdevice*) {
  return false;
}

void pauseOutputDevice(ALCdevice*, bool) {}
