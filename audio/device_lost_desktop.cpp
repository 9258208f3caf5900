// The output device on the desktop: OpenAL Soft's ALC_EXT_disconnect and ALC_SOFT_pause_device.
#include <AL/alext.h>

#include "audio/device_lost.h"

bool outputDeviceDisconnected(ALCdevice* device) {
  if (device == nullptr || !alcIsExtensionPresent(device, "ALC_EXT_disconnect")) return false;
  // Starts at 1, so a query that writes nothing counts as still connected.
  ALCint connected = 1;
  alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
  return connected == 0;
}

void pauseOutputDevice(ALCdevice* device, bool paused) {
  if (device == nullptr || !alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) return;
  // Both extension functions take just the device and return nothing, so one pointer type serves
  // for either name.
  const char* name = paused ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT";
  auto call = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device, name));
  if (call != nullptr) call(device);
}
