// What OpenAL's extensions tell of the output device, on each system as it can: whether the
// device has gone (unplugged, its server ended), and pausing its output.
// device_lost_desktop.cpp asks OpenAL Soft's extensions; in the browser (device_lost_web.cpp)
// the page's audio output never goes away and is not paused.
#pragma once

#include <AL/alc.h>

bool outputDeviceDisconnected(ALCdevice* device);
// Pauses or resumes the device's whole output where the device can (ALC_SOFT_pause_device).
void pauseOutputDevice(ALCdevice* device, bool paused);
