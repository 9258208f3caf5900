// Whether the output device has gone (unplugged, its server ended), on each system as it can
// tell: device_lost_desktop.cpp asks OpenAL's disconnect extension; in the browser
// (device_lost_web.cpp) the page's audio output never goes away.
#pragma once

#include <AL/alc.h>

bool outputDeviceDisconnected(ALCdevice* device);
