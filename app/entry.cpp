// The process entry: start-up and shut-down in their fixed order.
#include "app/application.h"
#include "app/main_loop.h"
#include "app/settings_session.h"
#include "app/volume.h"
#include "app/window.h"
#include "audio/audio.h"

void startApplication(const zoApplication& application) {
  loadSettingsAtStart();
  openWindow();
  // The sound device opens once the window is on the screen: opening it takes a while (a sound
  // server to reach, or none to find), and nothing before needs it.
  initAudio();
  applyWindowSettings();
  application.setUp();
  startVolumeLine();
}

void finishApplication(const zoApplication& application) {
  stopVolumeLine();
  application.tearDown();
  releaseRenderContext();
  shutdownAudio();
}

int runApplication(const zoApplication& application) {
  startApplication(application);
  runMainLoop();
  finishApplication(application);
  return 0;
}
