// A lost output device on the desktop: OpenAL's ALC_EXT_disconnect.
#include <AL/alext.h>

#include "audio/device_lost.h"

bool outputDeviceDisconnected(ALCdevice* device) {
  if (device == nullptr || !alcIsExtensionPresent(device, "ALC_EXT_disconnect")) return false;
  ALCint connected = 1;
  alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
  return connected == 0;
}
