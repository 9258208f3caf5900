// The process entry: start-up and shut-down in their fixed order.
#include "app/application.h"
#include "app/main_loop.h"
#include "app/settings_session.h"
#include "app/volume.h"
#include "app/window.h"
#include "audio/audio.h"

int runApplication(const zoApplication& application) {
  initAudio();
  loadSettingsAtStart();
  openWindow();
  applyWindowSettings();
  application.setUp();
  startVolumeLine();
  runMainLoop();
  stopVolumeLine();
  application.tearDown();
  releaseRenderContext();
  shutdownAudio();
  return 0;
}
